/*
 * Lays a desktop section page out as a row: a fixed-width menu panel, then a holder around the
 * given child. The constructor makes one tile per settings entry in the same order, so a tile and
 * its entry share an index, which retranslate() relies on. Texts and colours are left to
 * retranslate() and applyTheme(), run once at the end of construction and again by the base class
 * on later changes. applyTheme() also stores the page background that paintEvent() fills with.
 */
#include "common_widgets/section_split_layout.h"

#include "common_widgets/catalog_nav_row.h"
#include "core/navigation/router.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_scope.h"
#include "core/theme/qt/theme_style_sheet.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QVBoxLayout>

namespace qev {

namespace {
constexpr int kChildRadius = 16;
} // namespace

SectionSplitLayout::SectionSplitLayout(Settings settings, QWidget *child, QWidget *parent)
    : Refreshable<QWidget>(parent), m_settings(std::move(settings)), m_child(child) {
    // Read from m_settings: `settings` has already been moved from at this point.
    const QString prefix = m_settings.prefix;
    setObjectName(prefix + QStringLiteral("SplitLayout"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(kGap, kGap, kGap, kGap);
    row->setSpacing(kGap);

    m_panel = new QFrame(this);
    m_panel->setObjectName(prefix + QStringLiteral("MenuPanel"));
    m_panel->setFixedWidth(kPanelWidth);
    auto *panel = new QVBoxLayout(m_panel);
    panel->setContentsMargins(12, 16, 12, 12);
    panel->setSpacing(4);
    m_heading = new QLabel(m_panel);
    m_heading->setObjectName(prefix + QStringLiteral("MenuHeading"));
    m_heading->setContentsMargins(6, 0, 0, 8);
    panel->addWidget(m_heading);
    for (qsizetype i = 0; i < m_settings.entries.size(); ++i) {
        const Entry &entry = m_settings.entries[i];
        auto *item = new CatalogNavRow(CatalogNavRow::Look::desktopTile, m_panel);
        item->setObjectName(entry.objectName);
        // An index outside the list matches no tile, so none is selected.
        item->setSelected(i == m_settings.selected);
        // Copied, so the click handler holds its own string and not a reference local to the loop.
        const QString location = entry.location;
        connect(item, &CatalogNavRow::clicked, this, [this, location] { goFrom(this, location); });
        m_tiles << item;
        panel->addWidget(item);
    }
    // Takes the spare height, which keeps the tiles together at the top.
    panel->addStretch(1);
    row->addWidget(m_panel);

    m_childHolder = new QWidget(this);
    m_childHolder->setObjectName(prefix + QStringLiteral("SplitChild"));
    auto *holder = new QVBoxLayout(m_childHolder);
    holder->setContentsMargins(0, 0, 0, 0);
    holder->addWidget(child);
    m_childHolder->installEventFilter(this);
    // The stretch gives the child all the width the panel leaves: in a page 1280 wide, 1280 - 280
    // - 3 * 16 = 952.
    row->addWidget(m_childHolder, 1);

    // These touch the heading, the tiles and the panel, so they come after all three exist.
    SectionSplitLayout::retranslate();
    SectionSplitLayout::applyTheme();
}

void SectionSplitLayout::retranslate() {
    m_heading->setText(localizedText(this, m_settings.heading));
    for (qsizetype i = 0; i < m_tiles.size(); ++i)
        m_tiles[i]->setText(localizedText(this, m_settings.entries[i].label));
}

void SectionSplitLayout::applyTheme() {
    const AppColors colors = AppThemeData(this).colors();
    m_themeBackground = colors.scaffoldBackground;
    // Matched by object name: QLabel is a QFrame too, so a bare QFrame rule would also put a
    // border on the heading.
    m_panel->setStyleSheet(QStringLiteral("QFrame#%1 { background-color: %2; border: 1px solid %3; "
                                          "border-radius: 16px; }")
                               .arg(m_panel->objectName(), cssColor(colors.surface), cssColor(colors.divider)));
    QFont font = m_heading->font();
    font.setPixelSize(20);
    font.setWeight(QFont::Bold);
    m_heading->setFont(font);
    QPalette palette = m_heading->palette();
    palette.setColor(QPalette::WindowText, colors.textPrimary);
    // Under its card's style sheet: set so that a later restyle keeps it.
    ThemePaletteSetter::set(m_heading, palette);
    for (CatalogNavRow *tile : std::as_const(m_tiles)) tile->update();
    update();
}

void SectionSplitLayout::paintEvent(QPaintEvent *) {
    QPainter(this).fillRect(rect(), m_settings.background.value_or(m_themeBackground));
}

bool SectionSplitLayout::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_childHolder && event->type() == QEvent::Resize) {
        // The list is clipped to the rounded corners of its place.
        QPainterPath path;
        path.addRoundedRect(QRectF(m_childHolder->rect()), kChildRadius, kChildRadius);
        // A mask does not follow the widget's size, so it is built again at each resize, in the
        // holder's own coordinates.
        m_childHolder->setMask(QRegion(path.toFillPolygon().toPolygon()));
    }
    return Refreshable<QWidget>::eventFilter(watched, event);
}

} // namespace qev
