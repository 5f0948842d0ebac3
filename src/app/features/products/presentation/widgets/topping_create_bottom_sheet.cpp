/*
 * Runs the sheet that creates a topping, from building the form to handing the result to the
 * caller. showToppingCreateBottomSheet() opens the body and waits; Save starts submit(), which
 * checks the input and the session, creates the topping, has linkProducts() attach the chosen
 * products, and closes the sheet with true. Each wait can outlast the sheet, so submit() tests its
 * guard and stillShown() before it touches a widget again. m_saving spans the whole run and keeps
 * a second Save out.
 */
#include "features/products/presentation/widgets/topping_create_bottom_sheet.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/catalog_icons.h"
#include "common_widgets/dialogs.h"
#include "common_widgets/elided_label.h"
#include "common_widgets/fitting_scroll_area.h"
#include "common_widgets/modal_overlay.h"
#include "common_widgets/snack_bar.h"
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
#include "features/products/presentation/widgets/catalog_form_header.h"
#include "features/products/presentation/widgets/topping_form_parts.h"
#include "localization/texts/topping_texts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace qev {

namespace {

// The id of a topping just created under `name` when the back office did not say it: the listed
// topping of exactly that name, case aside; none without one.
QCoro::Task<std::optional<QString>> findCreatedTopping(std::shared_ptr<ToppingRemoteDataSource> source,
                                                       CatalogScope scope, QString name) {
    // The account id is dereferenced without a test, so the scope passed in must carry one.
    QCoro::Task<QList<ToppingListRow>> search = source->searchToppings(scope.accountKey, *scope.accountId,
                                                                       scope.locationId, 50, name);
    const QList<ToppingListRow> rows = co_await std::move(search);
    // Both names are trimmed and lowered before comparing: " Cheese " finds "CHEESE" but not
    // "Cheese sauce", which a search may list too. If several rows match, the first one listed is
    // taken.
    const QString wanted = name.trimmed().toLower();
    for (const ToppingListRow &row : rows)
        if (row.toppingName.trimmed().toLower() == wanted) co_return row.toppingId;
    co_return std::nullopt;
}

} // namespace

QCoro::Task<std::optional<bool>> showToppingCreateBottomSheet(QWidget *context) {
    auto *body = new ToppingCreateSheetBody(localizedText(context, texts::toppings::kDefaultOption));
    BottomSheetOptions options;
    options.maxWidth = 600;
    options.maxHeightFactor = 0.85;
    // Built outside the co_await: GCC 12 destroys an aggregate temporary of a co_await
    // expression twice.
    QCoro::Task<QVariant> shown = showBottomSheet(context, body, options);
    const QVariant result = co_await std::move(shown);
    // Only submit() closes the sheet with a value. The close control passes none, which ends here
    // as nullopt, so the caller gets true or nothing and never false.
    if (result.isValid() && result.toBool()) co_return true;
    co_return std::nullopt;
}

ToppingCreateSheetBody::ToppingCreateSheetBody(QString defaultOptionName, QWidget *parent)
    : Refreshable<QWidget>(parent) {
    setObjectName(QStringLiteral("toppingCreateSheet"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 0, 8, 16);
    outer->setSpacing(6);

    m_close = new QToolButton;
    m_close->setObjectName(QStringLiteral("toppingCreateClose"));
    m_close->setAutoRaise(true);
    m_close->setFixedSize(36, 36);
    m_close->setIconSize(QSize(20, 20));
    m_close->setCursor(Qt::PointingHandCursor);
    m_close->setFocusPolicy(Qt::StrongFocus);
    m_save = new ToppingSaveControl(QStringLiteral("toppingCreateSave"));
    m_header = new CatalogFormHeader(m_close, m_save, 17, this);
    m_header->titleLabel()->setObjectName(QStringLiteral("toppingCreateTitle"));
    outer->addWidget(m_header);
    outer->addWidget(toppingDivider(this));

    auto *fields = new QWidget;
    fields->setObjectName(QStringLiteral("toppingCreateFields"));
    auto *column = new QVBoxLayout(fields);
    column->setContentsMargins(8, 6, 8, 6);
    column->setSpacing(6);
    m_nameLabel = new QLabel(fields);
    m_nameLabel->setObjectName(QStringLiteral("toppingCreateNameLabel"));
    m_name = new QLineEdit(fields);
    m_name->setObjectName(QStringLiteral("toppingCreateName"));
    m_nameLabel->setBuddy(m_name);
    m_descriptionLabel = new QLabel(fields);
    m_descriptionLabel->setObjectName(QStringLiteral("toppingCreateDescriptionLabel"));
    m_description = new QPlainTextEdit(fields);
    m_description->setObjectName(QStringLiteral("toppingCreateDescription"));
    m_description->setTabChangesFocus(true);
    // Grows to three lines at most, then scrolls.
    const int line = m_description->fontMetrics().lineSpacing();
    // The height is fixed from the font: with a line spacing of 18 pixels it is 3 * 18 + 16 = 70,
    // and longer text scrolls inside the field.
    m_description->setFixedHeight(3 * line + 16);
    m_descriptionLabel->setBuddy(m_description);
    m_applied = new ToppingAppliedProductsRow(fields);
    m_optionsLabel = new QLabel(fields);
    m_optionsLabel->setObjectName(QStringLiteral("toppingCreateOptionsLabel"));
    m_options = new ToppingOptionLines(fields);
    m_options->addLine({std::nullopt, defaultOptionName, QStringLiteral("0")});
    column->addWidget(m_nameLabel);
    column->addWidget(m_name);
    column->addSpacing(6);
    column->addWidget(m_descriptionLabel);
    column->addWidget(m_description);
    column->addSpacing(6);
    column->addWidget(m_applied);
    column->addSpacing(10);
    column->addWidget(m_optionsLabel);
    column->addWidget(m_options);
    column->addStretch(1);

    // The fields scroll when the window is too low for them.
    auto *scroll = new FittingScrollArea(this);
    scroll->setObjectName(QStringLiteral("toppingCreateScroll"));
    nameAfter(scroll, m_header->titleLabel());
    // The controls inside take the focus; the area only scrolls the focused one into view.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(fields);
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea#toppingCreateScroll, QWidget#toppingCreateFields { background: transparent; }"));
    outer->addWidget(scroll, 1);

    // The sheet opens with the cursor in the name; Tab goes on through the form, then the header.
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(m_name);
    QWidget::setTabOrder(m_name, m_description);
    QWidget::setTabOrder(m_description, m_applied);

    connect(m_close, &QToolButton::clicked, this, [this] { closeModal(this); });
    // submit() runs on by itself after the click, so nothing here waits for its result; it reports
    // through the snack bar and submitEnded().
    connect(m_save->button(), &QPushButton::clicked, this,
            [this] { startDetached(submit(), QStringLiteral("Adding a topping")); });
    // Return goes through the button rather than calling submit() directly. While a save runs the
    // button is disabled, and click() on a disabled button does nothing.
    connect(m_name, &QLineEdit::returnPressed, m_save->button(), &QPushButton::click);

    // Both functions use the widget pointers without testing them, so they may run only once every
    // control above exists.
    retranslate();
    applyTheme();
}

ToppingCreateSheetBody::~ToppingCreateSheetBody() = default;

void ToppingCreateSheetBody::retranslate() {
    const auto text = [this](const LocalizedText &pair) { return localizedText(this, pair); };
    m_close->setToolTip(text(texts::toppings::kClose));
    m_close->setAccessibleName(text(texts::toppings::kClose));
    m_save->button()->setText(text(texts::toppings::kSave));
    m_header->setTitle(text(texts::toppings::kAddTopping));
    m_header->balance();
    m_nameLabel->setText(text(texts::toppings::kToppingName));
    m_name->setAccessibleName(text(texts::toppings::kToppingName));
    m_descriptionLabel->setText(text(texts::toppings::kDescription));
    m_description->setAccessibleName(text(texts::toppings::kDescription));
    m_optionsLabel->setText(text(texts::toppings::kOptions));
}

void ToppingCreateSheetBody::applyTheme() {
    const AppColors colors = AppThemeData(this).colors();
    m_close->setIcon(catalogIcon(CatalogIcon::close, colors.textPrimary, 20));
    m_save->setColor(colors.primary);
    for (QLabel *label : {m_nameLabel, m_descriptionLabel})
        label->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(colors.textSecondary)));
    m_optionsLabel->setStyleSheet(
        QStringLiteral("color: %1; font-size: 12px; font-weight: 600;").arg(cssColor(colors.textSecondary)));
    // The search goes by object name through all descendants, so it also reaches the dividers
    // inside the option lines, not just the one under the header.
    styleToppingDividers(this);
}

bool ToppingCreateSheetBody::stillShown() {
    // A closed sheet is hidden with its overlay at once and deleted soon after; a save that comes
    // back to it in between leaves it alone, as it does a sheet already deleted.
    const ModalOverlay *overlay = ModalOverlay::containing(this);
    // Without an overlay around it the body counts as not shown. The call uses this object, so
    // after a wait the caller has to test its guard first.
    return overlay && !overlay->isHidden();
}

// The products row is locked because its ids are read only after the topping has been created. The
// name, description and options may still be edited, as submit() has copied them by then.
void ToppingCreateSheetBody::setSaving(bool saving) {
    m_saving = saving;
    m_save->setSaving(saving);
    m_applied->setEnabled(!saving);
}

// Members are read before the first wait; from there on only locals are used, so the work can
// finish even if the sheet is deleted meanwhile. The caller must then test its own guard before
// using the result.
QCoro::Task<bool> ToppingCreateSheetBody::linkProducts(std::optional<QString> createdId, QString name) {
    const std::optional<CatalogScope> scope = catalogScopeOf(this);
    if (!scope) co_return false;
    ProviderContainer &container = ProviderContainer::of(this);
    const auto toppings = container.read(toppingRemoteDataSourceProvider);
    const auto products = container.read(productRemoteDataSourceProvider);
    const QStringList selected = m_applied->ids();
    try {
        // An id of blanks counts as no id: "  " is trimmed to "" and leads to the lookup by name,
        // just as nullopt does.
        std::optional<QString> id = createdId ? std::optional(createdId->trimmed()) : std::nullopt;
        if (!id || id->isEmpty()) {
            QCoro::Task<std::optional<QString>> found = findCreatedTopping(toppings, *scope, name);
            id = co_await std::move(found);
        }
        if (!id || id->isEmpty()) co_return false;
        QCoro::Task<void> sync = syncToppingLinkedProducts(scope->accountKey, *scope->accountId, scope->locationId, {},
                                                           products, selected, *id);
        co_await std::move(sync);
    } catch (...) {
        // A failed lookup and a failed sync end alike as false, because the caller shows one
        // message for both and the topping itself already exists.
        co_return false;
    }
    co_return true;
}

QCoro::Task<void> ToppingCreateSheetBody::submit() {
    // A second call during a save leaves silently, without submitEnded(), so a listener gets no
    // extra signal for it.
    if (m_saving) co_return;
    const LifetimeGuard alive(this);
    // Ends a refused or failed run: the message first, then the signal. It returns void, which
    // lets the callers write co_return said(...) and leave in one statement.
    const auto said = [this](const LocalizedText &message) {
        showSnackBar(this, localizedText(this, message));
        Q_EMIT submitEnded();
    };
    // The result holds either the checked input or the message that refuses it. The refusals here
    // and for the session come before setSaving(true), so they have no state to undo.
    const std::variant<toppingvalues::ToppingInput, LocalizedText> checked = toppingvalues::checkInput(
        m_name->text(), m_options->lines());
    if (const auto *refusal = std::get_if<LocalizedText>(&checked)) co_return said(*refusal);
    const toppingvalues::ToppingInput input = std::get<toppingvalues::ToppingInput>(checked);
    const std::optional<CatalogScope> scope = catalogScopeOf(this);
    if (!scope) co_return said(texts::toppings::kNeedSession);

    const QString description = m_description->toPlainText().trimmed();
    const auto source = ProviderContainer::of(this).read(toppingRemoteDataSourceProvider);
    // There is no wait between the test of m_saving and this line, so two quick clicks cannot both
    // get through.
    setSaving(true);
    std::optional<QString> createdId;
    // Kept apart from createdId, since a successful call may return no id. Testing the id instead
    // would report such a topping as failed.
    bool created = true;
    try {
        QCoro::Task<std::optional<QString>> create = source->createTopping(
            scope->accountKey, *scope->accountId, scope->locationId, input.name,
            description.isEmpty() ? std::nullopt : std::optional(description), input.options);
        createdId = co_await std::move(create);
    } catch (...) {
        created = false;
    }
    // The order matters: stillShown() may be called only when the guard says this object exists. A
    // sheet closed during the wait ends the run here with no message or signal.
    if (!alive || !stillShown()) co_return;
    if (!created) {
        // Unlocks the form for another try. The successful path never does this, because it ends
        // by closing the sheet.
        setSaving(false);
        co_return said(texts::toppings::kAddFailed);
    }
    if (!m_applied->ids().isEmpty()) {
        QCoro::Task<bool> link = linkProducts(createdId, input.name);
        const bool linked = co_await std::move(link);
        if (!alive || !stillShown()) co_return;
        if (!linked) showSnackBar(this, localizedText(this, texts::toppings::kSaveFailed));
    }
    showSnackBar(this, localizedText(this, texts::toppings::kAdded));
    // Emitted before the sheet is asked to close, while this object is still there to emit it.
    Q_EMIT submitEnded();
    // The true travels through the sheet's result to showToppingCreateBottomSheet(), which passes
    // it to its caller. Nothing after this line may use the sheet.
    closeModal(this, true);
}

} // namespace qev
