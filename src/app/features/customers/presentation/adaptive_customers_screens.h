#pragma once

#include "common_widgets/adaptive_screen.h"

namespace qev {

// The route wrappers of the customers section: each shows the form of its page for the window's
// width class and switches at once when a resize crosses 768 or 1200 logical pixels. On desktop
// the lists stand beside the section's sidebar without a back control; on tablet and mobile they
// are pages of their own with one. The forms and the detail page look the same in every class, so
// their routes build them directly: a resize never rebuilds a form that is being typed in or saved.

// "/customers": the sidebar with the directory on desktop, the customers hub otherwise.
class AdaptiveCustomersMenuScreen : public AdaptiveScreen {
    Q_OBJECT
public:
    explicit AdaptiveCustomersMenuScreen(QWidget *parent = nullptr);

protected:
    QWidget *buildForm(WidthClass widthClass) override;
};

// "/customers/all".
class AdaptiveCustomerListScreen : public AdaptiveScreen {
    Q_OBJECT
public:
    explicit AdaptiveCustomerListScreen(QWidget *parent = nullptr);

protected:
    QWidget *buildForm(WidthClass widthClass) override;
};

// "/customers/groups".
class AdaptiveCustomerGroupsScreen : public AdaptiveScreen {
    Q_OBJECT
public:
    explicit AdaptiveCustomerGroupsScreen(QWidget *parent = nullptr);

protected:
    QWidget *buildForm(WidthClass widthClass) override;
};

} // namespace qev
