/*
 * Edits one discount: its name, its value and whether that value is a percentage or an amount. The
 * constructor builds the widgets, hands them to `setUpPages()` and only then translates and themes
 * them, since the base versions write to the pages made there. `load()` fills the fields and keeps
 * the record in `m_loaded`; `valueToSave()` uses that and `m_valueEdited` to choose between the
 * loaded number and the typed one. `save()` checks the input and the session, then hands a write
 * to the base's `runSave()`, which loads the discount again on success.
 */
#include "features/products/presentation/screens/discount_edit_screen.h"

#include "common_widgets/catalog_icons.h"
#include "common_widgets/accessibility.h"
#include "common_widgets/elided_label.h"
#include "core/providers/provider_container.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "features/products/data/datasources/discount_remote_data_source.h"
#include "features/products/presentation/providers/catalog_source_providers.h"
#include "features/products/presentation/utils/discount_values.h"
#include "features/products/presentation/utils/write_outcome.h"
#include "features/products/presentation/widgets/discount_type_switch.h"
#include "localization/texts/discount_texts.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qev {

namespace {

// Centred in the banner's fixed height of 120, the icon leaves (120 - 56) / 2 = 32 pixels above
// and below.
constexpr int kBannerIcon = 56;

QFrame *card(QWidget *parent, const char *name) {
    auto *frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setProperty(ThemeProperty::card.data(), true);
    return frame;
}

// The values must follow the member order of `CatalogEditScreen::Texts`. All members have the same
// type, so two swapped entries would still compile and show the wrong message.
CatalogEditScreen::Texts discountEditTexts() {
    namespace t = texts::discounts;
    return {t::kEditTitle,     t::kClose,  t::kNeedSession, t::kSaved,   t::kSaveFailed,  t::kDeleteTitle,
            t::kDeleteMessage, t::kCancel, t::kDelete,      t::kDeleted, t::kDeleteFailed};
}

// The parameters are taken by value so that they live in the coroutine's frame. References into
// the page would dangle if it were deleted during the request, and the shared pointer keeps the
// source alive until the answer is in.
QCoro::Task<DiscountDetail> readDiscount(std::shared_ptr<DiscountRemoteDataSource> source, CatalogScope scope,
                                         QString discountId) {
    co_return co_await source->getDiscount(scope.accountKey, discountId, scope.locationId);
}

// By value for the same reason as `readDiscount()`. `succeeds()` turns the update into the bool
// that `runSave()` waits for.
QCoro::Task<bool> writeDiscount(std::shared_ptr<DiscountRemoteDataSource> source, CatalogScope scope,
                                QString discountId, discountvalues::DiscountInput input) {
    co_return co_await succeeds(
        source->updateDiscount(scope.accountKey, discountId, scope.locationId, input.name, input.type, input.value));
}

} // namespace

DiscountEditScreen::DiscountEditScreen(QString discountId, QWidget *parent)
    : CatalogEditScreen(QStringLiteral("discountEdit"), QStringLiteral("discountEditClose"),
                        QStringLiteral("discountEditErrorClose"), CatalogIcon::close, discountEditTexts(),
                        QStringLiteral("a discount"), parent),
      m_discountId(std::move(discountId)) {
    setObjectName(QStringLiteral("discountEditScreen"));
    m_save = new QPushButton;
    m_save->setObjectName(QStringLiteral("discountEditSave"));
    m_save->setProperty(ThemeProperty::variant.data(), QStringLiteral("outline"));
    m_save->setCursor(Qt::PointingHandCursor);

    auto *fields = new QWidget;
    fields->setObjectName(QStringLiteral("discountEditFields"));
    auto *column = new QVBoxLayout(fields);
    column->setContentsMargins(0, 8, 0, 24);
    column->setSpacing(14);
    m_banner = new QLabel(fields);
    hideFromAccessibility(m_banner);
    m_banner->setObjectName(QStringLiteral("discountEditBanner"));
    m_banner->setAlignment(Qt::AlignCenter);
    m_banner->setFixedHeight(120);
    column->addWidget(m_banner);

    QFrame *nameCard = card(fields, "discountEditNameCard");
    auto *nameLayout = new QVBoxLayout(nameCard);
    nameLayout->setContentsMargins(12, 10, 12, 10);
    m_name = new QLineEdit(nameCard);
    m_name->setObjectName(QStringLiteral("discountEditName"));
    nameLayout->addWidget(m_name);
    column->addWidget(nameCard);

    QFrame *valueCard = card(fields, "discountEditValueCard");
    auto *valueLayout = new QHBoxLayout(valueCard);
    valueLayout->setContentsMargins(12, 10, 12, 10);
    valueLayout->setSpacing(12);
    m_value = new QLineEdit(valueCard);
    m_value->setObjectName(QStringLiteral("discountEditValue"));
    // The hint steers an on-screen keyboard but is no validator: other text can still get into the
    // field, so the value is parsed when it is used.
    m_value->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_type = new DiscountTypeSwitch(valueCard);
    valueLayout->addWidget(m_value, 1);
    valueLayout->addWidget(m_type);
    column->addWidget(valueCard);

    m_delete = new QPushButton(fields);
    m_delete->setObjectName(QStringLiteral("discountEditDelete"));
    m_delete->setProperty(ThemeProperty::variant.data(), QStringLiteral("ghost"));
    m_delete->setCursor(Qt::PointingHandCursor);
    column->addWidget(m_delete, 0, Qt::AlignHCenter);
    column->addStretch(1);

    // `m_save` is passed twice because it is both the whole trailing control of the header and the
    // button whose click saves.
    setUpPages(m_save, m_save, m_delete, fields);
    for (QLineEdit *field : {m_name, m_value}) saveOnReturn(field, m_save);
    // `textEdited` fires for the user's typing but not for `setText()`, so filling the field in
    // `load()` or rewriting it in `onTypeToggle()` does not count as an edit.
    connect(m_value, &QLineEdit::textEdited, this, [this] { m_valueEdited = true; });
    connect(m_type, &DiscountTypeSwitch::percentToggled, this, [this](bool percent) { onTypeToggle(percent); });

    retranslate();
    applyTheme();
}

DiscountEditScreen::~DiscountEditScreen() = default;

QCoro::Task<void> DiscountEditScreen::load() {
    const std::optional<CatalogScope> scope = beginLoad();
    // `beginLoad()` has already shown the missing session and emitted `loadEnded()`.
    if (!scope) co_return;
    // The callback may capture `this` because `runLoad()` calls it only after finding the page
    // still there, and only with a value; a failed read leaves the fields and `m_loaded` as they
    // were.
    co_await runLoad<DiscountDetail>(
        readDiscount(ProviderContainer::of(this).read(discountRemoteDataSourceProvider), *scope, m_discountId),
        [this](DiscountDetail detail) {
            m_loaded = detail;
            m_valueEdited = false;
            // Any type but a percentage opens, and saves, as an amount.
            const bool percent = detail.discountType == discountvalues::percentType;
            m_name->setText(detail.discountName);
            // A name longer than the field shows its start.
            m_name->setCursorPosition(0);
            m_type->setPercent(percent);
            // Written after the type is set, and with the same formatting that `valueToSave()`
            // compares against, so an untouched field matches the loaded value.
            m_value->setText(discountvalues::formatValueForField(detail.value, percent));
        });
}

// An untouched field saves the loaded number itself, so nothing that the field's writing may round
// off is lost by reading the text back. The text is compared too, because a type toggle can
// rewrite it without setting `m_valueEdited`. Text that does not parse gives none, which
// `checkInput()` then judges.
std::optional<double> DiscountEditScreen::valueToSave() const {
    const bool percent = m_type->isPercent();
    if (m_loaded && !m_valueEdited && m_value->text() == discountvalues::formatValueForField(m_loaded->value, percent))
        return m_loaded->value;
    return discountvalues::parseValue(m_value->text());
}

// `m_valueEdited` stays as it was, so switching the type there and back on an untouched value can
// still save the loaded number.
void DiscountEditScreen::onTypeToggle(bool percent) {
    // The number stays what it is; only its writing follows the type. Text that does not read as a
    // number stays as typed.
    if (const std::optional<double> value = discountvalues::parseValue(m_value->text()))
        m_value->setText(discountvalues::formatValueForField(*value, percent));
}

QCoro::Task<void> DiscountEditScreen::save() {
    const std::variant<discountvalues::DiscountInput, LocalizedText> checked = discountvalues::checkInput(
        m_name->text(), valueToSave(), m_type->isPercent());
    if (const auto *refusal = std::get_if<LocalizedText>(&checked)) co_return refuseSave(*refusal);
    // Read at the time of saving, not kept from the load, since the session may have changed while
    // the page was open.
    const std::optional<CatalogScope> scope = catalogScopeOf(this, false);
    if (!scope) co_return refuseSave(texts::discounts::kNeedSession);
    co_await runSave(writeDiscount(ProviderContainer::of(this).read(discountRemoteDataSourceProvider), *scope,
                                   m_discountId, std::get<discountvalues::DiscountInput>(checked)));
}

// Disabling the button also stops Return in the two fields, because `saveOnReturn()` clicks it
// only while it is enabled.
void DiscountEditScreen::showSaving(bool saving) { m_save->setEnabled(!saving); }

std::function<QCoro::Task<bool>(CatalogScope)> DiscountEditScreen::removal() const {
    // The closure owns a copy of the id and a share of the data source, so it does not need the
    // page once the confirm dialog is open.
    return [source = ProviderContainer::of(this).read(discountRemoteDataSourceProvider), id = m_discountId](
               CatalogScope scope) { return succeeds(source->deleteDiscount(scope.accountKey, id, scope.locationId)); };
}

void DiscountEditScreen::retranslate() {
    const auto text = [this](const LocalizedText &pair) { return localizedText(this, pair); };
    m_save->setText(text(texts::discounts::kSave));
    m_name->setPlaceholderText(text(texts::discounts::kDiscountName));
    // The fields have no label beside them and a placeholder disappears once there is text, so the
    // same words are also set as the accessible name.
    m_name->setAccessibleName(text(texts::discounts::kDiscountName));
    m_value->setPlaceholderText(text(texts::discounts::kValue));
    m_value->setAccessibleName(text(texts::discounts::kValue));
    m_delete->setText(text(texts::discounts::kDelete));
    CatalogEditScreen::retranslate();
}

// The style sheets select by object name, so the names set in the constructor must match them.
// Each field keeps a transparent bottom border of one pixel, so gaining focus only colours it and
// does not move the text.
void DiscountEditScreen::applyTheme() {
    CatalogEditScreen::applyTheme();
    const AppColors colors = AppThemeData(this).colors();
    m_save->setStyleSheet(
        QStringLiteral("QPushButton#discountEditSave { color: %1; border: 1px solid %1; border-radius: 8px;"
                       " padding: 6px 16px; font-weight: 600; background: transparent; }"
                       "QPushButton#discountEditSave:disabled { color: %2; border-color: %2; }")
            .arg(cssColor(colors.primary), cssColor(colors.textDisabled)));
    // The fields stand in their cards without a frame of their own; the focused one shows a line.
    for (QLineEdit *field : {m_name, m_value})
        field->setStyleSheet(
            QStringLiteral("QLineEdit#%1 { border: none; border-bottom: 1px solid transparent; background: "
                           "transparent; padding: 6px 2px; font-size: 16px; color: %2; }"
                           "QLineEdit#%1:focus { border-bottom-color: %3; }")
                .arg(field->objectName(), cssColor(colors.textPrimary), cssColor(colors.primary)));
    m_delete->setStyleSheet(
        QStringLiteral("QPushButton#discountEditDelete { color: %1; font-weight: 600; }").arg(cssColor(colors.error)));
    QColor tint = colors.primary;
    // Alpha runs from 0 to 255, so 24 is about 9 percent: a faint wash of the primary colour
    // behind the icon.
    tint.setAlpha(24);
    m_banner->setStyleSheet(
        QStringLiteral("QLabel#discountEditBanner { background-color: %1; border-radius: 16px; }").arg(cssColor(tint)));
    // The colour is drawn into the pixmap, so a theme change needs a new one.
    m_banner->setPixmap(
        catalogIcon(CatalogIcon::priceTag, colors.primary, kBannerIcon).pixmap(kBannerIcon, kBannerIcon));
}

} // namespace qev
