/*
 * Shows a modal form for a new discount and sends what was typed to the remote data source. The
 * opening coroutine waits for the sheet's result, which submit sets to true by closing the sheet
 * after a successful creation. Save and Enter in either field lead to submit: it checks the input,
 * then the session, locks the controls and awaits the request. After that wait the sheet may be
 * gone, so submit looks before it touches any member. A refusal or failure is told in a snack bar
 * and leaves the sheet open.
 */
#include "features/products/presentation/widgets/discount_create_bottom_sheet.h"

#include "common_widgets/dialogs.h"
#include "common_widgets/elided_label.h"
#include "common_widgets/modal_overlay.h"
#include "common_widgets/snack_bar.h"
#include "core/providers/provider_container.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "core/utils/async.h"
#include "core/utils/lifetime_guard.h"
#include "features/products/data/datasources/discount_remote_data_source.h"
#include "features/products/presentation/providers/catalog_source_providers.h"
#include "features/products/presentation/utils/catalog_session_scope.h"
#include "features/products/presentation/utils/discount_values.h"
#include "features/products/presentation/utils/write_outcome.h"
#include "features/products/presentation/widgets/catalog_form_header.h"
#include "features/products/presentation/widgets/discount_type_switch.h"
#include "localization/texts/discount_texts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qev {

QCoro::Task<std::optional<bool>> showDiscountCreateBottomSheet(QWidget *context) {
    auto *body = new DiscountCreateSheetBody;
    BottomSheetOptions options;
    options.maxWidth = 560;
    options.maxHeightFactor = 1.0;
    // Built outside the co_await: GCC 12 destroys an aggregate temporary of a co_await
    // expression twice.
    QCoro::Task<QVariant> shown = showBottomSheet(context, body, options);
    const QVariant result = co_await std::move(shown);
    // Only submit closes the sheet with true. Cancel passes no result, which ends here as none,
    // not as false.
    if (result.isValid() && result.toBool()) co_return true;
    co_return std::nullopt;
}

DiscountCreateSheetBody::DiscountCreateSheetBody(QWidget *parent) : Refreshable<QWidget>(parent) {
    setObjectName(QStringLiteral("discountCreateSheet"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 0, 8, 16);
    outer->setSpacing(8);

    m_cancel = new QPushButton;
    m_cancel->setObjectName(QStringLiteral("discountCreateCancel"));
    m_cancel->setProperty(ThemeProperty::variant.data(), QStringLiteral("ghost"));
    m_cancel->setCursor(Qt::PointingHandCursor);
    m_save = new QPushButton;
    m_save->setObjectName(QStringLiteral("discountCreateSave"));
    m_save->setProperty(ThemeProperty::variant.data(), QStringLiteral("ghost"));
    m_save->setCursor(Qt::PointingHandCursor);
    // Both buttons were made without a parent; the header takes them over by adding them to its
    // layout.
    m_header = new CatalogFormHeader(m_cancel, m_save, 17, this);
    m_header->titleLabel()->setObjectName(QStringLiteral("discountCreateTitle"));
    outer->addWidget(m_header);

    auto *fields = new QWidget;
    fields->setObjectName(QStringLiteral("discountCreateFields"));
    auto *column = new QVBoxLayout(fields);
    column->setContentsMargins(8, 4, 8, 4);
    column->setSpacing(6);
    m_nameLabel = new QLabel(fields);
    m_nameLabel->setObjectName(QStringLiteral("discountCreateNameLabel"));
    m_name = new QLineEdit(fields);
    m_name->setObjectName(QStringLiteral("discountCreateName"));
    m_nameLabel->setBuddy(m_name);
    m_valueLabel = new QLabel(fields);
    m_valueLabel->setObjectName(QStringLiteral("discountCreateValueLabel"));
    m_value = new QLineEdit(QStringLiteral("0"), fields);
    m_value->setObjectName(QStringLiteral("discountCreateValue"));
    // Only a hint for on-screen keyboards: other text can still be typed or pasted, so the value
    // is parsed and checked on Save.
    m_value->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_valueLabel->setBuddy(m_value);
    m_type = new DiscountTypeSwitch(fields);
    column->addWidget(m_nameLabel);
    column->addWidget(m_name);
    column->addSpacing(8);
    column->addWidget(m_valueLabel);
    column->addWidget(m_value);
    column->addSpacing(8);
    column->addWidget(m_type, 0, Qt::AlignLeft);
    // Spare height gathers below the type instead of spreading the fields apart.
    column->addStretch(1);

    // The fields scroll when the window is too low for them.
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("discountCreateScroll"));
    // The controls inside take the focus; the area only scrolls the focused one into view.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(fields);
    // The selectors name the two widgets, so the transparent background does not spread to the
    // line edits inside them.
    scroll->setStyleSheet(QStringLiteral("QScrollArea#discountCreateScroll, QWidget#discountCreateFields { background: "
                                         "transparent; }"));
    scroll->setMinimumHeight(fields->sizeHint().height());
    outer->addWidget(scroll, 1);

    // The sheet opens with the cursor in the name; Tab goes on through the form, then the header.
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(m_name);
    // Tab order can only be set between widgets of one window, so this comes after the fields and
    // the header were placed in the sheet.
    QWidget::setTabOrder(m_name, m_value);
    QWidget::setTabOrder(m_value, m_type->toggle());
    QWidget::setTabOrder(m_type->toggle(), m_save);
    QWidget::setTabOrder(m_save, m_cancel);

    connect(m_cancel, &QPushButton::clicked, this, [this] { closeModal(this); });
    connect(m_save, &QPushButton::clicked, this,
            [this] { startDetached(submit(), QStringLiteral("Adding a discount")); });
    // Enter goes through the Save button rather than straight to submit: click does nothing on a
    // disabled button, so Enter is ignored while a save runs.
    for (QLineEdit *field : {m_name, m_value}) connect(field, &QLineEdit::returnPressed, m_save, &QPushButton::click);

    // Both are virtual, but called from this constructor they run this class's versions, and the
    // members they use exist by now.
    retranslate();
    applyTheme();
}

void DiscountCreateSheetBody::retranslate() {
    const auto text = [this](const LocalizedText &pair) { return localizedText(this, pair); };
    m_cancel->setText(text(texts::discounts::kCancel));
    m_save->setText(text(texts::discounts::kSave));
    // Comes after the two button texts, because setTitle also balances the header and has to
    // measure the buttons with their new words.
    m_header->setTitle(text(texts::discounts::kAddDiscount));
    if (auto *scroll = findChild<QScrollArea *>(QStringLiteral("discountCreateScroll")))
        scroll->setAccessibleName(text(texts::discounts::kAddDiscount));
    m_nameLabel->setText(text(texts::discounts::kDiscountName));
    m_name->setAccessibleName(text(texts::discounts::kDiscountName));
    m_valueLabel->setText(text(texts::discounts::kValue));
    m_value->setAccessibleName(text(texts::discounts::kValue));
}

void DiscountCreateSheetBody::applyTheme() {
    const AppColors colors = AppThemeData(this).colors();
    m_save->setStyleSheet(QStringLiteral("QPushButton#discountCreateSave { color: %1; font-weight: 600; }"
                                         "QPushButton#discountCreateSave:disabled { color: %2; }")
                              .arg(cssColor(colors.primary), cssColor(colors.textDisabled)));
    for (QLabel *label : {m_nameLabel, m_valueLabel})
        label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(colors.textSecondary)));
}

bool DiscountCreateSheetBody::stillShown() {
    // A closed sheet is hidden with its overlay at once and deleted soon after; a save that comes
    // back to it in between leaves it alone, as it does a sheet already deleted.
    const ModalOverlay *overlay = ModalOverlay::containing(this);
    // Having no overlay around the sheet counts as closed.
    return overlay && !overlay->isHidden();
}

// The name and value fields stay editable; submit has already copied what it sends, so typing
// during the save does not change the request.
void DiscountCreateSheetBody::setSaving(bool saving) {
    m_saving = saving;
    m_cancel->setEnabled(!saving);
    m_save->setEnabled(!saving);
    m_type->setEnabled(!saving);
}

QCoro::Task<void> DiscountCreateSheetBody::submit() {
    // Nothing is awaited between this test and setSaving(true), so a second Save cannot slip in
    // and create the discount twice.
    if (m_saving) co_return;
    const LifetimeGuard alive(this);
    // Ends an attempt that leaves the sheet open: the message first, then the signal for those who
    // wait on it.
    const auto said = [this](const LocalizedText &message) {
        showSnackBar(this, localizedText(this, message));
        Q_EMIT submitEnded();
    };
    // Holds either the checked input or the text that says why it was refused, so a refusal ends
    // here before the session is looked up or anything is sent.
    const std::variant<discountvalues::DiscountInput, LocalizedText> checked = discountvalues::checkInput(
        m_name->text(), discountvalues::parseValue(m_value->text()), m_type->isPercent());
    if (const auto *refusal = std::get_if<LocalizedText>(&checked)) co_return said(*refusal);
    const discountvalues::DiscountInput input = std::get<discountvalues::DiscountInput>(checked);
    const std::optional<CatalogScope> scope = catalogScopeOf(this);
    if (!scope) co_return said(texts::discounts::kNeedSession);

    const auto source = ProviderContainer::of(this).read(discountRemoteDataSourceProvider);
    setSaving(true);
    QCoro::Task<bool> create = succeeds(source->createDiscount(scope->accountKey, *scope->accountId, scope->locationId,
                                                               input.name, input.type, input.value));
    const bool created = co_await std::move(create);
    // The order matters: stillShown uses this object, so the guard must first say that it exists.
    // If the sheet is gone or closed, nothing more is shown or emitted.
    if (!alive || !stillShown()) co_return;
    if (created) {
        showSnackBar(this, localizedText(this, texts::discounts::kAdded));
        Q_EMIT submitEnded();
        // Comes last, since the snack bar and the signal still need the sheet. The saving state is
        // kept on, so no further Save can start while the sheet goes away.
        closeModal(this, true);
        co_return;
    }
    // Unlocks the controls so that the user can try again with the text still in the fields.
    setSaving(false);
    said(texts::discounts::kAddFailed);
}

} // namespace qev
