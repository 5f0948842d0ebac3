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

constexpr int kColumnWidth = 720;
constexpr int kBannerIcon = 56;

QToolButton *closeControl(QWidget *parent, const char *name) {
    auto *close = new QToolButton(parent);
    close->setObjectName(QLatin1String(name));
    close->setAutoRaise(true);
    close->setFixedSize(40, 40);
    close->setIconSize(QSize(22, 22));
    close->setCursor(Qt::PointingHandCursor);
    close->setFocusPolicy(Qt::StrongFocus);
    return close;
}

// `widget` centred in the width, at most kColumnWidth wide.
QLayout *centred(QWidget *widget) {
    widget->setMaximumWidth(kColumnWidth);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(widget, 1000);
    row->addStretch(1);
    return row;
}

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
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("discountEditPages"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_pages);

    // Loading: a progress indicator over the whole page.
    m_loadingPage = new QWidget(m_pages);
    auto *loading = new QVBoxLayout(m_loadingPage);
    m_spinner = new ProgressSpinner(32, m_loadingPage);
    m_spinner->setObjectName(QStringLiteral("discountEditLoading"));
    loading->addStretch(1);
    loading->addWidget(m_spinner, 0, Qt::AlignCenter);
    loading->addStretch(1);
    m_pages->addWidget(m_loadingPage);

    // A failed load: the close control and the reason, nothing to retry with.
    m_errorPage = new QWidget(m_pages);
    m_errorPage->setObjectName(QStringLiteral("discountEditError"));
    auto *errorLayout = new QVBoxLayout(m_errorPage);
    errorLayout->setContentsMargins(12, 12, 12, 12);
    m_errorClose = closeControl(m_errorPage, "discountEditErrorClose");
    errorLayout->addWidget(m_errorClose, 0, Qt::AlignLeft | Qt::AlignTop);
    errorLayout->addStretch(1);
    m_errorText = new QLabel(m_errorPage);
    m_errorText->setObjectName(QStringLiteral("discountEditErrorText"));
    m_errorText->setAlignment(Qt::AlignCenter);
    m_errorText->setWordWrap(true);
    m_errorText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont errorFont = m_errorText->font();
    errorFont.setPixelSize(15);
    m_errorText->setFont(errorFont);
    errorLayout->addLayout(centred(m_errorText));
    errorLayout->addStretch(2);
    m_pages->addWidget(m_errorPage);

    // The form: a fixed header row over the fields, which scroll.
    m_formPage = new QWidget(m_pages);
    m_formPage->setObjectName(QStringLiteral("discountEditForm"));
    auto *form = new QVBoxLayout(m_formPage);
    form->setContentsMargins(16, 12, 16, 0);
    form->setSpacing(8);
    m_close = closeControl(nullptr, "discountEditClose");
    m_save = new QPushButton;
    m_save->setObjectName(QStringLiteral("discountEditSave"));
    m_save->setProperty(ThemeProperty::variant.data(), QStringLiteral("outline"));
    m_save->setCursor(Qt::PointingHandCursor);
    m_header = new CatalogFormHeader(m_close, m_save, 18, m_formPage);
    m_header->setObjectName(QStringLiteral("discountEditHeader"));
    m_header->titleLabel()->setObjectName(QStringLiteral("discountEditTitle"));
    form->addLayout(centred(m_header));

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

    auto *scroll = new QScrollArea(m_formPage);
    scroll->setObjectName(QStringLiteral("discountEditScroll"));
    // The controls inside take the focus; the area only scrolls the focused one into view.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *scrolled = new QWidget;
    scrolled->setObjectName(QStringLiteral("discountEditScrolled"));
    auto *scrolledLayout = new QVBoxLayout(scrolled);
    scrolledLayout->setContentsMargins(0, 0, 0, 0);
    scrolledLayout->addLayout(centred(fields));
    scroll->setWidget(scrolled);
    scroll->setStyleSheet(QStringLiteral("QScrollArea#discountEditScroll, QWidget#discountEditScrolled, "
                                         "QWidget#discountEditFields { background: transparent; }"));
    form->addWidget(scroll, 1);
    m_pages->addWidget(m_formPage);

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

bool DiscountEditScreen::stillShown(const LifetimeGuard &alive) const {
    // A page closed through the router is hidden at once and deleted soon after; a flow that
    // comes back to it in between leaves it alone, as it does a page already deleted.
    return alive && !isHidden();
}

void DiscountEditScreen::showEvent(QShowEvent *event) {
    Refreshable<QWidget>::showEvent(event);
    if (m_firstLoadStarted) return;
    // The first load starts once the first frame is up.
    QTimer::singleShot(0, this, [this] {
        if (m_firstLoadStarted || isHidden()) return;
        m_firstLoadStarted = true;
        startDetached(load(), QStringLiteral("Loading a discount"));
    });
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
    if (!stillShown(alive)) co_return;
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
    if (!stillShown(alive)) co_return;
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
    if (!stillShown(alive)) co_return;
    const std::optional<CatalogScope> scope = catalogScopeOf(this, false);
    if (!confirmed || !scope) {
        Q_EMIT deleteEnded();
        co_return;
    }
    const auto source = ProviderContainer::of(this).read(discountRemoteDataSourceProvider);
    QCoro::Task<bool> remove = succeeds(source->deleteDiscount(scope->accountKey, m_discountId, scope->locationId));
    const bool deleted = co_await std::move(remove);
    if (!stillShown(alive)) co_return;
    showSnackBar(this, localizedText(this, deleted ? texts::discounts::kDeleted : texts::discounts::kDeleteFailed));
    Q_EMIT deleteEnded();
    if (deleted) closePage(true);
}

void DiscountEditScreen::closePage(const QVariant &result) {
    if (Router *router = Router::of(this)) router->pop(result);
}

void DiscountEditScreen::render() {
    QWidget *page = m_formPage;
    if (m_loading) page = m_loadingPage;
    else if (m_error) page = m_errorPage;
    if (page == m_errorPage)
        m_errorText->setText(*m_error == sessionMarker ? localizedText(this, texts::discounts::kNeedSession)
                                                       : *m_error);
    m_save->setEnabled(!m_saving);
    m_pages->setCurrentWidget(page);
}

void DiscountEditScreen::retranslate() {
    const auto text = [this](const LocalizedText &pair) { return localizedText(this, pair); };
    for (QToolButton *button : {m_close, m_errorClose}) {
        button->setToolTip(text(texts::discounts::kClose));
        button->setAccessibleName(text(texts::discounts::kClose));
    }
    m_save->setText(text(texts::discounts::kSave));
    m_header->setTitle(text(texts::discounts::kEditTitle));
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
    m_spinner->setColor(colors.primary);
    for (QToolButton *button : {m_close, m_errorClose})
        button->setIcon(catalogIcon(CatalogIcon::close, colors.textPrimary, 22));
    m_errorText->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(colors.error)));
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
