#include "features/products/presentation/screens/topping_edit_screen.h"

#include "common_widgets/dialogs.h"
#include "common_widgets/elided_label.h"
#include "common_widgets/snack_bar.h"
#include "core/exceptions/plain_error.h"
#include "core/navigation/router.h"
#include "core/providers/provider_container.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "core/utils/async.h"
#include "core/utils/lifetime_guard.h"
#include "features/pos/presentation/providers/pos_data_providers.h"
#include "features/products/data/datasources/topping_remote_data_source.h"
#include "features/products/presentation/providers/catalog_source_providers.h"
#include "features/products/presentation/utils/catalog_session_scope.h"
#include "features/products/presentation/utils/topping_link_sync.h"
#include "features/products/presentation/utils/topping_values.h"
#include "features/products/presentation/utils/write_outcome.h"
#include "features/products/presentation/widgets/catalog_edit_pages.h"
#include "features/products/presentation/widgets/catalog_form_header.h"
#include "features/products/presentation/widgets/catalog_icons.h"
#include "features/products/presentation/widgets/products_viewport.h"
#include "features/products/presentation/widgets/topping_form_parts.h"
#include "localization/texts/topping_texts.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace qev {

ToppingEditScreen::ToppingEditScreen(QString toppingId, QWidget *parent)
    : Refreshable<QWidget>(parent), m_toppingId(std::move(toppingId)) {
    setObjectName(QStringLiteral("toppingEditScreen"));
    setAutoFillBackground(true);
    m_back = catalogHeaderControl(QStringLiteral("toppingEditBack"));
    m_errorBack = catalogHeaderControl(QStringLiteral("toppingEditErrorBack"));
    m_save = new ToppingSaveControl(QStringLiteral("toppingEditSave"));

    auto *fields = new QWidget;
    fields->setObjectName(QStringLiteral("toppingEditFields"));
    auto *column = new QVBoxLayout(fields);
    column->setContentsMargins(0, 8, 0, 24);
    column->setSpacing(10);

    auto *nameCard = new QFrame(fields);
    nameCard->setObjectName(QStringLiteral("toppingEditNameCard"));
    nameCard->setProperty(ThemeProperty::card.data(), true);
    auto *nameLayout = new QVBoxLayout(nameCard);
    nameLayout->setContentsMargins(12, 6, 8, 2);
    nameLayout->setSpacing(2);
    m_name = new QLineEdit(nameCard);
    m_name->setObjectName(QStringLiteral("toppingEditName"));
    m_applied = new ToppingAppliedProductsRow(nameCard);
    nameLayout->addWidget(m_name);
    nameLayout->addWidget(toppingDivider(nameCard));
    nameLayout->addWidget(m_applied);
    column->addWidget(nameCard);

    m_optionsLabel = new QLabel(fields);
    m_optionsLabel->setObjectName(QStringLiteral("toppingEditOptionsLabel"));
    m_optionsLabel->setContentsMargins(4, 8, 0, 0);
    column->addWidget(m_optionsLabel);
    m_options = new ToppingOptionLines(fields);
    column->addWidget(m_options);

    m_delete = new QPushButton(fields);
    m_delete->setObjectName(QStringLiteral("toppingEditDelete"));
    m_delete->setProperty(ThemeProperty::variant.data(), QStringLiteral("ghost"));
    m_delete->setCursor(Qt::PointingHandCursor);
    column->addSpacing(8);
    column->addWidget(m_delete, 0, Qt::AlignHCenter);
    column->addStretch(1);

    m_pages = new CatalogEditPages(QStringLiteral("toppingEdit"), m_back, m_save, fields, m_errorBack, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_pages);
    m_pages->loadWhenFirstShown([this] { startDetached(load(), QStringLiteral("Loading a topping")); });

    for (QToolButton *button : {m_back, m_errorBack})
        connect(button, &QToolButton::clicked, this, [this] { closePage(); });
    connect(m_save->button(), &QPushButton::clicked, this,
            [this] { startDetached(save(), QStringLiteral("Saving a topping")); });
    connect(m_name, &QLineEdit::returnPressed, this, [this] {
        if (m_save->button()->isEnabled()) m_save->button()->click();
    });
    connect(m_delete, &QPushButton::clicked, this,
            [this] { startDetached(confirmDelete(), QStringLiteral("Deleting a topping")); });

    retranslate();
    applyTheme();
    render();
}

ToppingEditScreen::~ToppingEditScreen() = default;

QStringList ToppingEditScreen::idsAfter() const { return m_applied->ids(); }

bool ToppingEditScreen::stillShown() const {
    // A page closed through the router is hidden at once and deleted soon after; a flow that
    // comes back to it in between leaves it alone, as it does a page already deleted.
    return !isHidden();
}

QCoro::Task<void> ToppingEditScreen::load() {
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
    const auto source = ProviderContainer::of(this).read(toppingRemoteDataSourceProvider);
    std::optional<ToppingDetail> detail;
    std::exception_ptr failure;
    try {
        QCoro::Task<ToppingDetail> fetch = source->getTopping(scope->accountKey, scope->locationId, m_toppingId);
        detail = co_await std::move(fetch);
    } catch (...) {
        failure = std::current_exception();
    }
    QList<ToppingLinkedProductRow> linked;
    if (detail) {
        // A topping no product offers may answer 404 here; any failure counts as no links.
        try {
            QCoro::Task<QList<ToppingLinkedProductRow>> fetch = source->getLinkedProducts(
                scope->accountKey, scope->locationId, m_toppingId);
            linked = co_await std::move(fetch);
        } catch (...) {
            linked.clear();
        }
    }
    if (!alive || !stillShown()) co_return;
    m_loading = false;
    if (failure) {
        m_error = failureText(failure);
    } else {
        QList<toppingvalues::OptionLine> lines;
        for (const ToppingOptionRow &option : detail->options)
            lines.append(
                {option.toppingOptionId, option.toppingOptionName, toppingvalues::formatPriceForField(option.price)});
        if (lines.isEmpty())
            lines.append({std::nullopt, localizedText(this, texts::toppings::kDefaultOption), QStringLiteral("0")});
        m_options->setLines(lines);
        m_name->setText(detail->toppingName);
        // A name longer than the field shows its start.
        m_name->setCursorPosition(0);
        m_description = detail->description.value_or(QString());
        QStringList ids;
        for (const ToppingLinkedProductRow &row : linked) ids << row.productId;
        m_idsBefore = toppinglinks::normalizeIds(ids);
        m_applied->setIds(m_idsBefore);
    }
    render();
    Q_EMIT loadEnded();
}

void ToppingEditScreen::setSaving(bool saving) {
    m_saving = saving;
    m_save->setSaving(saving);
    m_applied->setEnabled(!saving);
}

QCoro::Task<void> ToppingEditScreen::save() {
    if (m_saving) co_return;
    const auto said = [this](const LocalizedText &message) {
        showSnackBar(this, localizedText(this, message));
        Q_EMIT saveEnded();
    };
    const std::variant<toppingvalues::ToppingInput, LocalizedText> checked = toppingvalues::checkInput(
        m_name->text(), m_options->lines());
    if (const auto *refusal = std::get_if<LocalizedText>(&checked)) co_return said(*refusal);
    const toppingvalues::ToppingInput input = std::get<toppingvalues::ToppingInput>(checked);
    const std::optional<CatalogScope> scope = catalogScopeOf(this);
    if (!scope) co_return said(texts::toppings::kNeedSession);

    const LifetimeGuard alive(this);
    ProviderContainer &container = ProviderContainer::of(this);
    const auto toppings = container.read(toppingRemoteDataSourceProvider);
    const auto products = container.read(productRemoteDataSourceProvider);
    setSaving(true);
    bool saved = false;
    try {
        QCoro::Task<void> update = toppings->updateTopping(scope->accountKey, *scope->accountId, scope->locationId,
                                                           m_toppingId, input.name, m_description.trimmed(),
                                                           input.options);
        co_await std::move(update);
        // The link change runs to its end even when the page closes meanwhile.
        QCoro::Task<void> sync = syncToppingLinkedProducts(scope->accountKey, *scope->accountId, scope->locationId,
                                                           m_idsBefore, products, m_applied->ids(), m_toppingId);
        co_await std::move(sync);
        saved = true;
    } catch (...) {
        saved = false;
    }
    if (!alive || !stillShown()) co_return;
    setSaving(false);
    if (!saved) co_return said(texts::toppings::kSaveFailed);
    said(texts::toppings::kSaved);
    // What the back office now holds: the links as stored become the ones to compare with.
    co_await load();
}

QCoro::Task<void> ToppingEditScreen::confirmDelete() {
    const LifetimeGuard alive(this);
    ConfirmDialogOptions options;
    options.title = localizedText(this, texts::toppings::kDeleteTitle);
    options.message = localizedText(this, texts::toppings::kDeleteMessage);
    options.cancelText = localizedText(this, texts::toppings::kCancel);
    options.confirmText = localizedText(this, texts::toppings::kDelete);
    options.destructive = true;
    QCoro::Task<bool> asked = showConfirmDialog(this, std::move(options));
    const bool confirmed = co_await std::move(asked);
    if (!alive || !stillShown()) co_return;
    const std::optional<CatalogScope> scope = catalogScopeOf(this, false);
    if (!confirmed || !scope) {
        Q_EMIT deleteEnded();
        co_return;
    }
    const auto source = ProviderContainer::of(this).read(toppingRemoteDataSourceProvider);
    QCoro::Task<bool> remove = succeeds(source->deleteTopping(scope->accountKey, scope->locationId, m_toppingId));
    const bool deleted = co_await std::move(remove);
    if (!alive || !stillShown()) co_return;
    showSnackBar(this, localizedText(this, deleted ? texts::toppings::kDeleted : texts::toppings::kDeleteFailed));
    Q_EMIT deleteEnded();
    if (deleted) closePage(true);
}

void ToppingEditScreen::closePage(const QVariant &result) {
    if (Router *router = Router::of(this)) router->pop(result);
}

void ToppingEditScreen::render() {
    if (m_loading) m_pages->showLoading();
    else if (!m_error) m_pages->showForm();
    else m_pages->showError(*m_error == sessionMarker ? localizedText(this, texts::toppings::kNeedSession) : *m_error);
}

void ToppingEditScreen::retranslate() {
    const auto text = [this](const LocalizedText &pair) { return localizedText(this, pair); };
    for (QToolButton *button : {m_back, m_errorBack}) {
        button->setToolTip(text(texts::toppings::kBack));
        button->setAccessibleName(text(texts::toppings::kBack));
    }
    m_save->button()->setText(text(texts::toppings::kSave));
    m_pages->header()->setTitle(text(texts::toppings::kTitle));
    m_pages->header()->balance();
    m_name->setPlaceholderText(text(texts::toppings::kToppingName));
    m_name->setAccessibleName(text(texts::toppings::kToppingName));
    m_optionsLabel->setText(text(texts::toppings::kOptions));
    m_delete->setText(text(texts::toppings::kDelete));
    if (m_error) render();
}

void ToppingEditScreen::applyTheme() {
    const AppColors colors = AppThemeData(this).colors();
    QPalette background = palette();
    background.setColor(QPalette::Window, productsPageBackground());
    setPalette(background);
    for (QToolButton *button : {m_back, m_errorBack})
        button->setIcon(catalogIcon(CatalogIcon::arrowBack, colors.textPrimary, 22));
    m_save->setColor(colors.primary);
    m_name->setStyleSheet(
        QStringLiteral("QLineEdit#toppingEditName { border: none; border-bottom: 1px solid transparent; background: "
                       "transparent; padding: 6px 2px; font-size: 16px; color: %1; }"
                       "QLineEdit#toppingEditName:focus { border-bottom-color: %2; }")
            .arg(cssColor(colors.textPrimary), cssColor(colors.primary)));
    m_optionsLabel->setStyleSheet(
        QStringLiteral("color: %1; font-size: 12px; font-weight: 600;").arg(cssColor(colors.textSecondary)));
    m_delete->setStyleSheet(
        QStringLiteral("QPushButton#toppingEditDelete { color: %1; font-weight: 600; }").arg(cssColor(colors.error)));
    styleToppingDividers(this);
}

} // namespace qev
