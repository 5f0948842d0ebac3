#include "features/products/presentation/screens/topping_edit_screen.h"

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
#include "features/pos/presentation/providers/pos_data_providers.h"
#include "features/products/data/datasources/topping_remote_data_source.h"
#include "features/products/presentation/providers/catalog_source_providers.h"
#include "features/products/presentation/utils/catalog_session_scope.h"
#include "features/products/presentation/utils/topping_link_sync.h"
#include "features/products/presentation/utils/topping_values.h"
#include "features/products/presentation/utils/write_outcome.h"
#include "features/products/presentation/widgets/catalog_form_header.h"
#include "features/products/presentation/widgets/catalog_icons.h"
#include "features/products/presentation/widgets/products_viewport.h"
#include "features/products/presentation/widgets/topping_applied_product_picker.h"
#include "features/products/presentation/widgets/topping_form_parts.h"
#include "localization/texts/topping_texts.h"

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

QToolButton *backControl(QWidget *parent, const char *name) {
    auto *back = new QToolButton(parent);
    back->setObjectName(QLatin1String(name));
    back->setAutoRaise(true);
    back->setFixedSize(40, 40);
    back->setIconSize(QSize(22, 22));
    back->setCursor(Qt::PointingHandCursor);
    back->setFocusPolicy(Qt::StrongFocus);
    return back;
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

} // namespace

ToppingEditScreen::ToppingEditScreen(QString toppingId, QWidget *parent)
    : Refreshable<QWidget>(parent), m_toppingId(std::move(toppingId)) {
    setObjectName(QStringLiteral("toppingEditScreen"));
    setAutoFillBackground(true);
    m_pages = new QStackedWidget(this);
    m_pages->setObjectName(QStringLiteral("toppingEditPages"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_pages);

    // Loading: a progress indicator over the whole page.
    m_loadingPage = new QWidget(m_pages);
    auto *loading = new QVBoxLayout(m_loadingPage);
    m_spinner = new ProgressSpinner(32, m_loadingPage);
    m_spinner->setObjectName(QStringLiteral("toppingEditLoading"));
    loading->addStretch(1);
    loading->addWidget(m_spinner, 0, Qt::AlignCenter);
    loading->addStretch(1);
    m_pages->addWidget(m_loadingPage);

    // A failed load: the back control and the reason, nothing to retry with.
    m_errorPage = new QWidget(m_pages);
    m_errorPage->setObjectName(QStringLiteral("toppingEditError"));
    auto *errorLayout = new QVBoxLayout(m_errorPage);
    errorLayout->setContentsMargins(12, 12, 12, 12);
    m_errorBack = backControl(m_errorPage, "toppingEditErrorBack");
    errorLayout->addWidget(m_errorBack, 0, Qt::AlignLeft | Qt::AlignTop);
    errorLayout->addStretch(1);
    m_errorText = new QLabel(m_errorPage);
    m_errorText->setObjectName(QStringLiteral("toppingEditErrorText"));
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
    m_formPage->setObjectName(QStringLiteral("toppingEditForm"));
    auto *form = new QVBoxLayout(m_formPage);
    form->setContentsMargins(16, 12, 16, 0);
    form->setSpacing(8);
    m_back = backControl(nullptr, "toppingEditBack");
    m_save = new ToppingSaveControl(QStringLiteral("toppingEditSave"));
    m_header = new CatalogFormHeader(m_back, m_save, 18, m_formPage);
    m_header->setObjectName(QStringLiteral("toppingEditHeader"));
    m_header->titleLabel()->setObjectName(QStringLiteral("toppingEditTitle"));
    form->addLayout(centred(m_header));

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

    auto *scroll = new QScrollArea(m_formPage);
    scroll->setObjectName(QStringLiteral("toppingEditScroll"));
    // The controls inside take the focus; the area only scrolls the focused one into view.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *scrolled = new QWidget;
    scrolled->setObjectName(QStringLiteral("toppingEditScrolled"));
    auto *scrolledLayout = new QVBoxLayout(scrolled);
    scrolledLayout->setContentsMargins(0, 0, 0, 0);
    scrolledLayout->addLayout(centred(fields));
    scroll->setWidget(scrolled);
    scroll->setStyleSheet(QStringLiteral("QScrollArea#toppingEditScroll, QWidget#toppingEditScrolled, "
                                         "QWidget#toppingEditFields { background: transparent; }"));
    form->addWidget(scroll, 1);
    m_pages->addWidget(m_formPage);

    for (QToolButton *button : {m_back, m_errorBack})
        connect(button, &QToolButton::clicked, this, [this] { closePage(); });
    connect(m_save->button(), &QPushButton::clicked, this,
            [this] { startDetached(save(), QStringLiteral("Saving a topping")); });
    connect(m_name, &QLineEdit::returnPressed, this, [this] {
        if (m_save->button()->isEnabled()) m_save->button()->click();
    });
    connect(m_applied, &ToppingAppliedProductsRow::clicked, this,
            [this] { startDetached(openAppliedProductsPicker(), QStringLiteral("Choosing a topping's products")); });
    connect(m_delete, &QPushButton::clicked, this,
            [this] { startDetached(confirmDelete(), QStringLiteral("Deleting a topping")); });

    retranslate();
    applyTheme();
    render();
}

ToppingEditScreen::~ToppingEditScreen() = default;

bool ToppingEditScreen::stillShown(const LifetimeGuard &alive) const {
    // A page closed through the router is hidden at once and deleted soon after; a flow that
    // comes back to it in between leaves it alone, as it does a page already deleted.
    return alive && !isHidden();
}

void ToppingEditScreen::showEvent(QShowEvent *event) {
    Refreshable<QWidget>::showEvent(event);
    if (m_firstLoadStarted) return;
    // The first load starts once the first frame is up.
    QTimer::singleShot(0, this, [this] {
        if (m_firstLoadStarted || isHidden()) return;
        m_firstLoadStarted = true;
        startDetached(load(), QStringLiteral("Loading a topping"));
    });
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
    if (!stillShown(alive)) co_return;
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
        m_idsAfter = m_idsBefore;
        m_applied->setCount(m_idsAfter.size());
    }
    render();
    Q_EMIT loadEnded();
}

QCoro::Task<void> ToppingEditScreen::openAppliedProductsPicker() {
    if (m_saving) co_return;
    const LifetimeGuard alive(this);
    QCoro::Task<std::optional<QStringList>> picked = showToppingAppliedProductPicker(this, m_idsAfter);
    const std::optional<QStringList> chosen = co_await std::move(picked);
    if (!chosen || !stillShown(alive)) co_return;
    m_idsAfter.clear();
    for (const QString &id : *chosen)
        if (!m_idsAfter.contains(id)) m_idsAfter << id;
    m_applied->setCount(m_idsAfter.size());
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
                                                           m_idsBefore, products, m_idsAfter, m_toppingId);
        co_await std::move(sync);
        saved = true;
    } catch (...) {
        saved = false;
    }
    if (!stillShown(alive)) co_return;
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
    if (!stillShown(alive)) co_return;
    const std::optional<CatalogScope> scope = catalogScopeOf(this, false);
    if (!confirmed || !scope) {
        Q_EMIT deleteEnded();
        co_return;
    }
    const auto source = ProviderContainer::of(this).read(toppingRemoteDataSourceProvider);
    QCoro::Task<bool> remove = succeeds(source->deleteTopping(scope->accountKey, scope->locationId, m_toppingId));
    const bool deleted = co_await std::move(remove);
    if (!stillShown(alive)) co_return;
    showSnackBar(this, localizedText(this, deleted ? texts::toppings::kDeleted : texts::toppings::kDeleteFailed));
    Q_EMIT deleteEnded();
    if (deleted) closePage(true);
}

void ToppingEditScreen::closePage(const QVariant &result) {
    if (Router *router = Router::of(this)) router->pop(result);
}

void ToppingEditScreen::render() {
    QWidget *page = m_formPage;
    if (m_loading) page = m_loadingPage;
    else if (m_error) page = m_errorPage;
    if (page == m_errorPage)
        m_errorText->setText(*m_error == sessionMarker ? localizedText(this, texts::toppings::kNeedSession) : *m_error);
    m_pages->setCurrentWidget(page);
}

void ToppingEditScreen::retranslate() {
    const auto text = [this](const LocalizedText &pair) { return localizedText(this, pair); };
    for (QToolButton *button : {m_back, m_errorBack}) {
        button->setToolTip(text(texts::toppings::kBack));
        button->setAccessibleName(text(texts::toppings::kBack));
    }
    m_save->button()->setText(text(texts::toppings::kSave));
    m_header->setTitle(text(texts::toppings::kTitle));
    m_header->balance();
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
    m_spinner->setColor(colors.primary);
    for (QToolButton *button : {m_back, m_errorBack})
        button->setIcon(catalogIcon(CatalogIcon::arrowBack, colors.textPrimary, 22));
    m_errorText->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(colors.error)));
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
