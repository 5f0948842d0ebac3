/*
 * Shows a store's discounts as a searchable list of cards, on top of a base list screen that takes
 * its texts and options once as a settings value. A load looks up the session's scope, fetches the
 * rows for the search text and replaces m_rows only when they differ, after which the cards are
 * built again from them. One function turns a row into card content, both when a card is built and
 * when the language changes. Editing and adding run as detached coroutines that can load the list
 * again.
 */
#include "features/products/presentation/screens/discount_list_screen.h"

#include "core/providers/provider_container.h"
#include "core/utils/async.h"
#include "features/products/data/datasources/discount_remote_data_source.h"
#include "features/products/presentation/providers/catalog_source_providers.h"
#include "features/products/presentation/shared/catalog_routes.h"
#include "features/products/presentation/utils/catalog_session_scope.h"
#include "features/products/presentation/utils/discount_values.h"
#include "features/products/presentation/widgets/catalog_row_card.h"
#include "features/products/presentation/widgets/discount_create_bottom_sheet.h"
#include "localization/texts/discount_texts.h"

namespace qev {

namespace {
CatalogListScreen::Settings discountListSettings(bool showBackButton) {
    CatalogListScreen::Settings settings;
    settings.showBackButton = showBackButton;
    settings.objectPrefix = QStringLiteral("discountList");
    settings.cardName = QStringLiteral("discountRow");
    settings.title = texts::discounts::kTitle;
    settings.searchHint = texts::discounts::kSearchHint;
    settings.addLabel = texts::discounts::kAddDiscount;
    settings.listName = texts::discounts::kDiscountList;
    settings.retryOnFailure = true;
    settings.emptyText = texts::discounts::kNoDiscounts;
    settings.emptyIcon = CatalogIcon::priceTag;
    settings.cursorMovesSearch = true;
    return settings;
}
} // namespace

DiscountListScreen::DiscountListScreen(bool showBackButton, QWidget *parent)
    : CatalogCardListScreen(discountListSettings(showBackButton), parent) {
    setObjectName(QStringLiteral("discountListScreen"));
}

DiscountListScreen::~DiscountListScreen() = default;

QCoro::Task<void> DiscountListScreen::load(QString searchText) {
    const std::optional<CatalogScope> scope = catalogScopeOf(this);
    if (!scope) {
        // Rows from an earlier session or store must not stay behind when there is no scope to ask
        // for.
        m_rows.clear();
        return skipLoad();
    }
    const auto source = ProviderContainer::of(this).read(discountRemoteDataSourceProvider);
    QCoro::Task<DiscountSearchResult> fetch = source->searchDiscounts(scope->accountKey, *scope->accountId,
                                                                      scope->locationId, searchText);
    return runLoad<DiscountSearchResult>(std::move(fetch), [this](DiscountSearchResult result) {
        // The same rows again keep their cards (and the focus and scroll with them).
        if (result.rows == m_rows) return;
        // The new rows have to be in place before the cards are invalidated, because rowCount()
        // and buildCard() read m_rows.
        m_rows = std::move(result.rows);
        invalidateCards();
    });
}

CatalogRowCard::Content DiscountListScreen::contentOf(const DiscountListRow &row) const {
    // "AMOUNT" is money; every other type counts as a percentage.
    const bool amount = row.discountType == discountvalues::amountType;
    const CatalogRowCard::Chip type{amount ? CatalogIcon::money : CatalogIcon::percent,
                                    amount ? localizedText(this, texts::discounts::kAmountUnit) : QStringLiteral("%")};
    return {
        CatalogIcon::priceTag, row.discountName, {type}, discountvalues::trailingValue(row.value, row.discountType)};
}

CatalogRowCard *DiscountListScreen::buildCard(qsizetype index) {
    const DiscountListRow &row = m_rows[index];
    auto *card = new CatalogRowCard(contentOf(row));
    // The id is copied into the handler: `row` refers into m_rows, which a later load replaces
    // while this card may still be clickable.
    connect(card, &CatalogRowCard::clicked, this, [this, id = row.discountId] {
        startDetached(openAndReload(catalogroutes::discountEdit(id)), QStringLiteral("Editing a discount"));
    });
    return card;
}

void DiscountListScreen::addPressed() {
    startDetached(reloadIfAdded(showDiscountCreateBottomSheet(this)), QStringLiteral("Adding a discount"));
}

void DiscountListScreen::retranslate() {
    CatalogListScreen::retranslate();
    // The rows' type chips are in the current language. Cards still to be rebuilt for new rows
    // get it then.
    const QList<CatalogRowCard *> cards = rowCards();
    // Cards and rows are paired by index alone. With 5 old cards and 3 new rows, for example, the
    // loop below would read past the end of m_rows.
    if (cards.size() != m_rows.size()) return;
    for (qsizetype i = 0; i < cards.size(); ++i) cards[i]->setContent(contentOf(m_rows[i]));
}

} // namespace qev
