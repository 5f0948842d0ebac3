/*
 * Shows the store setup hub, a wrapping row of cards that each open one settings page, and draws
 * those cards. The constructor builds them from a local table and stores card and title at the
 * same index of m_cards and m_titles, which retranslate() relies on. StoreSetupCard does its own
 * painting and asks the virtual fill() and ink() for its colours, so a derived card can change its
 * look without repeating the drawing.
 */
#include "features/settings/presentation/screens/store_setup_screen.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/wrap_layout.h"
#include "core/navigation/router.h"
#include "core/theme/qt/app_theme_data.h"
#include "features/settings/presentation/shared/settings_entries.h"
#include "features/settings/presentation/widgets/setup_editor_parts.h"
#include "localization/texts/store_setup_texts.h"

#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qev {

namespace {
constexpr int kCardWidth = 280;
constexpr int kCardHeight = 170;
} // namespace

StoreSetupCard::StoreSetupCard(StoreSetupIcon icon, QWidget *parent) : QAbstractButton(parent), m_icon(icon) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    pressOnEnter(this);
}

QSize StoreSetupCard::sizeHint() const { return {kCardWidth, kCardHeight}; }
QSize StoreSetupCard::minimumSizeHint() const { return {kCardWidth, kCardHeight}; }

QColor StoreSetupCard::fill() const { return AppThemeData(this).colors().surface; }
QColor StoreSetupCard::ink() const { return AppThemeData(this).colors().textPrimary; }

void StoreSetupCard::paintEvent(QPaintEvent *) {
    const AppColors colors = AppThemeData(this).colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half pixel inset puts the centre of the 1 wide border on pixel centres, which keeps the
    // straight edges sharp and the line inside the widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, 12, 12);
    p.fillPath(shape, fill());
    if (underMouse() || isDown()) {
        QColor veil = colors.textPrimary;
        // A pressed card is tinted twice as strongly as a hovered one. The veil is drawn before
        // the icon and the text, so it does not dim them.
        veil.setAlphaF(isDown() ? 0.08 : 0.04);
        p.fillPath(shape, veil);
    }
    // Keyboard focus shows only through this thicker border in the primary colour.
    p.setPen(QPen(hasFocus() ? colors.primary : colors.borderVariant, hasFocus() ? 2 : 1));
    p.drawPath(shape);
    // The cap of 56 applies at the usual height: 170 gives a box of 169, and 0.36 of that is about
    // 60.8. A box lower than about 155 makes the icon shrink with it.
    const double side = std::min(56.0, box.height() * 0.36);
    const QRectF icon(box.center().x() - side / 2, box.top() + box.height() * 0.22, side, side);
    paintStoreSetupIcon(p, m_icon, icon, ink());
    QFont f = font();
    f.setPixelSize(16);
    f.setWeight(QFont::DemiBold);
    p.setFont(f);
    p.setPen(ink());
    // The text starts 10 below the icon and ends 6 above the box's lower edge. At a height of 170
    // the icon ends near 93.7, which leaves about 59.8 for the wrapped title.
    const QRectF text(box.left() + 12, icon.bottom() + 10, box.width() - 24, box.bottom() - icon.bottom() - 16);
    p.drawText(text, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, this->text());
}

StoreSetupScreen::StoreSetupScreen(QWidget *parent) : Refreshable<QWidget>(parent) {
    setObjectName(QStringLiteral("StoreSetupScreen"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new SetupHeaderBar(
        texts::storesetup::kStoreSetupTitle, [this] { popOrGo(this, settingsroutes::root); }, this);
    column->addWidget(m_header);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("storeSetupScroll"));
    nameForReaders(scroll, texts::storesetup::kStoreSetupTitle);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea#storeSetupScroll { background: transparent; }"));
    scroll->viewport()->setAutoFillBackground(false);
    m_page = new QWidget;
    m_page->setObjectName(QStringLiteral("storeSetupPage"));
    auto *wrap = new WrapLayout(m_page, 20);
    wrap->setContentsMargins(20, 20, 20, 20);
    struct Entry {
        const char *name;
        StoreSetupIcon icon;
        LocalizedText title;
        const char *route;
    };
    const Entry entries[] = {
        {"storeSetupTableLayout", StoreSetupIcon::table, texts::storesetup::kTableLayoutCard,
         "/home/settings/store-setup/table-layout"},
        {"storeSetupMenu", StoreSetupIcon::menuBook, texts::storesetup::kMenuCard,
         "/home/settings/store-setup/menu-config"},
        {"storeSetupSalesInterface", StoreSetupIcon::notePen, texts::storesetup::kSalesInterfaceCard,
         "/home/settings/store-setup/sales-interface"},
    };
    for (const Entry &entry : entries) {
        auto *card = new StoreSetupCard(entry.icon, m_page);
        card->setObjectName(QLatin1String(entry.name));
        // Copied into the lambda by value, since the table and the loop variable are gone once the
        // constructor returns.
        const QString route = QLatin1String(entry.route);
        connect(card, &QAbstractButton::clicked, this, [this, route] { settingsroutes::push(this, route); });
        wrap->addWidget(card);
        // Both lists must grow together, as a title is found by its card's index.
        m_cards << card;
        m_titles << entry.title;
    }
    scroll->setWidget(m_page);
    column->addWidget(scroll, 1);
    // The loop gives the cards no text; their titles first appear through this call, so it has to
    // follow the loop.
    retranslate();
    applyTheme();
}

void StoreSetupScreen::retranslate() {
    for (qsizetype i = 0; i < m_cards.size(); ++i) {
        m_cards[i]->setText(localizedText(this, m_titles[i]));
        m_cards[i]->setAccessibleName(m_cards[i]->text());
    }
}

void StoreSetupScreen::applyTheme() {
    const AppColors colors = AppThemeData(this).colors();
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colors.scaffoldBackground);
    setPalette(palette);
    // The selector names the page, so the rule does not reach the cards inside it.
    m_page->setStyleSheet(QStringLiteral("QWidget#storeSetupPage { background: transparent; }"));
    // The cards read the theme while painting and keep no colours of their own, so a repaint is
    // enough.
    for (StoreSetupCard *card : std::as_const(m_cards)) card->update();
}

} // namespace qev
