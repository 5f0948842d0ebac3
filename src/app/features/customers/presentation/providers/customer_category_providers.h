#pragma once

#include "core/providers/notifier.h"
#include "core/providers/provider_container.h"
#include "features/customers/domain/models/customer_category_tree.h"

#include <QString>

namespace qev {

class CustomerCategoryRemoteDataSource;

// The text the group list searches with; "" for all groups. The group page sets it back to ""
// when it opens, so its empty field and the list shown agree.
class CustomerCategorySearchQuery : public Notifier<QString> {
    Q_OBJECT
public:
    CustomerCategorySearchQuery() = default;
    // Only a different text reloads the list.
    void set(const QString &text) {
        if (text != state()) setState(text);
    }
};

extern const Provider<CustomerCategoryRemoteDataSource> customerCategoryRemoteDataSourceProvider;
extern const NotifierProvider<CustomerCategorySearchQuery> customerCategorySearchQueryProvider;

// The groups matching the search text, as a tree; while a search is in force a matched group
// whose parent did not match is a root. The empty result without a session, an account key or a
// store; a failed search is the entry's failure. Dropped when nothing follows it.
extern const FutureProvider<CustomerCategoryListResult> customerCategoryListProvider;
// Every group of the store, whatever the group page searched: what the pickers offer and where a
// group's depth and path come from. Dropped when nothing follows it.
extern const FutureProvider<CustomerCategoryListResult> customerCategoryAllProvider;

// After a group was saved: both lists load again.
void invalidateCustomerCategories(ProviderContainer &container);

} // namespace qev
