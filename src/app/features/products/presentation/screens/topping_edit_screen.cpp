/*
 * Loads one topping with its linked products into a form and writes the edited form back. The free
 * coroutines readTopping and writeTopping do the back office work on their own copies of the
 * arguments, while load() and save() move data between them and the widgets. A finished load sets
 * m_idsBefore and m_description, and both go out again with the next save beside what the user
 * changed. CatalogEditScreen supplies beginLoad, runLoad, runSave and refuseSave, through which
 * outcomes are handled. The constructor must build every widget before it calls retranslate() and
 * applyTheme(), which use them unchecked.
 */
#include "features/products/presentation/screens/topping_edit_screen.h"

#include "common_widgets/elided_label.h"
#include "core/exceptions/app_exception.h"
#include "core/providers/provider_container.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "features/pos/presentation/providers/pos_data_providers.h"
#include "features/products/data/datasources/topping_remote_data_source.h"
#include "features/products/presentation/providers/catalog_source_providers.h"
#include "features/products/presentation/utils/topping_link_sync.h"
#include "features/products/presentation/utils/topping_values.h"
#include "features/products/presentation/utils/write_outcome.h"
#include "features/products/presentation/widgets/topping_form_parts.h"
#include "localization/texts/topping_texts.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qev {

namespace {

CatalogEditScreen::Texts toppingEditTexts() {
    namespace t = texts::toppings;
    // The list is matched by position, so an entry moved here would show its text in another one's
    // place.
    return {t::kTitle,         t::kBack,   t::kNeedSession, t::kSaved,   t::kSaveFailed,  t::kDeleteTitle,
            t::kDeleteMessage, t::kCancel, t::kDelete,      t::kDeleted, t::kDeleteFailed};
}

// What a load reads: the topping, and the products that offer it.
struct LoadedTopping {
    ToppingDetail detail;
    QList<ToppingLinkedProductRow> linked;
};

// Reads in sequence: when the topping itself cannot be read, the exception leaves before the links
// are asked for. The caller gets both parts or neither, so the form is never filled from half a
// load.
QCoro::Task<LoadedTopping> readTopping(std::shared_ptr<ToppingRemoteDataSource> source, CatalogScope scope,
                                       QString toppingId) {
    LoadedTopping loaded;
    QCoro::Task<ToppingDetail> fetch = source->getTopping(scope.accountKey, scope.locationId, toppingId);
    loaded.detail = co_await std::move(fetch);
    // A topping no product offers may answer 404 here: no links. Any other failure fails the load;
    // the page would otherwise show the topping on no product, and a save write that back.
    try {
        QCoro::Task<QList<ToppingLinkedProductRow>> links = source->getLinkedProducts(scope.accountKey,
                                                                                      scope.locationId, toppingId);
        loaded.linked = co_await std::move(links);
    } catch (const NotFoundException &) {
        loaded.linked.clear();
    }
    co_return loaded;
}

// The update, then the link change, which runs to its end even when the page closes meanwhile.
QCoro::Task<bool> writeTopping(std::shared_ptr<ToppingRemoteDataSource> toppings,
                               std::shared_ptr<ProductRemoteDataSource> products, CatalogScope scope, QString toppingId,
                               toppingvalues::ToppingInput input, QString description, QStringList idsBefore,
                               QStringList idsAfter) {
    // The order matters: a failed update throws past the link change, so no product is touched for
    // a topping that was not updated. Every exception ends as false, which therefore also covers
    // an update that went through followed by a link change that failed. The scope's accountId is
    // dereferenced unchecked in both calls, so the caller must pass a scope that has one.
    try {
        QCoro::Task<void> update = toppings->updateTopping(scope.accountKey, *scope.accountId, scope.locationId,
                                                           toppingId, input.name, description, input.options);
        co_await std::move(update);
        QCoro::Task<void> sync = syncToppingLinkedProducts(scope.accountKey, *scope.accountId, scope.locationId,
                                                           idsBefore, products, idsAfter, toppingId);
        co_await std::move(sync);
    } catch (...) {
        co_return false;
    }
    co_return true;
}

} // namespace

ToppingEditScreen::ToppingEditScreen(QString toppingId, QWidget *parent)
    : CatalogEditScreen(QStringLiteral("toppingEdit"), QStringLiteral("toppingEditBack"),
                        QStringLiteral("toppingEditErrorBack"), CatalogIcon::arrowBack, toppingEditTexts(),
                        QStringLiteral("a topping"), parent),
      m_toppingId(std::move(toppingId)) {
    setObjectName(QStringLiteral("toppingEditScreen"));
    m_save = new ToppingSaveControl(QStringLiteral("toppingEditSave"));

    // Built without a parent and handed to setUpPages() below, once its content is complete.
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

    setUpPages(m_save, m_save->button(), m_delete, fields);
    // A topping that did not load (or whose options did not read) never opens for saving: a Save
    // would write back what was not read. The page offers to try again instead.
    offerRetry(texts::toppings::kTitle);
    saveOnReturn(m_name, m_save->button());

    // Needs all the widgets above. Called from a constructor, these virtual calls run this class's
    // versions, not those of a class derived from it.
    retranslate();
    applyTheme();
}

ToppingEditScreen::~ToppingEditScreen() = default;

QStringList ToppingEditScreen::idsAfter() const { return m_applied->ids(); }

QCoro::Task<void> ToppingEditScreen::load() {
    // Without a scope there is nothing to read, and the form fields keep their values.
    const std::optional<CatalogScope> scope = beginLoad();
    if (!scope) co_return;
    const auto source = ProviderContainer::of(this).read(toppingRemoteDataSourceProvider);
    // The form is written only inside this callback, from a complete LoadedTopping. A read that
    // throws produces none, so the name, options and links of the previous load are left alone.
    co_await runLoad<LoadedTopping>(readTopping(source, *scope, m_toppingId), [this](LoadedTopping loaded) {
        const ToppingDetail &detail = loaded.detail;
        QList<toppingvalues::OptionLine> lines;
        for (const ToppingOptionRow &option : detail.options)
            lines.append(
                {option.toppingOptionId, option.toppingOptionName, toppingvalues::formatPriceForField(option.price)});
        // Keeps the form from opening with no option line. A topping with zero options gets one
        // line with the default name in the page's language and the price text "0"; it has no
        // option id, since no loaded option stands behind it.
        if (lines.isEmpty())
            lines.append({std::nullopt, localizedText(this, texts::toppings::kDefaultOption), QStringLiteral("0")});
        m_options->setLines(lines);
        m_name->setText(detail.toppingName);
        // A name longer than the field shows its start.
        m_name->setCursorPosition(0);
        // A missing description becomes an empty string, and that is what a later save sends.
        m_description = detail.description.value_or(QString());
        QStringList ids;
        for (const ToppingLinkedProductRow &row : loaded.linked) ids << row.productId;
        // The baseline and the chooser start from the same normalized list, so the two differ at
        // first by nothing the user did. Only this callback assigns m_idsBefore: after a failed
        // save the next attempt still passes the links as loaded.
        m_idsBefore = toppinglinks::normalizeIds(ids);
        m_applied->setIds(m_idsBefore);
    });
}

void ToppingEditScreen::showSaving(bool saving) {
    m_save->setSaving(saving);
    // The choice of products is locked while a save runs, as the write already holds its own copy
    // of the ids and would not notice a change.
    m_applied->setEnabled(!saving);
}

QCoro::Task<void> ToppingEditScreen::save() {
    // The input is checked before the session, so a user with both problems is told about the
    // input first. The variant holds either the cleared input or the text that says why it was
    // refused; the std::get further down relies on the early return here.
    const std::variant<toppingvalues::ToppingInput, LocalizedText> checked = toppingvalues::checkInput(
        m_name->text(), m_options->lines());
    if (const auto *refusal = std::get_if<LocalizedText>(&checked)) co_return refuseSave(*refusal);
    // Asked for again at each save instead of being kept from the load, so a session or store lost
    // since then refuses the save.
    const std::optional<CatalogScope> scope = catalogScopeOf(this);
    if (!scope) co_return refuseSave(texts::toppings::kNeedSession);
    ProviderContainer &container = ProviderContainer::of(this);
    // The arguments are taken by value, so the write works on a snapshot of the form and needs
    // nothing from the page once started. Edits made while it runs are not part of it.
    co_await runSave(writeTopping(container.read(toppingRemoteDataSourceProvider),
                                  container.read(productRemoteDataSourceProvider), *scope, m_toppingId,
                                  std::get<toppingvalues::ToppingInput>(checked), m_description.trimmed(), m_idsBefore,
                                  m_applied->ids()));
}

std::function<QCoro::Task<bool>(CatalogScope)> ToppingEditScreen::removal() const {
    // Captures the data source and the id, not `this`, so the returned function can run without
    // touching the page. The scope comes in only when it is called.
    return [source = ProviderContainer::of(this).read(toppingRemoteDataSourceProvider), id = m_toppingId](
               CatalogScope scope) { return succeeds(source->deleteTopping(scope.accountKey, scope.locationId, id)); };
}

void ToppingEditScreen::retranslate() {
    const auto text = [this](const LocalizedText &pair) { return localizedText(this, pair); };
    m_save->button()->setText(text(texts::toppings::kSave));
    m_name->setPlaceholderText(text(texts::toppings::kToppingName));
    m_name->setAccessibleName(text(texts::toppings::kToppingName));
    m_optionsLabel->setText(text(texts::toppings::kOptions));
    m_delete->setText(text(texts::toppings::kDelete));
    CatalogEditScreen::retranslate();
}

void ToppingEditScreen::applyTheme() {
    CatalogEditScreen::applyTheme();
    const AppColors colors = AppThemeData(this).colors();
    m_save->setColor(colors.primary);
    // The unfocused rule already reserves a 1px bottom border in transparent; focus only recolours
    // it, so the text does not shift. The selectors depend on the object name set in the
    // constructor.
    m_name->setStyleSheet(
        QStringLiteral("QLineEdit#toppingEditName { border: none; border-bottom: 1px solid transparent; background: "
                       "transparent; padding: 6px 2px; font-size: 16px; color: %1; }"
                       "QLineEdit#toppingEditName:focus { border-bottom-color: %2; }")
            .arg(cssColor(colors.textPrimary), cssColor(colors.primary)));
    m_optionsLabel->setStyleSheet(
        QStringLiteral("color: %1; font-size: 12px; font-weight: 600;").arg(cssColor(colors.textSecondary)));
    m_delete->setStyleSheet(
        QStringLiteral("QPushButton#toppingEditDelete { color: %1; font-weight: 600; }").arg(cssColor(colors.error)));
    // Reaches the divider made in the constructor, which has no member of its own.
    styleToppingDividers(this);
}

} // namespace qev
