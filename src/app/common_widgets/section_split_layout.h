#pragma once

#include "common_widgets/ui_refresh.h"
#include "localization/app_localizations.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QFrame;
class QLabel;

namespace qev {

class CatalogNavRow;

// A section's page on desktop (the catalog, the customers): a menu panel 280 wide at the left with
// the section's heading and one tile per list, a gap of 16, and the selected list filling the
// rest, clipped to rounded corners. A tile replaces the current location with its list (no history
// entry), also the selected one. The selected tile is tinted with the primary colour.
class SectionSplitLayout : public Refreshable<QWidget> {
    Q_OBJECT
public:
    static constexpr int kPanelWidth = 280;
    static constexpr int kGap = 16;

    struct Entry {
        QString objectName;    // of its tile here
        QString hubObjectName; // of its entry in the section's hub (SectionMenuScreen)
        LocalizedText label;
        QString location;
    };
    struct Settings {
        // Names the layout "<prefix>SplitLayout", the panel "<prefix>MenuPanel", the heading
        // "<prefix>MenuHeading" and the child's place "<prefix>SplitChild".
        QString prefix;
        LocalizedText heading;
        QList<Entry> entries;
        qsizetype selected = 0;
        // The theme's page background when none.
        std::optional<QColor> background;
    };

    // Takes ownership of `child`.
    SectionSplitLayout(Settings settings, QWidget *child, QWidget *parent = nullptr);

    QWidget *child() const { return m_child; }
    qsizetype selectedEntry() const { return m_settings.selected; }

protected:
    void retranslate() override;
    void applyTheme() override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Settings m_settings;
    QWidget *m_child;
    QWidget *m_childHolder;
    QFrame *m_panel;
    QLabel *m_heading;
    QList<CatalogNavRow *> m_tiles;
    QColor m_themeBackground;
};

} // namespace qev
