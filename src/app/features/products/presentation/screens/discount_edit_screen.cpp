#include "features/products/presentation/screens/discount_edit_screen.h"

#include "common_widgets/dialogs.h"
#include "common_widgets/elided_label.h"
#include "common_widgets/progress_spinner.h"
#include "common_widgets/snack_bar.h"
#include "core/exceptions/plain_error.h"
#include "core/navigation/router.h"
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
#include "features/products/presentation/widgets/catalog_edit_pages.h"
#include "features/products/presentation/widgets/catalog_form_header.h"
#include "features/products/presentation/widgets/catalog_icons.h"
#include "features/products/presentation/widgets/discount_type_switch.h"
#include "features/products/presentation/widgets/products_viewport.h"
#include "localization/texts/discount_texts.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qev {

namespace {

constexpr int kBannerIcon = 56;

QFrame *card(QWidget *parent, const char *name) {
    auto *frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setProperty(ThemeProperty::card.data(), true);
    return frame;
}

} // namespace

DiscountEditScreen::DiscountEditScreen(QString discountId, QWidget *parent)
    : Refreshable<QWidget>(parent), m_discountId(std::move(discountId)) {
    setObjectName(QStringLiteral("discountEditScreen"));
    setAutoFillBackground(true);
    m_close = catalogHeaderControl(QStringLiteral("discountEditClose"));
    m_errorClose = catalogHeaderControl(QStringLiteral("discountEditErrorClose"));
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

    m_pages = new CatalogEditPages(QStringLiteral("discountEdit"), m_close, m_save, fields, m_errorClose, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_pages);
    m_pages->loadWhenFirstShown([this] { startDetached(load(), QStringLiteral("Loading a discount")); });

    for (QToolButton *button : {m_close, m_errorClose})
        connect(button, &QToolButton::clicked, this, [this] { closePage(); });
    connect(m_save, &QPushButton::clicked, this,
            [this] { startDetached(save(), QStringLiteral("Saving a discount")); });
    for (QLineEdit *field : {m_name, m_value})
        connect(field, &QLineEdit::returnPressed, this, [this] {
            if (m_save->isEnabled()) m_save->click();
        });
    connect(m_delete, &QPushButton::clicked, this,
            [this] { startDetached(confirmDelete(), QStringLiteral("Deleting a discount")); });
    connect(m_value, &QLineEdit::textEdited, this, [this] { m_valueEdited = true; });
    connect(m_type, &DiscountTypeSwitch::percentToggled, this, [this](bool percent) { onTypeToggle(percent); });

    retranslate();
    applyTheme();
    render();
}

DiscountEditScreen::~DiscountEditScreen() = default;

bool DiscountEditScreen::stillShown() const {
    // A page closed through the router is hidden at once and deleted soon after; a flow that
    // comes back to it in between leaves it alone, as it does a page already deleted.
    return !isHidden();
}

QCoro::Task<void> DiscountEditScreen::load() {
    const std::optional<CatalogScope> scope = catalogScopeOf(this, false);
    if (!scope) {
        m_loading = false;
        m_error = sessionMarker;
        render();
        Q_EMIT loadEnded();
        co_return;
    }
    m_loading = true;
    m_error.reset();
    render();
    const LifetimeGuard alive(this);
    const auto source = ProviderContainer::of(this).read(discountRemoteDataSourceProvider);
    std::optional<DiscountDetail> detail;
    std::exception_ptr failure;
    try {
        QCoro::Task<DiscountDetail> fetch = source->getDiscount(scope->accountKey, m_discountId, scope->locationId);
        detail = co_await std::move(fetch);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive || !stillShown()) co_return;
    m_loading = false;
    if (failure) {
        m_error = failureText(failure);
    } else {
        m_loaded = detail;
        m_valueEdited = false;
        // Any type but a percentage opens, and saves, as an amount.
        const bool percent = detail->discountType == discountvalues::percentType;
        m_name->setText(detail->discountName);
        // A name longer than the field shows its start.
        m_name->setCursorPosition(0);
        m_type->setPercent(percent);
        m_value->setText(discountvalues::formatValueForField(detail->value, percent));
    }
    render();
    Q_EMIT loadEnded();
}

std::optional<double> DiscountEditScreen::valueToSave() const {
    const bool percent = m_type->isPercent();
    if (m_loaded && !m_valueEdited && m_value->text() == discountvalues::formatValueForField(m_loaded->value, percent))
        return m_loaded->value;
    return discountvalues::parseValue(m_value->text());
}

void DiscountEditScreen::onTypeToggle(bool percent) {
    // The number stays what it is; only its writing follows the type. Text that does not read as a
    // number stays as typed.
    if (const std::optional<double> value = discountvalues::parseValue(m_value->text()))
        m_value->setText(discountvalues::formatValueForField(*value, percent));
}

QCoro::Task<void> DiscountEditScreen::save() {
    if (m_saving) co_return;
    const auto said = [this](const LocalizedText &message) {
        showSnackBar(this, localizedText(this, message));
        Q_EMIT saveEnded();
    };
    const std::variant<discountvalues::DiscountInput, LocalizedText> checked = discountvalues::checkInput(
        m_name->text(), valueToSave(), m_type->isPercent());
    if (const auto *refusal = std::get_if<LocalizedText>(&checked)) co_return said(*refusal);
    const discountvalues::DiscountInput input = std::get<discountvalues::DiscountInput>(checked);
    const std::optional<CatalogScope> scope = catalogScopeOf(this, false);
    if (!scope) co_return said(texts::discounts::kNeedSession);

    const LifetimeGuard alive(this);
    const auto source = ProviderContainer::of(this).read(discountRemoteDataSourceProvider);
    m_saving = true;
    render();
    QCoro::Task<bool> update = succeeds(source->updateDiscount(scope->accountKey, m_discountId, scope->locationId,
                                                               input.name, input.type, input.value));
    const bool saved = co_await std::move(update);
    if (!alive || !stillShown()) co_return;
    m_saving = false;
    render();
    if (!saved) co_return said(texts::discounts::kSaveFailed);
    said(texts::discounts::kSaved);
    // What the back office now holds, which may differ from what was typed.
    co_await load();
}

QCoro::Task<void> DiscountEditScreen::confirmDelete() {
    const LifetimeGuard alive(this);
    ConfirmDialogOptions options;
    options.title = localizedText(this, texts::discounts::kDeleteTitle);
    options.message = localizedText(this, texts::discounts::kDeleteMessage);
    options.cancelText = localizedText(this, texts::discounts::kCancel);
    options.confirmText = localizedText(this, texts::discounts::kDelete);
    options.destructive = true;
    QCoro::Task<bool> asked = showConfirmDialog(this, std::move(options));
    const bool confirmed = co_await std::move(asked);
    if (!alive || !stillShown()) co_return;
    const std::optional<CatalogScope> scope = catalogScopeOf(this, false);
    if (!confirmed || !scope) {
        Q_EMIT deleteEnded();
        co_return;
    }
    const auto source = ProviderContainer::of(this).read(discountRemoteDataSourceProvider);
    QCoro::Task<bool> remove = succeeds(source->deleteDiscount(scope->accountKey, m_discountId, scope->locationId));
    const bool deleted = co_await std::move(remove);
    if (!alive || !stillShown()) co_return;
    showSnackBar(this, localizedText(this, deleted ? texts::discounts::kDeleted : texts::discounts::kDeleteFailed));
    Q_EMIT deleteEnded();
    if (deleted) closePage(true);
}

void DiscountEditScreen::closePage(const QVariant &result) {
    if (Router *router = Router::of(this)) router->pop(result);
}

void DiscountEditScreen::render() {
    m_save->setEnabled(!m_saving);
    if (m_loading) m_pages->showLoading();
    else if (!m_error) m_pages->showForm();
    else m_pages->showError(*m_error == sessionMarker ? localizedText(this, texts::discounts::kNeedSession) : *m_error);
}

void DiscountEditScreen::retranslate() {
    const auto text = [this](const LocalizedText &pair) { return localizedText(this, pair); };
    for (QToolButton *button : {m_close, m_errorClose}) {
        button->setToolTip(text(texts::discounts::kClose));
        button->setAccessibleName(text(texts::discounts::kClose));
    }
    m_save->setText(text(texts::discounts::kSave));
    m_pages->header()->setTitle(text(texts::discounts::kEditTitle));
    m_name->setPlaceholderText(text(texts::discounts::kDiscountName));
    m_name->setAccessibleName(text(texts::discounts::kDiscountName));
    m_value->setPlaceholderText(text(texts::discounts::kValue));
    m_value->setAccessibleName(text(texts::discounts::kValue));
    m_delete->setText(text(texts::discounts::kDelete));
    if (m_error) render();
}

void DiscountEditScreen::applyTheme() {
    const AppColors colors = AppThemeData(this).colors();
    QPalette background = palette();
    background.setColor(QPalette::Window, productsPageBackground());
    setPalette(background);
    for (QToolButton *button : {m_close, m_errorClose})
        button->setIcon(catalogIcon(CatalogIcon::close, colors.textPrimary, 22));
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
    tint.setAlpha(24);
    m_banner->setStyleSheet(
        QStringLiteral("QLabel#discountEditBanner { background-color: %1; border-radius: 16px; }").arg(cssColor(tint)));
    m_banner->setPixmap(
        catalogIcon(CatalogIcon::priceTag, colors.primary, kBannerIcon).pixmap(kBannerIcon, kBannerIcon));
}

} // namespace qev
