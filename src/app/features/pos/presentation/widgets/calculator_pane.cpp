/*
 * Lets the cashier type a name, key in an amount and turn the two into one order line. The keypad
 * and the cross change m_digits, the plain digit string that holds the amount, and showAmount()
 * puts its formatted form in the label. The rules for digits, refusals and the finished line come
 * from the mobilepos functions, so this pane only joins them to widgets. handleAdd() checks first,
 * then hands the line to the owner's callback and resets the entry.
 */
#include "features/pos/presentation/widgets/calculator_pane.h"

#include "common_widgets/snack_bar.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_palette.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "core/theme/tokens/theme_lerp.h"
#include "features/pos/presentation/widgets/mobile_sale_rules.h"
#include "features/pos/presentation/widgets/pos_icons.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace qev {

CalculatorPane::CalculatorPane(QWidget *parent) : Refreshable<QWidget>(parent) {
    setObjectName(QStringLiteral("calculatorPane"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 8);
    column->setSpacing(12);

    m_entryBar = new QWidget(this);
    m_entryBar->setObjectName(QStringLiteral("calculatorEntryBar"));
    m_entryBar->setAttribute(Qt::WA_StyledBackground);
    m_entryBar->setFixedHeight(56);
    auto *bar = new QHBoxLayout(m_entryBar);
    bar->setContentsMargins(18, 6, 8, 6);
    bar->setSpacing(8);
    m_name = new QLineEdit(m_entryBar);
    m_name->setObjectName(QStringLiteral("calculatorName"));
    m_name->setPlaceholderText(QStringLiteral("Tên sản phẩm"));
    m_name->setAccessibleName(QStringLiteral("Tên sản phẩm"));
    m_name->setFrame(false);
    // The keyboard's done key only ends the typing; "+" adds.
    connect(m_name, &QLineEdit::returnPressed, m_name, [this] { m_name->clearFocus(); });
    m_amount = new QLabel(m_entryBar);
    m_amount->setObjectName(QStringLiteral("calculatorAmount"));
    m_amount->setAccessibleName(QStringLiteral("Số tiền"));
    m_amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_clear = new QToolButton(m_entryBar);
    m_clear->setObjectName(QStringLiteral("calculatorClear"));
    m_clear->setAccessibleName(QStringLiteral("Xóa số tiền"));
    m_clear->setToolTip(QStringLiteral("Xóa số tiền"));
    m_clear->setFixedSize(28, 28);
    m_clear->setIconSize(QSize(16, 16));
    m_clear->setCursor(Qt::PointingHandCursor);
    connect(m_clear, &QToolButton::clicked, this, &CalculatorPane::clearAmount);
    // The name takes the spare width while the amount and the cross keep their own, so a growing
    // amount narrows the name field, down to the minimum of 90 set below.
    bar->addWidget(m_name, 1);
    bar->addWidget(m_amount);
    bar->addWidget(m_clear);
    column->addWidget(m_entryBar);

    auto *keypad = new QGridLayout;
    keypad->setSpacing(10);
    const QStringList rows[] = {{"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}, {"C", "0", "+"}};
    for (int r = 0; r < 4; ++r) {
        keypad->setRowStretch(r, 1);
        for (int c = 0; c < 3; ++c) {
            // The label decides what the key does: C clears, + adds, and the remaining ones pass
            // their own label to inputDigit(). The lambda copies the label because it is local to
            // this loop.
            const QString label = rows[r].at(c);
            QPushButton *button = nullptr;
            if (label == QLatin1String("C")) {
                button = key(label, QStringLiteral("calculatorKey_C"), QStringLiteral("Xóa số tiền (C)"));
                connect(button, &QPushButton::clicked, this, &CalculatorPane::clearAmount);
            } else if (label == QLatin1String("+")) {
                button = key(label, QStringLiteral("calculatorKey_add"), QStringLiteral("Thêm vào đơn"));
                connect(button, &QPushButton::clicked, this, &CalculatorPane::handleAdd);
            } else {
                button = key(label, QStringLiteral("calculatorKey_") + label, label);
                connect(button, &QPushButton::clicked, this, [this, label] { inputDigit(label); });
            }
            keypad->addWidget(button, r, c);
        }
    }
    // Equal stretch on columns and rows makes the keys share the space left under the entry bar
    // evenly.
    for (int c = 0; c < 3; ++c) keypad->setColumnStretch(c, 1);
    column->addLayout(keypad, 1);

    m_hint = new QLabel(this);
    m_hint->setObjectName(QStringLiteral("calculatorHint"));
    m_hint->setAlignment(Qt::AlignCenter);
    m_hint->setWordWrap(true);
    column->addWidget(m_hint);

    m_name->setMinimumWidth(90);
    // These two calls come last because they use the amount label, the cross and the hint, which
    // must all have been created by then.
    showAmount();
    applyTheme();
}

// Makes a key that grows with its grid cell but stays at least 44 px high. The object name matters
// for looks too: the style sheet in applyTheme() picks out calculatorKey_C and calculatorKey_add
// by name, so a renamed key falls back to the plain digit style.
QPushButton *CalculatorPane::key(const QString &label, const QString &name, const QString &accessibleName) {
    auto *button = new QPushButton(label, this);
    button->setObjectName(name);
    button->setAccessibleName(accessibleName);
    button->setCursor(Qt::PointingHandCursor);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    button->setMinimumHeight(44);
    m_keys.append(button);
    return button;
}

QString CalculatorPane::shownAmount() const { return mobilepos::calculatorDisplay(m_digits); }

// m_digits is replaced by whatever calculatorInput() makes of the old string and the new digit;
// limits on length or leading zeros belong there, not here.
void CalculatorPane::inputDigit(const QString &digit) {
    m_digits = mobilepos::calculatorInput(m_digits, digit);
    showAmount();
}

// An empty amount is the string "0", the same as the field's starting value, and not an empty
// string. The name is left as it is.
void CalculatorPane::clearAmount() {
    m_digits = QStringLiteral("0");
    showAmount();
}

void CalculatorPane::showAmount() {
    // A long amount takes smaller figures, so the name keeps room on a narrow phone.
    QFont font = m_amount->font();
    // The length tested is that of the raw digits, not of the formatted text: 7 digits are shown
    // at 26 px, 8 to 10 at 22 px, and 11 or more at 17 px.
    font.setPixelSize(m_digits.size() > 10 ? 17 : m_digits.size() > 7 ? 22 : 26);
    font.setWeight(QFont::ExtraBold);
    m_amount->setFont(font);
    m_amount->setText(shownAmount());
}

// An empty refusal means that the entry is accepted. On a refusal the name and amount stay, so the
// cashier can correct them or choose a table and press + again.
void CalculatorPane::handleAdd() {
    const QString refusal = mobilepos::calculatorRefusal(m_canAddProducts, m_name->text(), m_digits);
    if (!refusal.isEmpty()) {
        // Taking the current message away first lets the new one appear at once in its place when
        // + is pressed repeatedly.
        hideCurrentSnackBar(this);
        showSnackBar(this, refusal, SnackBarKind::warning);
        // The table request follows only when adding is not allowed at all, not when just the name
        // or amount was refused.
        if (!m_canAddProducts && m_onRequestTable) m_onRequestTable();
        return;
    }
    // The line is built and handed over before the fields are cleared, since it is made from their
    // contents.
    const PosOrderItem line = mobilepos::calculatorLine(m_name->text(), m_digits);
    if (m_onProductAdded) m_onProductAdded(line);
    m_name->clear();
    clearAmount();
}

void CalculatorPane::applyTheme() {
    // The first arg() call fills %1 to %8 and the second takes the markers left, %9 and %10, so a
    // new colour has to be added with this order in mind. The pressed key and the C key use 8 % of
    // the primary and error colours mixed over the surface.
    const AppColors c = ThemeGroupedX::theme(this).colors();
    const QString primary = cssColor(c.primary);
    setStyleSheet(
        QStringLiteral("QWidget#calculatorEntryBar { background: %6; border: 1px solid %1; border-radius: 27px; }"
                       "QLineEdit#calculatorName { background: transparent; border: none; font-size: 16px; }"
                       "QToolButton#calculatorClear { background: %7; border: none; border-radius: 14px; }"
                       "QPushButton { background: %6; color: %2; border: 1px solid %3; border-radius: 18px;"
                       " font-size: 28px; font-weight: 600; }"
                       "QPushButton:pressed { background: %8; }"
                       "QPushButton#calculatorKey_C { background: %9; color: %4; font-weight: 800; }"
                       "QPushButton#calculatorKey_add { background: %10; color: %5; font-weight: 800; }")
            .arg(cssColor(c.border), cssColor(c.textPrimary), cssColor(c.divider), cssColor(c.error),
                 cssColor(c.onPrimaryContainer), cssColor(c.surface), cssColor(c.surfaceVariant),
                 cssColor(compositeColor(c.surface, themelerp::withOpacity(c.primary, 0.08))))
            .arg(cssColor(compositeColor(c.surface, themelerp::withOpacity(c.error, 0.08))),
                 cssColor(c.primaryContainer)));
    // The icon is drawn in a fixed colour that the style sheet cannot change, so it is made again
    // for each theme.
    m_clear->setIcon(posIcon(PosIcon::close, c.textSecondary, 16));
    m_hint->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c.textSecondary)));
    // The colour of the plus sign is written into the rich text itself, which is why the text is
    // set here and not once in the constructor.
    m_hint->setText(QStringLiteral("Nhập số tiền và nhấn <b style=\"color: %1;\">+</b> để thêm vào đơn").arg(primary));
}

} // namespace qev
