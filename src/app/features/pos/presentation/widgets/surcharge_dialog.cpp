/*
 * Builds two dialogs for a surcharge and hands the choice back through a coroutine.
 * showTablePosSurchargeDialog opens the picker and waits; a preset closes it through apply, while
 * "Khác" goes through pickCustom, which opens the input dialog on top and passes its value to the
 * same apply. Answers travel as the QVariant given to closeModal: a list of amount and percent
 * from the picker, a single value from the input dialog. Closing without a value leaves the
 * QVariant without a list or number, which the waiting coroutines read as no choice.
 */
#include "features/pos/presentation/widgets/surcharge_dialog.h"

#include "common_widgets/dialogs.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "core/utils/async.h"
#include "core/utils/number_formatter.h"
#include "features/pos/presentation/controllers/table_pos_actions.h"
#include "features/pos/presentation/widgets/order_dialog_parts.h"
#include "features/pos/presentation/widgets/table_pos_layout_rules.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace qev {

namespace {

// Three buttons a row, 10 px apart both ways, sharing the width.
QGridLayout *presetGrid(QVBoxLayout *into) {
    auto *grid = new QGridLayout();
    grid->setSpacing(10);
    for (int column = 0; column < 3; ++column) grid->setColumnStretch(column, 1);
    into->addLayout(grid);
    return grid;
}

// The surchargePreset property is what the selector in SurchargeDialog::applyTheme matches, so a
// button made without it loses the shared look. The object name is separate and differs per
// button.
QPushButton *presetButton(const QString &text, const QString &name, QWidget *parent) {
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setProperty("surchargePreset", true);
    button->setCursor(Qt::PointingHandCursor);
    button->setMinimumHeight(46);
    button->setMinimumWidth(60);
    return button;
}

} // namespace

SurchargeDialog::SurchargeDialog(QWidget *parent) : Refreshable<QWidget>(parent) {
    setObjectName(QStringLiteral("surchargeDialog"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    // The close button at the left, the title centred: a blank as wide as the button balances it.
    auto *header = new QHBoxLayout();
    QToolButton *close = orderdialog::closeButton(this, QStringLiteral("surchargeClose"));
    QLabel *title = orderdialog::title(QStringLiteral("Phụ thu"), this);
    title->setAlignment(Qt::AlignCenter);
    header->addWidget(close);
    header->addWidget(title, 1);
    header->addSpacing(close->width());
    layout->addLayout(header);
    m_rule = new QFrame(this);
    m_rule->setObjectName(QStringLiteral("surchargeRule"));
    m_rule->setFixedHeight(1);
    layout->addWidget(m_rule);

    layout->addWidget(orderdialog::sectionTitle(QStringLiteral("Phần trăm"), this));
    QGridLayout *percents = presetGrid(layout);
    int index = 0;
    // The running index places each button: index / 3 is the row and index % 3 the column, so
    // index 4 lands in row 1, column 1. After the loop it points at the next free cell, which
    // "Khác" takes; with five presets that is row 1, column 2.
    for (const double percent : tablepos::kSurchargePercentPresets) {
        QPushButton *button = presetButton(tablepos::percentText(percent) + QLatin1Char('%'),
                                           QStringLiteral("surchargePercent_%1").arg(index), this);
        // The percent is captured by value, since the loop variable is gone by the time of a
        // click. Amount comes first in apply, so a percent preset passes 0 there.
        connect(button, &QPushButton::clicked, this, [this, percent] { apply(0, percent); });
        percents->addWidget(button, index / 3, index % 3);
        ++index;
    }
    QPushButton *otherPercent = presetButton(QStringLiteral("Khác"), QStringLiteral("surchargePercentOther"), this);
    otherPercent->setAccessibleName(QStringLiteral("Phần trăm khác"));
    percents->addWidget(otherPercent, index / 3, index % 3);

    layout->addSpacing(6);
    layout->addWidget(orderdialog::sectionTitle(QStringLiteral("Số tiền"), this));
    QGridLayout *amounts = presetGrid(layout);
    // Starts again at 0 because the amounts have their own grid and their own numbered object
    // names.
    index = 0;
    for (const double amount : tablepos::kSurchargeAmountPresets) {
        QPushButton *button = presetButton(NumberFormatter::formatNumber(amount),
                                           QStringLiteral("surchargeAmount_%1").arg(index), this);
        connect(button, &QPushButton::clicked, this, [this, amount] { apply(amount, 0); });
        amounts->addWidget(button, index / 3, index % 3);
        ++index;
    }
    QPushButton *otherAmount = presetButton(QStringLiteral("Khác"), QStringLiteral("surchargeAmountOther"), this);
    otherAmount->setAccessibleName(QStringLiteral("Số tiền khác"));
    amounts->addWidget(otherAmount, index / 3, index % 3);

    // Has to follow the creation of m_rule, which applyTheme dereferences.
    applyTheme();

    connect(close, &QToolButton::clicked, this, [this] { closeModal(this); });
    connect(otherPercent, &QPushButton::clicked, this, [this] {
        // A clicked handler cannot await, so the coroutine is started detached and reports its
        // result by closing this dialog.
        startDetached(pickCustom(tablepos::SurchargeMode::percent), QStringLiteral("Asking for a surcharge percent"));
    });
    connect(otherAmount, &QPushButton::clicked, this, [this] {
        startDetached(pickCustom(tablepos::SurchargeMode::amount), QStringLiteral("Asking for a surcharge amount"));
    });
}

void SurchargeDialog::applyTheme() {
    m_rule->setStyleSheet(
        QStringLiteral("background: %1;").arg(cssColor(ThemeGroupedX::theme(this).colors().divider)));
    // Both parts use the same selector, so the font rule adds to the border rule on the same
    // buttons. They go into one string because setStyleSheet replaces whatever was set before.
    setStyleSheet(orderdialog::borderedStyle(QStringLiteral("QPushButton[surchargePreset=\"true\"]"), this, 10,
                                             QStringLiteral("0")) +
                  QStringLiteral("QPushButton[surchargePreset=\"true\"] { font-size: 15px; font-weight: 600; }"));
}

// The order of the list is a contract with showTablePosSurchargeDialog, which reads index 0 as the
// amount and index 1 as the percent.
void SurchargeDialog::apply(double amount, double percent) { closeModal(this, QVariantList{amount, percent}); }

// Runs across a suspension during which this dialog may be destroyed. After the await it therefore
// touches the dialog through the QPointer and not through this; mode is a by-value parameter and
// stays in the coroutine's frame.
QCoro::Task<void> SurchargeDialog::pickCustom(tablepos::SurchargeMode mode) {
    const QPointer<SurchargeDialog> self(this);
    auto *content = new SurchargeInputDialog(mode);
    QCoro::Task<QVariant> shown = orderdialog::show(this, content, 400, content->field());
    const QVariant value = co_await std::move(shown);
    // Tests whether a value came at all, not whether it is non-zero: a QVariant holding 0 is still
    // valid. On a cancel the picker stays open for another choice.
    if (!self || !value.isValid()) co_return;
    if (mode == tablepos::SurchargeMode::percent) {
        self->apply(0, value.toDouble());
    } else {
        self->apply(value.toDouble(), 0);
    }
}

SurchargeInputDialog::SurchargeInputDialog(tablepos::SurchargeMode mode, QWidget *parent)
    : Refreshable<QWidget>(parent), m_mode(mode) {
    const bool percent = mode == tablepos::SurchargeMode::percent;
    setObjectName(QStringLiteral("surchargeInputDialog"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(
        orderdialog::title(percent ? QStringLiteral("Phụ thu theo %") : QStringLiteral("Phụ thu theo số tiền"), this));
    // Serves as both the visible caption and the field's accessible name, so the two stay the
    // same.
    const QString label = percent ? QStringLiteral("Nhập phần trăm") : QStringLiteral("Nhập số tiền");
    auto *caption = new QLabel(label, this);
    caption->setProperty(ThemeProperty::textStyle.latin1(), QStringLiteral("caption"));
    layout->addWidget(caption);
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("surchargeInputField"));
    m_field->setAccessibleName(label);
    m_field->setPlaceholderText(percent ? QStringLiteral("0 - 100") : QStringLiteral("0"));
    // Only a hint to on-screen keyboards: other characters can still be typed or pasted, which is
    // why submit parses the text itself.
    m_field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_field->setFixedHeight(40);
    caption->setBuddy(m_field);
    layout->addWidget(m_field);
    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("surchargeInputError"));
    m_error->setWordWrap(true);
    m_error->hide();
    layout->addWidget(m_error);

    auto *buttons = new QHBoxLayout();
    buttons->addStretch(1);
    QPushButton *cancel = orderdialog::button(QStringLiteral("Hủy"), QStringLiteral("surchargeInputCancel"), this);
    QPushButton *applyButton = orderdialog::button(QStringLiteral("Áp dụng"), QStringLiteral("surchargeInputApply"),
                                                   this, true);
    buttons->addWidget(cancel);
    buttons->addWidget(applyButton);
    layout->addLayout(buttons);

    connect(cancel, &QPushButton::clicked, this, [this] { closeModal(this); });
    connect(applyButton, &QPushButton::clicked, this, &SurchargeInputDialog::submit);
    connect(m_field, &QLineEdit::returnPressed, this, &SurchargeInputDialog::submit);
    // textEdited fires for the user's edits and not for setText. The message is hidden but its
    // text stays in the label.
    connect(m_field, &QLineEdit::textEdited, this, [this] { m_error->hide(); });
    applyTheme();
}

void SurchargeInputDialog::applyTheme() {
    setStyleSheet(orderdialog::borderedStyle(QStringLiteral("QLineEdit#surchargeInputField"), this, 8,
                                             QStringLiteral("0 8px")) +
                  QStringLiteral("QLineEdit#surchargeInputField { min-height: 36px; }"));
    m_error->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(ThemeGroupedX::theme(this).colors().error)));
}

// Checks isHidden because the label keeps its last message after being hidden. isHidden reflects
// the label's own state, so the answer also holds while the dialog itself is not on screen.
QString SurchargeInputDialog::errorText() const { return m_error->isHidden() ? QString() : m_error->text(); }

// Reached from the button and from Enter. A reading error returns before closeModal, so the typed
// text stays for correction; otherwise the value ends the wait in pickCustom.
void SurchargeInputDialog::submit() {
    const tablepos::SurchargeInput input = tablepos::readSurchargeInput(m_field->text(), m_mode);
    if (!input.error.isEmpty()) {
        m_error->setText(input.error);
        m_error->show();
        return;
    }
    closeModal(this, input.value);
}

QCoro::Task<std::optional<SurchargeChoice>> showTablePosSurchargeDialog(QWidget *context) {
    if (!context) co_return std::nullopt;
    QCoro::Task<QVariant> shown = orderdialog::show(context, new SurchargeDialog(), 420);
    const QVariant answer = co_await std::move(shown);
    const QVariantList values = answer.toList();
    // An invalid answer converts to an empty list, so a dismissed picker fails this check.
    if (values.size() != 2) co_return std::nullopt;
    // A choice of 5 percent arrives as the list 0, 5 and becomes a zero Money with percent 5; an
    // amount of 20000 arrives as 20000, 0.
    co_return SurchargeChoice{Money::fromAmount(values.at(0).toDouble()), values.at(1).toDouble()};
}

} // namespace qev
