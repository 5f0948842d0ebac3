#pragma once

#include "common_widgets/ui_refresh.h"

#include <QStackedWidget>

#include <functional>

class QLabel;
class QToolButton;

namespace qev {

class CatalogFormHeader;
class ProgressSpinner;

// The faces of a catalog edit page (a discount, a topping), one at a time: a progress indicator
// over the whole page while it loads; after a failed load only a control to leave and the reason
// in the theme's error colour, nothing to retry with; and the form, a header row (a control at
// the left, the title, a control at the right) over the fields, which scroll, all centred and at
// most 720 wide.
//
// Names its parts "<prefix>Pages", "<prefix>Loading", "<prefix>Error", "<prefix>ErrorText",
// "<prefix>Form", "<prefix>Header", "<prefix>Title", "<prefix>Scroll" and "<prefix>Scrolled".
class CatalogEditPages : public Refreshable<QStackedWidget> {
    Q_OBJECT
public:
    // Takes over the header's two controls, the fields and the error page's control.
    CatalogEditPages(const QString &prefix, QWidget *leading, QWidget *trailing, QWidget *fields,
                     QToolButton *errorControl, QWidget *parent = nullptr);

    CatalogFormHeader *header() const { return m_header; }
    void showLoading();
    void showError(const QString &text);
    void showForm();
    // Runs `load` once, after the first frame in which the pages were shown.
    void loadWhenFirstShown(std::function<void()> load);

protected:
    void applyTheme() override;
    void showEvent(QShowEvent *event) override;

private:
    std::function<void()> m_firstLoad;
    bool m_firstLoadStarted = false;
    QWidget *m_loadingPage;
    ProgressSpinner *m_spinner;
    QWidget *m_errorPage;
    QLabel *m_errorText;
    QWidget *m_formPage;
    CatalogFormHeader *m_header;
};

// The round icon control of a catalog page's header (close, back), 40 by 40.
QToolButton *catalogHeaderControl(const QString &name, QWidget *parent = nullptr);

} // namespace qev
