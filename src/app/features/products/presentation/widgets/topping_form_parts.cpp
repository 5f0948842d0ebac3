/*
 * Supplies the pieces of a topping form: thin dividers, a Save button that turns into a spinner,
 * an editable list of priced options, and a row that opens the product picker. The option list
 * keeps one record per line in m_lines; adding or removing a line goes through renumber(), which
 * brings names, tab order and the remove buttons back in step with that order. The product row
 * keeps its ids in m_ids and derives its count, accessible name and size from them. Colours are
 * set by code, so new widgets need another applyTheme().
 */
#include "features/products/presentation/widgets/topping_form_parts.h"

#include "common_widgets/catalog_icons.h"
#include "common_widgets/progress_spinner.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "core/utils/async.h"
#include "core/utils/lifetime_guard.h"
#include "features/products/presentation/widgets/topping_applied_product_picker.h"
#include "localization/texts/topping_texts.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace qev {

namespace {
// Both constants serve the size hints as well as paintEvent(), so changing one moves the drawing
// and the reserved width together.
constexpr int kPadding = 16;
constexpr int kChevron = 18;
} // namespace

// The object name is what styleToppingDividers() searches for. A new divider has no colour until
// that function runs again over one of its ancestors.
QFrame *toppingDivider(QWidget *parent) {
    auto *line = new QFrame(parent);
    line->setObjectName(QStringLiteral("toppingDivider"));
    line->setFixedHeight(1);
    return line;
}

void styleToppingDividers(QWidget *root) {
    const QString sheet = QStringLiteral("QFrame#toppingDivider { background: %1; border: none; }")
                              .arg(cssColor(AppThemeData(root).colors().divider));
    for (QFrame *line : root->findChildren<QFrame *>(QStringLiteral("toppingDivider"))) line->setStyleSheet(sheet);
}

ToppingSaveControl::ToppingSaveControl(const QString &name, QWidget *parent) : QWidget(parent) {
    m_button = new QPushButton(this);
    m_button->setObjectName(name);
    m_button->setProperty(ThemeProperty::variant.data(), QStringLiteral("ghost"));
    m_button->setCursor(Qt::PointingHandCursor);
    auto *ringHost = new QWidget(this);
    auto *ringLayout = new QHBoxLayout(ringHost);
    ringLayout->setContentsMargins(0, 0, 0, 0);
    m_spinner = new ProgressSpinner(18, ringHost);
    m_spinner->setObjectName(name + QStringLiteral("Progress"));
    ringLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    // A stacked layout asks for the size of its largest page, so the control keeps its size when
    // the spinner replaces the button.
    m_stack = new QStackedLayout(this);
    m_stack->addWidget(m_button);
    m_stack->addWidget(ringHost);
    setFocusProxy(m_button);
}

// Disabling the button matters besides hiding it, since click() called from code works on a hidden
// button but not on a disabled one.
void ToppingSaveControl::setSaving(bool saving) {
    m_button->setEnabled(!saving);
    m_stack->setCurrentIndex(saving ? 1 : 0);
}

void ToppingSaveControl::setColor(const QColor &color) {
    m_spinner->setColor(color);
    // The rule selects the button by object name, so the name must be set before the colour; the
    // constructor does so.
    m_button->setStyleSheet(
        QStringLiteral("QPushButton#%1 { color: %2; font-weight: 600; }").arg(m_button->objectName(), cssColor(color)));
}

// One option line: the id it came with, if it had one, and its widgets. The record does not own
// the widgets, which are children of the list or of the row.
struct ToppingOptionLines::Line {
    std::optional<QString> optionId;
    QWidget *row = nullptr;
    QFrame *divider = nullptr; // above the row; none for the first
    QLineEdit *name = nullptr;
    QLineEdit *price = nullptr;
    QToolButton *remove = nullptr;
};

ToppingOptionLines::ToppingOptionLines(QWidget *parent) : Refreshable<QFrame>(parent) {
    setObjectName(QStringLiteral("toppingOptionLines"));
    setProperty(ThemeProperty::card.data(), true);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(12, 4, 8, 4);
    outer->setSpacing(0);
    m_column = new QVBoxLayout;
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    outer->addLayout(m_column);
    outer->addWidget(toppingDivider(this));
    auto *addRow = new QHBoxLayout;
    addRow->setContentsMargins(0, 4, 4, 4);
    m_add = new QPushButton(this);
    m_add->setObjectName(QStringLiteral("toppingOptionAdd"));
    m_add->setProperty(ThemeProperty::variant.data(), QStringLiteral("ghost"));
    m_add->setCursor(Qt::PointingHandCursor);
    m_priceCaption = new QLabel(this);
    m_priceCaption->setObjectName(QStringLiteral("toppingOptionPriceCaption"));
    addRow->addWidget(m_add, 0, Qt::AlignLeft);
    addRow->addStretch(1);
    addRow->addWidget(m_priceCaption);
    outer->addLayout(addRow);
    connect(m_add, &QPushButton::clicked, this, [this] { addLine(); });
    retranslate();
    applyTheme();
}

// Frees the records alone; the rows and dividers go with their parent widget.
ToppingOptionLines::~ToppingOptionLines() { qDeleteAll(m_lines); }

// Rows are deleted at once here, unlike in removeLine(), so this must not be called from a signal
// of one of the rows' own controls. An empty list leaves no line at all, although removeLine()
// refuses to take the last one.
void ToppingOptionLines::setLines(const QList<toppingvalues::OptionLine> &lines) {
    while (!m_lines.isEmpty()) {
        Line *line = m_lines.takeLast();
        delete line->row;
        delete line->divider;
        delete line;
    }
    for (const toppingvalues::OptionLine &line : lines) addLine(line);
    renumber();
}

void ToppingOptionLines::addLine(const toppingvalues::OptionLine &value) {
    auto *line = new Line;
    line->optionId = value.optionId;
    // Tested before the new record joins m_lines, so the first line gets no divider and each later
    // one gets its own above it.
    if (!m_lines.isEmpty()) {
        line->divider = toppingDivider(this);
        m_column->addWidget(line->divider);
    }
    line->row = new QWidget(this);
    auto *row = new QHBoxLayout(line->row);
    row->setContentsMargins(0, 6, 0, 6);
    row->setSpacing(8);
    line->name = new QLineEdit(value.name, line->row);
    line->price = new QLineEdit(value.price, line->row);
    line->price->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    line->price->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    line->name->setMinimumWidth(60);
    line->price->setMinimumWidth(56);
    line->remove = new QToolButton(line->row);
    line->remove->setAutoRaise(true);
    line->remove->setFixedSize(32, 32);
    line->remove->setIconSize(QSize(18, 18));
    line->remove->setCursor(Qt::PointingHandCursor);
    line->remove->setFocusPolicy(Qt::StrongFocus);
    row->addWidget(line->name, 3);
    row->addWidget(line->price, 2);
    row->addWidget(line->remove);
    m_column->addWidget(line->row);
    connect(line->remove, &QToolButton::clicked, this, [this, line] { removeLine(int(m_lines.indexOf(line))); });
    // The record has to be listed before the three calls below, which reach the new widgets only
    // through m_lines.
    m_lines << line;
    renumber();
    retranslate();
    applyTheme();
}

void ToppingOptionLines::removeLine(int index) {
    // The last line stays, so the user cannot empty the list, and an index out of range is
    // ignored.
    if (m_lines.size() < 2 || index < 0 || index >= m_lines.size()) return;
    Line *line = m_lines.takeAt(index);
    // The first line has no divider above it; the next one gives up its own.
    if (index == 0 && !m_lines.isEmpty()) {
        // With lines A, B and C, removing A deletes the divider above B and leaves the one above
        // C. The pointer is cleared so that a later removal of B does not delete the divider
        // twice.
        delete m_lines.first()->divider;
        m_lines.first()->divider = nullptr;
    }
    // A button that deletes its own row goes later, once its click has been handled.
    line->row->hide();
    line->row->deleteLater();
    // Null for the first line, where deleting it does nothing.
    delete line->divider;
    delete line;
    renumber();
}

// Returns the texts as typed, without trimming or checking them. The option id travels along, so a
// line that was loaded with one keeps it through edits.
QList<toppingvalues::OptionLine> ToppingOptionLines::lines() const {
    QList<toppingvalues::OptionLine> out;
    for (const Line *line : m_lines) out.append({line->optionId, line->name->text(), line->price->text()});
    return out;
}

QLineEdit *ToppingOptionLines::nameField(int index) const {
    // value() gives null for an index out of range, negative ones included, so the second access
    // happens only for a line that exists.
    return m_lines.value(index) ? m_lines[index]->name : nullptr;
}

QLineEdit *ToppingOptionLines::priceField(int index) const {
    return m_lines.value(index) ? m_lines[index]->price : nullptr;
}

void ToppingOptionLines::renumber() {
    // A single line has its remove button disabled, in step with the refusal in removeLine().
    const bool removable = m_lines.size() > 1;
    QWidget *previous = nullptr;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        Line *line = m_lines[i];
        line->name->setObjectName(QStringLiteral("toppingOptionName_%1").arg(i));
        line->price->setObjectName(QStringLiteral("toppingOptionPrice_%1").arg(i));
        line->remove->setObjectName(QStringLiteral("toppingOptionRemove_%1").arg(i));
        line->remove->setEnabled(removable);
        // Tab runs through the lines in their order, then to "Add option".
        if (previous) QWidget::setTabOrder(previous, line->name);
        QWidget::setTabOrder(line->name, line->price);
        QWidget::setTabOrder(line->price, line->remove);
        previous = line->remove;
    }
    // Links the last remove button to the add button; with no lines there is nothing to link.
    if (previous) QWidget::setTabOrder(previous, m_add);
    // The remove icons take their colour from the enabled state set above, so they have to be
    // drawn again after it.
    applyTheme();
}

void ToppingOptionLines::retranslate() {
    const auto text = [this](const LocalizedText &pair) { return localizedText(this, pair); };
    m_add->setText(QStringLiteral("+ ") + text(texts::toppings::kAddOption));
    m_add->setAccessibleName(text(texts::toppings::kAddOption));
    m_priceCaption->setText(text(texts::toppings::kPrice));
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const Line *line = m_lines[i];
        // Spoken numbers start at 1 while object names start at 0: the line whose field is
        // toppingOptionName_0 is read out with " 1".
        const QString number = QStringLiteral(" %1").arg(i + 1);
        line->name->setPlaceholderText(text(texts::toppings::kOptionName));
        line->name->setAccessibleName(text(texts::toppings::kOptionName) + number);
        line->price->setPlaceholderText(text(texts::toppings::kPrice));
        line->price->setAccessibleName(text(texts::toppings::kPrice) + number);
        line->remove->setToolTip(text(texts::toppings::kRemoveOption));
        line->remove->setAccessibleName(text(texts::toppings::kRemoveOption) + number);
    }
}

void ToppingOptionLines::applyTheme() {
    const AppColors colors = AppThemeData(this).colors();
    m_add->setStyleSheet(
        QStringLiteral("QPushButton#toppingOptionAdd { color: %1; font-weight: 600; }").arg(cssColor(colors.primary)));
    m_priceCaption->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(colors.textSecondary)));
    for (const Line *line : std::as_const(m_lines)) {
        // The fields stand in the card without a frame of their own; the focused one shows a line.
        for (QLineEdit *field : {line->name, line->price})
            field->setStyleSheet(
                QStringLiteral("QLineEdit { border: none; border-bottom: 1px solid transparent; background: "
                               "transparent; padding: 6px 2px; font-size: 15px; color: %1; }"
                               "QLineEdit:focus { border-bottom-color: %2; }")
                    .arg(cssColor(colors.textPrimary), cssColor(colors.primary)));
        const QColor mark = line->remove->isEnabled() ? colors.error : colors.textDisabled;
        line->remove->setIcon(catalogIcon(CatalogIcon::close, mark, 18));
    }
    styleToppingDividers(this);
}

ToppingAppliedProductsRow::ToppingAppliedProductsRow(QWidget *parent) : Refreshable<QAbstractButton>(parent) {
    setObjectName(QStringLiteral("toppingAppliedProducts"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this,
            [this] { startDetached(pick(), QStringLiteral("Choosing a topping's products")); });
    retranslate();
}

// Repeats are dropped and the first place counts: a, b, a becomes a, b. The order is otherwise
// kept, as the picker gets this list as its starting choice.
void ToppingAppliedProductsRow::setIds(const QStringList &ids) {
    m_ids.clear();
    for (const QString &id : ids)
        if (!m_ids.contains(id)) m_ids << id;
    retranslate();
    // The count is part of the size hint, so going from 9 to 10 products can make the row ask for
    // more width.
    updateGeometry();
    update();
}

QCoro::Task<void> ToppingAppliedProductsRow::pick() {
    // The picker may stay open longer than this row lives, so the guard is tested before any
    // member is used after the wait.
    const LifetimeGuard alive(this);
    QCoro::Task<std::optional<QStringList>> picked = showToppingAppliedProductPicker(this, m_ids);
    const std::optional<QStringList> chosen = co_await std::move(picked);
    if (!alive) co_return;
    // No answer keeps the present choice, whereas an empty list is an answer and clears it.
    // pickEnded() follows in both cases.
    if (chosen) setIds(*chosen);
    Q_EMIT pickEnded();
}

QString ToppingAppliedProductsRow::countText() const {
    return QString::number(m_ids.size()) + localizedText(this, texts::toppings::kProductCountSuffix);
}

void ToppingAppliedProductsRow::retranslate() {
    setText(localizedText(this, texts::toppings::kAppliedProducts));
    // Joins label and count, since the painted count is not part of text(). It reads text(), so
    // setText() must come first, and setIds() runs this again when the count changes.
    setAccessibleName(text() + QStringLiteral(": ") + countText());
    update();
}

// Shared by the size hints and paintEvent(); measuring with another font than the one drawn would
// cut the label too early or too late.
QFont ToppingAppliedProductsRow::labelFont() const {
    QFont f = font();
    f.setPixelSize(15);
    return f;
}

QSize ToppingAppliedProductsRow::sizeHint() const {
    const QFontMetrics metrics(labelFont());
    // With a label of 120 and a count of 70 pixels this gives 120 + 70 + 32 + 18 + 24 = 264, which
    // leaves the label 137 pixels in paintEvent(). The height is at least 48 and grows with the
    // font: a font height of 30 gives 50.
    return {metrics.horizontalAdvance(text()) + metrics.horizontalAdvance(countText()) + 2 * kPadding + kChevron + 24,
            std::max(48, metrics.height() + 20)};
}

QSize ToppingAppliedProductsRow::minimumSizeHint() const {
    const QFontMetrics metrics(labelFont());
    // Only the count is reserved in full. With a count of 70 pixels the minimum is 200, which
    // leaves the label 73 pixels and elides the rest.
    return {metrics.horizontalAdvance(countText()) + 2 * kPadding + kChevron + 80, std::max(48, metrics.height() + 20)};
}

// Laid out from the right: the chevron, then the count, then the label in what remains. In a row
// 360 wide with a count of 60, the inner area runs from 12 to 351, the chevron starts at 333, the
// count at 267, and the label gets 243 pixels.
void ToppingAppliedProductsRow::paintEvent(QPaintEvent *) {
    const AppColors colors = AppThemeData(this).colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (isDown()) p.fillRect(rect(), QColor(0, 0, 0, 10));
    const QFont font = labelFont();
    p.setFont(font);
    const QFontMetrics metrics(font);
    const QRect inner = rect().adjusted(kPadding - 4, 0, -(kPadding - 8), 0);
    const QRectF chevron(inner.right() - kChevron, inner.center().y() - kChevron / 2.0, kChevron, kChevron);
    paintCatalogIcon(p, CatalogIcon::chevronRight, chevron, isEnabled() ? colors.textSecondary : colors.textDisabled);
    const QString count = countText();
    const int countWidth = metrics.horizontalAdvance(count);
    const QRect countBox(int(chevron.left()) - 6 - countWidth, inner.top(), countWidth, inner.height());
    p.setPen(colors.textSecondary);
    p.drawText(countBox, Qt::AlignVCenter | Qt::AlignRight, count);
    const QRect labelBox(inner.left(), inner.top(), countBox.left() - 12 - inner.left(), inner.height());
    p.setPen(isEnabled() ? colors.textPrimary : colors.textDisabled);
    p.drawText(labelBox, Qt::AlignVCenter | Qt::AlignLeft,
               metrics.elidedText(text(), Qt::ElideRight, labelBox.width()));
    if (hasFocus()) {
        QPen focus(colors.primary);
        focus.setWidth(2);
        p.setPen(focus);
        p.setBrush(Qt::NoBrush);
        // The pen is 2 wide and centred on its path, so an inset of 1 keeps the whole ring inside
        // the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 6, 6);
    }
}

// Return and Enter act as a click and stop here instead of passing on to the parent. Other keys,
// Space among them, keep the base class's handling.
void ToppingAppliedProductsRow::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

} // namespace qev
