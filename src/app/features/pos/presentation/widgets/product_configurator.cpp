/*
 * Shows one product as a form of cards, a note field and a quantity row, and turns the choices
 * into an order line, a changed line or a deletion. The open functions at the end put a
 * ProductConfigurator into a sheet or a dialog and wait for it to close. What the user chooses
 * lives in one ProductConfiguratorState: the handlers of cards and quantity buttons change that
 * state and then call refresh(), which copies it back to the widgets. save() and the delete button
 * both go through finish(), which must hand over the answer before it closes the modal, because
 * the waiting coroutine reads the answer once the modal is gone.
 */
#include "features/pos/presentation/widgets/product_configurator.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/dialogs.h"
#include "common_widgets/elided_label.h"
#include "common_widgets/layout_intent.h"
#include "common_widgets/progress_spinner.h"
#include "common_widgets/width_class.h"
#include "core/providers/provider_container.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "core/utils/async.h"
#include "core/utils/lifetime_guard.h"
#include "features/pos/domain/models/order_totals.h"
#include "features/pos/presentation/providers/pos_providers.h"
#include "features/pos/presentation/widgets/pos_icons.h"
#include "features/pos/presentation/widgets/table_pos_layout_rules.h"
#include "localization/app_localizations.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace qev {

namespace {

// Used by both sizeHint() and paintEvent(), so the height asked for and the space painted in stay
// in step.
constexpr int kCardPadding = 12;
// Width of the round mark of a chosen card. With the gap of 8 after it, the title and trailing
// text lose 26 pixels of width.
constexpr int kCheckSize = 18;

// A label in the widget's font at `pixelSize` (0 keeps the size) and `weight`. Fonts are set
// directly rather than by style sheets: the configurator is built at every tap on a tile.
QLabel *label(const QString &text, QWidget *parent, int pixelSize, QFont::Weight weight) {
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    // QFont rejects a pixel size of 0 with a warning, so the size is set only when one is asked
    // for.
    if (pixelSize > 0) font.setPixelSize(pixelSize);
    font.setWeight(weight);
    label->setFont(font);
    return label;
}

QLabel *sectionTitle(const QString &text, QWidget *parent) { return label(text, parent, 16, QFont::Bold); }

// Only marks the button with its icon; nothing is drawn until applyTheme() runs tintPosIcons over
// the tree, so the button has to sit under the configurator. The button has no text, so `tip` also
// serves as its name for screen readers.
QToolButton *iconButton(PosIcon icon, const QString &name, const QString &tip, QWidget *parent) {
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    setPosIconKind(button, icon);
    button->setIconSize(QSize(22, 22));
    button->setFixedSize(40, 40);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    return button;
}

// Cards laid out `columns` to a row, each row spanning the width.
void placeCards(QGridLayout *grid, const QList<QWidget *> &cards, int columns) {
    // Each column gets the same stretch, even one that holds no card, so a lone card in a grid of
    // two columns keeps half the width instead of filling the row.
    for (int c = 0; c < columns; ++c) grid->setColumnStretch(c, 1);
    // Fills row by row: with 3 columns the card at index 4 lands in row 1, column 1. `columns`
    // must be above zero, as it is the divisor.
    for (int i = 0; i < cards.size(); ++i) grid->addWidget(cards.at(i), i / columns, i % columns);
}

} // namespace

// ---- a card to choose ----

ChoiceCard::ChoiceCard(QString title, QString trailing, bool selected, QWidget *parent)
    : Refreshable<QRadioButton>(parent), m_title(std::move(title)), m_trailing(std::move(trailing)),
      m_selected(selected) {
    // The title is painted in two lines at most, cut with an ellipsis.
    layoutintent::markElided(this);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // The height is fixed to that of sizeHint(), so cards with short and long titles are equally
    // tall, while the width follows the grid column.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Title and trailing text are painted by hand, so the name carries both for screen readers.
    setAccessibleName(m_title + QStringLiteral(", ") + m_trailing);
    setText(m_title);
    setCheckable(true);
    // The build methods create their cards unselected and leave the choosing to refresh(). By then
    // a card has joined its group; before that, Qt treats radio buttons under the same parent as
    // one exclusive set.
    setChecked(m_selected);
}

// Keeps m_selected, which painting uses, and Qt's checked state, which keyboard and accessibility
// use, in step. refresh() calls this on each card after every change, so the early return limits
// the work to the cards that differ. The order of the calls does not matter: if the new card is
// checked first, the group unchecks the old one, whose m_selected follows at its own call.
void ChoiceCard::setSelected(bool selected) {
    if (m_selected == selected) return;
    m_selected = selected;
    // An exclusive group keeps its chosen card checked: a group left with none chosen (a topping
    // taken off again) lets go of it for the moment.
    QButtonGroup *set = group();
    // A discount card has no group and its auto-exclusive flag is off, so for it a plain
    // setChecked(false) is enough.
    const bool release = set && set->exclusive() && !selected;
    if (release) set->setExclusive(false);
    setChecked(selected);
    if (release) set->setExclusive(true);
    // Qt leaves only the checked button of a group in the Tab order; every card stays in it.
    if (set)
        for (QAbstractButton *card : set->buttons()) card->setFocusPolicy(Qt::StrongFocus);
    // When the group has already unchecked this card, setChecked() changes nothing and asks for no
    // repaint, yet m_selected has just changed, so the repaint is requested here.
    update();
}

// Room for two title lines and one trailing line, plus a gap of 4. With a line spacing of 20 that
// is 24 + 60 + 4 = 88 pixels. The height stays the same for a title of one line, which keeps the
// rows of a grid even.
QSize ChoiceCard::sizeHint() const {
    const QFontMetrics metrics(font());
    return QSize(160, kCardPadding * 2 + metrics.lineSpacing() * 3 + 4);
}

QSize ChoiceCard::minimumSizeHint() const { return QSize(96, sizeHint().height()); }

// Paints the whole card without calling the base class, so neither the radio mark nor the button's
// own text appears.
void ChoiceCard::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppColors c = ThemeGroupedX::theme(this).colors();
    // A pen is centred on the path it draws, so the 2 pixel border of a chosen card reaches 1
    // pixel outside the box; without this inset the widget's edge would cut it.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath path;
    path.addRoundedRect(box, 12, 12);
    p.fillPath(path, m_selected ? c.primaryContainer : c.surface);
    // Being chosen wins over hovering: the hover border shows only on a card that is not chosen.
    p.setPen(QPen(m_selected ? c.primary : (underMouse() ? c.border : c.borderVariant), m_selected ? 2 : 1));
    p.drawPath(path);
    // The focus ring is drawn while the painter still has no brush, so it leaves the card's fill
    // visible. Setting the brush for the check mark earlier would fill the ring.
    if (hasFocus()) {
        p.setPen(QPen(c.primary, 1, Qt::DashLine));
        p.drawRoundedRect(box.adjusted(3, 3, -3, -3), 10, 10);
    }

    QRectF text = box.adjusted(kCardPadding, kCardPadding, -kCardPadding, -kCardPadding);
    if (m_selected) {
        const QRectF check(text.left(), text.top() + 1, kCheckSize, kCheckSize);
        p.setPen(Qt::NoPen);
        p.setBrush(c.primary);
        p.drawEllipse(check);
        paintPosIcon(p, PosIcon::check, check.adjusted(3, 3, -3, -3), c.onPrimary);
        // On a card 160 wide the text has 160 - 2 - 24 = 134 pixels, and 108 once the mark takes
        // its 26. This comes before the title is split into lines, so the cut fits the narrower
        // space.
        text.setLeft(text.left() + kCheckSize + 8);
    }
    QFont titleFont = font();
    // Bold text is wider, so lines are split and measured with the very font they are drawn in;
    // measuring with font() could let a chosen title run past its space.
    titleFont.setWeight(m_selected ? QFont::Bold : QFont::Medium);
    const QFontMetricsF metrics(titleFont);
    const QStringList lines = elidedLines(m_title, titleFont, text.width(), 2);
    p.setFont(titleFont);
    p.setPen(c.textPrimary);
    qreal y = text.top();
    for (const QString &line : lines) {
        p.drawText(QRectF(text.left(), y, text.width(), metrics.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += metrics.lineSpacing();
    }
    QFont trailingFont = font();
    trailingFont.setWeight(m_selected ? QFont::Bold : QFont::Normal);
    p.setFont(trailingFont);
    p.setPen(m_selected ? c.primary : c.textSecondary);
    const QFontMetricsF small(trailingFont);
    // Anchored to the bottom of the card rather than placed after the title, so the trailing texts
    // of a row line up whether a title takes one line or two.
    p.drawText(QRectF(text.left(), text.bottom() - small.lineSpacing(), text.width(), small.lineSpacing()),
               Qt::AlignLeft | Qt::AlignVCenter, small.elidedText(m_trailing, Qt::ElideRight, text.width()));
}

// ---- the configurator ----

ProductConfigurator::ProductConfigurator(ProviderContainer &container, PosProduct product,
                                         std::optional<PosOrderItem> initialItem, Options options,
                                         std::function<void(Answer)> onDone, QWidget *parent)
    : Refreshable<QWidget>(parent), m_container(container),
      m_state(
          std::make_unique<ProductConfiguratorState>(std::move(product), std::move(initialItem), options.vietnamese)),
      m_compact(options.compact), m_showDelete(options.showDelete), m_vietnamese(options.vietnamese),
      m_onDone(std::move(onDone)) {
    setObjectName(QStringLiteral("productConfigurator"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("configuratorBody"));
    m_scroll->setAccessibleName(QStringLiteral("Tùy chọn món"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The body follows the viewport's width, so content that is too wide has to wrap or be elided;
    // there is no sideways scrolling to reach it.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *bodyWidget = new QWidget(m_scroll);
    auto *body = new QVBoxLayout(bodyWidget);
    body->setContentsMargins(0, 0, 8, 12);
    body->setSpacing(14);
    // The order of these calls is the order of the sections on screen and in the body layout.
    buildHeader(body);
    buildUnits(body);
    buildToppings(body);
    buildDiscountSection(body);
    buildNote(body);
    body->addStretch();
    m_scroll->setWidget(bodyWidget);
    bodyWidget->setObjectName(QStringLiteral("configuratorBodyContent"));
    m_scroll->viewport()->setAutoFillBackground(false);
    root->addWidget(m_scroll, 1);
    // The bottom bar sits outside the scroll area, so quantity, total and the accept button stay
    // in view while the choices scroll.
    root->addWidget(buildBottomBar());

    // Comes after all the build methods: showDiscounts() fills m_discountBody and ends in
    // refresh(), which writes to the labels of the bottom bar. The direct call shows what the
    // provider holds now, and the listener handles later changes.
    m_container.listen(posDiscountsProvider, this, [this] { showDiscounts(); });
    showDiscounts();
    refresh();
}

// Both texts are taken as UTF-8, which the Vietnamese letters need.
QString ProductConfigurator::bilingual(const char *vi, const char *en) const {
    return QString::fromUtf8(m_vietnamese ? vi : en);
}

// While the widget is its own window, 1280 by 800 is assumed. The 140 makes room below the
// scrolled body for the bottom bar, whose margin, rows and spacing come to 12 + 40 + 10 + 58 =
// 120. In a wide window 800 high the cap is 736: a body of 500 gives 640, while one of 700 would
// need 840 and is held to 736, so it scrolls.
QSize ProductConfigurator::sizeHint() const {
    const QWidget *frame = window();
    const QSize windowSize = frame && frame != this ? frame->size() : QSize(1280, 800);
    const int width = m_compact ? windowSize.width() : 1080;
    const int natural = m_scroll->widget()->sizeHint().height() + 140;
    const int cap = int(windowSize.height() * (m_compact ? 0.96 : 0.92));
    return QSize(width, std::min(natural, cap));
}

void ProductConfigurator::buildHeader(QVBoxLayout *body) {
    auto *row = new QHBoxLayout();
    row->setSpacing(8);
    auto *texts = new QVBoxLayout();
    texts->setSpacing(4);
    auto *name = label(m_state->product().productName, this, 22, QFont::Bold);
    name->setObjectName(QStringLiteral("configuratorProductName"));
    name->setWordWrap(true);
    m_basePrice = new QLabel(QStringLiteral("Giá gốc ") + formatVnd(m_state->baseUnitPrice()), this);
    m_basePrice->setObjectName(QStringLiteral("configuratorBasePrice"));
    m_basePrice->setProperty(ThemeProperty::textStyle.latin1(), QStringLiteral("caption"));
    texts->addWidget(name);
    texts->addWidget(m_basePrice);
    row->addLayout(texts, 1);
    if (m_showDelete) {
        auto *remove = iconButton(PosIcon::trash, QStringLiteral("configuratorDelete"), QStringLiteral("Xóa món"),
                                  this);
        // A deletion leaves through finish() like a saved line, so it reaches the caller as an
        // answer and not as a plain close.
        connect(remove, &QToolButton::clicked, this, [this] { finish(Answer{std::nullopt, true}); });
        row->addWidget(remove, 0, Qt::AlignTop);
    }
    auto *close = iconButton(PosIcon::close, QStringLiteral("configuratorClose"), QStringLiteral("Đóng"), this);
    // Closes without calling m_onDone, so the answer kept in showConfigurator() stays empty and
    // the caller gets nothing.
    connect(close, &QToolButton::clicked, this, [this] { closeModal(this); });
    row->addWidget(close, 0, Qt::AlignTop);
    body->addLayout(row);
}

void ProductConfigurator::buildUnits(QVBoxLayout *body) {
    body->addWidget(sectionTitle(QStringLiteral("Chọn size"), this));
    auto *grid = new QGridLayout();
    grid->setSpacing(10);
    QList<QWidget *> cards;
    auto *choice = new QButtonGroup(this);
    // refresh() matches cards to units by position, so m_unitCards must keep the order in which
    // unitChoices() gives them.
    const QList<PosProductUnit> units = m_state->unitChoices();
    for (int i = 0; i < units.size(); ++i) {
        const PosProductUnit unit = units.at(i);
        auto *card = new ChoiceCard(m_state->unitTitle(unit), m_state->unitExtraText(unit), false, this);
        card->setObjectName(QStringLiteral("unitCard_%1").arg(i));
        choice->addButton(card);
        // The click does not check the card, since nextCheckState() is empty; the card changes
        // only when refresh() reads the new unit back from the state. The unit is captured by
        // value because the list is local to this method.
        connect(card, &ChoiceCard::clicked, this, [this, unit] {
            m_state->selectUnit(unit);
            refresh();
        });
        m_unitCards.append(card);
        cards.append(card);
    }
    placeCards(grid, cards, m_compact ? 2 : 3);
    body->addLayout(grid);
}

void ProductConfigurator::buildToppings(QVBoxLayout *body) {
    const QList<ProductConfiguratorState::ToppingGroup> groups = m_state->toppingGroups();
    // A product without topping groups gets no heading either.
    if (groups.isEmpty()) return;
    body->addWidget(sectionTitle(QStringLiteral("Chọn topping"), this));
    for (const ProductConfiguratorState::ToppingGroup &group : groups) {
        auto *title = label(group.title, this, 0, QFont::DemiBold);
        title->setObjectName(QStringLiteral("toppingGroupTitle_%1").arg(group.groupIndex));
        body->addWidget(title);
        auto *grid = new QGridLayout();
        grid->setSpacing(10);
        QList<QWidget *> cards;
        // At most one option of a group (an ice level among several) is chosen.
        auto *choice = new QButtonGroup(this);
        // groupIndex is a position in the product's own topping list, which need not be the
        // position among the groups shown here. Object names and selectToppingOption() use the
        // same index: the second option of the group with index 2 is toppingOption_2_1.
        const QList<PosToppingOption> &options = m_state->product().toppings.at(group.groupIndex).options;
        for (int o = 0; o < options.size(); ++o) {
            const PosToppingOption &option = options.at(o);
            auto *card = new ChoiceCard(ProductConfiguratorState::optionTitle(option),
                                        QStringLiteral("+") + formatVnd(option.price), false, this);
            card->setObjectName(QStringLiteral("toppingOption_%1_%2").arg(group.groupIndex).arg(o));
            choice->addButton(card);
            // Both indexes are captured by value, as the loop variables and the group list are
            // gone when the click comes.
            connect(card, &ChoiceCard::clicked, this, [this, g = group.groupIndex, o] {
                m_state->selectToppingOption(g, o);
                refresh();
            });
            // The click selects by index, but refresh() asks the state by option id, so the id is
            // kept beside the card.
            m_optionCards.append({card, option.id});
            cards.append(card);
        }
        placeCards(grid, cards, 2);
        body->addLayout(grid);
    }
}

// Adds only the title and an empty container. showDiscounts() fills and refills the container, so
// the section keeps its place in the body however often the list is rebuilt.
void ProductConfigurator::buildDiscountSection(QVBoxLayout *body) {
    m_discountTitle = sectionTitle(bilingual("Giảm giá", "Discount"), this);
    body->addWidget(m_discountTitle);
    m_discountBody = new QWidget(this);
    m_discountBody->setObjectName(QStringLiteral("configuratorDiscounts"));
    auto *layout = new QVBoxLayout(m_discountBody);
    layout->setContentsMargins(0, 0, 0, 0);
    body->addWidget(m_discountBody);
}

// Passes the provider's discounts on to the state and rebuilds the section as cards, a spinner or
// a message. Each path ends in refresh(), since the totals depend on the list the state was given.
void ProductConfigurator::showDiscounts() {
    const AsyncValue<QList<PosDiscount>> discounts = m_container.read(posDiscountsProvider);
    // A value at hand counts even if the provider is loading at the same time. Loading without a
    // value leaves the state untouched, and only a failure hands it an empty optional with the
    // flag set.
    if (discounts.hasValue()) {
        m_state->setDiscounts(discounts.value());
    } else if (!discounts.isLoading()) {
        m_state->setDiscounts(std::nullopt, true);
    }
    // Rebuilt from scratch: the list changes rarely while the configurator is open.
    QLayout *layout = m_discountBody->layout();
    while (QLayoutItem *item = layout->takeAt(0)) {
        // A layout item does not own its widget, so deleting the item alone would leave the old
        // card or message on screen.
        if (QWidget *widget = item->widget()) widget->deleteLater();
        // The cards sit one level down, in the grid, and have to be emptied out of it before the
        // grid goes. Only this one nesting level is handled, so a deeper layout would need more.
        if (QLayout *inner = item->layout()) {
            while (QLayoutItem *child = inner->takeAt(0)) {
                if (child->widget()) child->widget()->deleteLater();
                delete child;
            }
        }
        delete item;
    }
    // The old cards are already due for deletion, so they must leave the list before refresh()
    // walks it.
    m_discountCards.clear();
    m_discountGrid = nullptr;
    const auto message = [&](const QString &text) {
        auto *label = new QLabel(text, m_discountBody);
        label->setObjectName(QStringLiteral("configuratorDiscountMessage"));
        label->setWordWrap(true);
        label->setProperty(ThemeProperty::textStyle.latin1(), QStringLiteral("caption"));
        layout->addWidget(label);
    };
    if (!discounts.hasValue()) {
        if (discounts.isLoading()) {
            auto *spinner = new ProgressSpinner(18, m_discountBody);
            spinner->setAccessibleName(QStringLiteral("Đang tải"));
            layout->addWidget(spinner);
        } else {
            message(bilingual("Không tải được danh sách giảm giá.", "Could not load the discount list."));
        }
        refresh();
        return;
    }
    if (discounts.value().isEmpty()) {
        message(bilingual("Chưa có mã giảm giá đang hoạt động.", "No active discount codes."));
        refresh();
        return;
    }
    auto *grid = new QGridLayout();
    grid->setSpacing(10);
    QList<QWidget *> cards;
    for (const PosDiscount &discount : discounts.value()) {
        auto *card = new ChoiceCard(discount.name, tablepos::discountSubtitle(discount), false, m_discountBody);
        card->setObjectName(QStringLiteral("discountCard_") + discount.id);
        // Any number of discounts may be chosen: check boxes, not one of a set.
        card->setAutoExclusive(false);
        setAccessibleRole(card, QAccessible::CheckBox);
        // Discounts are tracked by id in the state, so a choice outlives a rebuild: the new cards
        // start unselected and the refresh() at the end marks those chosen before.
        connect(card, &ChoiceCard::clicked, this, [this, id = discount.id] {
            m_state->toggleDiscount(id);
            refresh();
        });
        m_discountCards.append({card, discount.id});
        cards.append(card);
    }
    placeCards(grid, cards, 2);
    // QLayout itself has no addLayout(); the cast holds because buildDiscountSection() gives
    // m_discountBody a QVBoxLayout.
    static_cast<QVBoxLayout *>(layout)->addLayout(grid);
    m_discountGrid = grid;
    refresh();
}

void ProductConfigurator::buildNote(QVBoxLayout *body) {
    body->addWidget(sectionTitle(QStringLiteral("Ghi chú"), this));
    m_note = new QPlainTextEdit(this);
    m_note->setObjectName(QStringLiteral("configuratorNote"));
    m_note->setPlaceholderText(QStringLiteral("VD: ít đá, ít đường..."));
    m_note->setAccessibleName(QStringLiteral("Ghi chú"));
    // Tab moves on to the next control instead of typing a tab into the note.
    m_note->setTabChangesFocus(true);
    // Set before textChanged is connected, so filling in the existing note does not write it back
    // to the state.
    m_note->setPlainText(m_state->noteText());
    const int line = m_note->fontMetrics().lineSpacing();
    // With a line spacing of 20 the field is at least 96 pixels high, or 76 in the compact form,
    // and at most 136; a longer note scrolls inside it.
    m_note->setMinimumHeight(line * (m_compact ? 3 : 4) + 16);
    m_note->setMaximumHeight(line * 6 + 16);
    // Each edit goes straight to the state, so save() has no need to read the field. No refresh()
    // follows, because nothing it shows depends on the note.
    connect(m_note, &QPlainTextEdit::textChanged, this, [this] { m_state->setNoteText(m_note->toPlainText()); });
    body->addWidget(m_note);
}

QWidget *ProductConfigurator::buildBottomBar() {
    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("configuratorBottomBar"));
    auto *layout = new QVBoxLayout(bar);
    layout->setContentsMargins(0, 12, 0, 0);
    layout->setSpacing(10);

    auto *quantityRow = new QHBoxLayout();
    quantityRow->setSpacing(8);
    auto *quantityTitle = label(QStringLiteral("Số lượng"), bar, 0, QFont::DemiBold);
    auto *minus = iconButton(PosIcon::remove, QStringLiteral("quantityMinus"), QStringLiteral("Giảm số lượng"), bar);
    auto *plus = iconButton(PosIcon::add, QStringLiteral("quantityPlus"), QStringLiteral("Tăng số lượng"), bar);
    m_quantity = label(QString(), bar, 16, QFont::Bold);
    m_quantity->setObjectName(QStringLiteral("quantityValue"));
    m_quantity->setFrameShape(QFrame::StyledPanel);
    m_quantity->setAlignment(Qt::AlignCenter);
    m_quantity->setMinimumWidth(56);
    m_quantity->setFixedHeight(40);
    m_quantity->setAccessibleName(QStringLiteral("Số lượng"));
    // No limit is checked here: the buttons only ask for a step of one, and refresh() shows
    // whatever quantity the state then holds.
    connect(minus, &QToolButton::clicked, this, [this] {
        m_state->changeQuantity(-1);
        refresh();
    });
    connect(plus, &QToolButton::clicked, this, [this] {
        m_state->changeQuantity(1);
        refresh();
    });
    quantityRow->addWidget(quantityTitle);
    quantityRow->addStretch();
    quantityRow->addWidget(minus);
    quantityRow->addWidget(m_quantity);
    quantityRow->addWidget(plus);
    layout->addLayout(quantityRow);

    m_action = new QPushButton(bar);
    m_action->setObjectName(QStringLiteral("configuratorAddButton"));
    m_action->setProperty(ThemeProperty::variant.latin1(), QStringLiteral("primary"));
    m_action->setCursor(Qt::PointingHandCursor);
    m_action->setFixedHeight(58);
    m_action->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The button has no text of its own; its labels lie in a layout inside it, and refresh() gives
    // it an accessible name made of the action and the total.
    auto *inside = new QHBoxLayout(m_action);
    inside->setContentsMargins(18, 2, 18, 2);
    m_actionLabel = new ElidedLabel(m_action);
    m_actionLabel->setObjectName(QStringLiteral("configuratorActionLabel"));
    QFont actionFont = m_actionLabel->font();
    actionFont.setPixelSize(16);
    actionFont.setBold(true);
    m_actionLabel->setFont(actionFont);
    auto *totals = new QVBoxLayout();
    totals->setSpacing(0);
    m_beforeDiscount = label(QString(), m_action, 12, QFont::Normal);
    m_beforeDiscount->setObjectName(QStringLiteral("configuratorTotalBefore"));
    m_beforeDiscount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont struck = m_beforeDiscount->font();
    struck.setStrikeOut(true);
    m_beforeDiscount->setFont(struck);
    m_finalTotal = label(QString(), m_action, 16, QFont::Bold);
    m_finalTotal->setObjectName(QStringLiteral("configuratorTotal"));
    m_finalTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The stretches above and below keep the final total centred when the struck-out amount is
    // hidden.
    totals->addStretch();
    totals->addWidget(m_beforeDiscount);
    totals->addWidget(m_finalTotal);
    totals->addStretch();
    inside->addWidget(m_actionLabel, 1);
    inside->addLayout(totals);
    // Lets presses and hovering over the labels reach the button beneath them.
    for (QLabel *part : {m_actionLabel, m_beforeDiscount, m_finalTotal})
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    // save() is a coroutine that may have to wait for the discounts, and a click handler cannot
    // await it, so it is started on its own.
    connect(m_action, &QPushButton::clicked, this,
            [this] { startDetached(save(), QStringLiteral("Saving the configured line")); });
    layout->addWidget(m_action);
    return bar;
}

// Does nothing: the texts are set from the language given in Options, which stays fixed while the
// configurator is open.
void ProductConfigurator::retranslate() {}

// The rules find their widgets by object name, so renaming one of these objects also takes its
// style away. The button's 58 pixels repeat the fixed height set in buildBottomBar(), and the two
// have to change together.
void ProductConfigurator::applyTheme() {
    const AppColors c = ThemeGroupedX::theme(this).colors();
    // One sheet for the whole configurator: a sheet per widget is parsed per widget.
    setStyleSheet(
        QStringLiteral("QScrollArea#configuratorBody, QWidget#configuratorBodyContent { background: transparent; }"
                       "QFrame#configuratorBottomBar { border-top: 1px solid %1; }"
                       "QLabel#quantityValue { border: 1px solid %2; border-radius: 8px; }"
                       "QPushButton#configuratorAddButton { background: %3; border: none;"
                       " border-radius: 12px; padding: 0; min-height: 58px; max-height: 58px; }"
                       "QPushButton#configuratorAddButton:hover { background: %4; }"
                       "QPushButton#configuratorAddButton QLabel { color: %5; }")
            .arg(cssColor(c.divider), cssColor(c.borderVariant), cssColor(c.primary), cssColor(c.primary.darker(110)),
                 cssColor(c.onPrimary)));
    // Draws the icons that iconButton() only marked. The check marks on the cards are not among
    // them; each card paints its own.
    tintPosIcons(this, c.onSurfaceVariant);
}

// The one way from the state to the widgets. It changes nothing in the state, so it may run any
// number of times; handlers change the state first and call it afterwards.
void ProductConfigurator::refresh() {
    const PosProductUnit &unit = m_state->selectedUnit();
    const QList<PosProductUnit> units = m_state->unitChoices();
    // Cards and units are paired by position, and the loop stops at the shorter of the two lists.
    // The comparison uses productUnitId, as the units here are separate copies.
    for (int i = 0; i < m_unitCards.size() && i < units.size(); ++i)
        m_unitCards.at(i)->setSelected(units.at(i).productUnitId == unit.productUnitId);
    for (const auto &[card, id] : m_optionCards) card->setSelected(m_state->isOptionSelected(id));
    for (const auto &[card, id] : m_discountCards) card->setSelected(m_state->isDiscountSelected(id));
    m_quantity->setText(QString::number(m_state->quantity()));
    const QString action = m_state->isEditMode() ? QStringLiteral("Lưu thay đổi") : QStringLiteral("Thêm vào đơn");
    m_actionLabel->setText(action);
    m_action->setAccessibleName(action + QStringLiteral(", ") + formatVnd(m_state->finalTotal()));
    // The struck-out amount needs both a chosen discount and a real reduction: if the chosen
    // discounts come to 0, only the final total shows.
    const bool discounted = !m_state->selectedDiscountIds().isEmpty() && m_state->lineDiscountAmount() > 0;
    m_beforeDiscount->setVisible(discounted);
    m_beforeDiscount->setText(formatVnd(m_state->currentTotal()));
    m_finalTotal->setText(formatVnd(m_state->finalTotal()));
}

QCoro::Task<void> ProductConfigurator::save() {
    // A second click while the first save still waits for the discounts would deliver the line
    // twice. The flag is not cleared, because a save ends either in finish() or with the
    // configurator gone.
    if (m_saving) co_return;
    m_saving = true;
    // The user can close the configurator during the await below. Afterwards the guard has to be
    // checked before any member is touched.
    const LifetimeGuard alive(this);
    if (m_state->waitsForDiscounts()) {
        // The discounts chosen are worked out on the list they come from.
        ProviderContainer &container = m_container;
        try {
            // Accepting before the list has arrived waits for it here, so buildItem() can work out
            // the chosen discounts.
            const QList<PosDiscount> discounts = co_await container.future(posDiscountsProvider);
            if (!alive) co_return;
            m_state->setDiscounts(discounts);
        } catch (...) {
            // A failed load can also come back after the widget is gone, so this path needs the
            // same check.
            if (!alive) co_return;
            // A failure does not stop the save: the state is told that no list is available, and
            // the line is still built below.
            m_state->setDiscounts(std::nullopt, true);
        }
    }
    finish(Answer{m_state->buildItem(), false});
}

// The callback runs first because closing wakes the coroutine that reads the answer. The value
// passed to closeModal() is what tells showConfigurator() that an answer was given; only its being
// valid counts there.
void ProductConfigurator::finish(Answer answer) {
    if (m_onDone) m_onDone(std::move(answer));
    closeModal(this, true);
}

// ---- opening ----

namespace {

// Shared by adding and editing. Parameters are taken by value, since the coroutine runs on after
// the caller's own variables may be gone.
QCoro::Task<std::optional<ProductConfigurator::Answer>> showConfigurator(
    QWidget *context, PosProduct product, std::optional<PosOrderItem> initial, bool showDelete,
    std::function<void(const ProductConfigurator::Answer &)> onAnswer = {}) {
    ProductConfigurator::Options options;
    // Decided once at opening; a window resized later keeps the form it was opened with.
    options.compact = widthClassOf(context) == WidthClass::mobile;
    options.showDelete = showDelete;
    const AppLocalizations *localizations = AppLocalizations::maybeOf(context);
    // Vietnamese is the fallback when the context has no localizations.
    options.vietnamese = !localizations || localizations->isVietnamese();
    // Shared between the callback held by the widget and this coroutine, so the answer can still
    // be read once the widget has been destroyed.
    auto answer = std::make_shared<std::optional<ProductConfigurator::Answer>>();
    auto *content = new ProductConfigurator(ProviderContainer::of(context), std::move(product), std::move(initial),
                                            options, [answer, onAnswer](ProductConfigurator::Answer a) {
                                                // Must come before the move below, which empties
                                                // `a`.
                                                if (onAnswer) onAnswer(a);
                                                *answer = std::move(a);
                                            });
    QVariant closed;
    if (options.compact) {
        BottomSheetOptions sheet;
        // The same share of the window height at which sizeHint() caps the compact form.
        sheet.maxHeightFactor = 0.96;
        sheet.maxWidth = context->window()->width();
        QCoro::Task<QVariant> shown = showBottomSheet(context, content, sheet);
        closed = co_await std::move(shown);
    } else {
        DialogOptions dialog;
        // The same width that sizeHint() asks for in the wide form.
        dialog.maxWidth = 1080;
        QCoro::Task<QVariant> shown = showDialog(context, content, dialog);
        closed = co_await std::move(shown);
    }
    // An invalid value means the modal was closed without going through finish().
    if (!closed.isValid()) co_return std::nullopt;
    co_return *answer;
}

} // namespace

QCoro::Task<std::optional<PosOrderItem>> openProductConfigurator(QWidget *context, PosProduct product,
                                                                 std::function<void(const PosOrderItem &)> onAdded) {
    std::function<void(const ProductConfigurator::Answer &)> onAnswer;
    // Wrapped only when a callback was given, because calling an empty std::function throws;
    // showConfigurator() skips an empty onAnswer.
    if (onAdded)
        onAnswer = [onAdded](const ProductConfigurator::Answer &answer) {
            if (answer.item) onAdded(*answer.item);
        };
    QCoro::Task<std::optional<ProductConfigurator::Answer>> shown = showConfigurator(
        context, std::move(product), std::nullopt, false, std::move(onAnswer));
    const std::optional<ProductConfigurator::Answer> answer = co_await std::move(shown);
    // Only an answer that carries a line counts; anything else is reported as nothing.
    if (!answer || !answer->item) co_return std::nullopt;
    co_return answer->item;
}

QCoro::Task<std::optional<OrderItemEditResult>> openProductConfiguratorForEdit(QWidget *context, PosOrderItem item,
                                                                               PosProduct product) {
    QCoro::Task<std::optional<ProductConfigurator::Answer>> shown = showConfigurator(context, std::move(product),
                                                                                     std::move(item), true);
    const std::optional<ProductConfigurator::Answer> answer = co_await std::move(shown);
    if (!answer) co_return std::nullopt;
    // Checked before the missing item, because a deletion carries no item either and would
    // otherwise look like a plain close.
    if (answer->deleted) co_return OrderItemEditResult::deletion();
    if (!answer->item) co_return std::nullopt;
    co_return OrderItemEditResult::updated(*answer->item);
}

} // namespace qev
