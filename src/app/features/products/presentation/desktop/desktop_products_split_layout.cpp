/*
 * Shows a fixed-width menu panel beside one child screen and sends a click on a menu tile to that
 * section's route. The constructor builds the widgets once, while retranslate() and applyTheme()
 * set the texts and the colours and can run again later. Tiles are created in the order of kTiles,
 * and retranslate() matches them to their labels by index, so the two must stay in step.
 */
#include "features/products/presentation/desktop/desktop_products_split_layout.h"

#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "features/products/presentation/shared/catalog_routes.h"
#include "features/products/presentation/widgets/catalog_nav_row.h"
#include "features/products/presentation/widgets/products_viewport.h"
#include "localization/texts/products_texts.h"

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

// `route` holds the address of the route string and not its text, so filling the table does not
// depend on that string being initialised before it. The text is read when a layout is built.
struct Tile {
    const char *objectName;
    LocalizedText label;
    DesktopProductsSection section;
    const QString *route;
};

const Tile kTiles[] = {
    {"productsMenuAll", texts::products::kAllProducts, DesktopProductsSection::all, &catalogroutes::all},
    {"productsMenuToppings", texts::products::kToppings, DesktopProductsSection::toppings, &catalogroutes::toppings},
    {"productsMenuDiscounts", texts::products::kDiscounts, DesktopProductsSection::discounts,
     &catalogroutes::discounts},
};

} // namespace

DesktopProductsSplitLayout::DesktopProductsSplitLayout(DesktopProductsSection section, QWidget *child, QWidget *parent)
    : Refreshable<QWidget>(parent), m_section(section), m_child(child) {
    setObjectName(QStringLiteral("desktopProductsSplitLayout"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(kGap, kGap, kGap, kGap);
    row->setSpacing(kGap);

    m_panel = new QFrame(this);
    m_panel->setObjectName(QStringLiteral("productsMenuPanel"));
    m_panel->setFixedWidth(kPanelWidth);
    auto *panel = new QVBoxLayout(m_panel);
    panel->setContentsMargins(12, 16, 12, 12);
    panel->setSpacing(4);
    m_heading = new QLabel(m_panel);
    m_heading->setObjectName(QStringLiteral("productsMenuHeading"));
    m_heading->setContentsMargins(6, 0, 0, 8);
    panel->addWidget(m_heading);
    for (const Tile &tile : kTiles) {
        auto *item = new CatalogNavRow(CatalogNavRow::Look::desktopTile, m_panel);
        item->setObjectName(QLatin1String(tile.objectName));
        // Set once, as the section of a layout does not change here; a click navigates instead of
        // moving the selection.
        item->setSelected(tile.section == section);
        const QString route = *tile.route;
        connect(item, &CatalogNavRow::clicked, this, [this, route] { catalogroutes::go(this, route); });
        m_tiles << item;
        panel->addWidget(item);
    }
    panel->addStretch(1);
    row->addWidget(m_panel);

    m_childHolder = new QWidget(this);
    m_childHolder->setObjectName(QStringLiteral("productsSplitChild"));
    auto *holder = new QVBoxLayout(m_childHolder);
    holder->setContentsMargins(0, 0, 0, 0);
    // Adding the child to this layout makes the holder its parent, so the child is deleted along
    // with it.
    holder->addWidget(child);
    // Installed before the holder gets its size from the row, so that its first resize sets the
    // mask too.
    m_childHolder->installEventFilter(this);
    // The stretch of 1 gives the child what the fixed panel leaves: the full width less
    // kPanelWidth and three times kGap (left, middle and right).
    row->addWidget(m_childHolder, 1);

    retranslate();
    applyTheme();
}

void DesktopProductsSplitLayout::retranslate() {
    m_heading->setText(localizedText(this, texts::products::kProducts));
    for (qsizetype i = 0; i < m_tiles.size(); ++i) m_tiles[i]->setText(localizedText(this, kTiles[i].label));
}

void DesktopProductsSplitLayout::applyTheme() {
    const AppColors colors = AppThemeData(this).colors();
    // The selector names the panel because a QLabel is a QFrame too; a plain QFrame rule would
    // also draw the border around the heading.
    m_panel->setStyleSheet(QStringLiteral("QFrame#productsMenuPanel { background-color: %1; border: 1px solid %2; "
                                          "border-radius: 16px; }")
                               .arg(cssColor(colors.surface), cssColor(colors.divider)));
    QFont font = m_heading->font();
    font.setPixelSize(20);
    font.setWeight(QFont::Bold);
    m_heading->setFont(font);
    QPalette palette = m_heading->palette();
    palette.setColor(QPalette::WindowText, colors.textPrimary);
    m_heading->setPalette(palette);
    for (CatalogNavRow *tile : std::as_const(m_tiles)) tile->update();
}

void DesktopProductsSplitLayout::paintEvent(QPaintEvent *) {
    QPainter(this).fillRect(rect(), productsPageBackground(this));
}

bool DesktopProductsSplitLayout::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_childHolder && event->type() == QEvent::Resize) {
        // The list is clipped to the rounded corners of its place.
        QPainterPath path;
        path.addRoundedRect(QRectF(m_childHolder->rect()), kChildRadius, kChildRadius);
        // A mask does not follow the widget's size, so it is built anew on each resize; with an
        // old one, a grown list would stay cut to its former area.
        m_childHolder->setMask(QRegion(path.toFillPolygon().toPolygon()));
    }
    // The resize is passed on and not consumed, so the holder still handles it and lays out the
    // child.
    return Refreshable<QWidget>::eventFilter(watched, event);
}

} // namespace qev
