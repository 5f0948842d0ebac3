#pragma once

#include "common_widgets/section_split_layout.h"
#include "common_widgets/ui_refresh.h"

#include <QList>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace qev {

class CatalogNavRow;

// A section's hub on tablet and mobile (the catalog, the customers): one entry per list, with a
// divider between entries, each pushing its list onto the navigation history (the list's back
// control then returns here). On tablet the entries are rounded under the section's title; on
// mobile they are full-width rows and the title is the app bar's.
class SectionMenuScreen : public Refreshable<QWidget> {
    Q_OBJECT
public:
    // The settings' `prefix` names the parts "<prefix>HubScroll", "<prefix>HubList" and
    // "<prefix>HubTitle"; the split layout's `selected` is not used.
    explicit SectionMenuScreen(SectionSplitLayout::Settings settings, QWidget *parent = nullptr);

protected:
    void retranslate() override;
    void applyTheme() override;
    bool event(QEvent *event) override;

private:
    void follow();

    SectionSplitLayout::Settings m_settings;
    QVBoxLayout *m_column;
    QLabel *m_title;
    QList<CatalogNavRow *> m_entries;
    QList<QWidget *> m_dividers;
    bool m_mobile = false;
    bool m_built = false;
};

} // namespace qev
