/*
 * Builds the widgets a store setup editor is made of and lets StoreSetupEditorFrame put them
 * together: header, tab row, tile grid and a help panel that depends on the window's width. The
 * widgets hold no setup data: the owner pushes state in through calls such as setTabs, setLoading
 * and setCount, and user actions come back as signals or through the leave callback. A tap does
 * not change the selection by itself; the owner answers it with another setTabs. Colours are read
 * from the theme, either at paint time or in applyTheme, and texts are set in retranslate, so
 * constructors end by calling those two once their children exist.
 */
#include "features/settings/presentation/widgets/setup_editor_parts.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/back_keys.h"
#include "common_widgets/drawn_icon.h"
#include "common_widgets/elided_label.h"
#include "common_widgets/progress_spinner.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "features/pos/presentation/widgets/load_state_stack.h"
#include "features/settings/domain/favourite_menu_slots.h"
#include "features/settings/presentation/widgets/store_setup_icons.h"
#include "localization/texts/store_setup_texts.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace qev {

namespace {
constexpr int kBarHeight = 48;
constexpr int kBackSize = 40;
constexpr int kTabBarHeight = 50;

// Changes the one palette role a label draws its text with and keeps the rest of the widget's
// palette.
void setTextColor(QWidget *label, const QColor &color) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}
} // namespace

// ---- header ----

SetupHeaderBar::SetupHeaderBar(LocalizedText title, std::function<void()> onBack, QWidget *parent)
    : Refreshable<QWidget>(parent), m_title(title) {
    setObjectName(QStringLiteral("setupHeaderBar"));
    // The extra pixel is the divider that paintEvent draws. The height also fits the row exactly:
    // 4 + 40 (back button) + 5 = 49.
    setFixedHeight(kBarHeight + 1);
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(4, 4, 8, 5);
    m_row->setSpacing(8);
    m_back = new QToolButton(this);
    m_back->setObjectName(QStringLiteral("setupBackButton"));
    m_back->setAutoRaise(true);
    m_back->setFixedSize(kBackSize, kBackSize);
    m_back->setIconSize(QSize(22, 22));
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setFocusPolicy(Qt::StrongFocus);
    // The button and the keys need the same callback, but onBack can be moved from just once, so
    // both lambdas share one copy.
    auto goBack = std::make_shared<std::function<void()>>(std::move(onBack));
    connect(m_back, &QToolButton::clicked, this, [goBack] {
        if (*goBack) (*goBack)();
    });
    // Keys do not pass through the button, so its enabled state has to be tested here. That is how
    // setBackEnabled(false) blocks Escape as well as the click.
    new BackKeys(this, [this, goBack] {
        if (m_back->isEnabled() && *goBack) (*goBack)();
    });
    m_row->addWidget(m_back);
    m_titleLabel = new ElidedLabel(this);
    m_titleLabel->setObjectName(QStringLiteral("setupHeaderTitle"));
    m_titleLabel->setAlignment(Qt::AlignCenter);
    QFont font = m_titleLabel->font();
    font.setPixelSize(17);
    font.setWeight(QFont::DemiBold);
    m_titleLabel->setFont(font);
    m_row->addWidget(m_titleLabel, 1);
    // As wide as the back control (or the action), so the title is centred over the whole bar.
    m_balance = new QWidget(this);
    m_balance->setFixedSize(kBackSize, 1);
    m_row->addWidget(m_balance);
    retranslate();
    applyTheme();
}

// Swaps the balancing widget for a real action at the right end. The action's size hint is read
// once, here, so its text and font should be final before the call.
void SetupHeaderBar::setTrailing(QWidget *action) {
    m_trailing = action;
    action->setParent(this);
    m_row->removeWidget(m_balance);
    // removeWidget takes it out of the layout only; it is still a child of the bar and would stay
    // on screen where it last was.
    m_balance->hide();
    m_row->addWidget(action, 0, Qt::AlignVCenter);
    // The back control's side gets the same room, so the title stays centred.
    const int extra = action->sizeHint().width() - kBackSize;
    // An action 100 wide gives 100 - 40 = 60 of filler, put at index 1, between the back button
    // and the title.
    if (extra > 0) {
        auto *spacer = new QWidget(this);
        spacer->setFixedSize(extra, 1);
        m_row->insertWidget(1, spacer);
    }
}

void SetupHeaderBar::setBackEnabled(bool enabled) { m_back->setEnabled(enabled); }

QString SetupHeaderBar::title() const { return m_titleLabel->text(); }

void SetupHeaderBar::retranslate() {
    m_titleLabel->setText(localizedText(this, m_title));
    const QString back = localizedText(this, texts::storesetup::kBack);
    m_back->setToolTip(back);
    m_back->setAccessibleName(back);
}

void SetupHeaderBar::applyTheme() {
    const AppColors colors = AppThemeData(this).colors();
    // The icon is painted in a fixed colour, so a theme change needs a new one. The bar's own
    // colours are read in paintEvent, hence the update() below.
    m_back->setIcon(drawnIcon(DrawnIcon::arrowBack, colors.textPrimary, 22));
    setTextColor(m_titleLabel, colors.textPrimary);
    update();
}

// With a height of 49 the surface fills rows 0 to 47 and the divider is row 48.
void SetupHeaderBar::paintEvent(QPaintEvent *) {
    const AppColors colors = AppThemeData(this).colors();
    QPainter p(this);
    p.fillRect(QRect(0, 0, width(), height() - 1), colors.surface);
    p.fillRect(QRect(0, height() - 1, width(), 1), colors.divider);
}

// ---- tabs ----

SetupTab::SetupTab(QString id, const QString &name, QWidget *parent) : QAbstractButton(parent), m_id(std::move(id)) {
    setText(name);
    setAccessibleName(name);
    // Checked stands for selected. The header overrides nextCheckState with an empty body, so a
    // click does not flip it; setSelected does.
    setCheckable(true);
    setAccessibleRole(this, QAccessible::PageTab);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    // Holds back a mouse tap until a second press can no longer make it a double tap. A release
    // starts it and a double click stops it, so the two gestures do not both fire.
    m_tap.setSingleShot(true);
    m_tap.setInterval(QApplication::doubleClickInterval());
    connect(&m_tap, &QTimer::timeout, this, &SetupTab::tapped);
    // From the keyboard: clicked comes from Space and Enter only, the mouse being handled below.
    connect(this, &QAbstractButton::clicked, this, &SetupTab::tapped);
    pressOnEnter(this);
}

void SetupTab::setSelected(bool selected) {
    setChecked(selected);
    update();
}

// Measures in bold although an unselected tab is drawn in medium weight, so selecting a tab does
// not change its width or shift its neighbours. The 32 is the 16 of inset on each side that
// paintEvent uses: a name 80 wide gives a tab 112 wide.
QSize SetupTab::sizeHint() const {
    QFont bold = font();
    bold.setPixelSize(15);
    bold.setWeight(QFont::Bold);
    return {QFontMetrics(bold).horizontalAdvance(text()) + 32, kTabBarHeight - 2};
}

void SetupTab::paintEvent(QPaintEvent *) {
    const AppColors colors = AppThemeData(this).colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (underMouse() || isDown()) {
        QColor veil = colors.textPrimary;
        veil.setAlphaF(isDown() ? 0.08 : 0.04);
        p.fillRect(rect(), veil);
    }
    QFont f = font();
    f.setPixelSize(15);
    f.setWeight(isChecked() ? QFont::Bold : QFont::Medium);
    p.setFont(f);
    p.setPen(colors.textPrimary);
    // The 3 taken off the bottom is the room of the selection bar, kept free in unselected tabs
    // too so the text does not jump.
    p.drawText(rect().adjusted(16, 0, -16, -3), Qt::AlignCenter, text());
    if (isChecked()) p.fillRect(QRectF(12, height() - 3, width() - 24, 3), colors.primary);
    if (hasFocus()) {
        p.setPen(QPen(colors.primary, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(2, 4, -2, -6), 4, 4);
    }
}

void SetupTab::mousePressEvent(QMouseEvent *event) {
    // A release the dialog of a double tap kept from this tab must not swallow the next tap.
    m_doubled = false;
    // The base class sets the down state that paintEvent shows as a darker veil; mouseReleaseEvent
    // has to clear it.
    QAbstractButton::mousePressEvent(event);
}

// Replaces the base handler, which would emit clicked at once and so report a tap without waiting.
// For a double click Qt sends press, release, double click, release: the first release starts the
// timer, the double click stops it and sets m_doubled, and the last release is dropped here.
// Without the flag that last release would start the timer again and a tap would follow the double
// tap.
void SetupTab::mouseReleaseEvent(QMouseEvent *event) {
    const bool inside = rect().contains(event->position().toPoint());
    setDown(false);
    event->accept();
    if (m_doubled) {
        m_doubled = false;
        return;
    }
    // Letting go outside the tab cancels the tap, as with an ordinary button.
    if (event->button() == Qt::LeftButton && inside) m_tap.start();
}

// The timer and flag are settled before the signal, because a slot may open a dialog that runs its
// own event loop before emit returns.
void SetupTab::mouseDoubleClickEvent(QMouseEvent *event) {
    event->accept();
    m_tap.stop();
    m_doubled = true;
    Q_EMIT doubleTapped();
}

// F2 is the keyboard's way to the double tap and needs no timer. Other keys go to the base class,
// which turns Space into clicked.
void SetupTab::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_F2) {
        Q_EMIT doubleTapped();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

SetupTabBar::SetupTabBar(LocalizedText addTooltip, QWidget *parent)
    : Refreshable<QWidget>(parent), m_addTooltip(addTooltip) {
    setObjectName(QStringLiteral("setupTabBar"));
    setFixedHeight(kTabBarHeight);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(8, 0, 8, 0);
    outer->setSpacing(4);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("setupTabScroll"));
    nameForReaders(m_scroll, texts::storesetup::kSetupTabs);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    // The row is stretched to the viewport while the tabs fit. Once they need more, it keeps its
    // minimum width and the horizontal scroll bar appears.
    m_scroll->setWidgetResizable(true);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setStyleSheet(
        QStringLiteral("QScrollArea#setupTabScroll, QWidget#setupTabRow { background: transparent; }"));
    // Made without a parent because setWidget below hands it to the scroll area, which then owns
    // it.
    m_row = new QWidget;
    m_row->setObjectName(QStringLiteral("setupTabRow"));
    m_rowLayout = new QHBoxLayout(m_row);
    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    m_rowLayout->setSpacing(0);
    m_spinner = new ProgressSpinner(18, m_row);
    m_spinner->setObjectName(QStringLiteral("setupTabSpinner"));
    m_spinner->setAccessibleName(QStringLiteral("Đang tải"));
    m_spinner->hide();
    m_rowLayout->addWidget(m_spinner, 0, Qt::AlignVCenter);
    // The stretch stays the last item and pushes the tabs to the left. setTabs relies on this when
    // it works out where to insert.
    m_rowLayout->addStretch(1);
    m_scroll->setWidget(m_row);
    outer->addWidget(m_scroll, 1);
    m_add = new QToolButton(this);
    m_add->setObjectName(QStringLiteral("setupAddButton"));
    m_add->setAutoRaise(true);
    m_add->setFixedSize(40, 40);
    m_add->setIconSize(QSize(28, 28));
    m_add->setCursor(Qt::PointingHandCursor);
    m_add->setFocusPolicy(Qt::StrongFocus);
    connect(m_add, &QToolButton::clicked, this, &SetupTabBar::addClicked);
    outer->addWidget(m_add, 0, Qt::AlignVCenter);
    retranslate();
    applyTheme();
}

// Rebuilds the tabs only when an id, a name or the order differs. Otherwise the widgets stay, and
// with them the keyboard focus and a tap still waiting on its timer, and just the selection is
// updated. The size test comes first, so the index into m_tabs stays in range.
void SetupTabBar::setTabs(const QList<Tab> &tabs, const std::optional<QString> &selectedId) {
    bool same = tabs.size() == m_tabs.size();
    for (qsizetype i = 0; same && i < tabs.size(); ++i)
        same = m_tabs[i]->id() == tabs[i].id && m_tabs[i]->text() == tabs[i].name;
    if (!same) {
        // A tab may be the one whose signal led here: it goes once its event is over.
        for (SetupTab *tab : std::as_const(m_tabs)) {
            // Hidden right away, so an old tab takes no room beside the new ones until it is
            // deleted.
            tab->hide();
            tab->deleteLater();
        }
        m_tabs.clear();
        for (const Tab &t : tabs) {
            auto *tab = new SetupTab(t.id, t.name, m_row);
            tab->setObjectName(QStringLiteral("setupTab_") + t.id);
            // A copy for the lambdas, since t refers into the caller's list, which may be gone
            // when a signal comes.
            const QString id = t.id;
            connect(tab, &SetupTab::tapped, this, [this, id] { Q_EMIT tabTapped(id); });
            connect(tab, &SetupTab::doubleTapped, this, [this, id] { Q_EMIT tabDoubleTapped(id); });
            // Goes in just before the stretch. With only the spinner and the stretch there,
            // count() is 2, so the first tab lands at index 1.
            m_rowLayout->insertWidget(m_rowLayout->count() - 1, tab);
            m_tabs.append(tab);
        }
    }
    // Without a selectedId, or with one that matches no tab, no tab is selected.
    for (SetupTab *tab : std::as_const(m_tabs)) tab->setSelected(selectedId && tab->id() == *selectedId);
}

// Works on the tabs present at the call. Tabs that setTabs keeps stay hidden until
// setLoading(false).
void SetupTabBar::setLoading(bool loading) {
    m_spinner->setVisible(loading);
    for (SetupTab *tab : std::as_const(m_tabs)) tab->setVisible(!loading);
}

void SetupTabBar::setAddEnabled(bool enabled) { m_add->setEnabled(enabled); }

QList<SetupTab *> SetupTabBar::tabs() const { return m_tabs; }

// Returns the first tab with this id, or nullptr if there is none.
SetupTab *SetupTabBar::tab(const QString &id) const {
    for (SetupTab *tab : m_tabs)
        if (tab->id() == id) return tab;
    return nullptr;
}

void SetupTabBar::retranslate() {
    const QString tip = localizedText(this, m_addTooltip);
    m_add->setToolTip(tip);
    m_add->setAccessibleName(tip);
}

void SetupTabBar::applyTheme() {
    const AppColors colors = AppThemeData(this).colors();
    QIcon icon = storeSetupIcon(StoreSetupIcon::plusCircle, colors.primary, 28);
    // The disabled picture is given explicitly; otherwise Qt would derive a greyed one from the
    // normal icon instead of using the theme's disabled colour.
    icon.addPixmap(storeSetupIcon(StoreSetupIcon::plusCircle, colors.textDisabled, 28).pixmap(28), QIcon::Disabled);
    m_add->setIcon(icon);
    m_spinner->setColor(colors.primary);
}

// ---- tiles ----

SetupTile::SetupTile(QWidget *parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    pressOnEnter(this);
}

// Clears the name too, so name() does not return that of an item shown here before. With no text
// on the tile, the accessible name has to come from the caller.
void SetupTile::showEmpty(const QString &accessibleName) {
    m_kind = Kind::empty;
    m_name.clear();
    setAccessibleName(accessibleName);
    update();
}

void SetupTile::showItem(const QString &name) {
    m_kind = Kind::item;
    m_name = name;
    // A blank name would leave screen readers with nothing to say, so they get "?". m_name keeps
    // the text as given.
    setAccessibleName(name.trimmed().isEmpty() ? QStringLiteral("?") : name);
    update();
}

void SetupTile::showTable(const QString &name) {
    m_kind = Kind::table;
    m_name = name;
    setAccessibleName(name.trimmed().isEmpty() ? QStringLiteral("?") : name);
    update();
}

void SetupTile::paintEvent(QPaintEvent *) {
    const AppColors colors = AppThemeData(this).colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the outline on pixel centres. A tile of 170 by 136 has a box of
    // 169 by 135, the size used in the examples below.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, 8, 8);
    const QColor tile = colors.surfaceVariant;
    p.fillPath(shape, tile);
    const QColor ink = isEnabled() ? colors.textSecondary : colors.textDisabled;
    QFont f = font();
    switch (m_kind) {
    case Kind::empty: {
        // The plus takes 42% of the shorter side: 135 * 0.42 = 56.7.
        const double side = std::min(box.width(), box.height()) * 0.42;
        paintStoreSetupIcon(p, StoreSetupIcon::plus,
                            QRectF(box.center() - QPointF(side / 2, side / 2), QSizeF(side, side)), ink);
        break;
    }
    case Kind::item: {
        // The name strip is 30% of the height but at least 22, so a line of text still fits in a
        // small tile: 135 gives 40.5, while a box 31 high gives 22 instead of 9.3.
        const double strip = std::max(22.0, box.height() * 0.3);
        QPainterPath top;
        // Reaches 8 below the top of the strip so that its rounded lower corners are covered when
        // the strip is painted over it. The strip must therefore come second.
        top.addRoundedRect(QRectF(box.left(), box.top(), box.width(), box.height() - strip + 8), 8, 8);
        p.save();
        // Keeps the strip's square corners inside the tile's rounded shape. restore() drops the
        // clip before the texts are drawn.
        p.setClipPath(shape);
        p.fillPath(top, QColor::fromRgba(favouritemenu::colorFor(m_name)));
        p.fillRect(QRectF(box.left(), box.bottom() - strip, box.width(), strip), colors.surface);
        p.restore();
        // 22% of the height, held between 12 and 26: 135 * 0.22 = 29.7 becomes 26.
        f.setPixelSize(int(std::clamp(box.height() * 0.22, 12.0, 26.0)));
        f.setWeight(QFont::Bold);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(box.left(), box.top(), box.width(), box.height() - strip), Qt::AlignCenter,
                   favouritemenu::initials(m_name));
        QFont small = font();
        small.setPixelSize(int(std::clamp(strip * 0.5, 11.0, 14.0)));
        p.setFont(small);
        p.setPen(colors.textPrimary);
        const QRectF line(box.left() + 6, box.bottom() - strip, box.width() - 12, strip);
        p.drawText(line, Qt::AlignCenter, QFontMetrics(small).elidedText(m_name, Qt::ElideRight, int(line.width())));
        break;
    }
    case Kind::table: {
        // The smaller of the two limits wins: for 169 by 135 that is min(67.6, 56.7) = 56.7.
        const double side = std::min(box.width() * 0.4, box.height() * 0.42);
        const QRectF icon(box.center().x() - side / 2, box.top() + box.height() * 0.14, side, side);
        paintStoreSetupIcon(p, StoreSetupIcon::table, icon, isEnabled() ? colors.textPrimary : colors.textDisabled);
        // The cross is only painted. A click on it is a click on the tile and reaches the owner as
        // the same signal.
        paintStoreSetupIcon(p, StoreSetupIcon::cancelCircle, QRectF(box.right() - 24, box.top() + 4, 20, 20), ink);
        f.setPixelSize(int(std::clamp(box.height() * 0.13, 11.0, 15.0)));
        f.setWeight(QFont::DemiBold);
        p.setFont(f);
        p.setPen(isEnabled() ? colors.textPrimary : colors.textDisabled);
        // The name gets what is left under the icon: it starts 2 below it and ends 2 above the
        // tile's bottom edge.
        const QRectF line(box.left() + 6, icon.bottom() + 2, box.width() - 12, box.bottom() - icon.bottom() - 4);
        p.drawText(line, Qt::AlignHCenter | Qt::AlignTop,
                   QFontMetrics(f).elidedText(m_name, Qt::ElideRight, int(line.width())));
        break;
    }
    }
    // The focus ring takes precedence, so a focused tile shows no hover or press veil.
    if (hasFocus()) {
        p.setPen(QPen(colors.primary, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 8, 8);
    } else if (isDown() || underMouse()) {
        QColor veil = colors.textPrimary;
        veil.setAlphaF(isDown() ? 0.1 : 0.05);
        p.fillPath(shape, veil);
    }
}

// ---- grid ----

SetupTileGrid::SetupTileGrid(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("setupTileGrid"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// Adds or removes tiles at the end, so the others keep their index and content. The count must be
// 0 or more. New tiles start out empty until the owner calls one of the show methods.
void SetupTileGrid::setCount(int count) {
    while (m_tiles.size() > count) m_tiles.takeLast()->deleteLater();
    while (m_tiles.size() < count) {
        auto *tile = new SetupTile(this);
        // The index can be fixed in the lambda because tiles come and go at the end only.
        const int index = int(m_tiles.size());
        tile->setObjectName(QStringLiteral("setupTile_%1").arg(index));
        connect(tile, &SetupTile::clicked, this, [this, index] { Q_EMIT tileTapped(index); });
        m_tiles.append(tile);
        // A child made after its parent is on screen stays hidden until it is shown.
        tile->show();
    }
    // Tab goes through the cells in reading order.
    for (qsizetype i = 1; i < m_tiles.size(); ++i) setTabOrder(m_tiles[i - 1], m_tiles[i]);
    // Tells the layout that the wanted height may have changed. place() is still called directly,
    // because going from 6 to 7 tiles keeps two rows and may bring no resize event.
    updateGeometry();
    place();
}

namespace {
// Shares the width left after the four gaps among five columns, held between 40 and 170. A width
// of 600 gives (600 - 32) / 5 = 113, 1000 gives 193 and so 170, and 200 gives 33 and so 40.
int tileWidthFor(int width) {
    const int columns = SetupTileGrid::kColumns;
    return std::max(40,
                    std::min(SetupTileGrid::kMaxTileWidth, (width - (columns - 1) * SetupTileGrid::kGap) / columns));
}
int tileHeightFor(int tileWidth) { return int(std::lround(tileWidth / 1.25)); }
} // namespace

// Rounds the rows up: 12 tiles make 3 rows, at width 600 that is 3 * 90 + 2 * 8 = 286. No tiles
// must return 0 early, or the gap term would give -8.
int SetupTileGrid::heightForWidth(int width) const {
    const int rows = (count() + kColumns - 1) / kColumns;
    if (rows == 0) return 0;
    return rows * tileHeightFor(tileWidthFor(width)) + (rows - 1) * kGap;
}

QSize SetupTileGrid::sizeHint() const {
    const int width = kColumns * kMaxTileWidth + (kColumns - 1) * kGap;
    return {width, heightForWidth(width)};
}

// Uses the smallest tile width of tileWidthFor: 5 * 40 + 4 * 8 = 232.
QSize SetupTileGrid::minimumSizeHint() const {
    const int width = kColumns * 40 + (kColumns - 1) * kGap;
    return {width, heightForWidth(width)};
}

void SetupTileGrid::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    place();
}

// Uses the same size helpers as heightForWidth, so the rows fill exactly the height the layout was
// told. The two must change together.
void SetupTileGrid::place() {
    const int tileWidth = tileWidthFor(width());
    const int tileHeight = tileHeightFor(tileWidth);
    const int gridWidth = kColumns * tileWidth + (kColumns - 1) * kGap;
    // Centres the block once tiles have stopped growing: at width 1000 it is 882 wide and starts
    // at 59. A grid too narrow for its tiles starts at 0.
    const int left = std::max(0, (width() - gridWidth) / 2);
    for (int i = 0; i < count(); ++i) {
        const int row = i / kColumns;
        const int column = i % kColumns;
        m_tiles[i]->setGeometry(left + column * (tileWidth + kGap), row * (tileHeight + kGap), tileWidth, tileHeight);
    }
}

// ---- editor frame ----

StoreSetupEditorFrame::StoreSetupEditorFrame(LocalizedText title, LocalizedText help, LocalizedText addTooltip,
                                             const QString &gridName, std::function<void()> onLeave, QWidget *parent)
    : Refreshable<QWidget>(parent), m_title(title), m_helpText(help) {
    // Shared by the header's back control and the finish button, so both leave the editor the same
    // way. onLeave must be callable: the header's own test sees the wrapping lambda, not this
    // function.
    auto leave = std::make_shared<std::function<void()>>(std::move(onLeave));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new SetupHeaderBar(
        title, [leave] { (*leave)(); }, this);
    column->addWidget(m_header);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    column->addLayout(body, 1);

    auto *editing = new QWidget(this);
    editing->setObjectName(QStringLiteral("setupEditingArea"));
    auto *editingColumn = new QVBoxLayout(editing);
    editingColumn->setContentsMargins(0, 0, 0, 0);
    editingColumn->setSpacing(0);
    m_tabBar = new SetupTabBar(addTooltip, editing);
    editingColumn->addWidget(m_tabBar);
    m_gridScroll = new QScrollArea;
    m_gridScroll->setObjectName(gridName + QStringLiteral("Scroll"));
    nameForReaders(m_gridScroll, title);
    m_gridScroll->setFrameShape(QFrame::NoFrame);
    m_gridScroll->setFocusPolicy(Qt::NoFocus);
    // Gives the host the viewport's width, from which the grid derives its height; what does not
    // fit is scrolled vertically.
    m_gridScroll->setWidgetResizable(true);
    m_gridScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *gridHost = new QWidget;
    gridHost->setObjectName(gridName + QStringLiteral("Host"));
    auto *gridHostLayout = new QVBoxLayout(gridHost);
    gridHostLayout->setContentsMargins(16, 12, 16, 16);
    m_grid = new SetupTileGrid(gridHost);
    m_grid->setObjectName(gridName);
    gridHostLayout->addWidget(m_grid);
    // Takes up spare height, so a short grid stays at the top.
    gridHostLayout->addStretch(1);
    m_gridScroll->setWidget(gridHost);
    // The selectors have to match the object names set above, which are built from gridName in the
    // same way.
    m_gridScroll->setStyleSheet(
        QStringLiteral("QScrollArea#%1Scroll, QWidget#%1Host { background: transparent; }").arg(gridName));
    m_states = new LoadStateStack(m_gridScroll, gridName + QStringLiteral("Message"), editing);
    editingColumn->addWidget(m_states, 1);
    body->addWidget(editing, 1);

    m_helpDivider = new QWidget(this);
    m_helpDivider->setObjectName(QStringLiteral("setupHelpDivider"));
    m_helpDivider->setFixedWidth(1);
    body->addWidget(m_helpDivider);
    m_help = new QWidget(this);
    m_help->setObjectName(QStringLiteral("setupHelpPanel"));
    m_help->setFixedWidth(kHelpWidth);
    auto *helpColumn = new QVBoxLayout(m_help);
    helpColumn->setContentsMargins(20, 28, 20, 20);
    helpColumn->setSpacing(12);
    m_helpIcon = new QLabel(m_help);
    hideFromAccessibility(m_helpIcon);
    m_helpIcon->setAlignment(Qt::AlignCenter);
    helpColumn->addWidget(m_helpIcon);
    m_helpTitle = new QLabel(m_help);
    m_helpTitle->setObjectName(QStringLiteral("setupHelpTitle"));
    m_helpTitle->setAlignment(Qt::AlignCenter);
    m_helpTitle->setWordWrap(true);
    QFont titleFont = m_helpTitle->font();
    titleFont.setPixelSize(18);
    titleFont.setWeight(QFont::Bold);
    m_helpTitle->setFont(titleFont);
    helpColumn->addWidget(m_helpTitle);
    m_helpBody = new QLabel(m_help);
    m_helpBody->setObjectName(QStringLiteral("setupHelpText"));
    m_helpBody->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_helpBody->setWordWrap(true);
    QFont bodyFont = m_helpBody->font();
    bodyFont.setPixelSize(14);
    m_helpBody->setFont(bodyFont);
    helpColumn->addWidget(m_helpBody);
    helpColumn->addStretch(1);
    m_finish = new QPushButton(m_help);
    m_finish->setObjectName(QStringLiteral("finishEditingButton"));
    m_finish->setProperty(ThemeProperty::variant.latin1(), QStringLiteral("primary"));
    m_finish->setCursor(Qt::PointingHandCursor);
    m_finish->setMinimumHeight(44);
    pressOnEnter(m_finish);
    connect(m_finish, &QPushButton::clicked, this, [leave] { (*leave)(); });
    helpColumn->addWidget(m_finish);
    body->addWidget(m_help);
    // These come last because they touch the help panel, the finish button and m_states, all of
    // which must exist by now.
    follow();
    retranslate();
    applyTheme();
}

void StoreSetupEditorFrame::setRetryText(const QString &text) { m_states->setRetryText(text); }

// Shows the help panel by the width of the whole window, not of this frame, and keeps the event
// filter on the window the frame is in. While the frame has no parent, window() is the frame
// itself and the panel stays hidden.
void StoreSetupEditorFrame::follow() {
    const QWidget *top = window();
    const bool wide = top && top != this && top->width() >= kHelpMinWindowWidth;
    m_help->setVisible(wide);
    m_helpDivider->setVisible(wide);
    // After a move to another window the filter goes along, so the old window no longer drives the
    // panel. m_watchedWindow is a QPointer and reads null if that window was destroyed.
    if (top != m_watchedWindow) {
        if (m_watchedWindow) m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = const_cast<QWidget *>(top);
        if (m_watchedWindow && m_watchedWindow != this) m_watchedWindow->installEventFilter(this);
    }
}

// The window can change width without this frame being resized, so its resizes are watched too.
// The event is passed on, not consumed.
bool StoreSetupEditorFrame::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_watchedWindow && event->type() == QEvent::Resize) follow();
    return Refreshable<QWidget>::eventFilter(watched, event);
}

// ParentChange reaches this frame only when its own parent changes. Show covers the case where an
// ancestor was moved to another window.
bool StoreSetupEditorFrame::event(QEvent *event) {
    if (event->type() == QEvent::Show || event->type() == QEvent::Resize || event->type() == QEvent::ParentChange)
        follow();
    return Refreshable<QWidget>::event(event);
}

// Sets the frame's own texts; the header and the tab bar have a retranslate of their own.
void StoreSetupEditorFrame::retranslate() {
    m_helpTitle->setText(localizedText(this, m_title));
    m_helpBody->setText(localizedText(this, m_helpText));
    m_finish->setText(localizedText(this, texts::storesetup::kFinishEditing));
    setRetryText(localizedText(this, texts::storesetup::kRetry));
}

void StoreSetupEditorFrame::applyTheme() {
    const AppColors colors = AppThemeData(this).colors();
    m_helpIcon->setPixmap(storeSetupIcon(StoreSetupIcon::move, colors.textSecondary, 40).pixmap(40, 40));
    setTextColor(m_helpTitle, colors.textPrimary);
    setTextColor(m_helpBody, colors.textSecondary);
    m_helpDivider->setStyleSheet(QStringLiteral("background: %1;").arg(cssColor(colors.divider)));
    // A plain child widget does not paint its palette's Window colour unless this is on, so the
    // surface colour set below depends on it.
    m_help->setAutoFillBackground(true);
    QPalette palette = m_help->palette();
    palette.setColor(QPalette::Window, colors.surface);
    m_help->setPalette(palette);
}

} // namespace qev
