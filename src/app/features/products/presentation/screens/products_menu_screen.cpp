#include "features/products/presentation/screens/products_menu_screen.h"

#include "core/theme/qt/app_theme_data.h"
#include "features/products/presentation/shared/catalog_routes.h"
#include "features/products/presentation/shared/products_page_frame.h"
#include "features/products/presentation/widgets/catalog_nav_row.h"
#include "features/products/presentation/widgets/products_viewport.h"
#include "localization/texts/products_texts.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qev {

namespace {

struct HubEntry {
    const char *objectName;
    LocalizedText label;
    const QString *route;
};

const HubEntry kEntries[] = {
    {"productsHubAll", texts::products::kAllProducts, &catalogroutes::all},
    {"productsHubToppings", texts::products::kToppings, &catalogroutes::toppings},
    {"productsHubDiscounts", texts::products::kDiscounts, &catalogroutes::discounts},
};

} // namespace

ProductsMenuScreen::ProductsMenuScreen(QWidget *parent) : Refreshable<QWidget>(parent) {
    setObjectName(QStringLiteral("productsMenuScreen"));
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("productsHubScroll"));
    // The controls inside take the focus; the area only scrolls the focused one into view.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("productsHubList"));
    // The frame's grey shows through the scrolling list.
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea#productsHubScroll, QWidget#productsHubList { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    m_column = new QVBoxLayout(list);
    m_column->setSpacing(0);

    m_title = new QLabel(list);
    m_title->setObjectName(QStringLiteral("productsHubTitle"));
    m_column->addWidget(m_title);
    for (const HubEntry &entry : kEntries) {
        if (!m_entries.isEmpty()) {
            auto *divider = new QFrame(list);
            divider->setFixedHeight(1);
            m_dividers << divider;
            m_column->addWidget(divider);
        }
        auto *row = new CatalogNavRow(CatalogNavRow::Look::tabletEntry, list);
        row->setObjectName(QLatin1String(entry.objectName));
        const QString route = *entry.route;
        connect(row, &CatalogNavRow::clicked, this, [this, route] { catalogroutes::push(this, route); });
        m_entries << row;
        m_column->addWidget(row);
    }
    m_column->addStretch(1);
    scroll->setWidget(list);

    auto *frame = new ProductsPageFrame(scroll, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    m_built = true;
    follow();
    retranslate();
    applyTheme();
}

void ProductsMenuScreen::follow() {
    m_mobile = ProductsViewport::of(this) == ProductsDeviceType::mobile;
    m_title->setVisible(!m_mobile);
    m_column->setContentsMargins(0, m_mobile ? 0 : 20, 0, 16);
    m_column->setSpacing(m_mobile ? 0 : 6);
    for (CatalogNavRow *row : std::as_const(m_entries))
        row->setLook(m_mobile ? CatalogNavRow::Look::mobileEntry : CatalogNavRow::Look::tabletEntry);
}

void ProductsMenuScreen::retranslate() {
    m_title->setText(localizedText(this, texts::products::kProducts));
    if (auto *scroll = findChild<QScrollArea *>(QStringLiteral("productsHubScroll")))
        scroll->setAccessibleName(m_title->text());
    for (qsizetype i = 0; i < m_entries.size(); ++i) m_entries[i]->setText(localizedText(this, kEntries[i].label));
}

void ProductsMenuScreen::applyTheme() {
    const AppColors colors = AppThemeData(this).colors();
    QFont font = m_title->font();
    font.setPixelSize(26);
    font.setWeight(QFont::Bold);
    m_title->setFont(font);
    m_title->setStyleSheet(QStringLiteral("color: %1; padding-bottom: 10px;").arg(colors.textPrimary.name()));
    for (QWidget *divider : std::as_const(m_dividers))
        divider->setStyleSheet(QStringLiteral("background-color: %1; border: none;").arg(colors.divider.name()));
}

bool ProductsMenuScreen::event(QEvent *event) {
    if (m_built && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        if ((ProductsViewport::of(this) == ProductsDeviceType::mobile) != m_mobile) follow();
    }
    return Refreshable<QWidget>::event(event);
}

} // namespace qev
