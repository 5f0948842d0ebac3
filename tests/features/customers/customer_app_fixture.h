#pragma once

// The whole app over the demo café's back office, with its owner signed in and working in the
// first store, for the customers section.

#include "../products/catalog_app_fixture.h"
#include "backoffice/customer_category_fake_data.h"
#include "common_widgets/catalog_state_view.h"
#include "common_widgets/snack_bar.h"
#include "core/utils/async.h"
#include "features/customers/presentation/screens/customer_category_form_screen.h"
#include "features/customers/presentation/screens/customer_create_screen.h"
#include "features/customers/presentation/screens/customer_groups_screen.h"
#include "features/customers/presentation/shared/customer_routes.h"
#include "features/customers/presentation/widgets/customer_list_row.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>

namespace qev {

namespace testsupport {

struct CustomerApp : CatalogApp {
    QList<QJsonObject> &groups(int locationId = democafe::firstStoreId) {
        return s.f.fake.state().feature<FakeCustomerCategoryData>().groups(locationId);
    }
    // A group of the first store as the back office keeps it.
    void addGroup(const QJsonValue &id, const QString &name, const QJsonValue &parent, int depth = 0,
                  const QString &path = QString(), const QString &isDefault = QStringLiteral("0")) {
        groups().append(QJsonObject{{"customer_category_id", id},
                                    {"category_name", name},
                                    {"parent_id", parent},
                                    {"level_depth", depth},
                                    {"tree_path", path},
                                    {"is_default", isDefault}});
    }

    template<typename T = QWidget>
    T *named(const QString &name) const {
        return shown<T>(name);
    }
    CustomerGroupsScreen *groupList() const { return shown<CustomerGroupsScreen>(); }
    CustomerCategoryFormScreen *groupForm() const { return shown<CustomerCategoryFormScreen>(); }
    CustomerCreateScreen *createForm() const { return shown<CustomerCreateScreen>(); }

    // The shown group rows as "indent:name".
    QStringList groupRows() const {
        QStringList rows;
        if (CustomerGroupsScreen *list = groupList())
            for (QWidget *row : list->rowWidgets()) {
                auto *r = static_cast<CustomerListRow *>(row);
                rows << QStringLiteral("%1:%2").arg(r->content().indent).arg(r->content().title);
            }
        return rows;
    }
    [[nodiscard]] bool waitForGroupList() const {
        return QTest::qWaitFor([&] { return groupList() && !groupList()->isLoading(); }, 10000);
    }
    [[nodiscard]] bool waitForGroupForm() const {
        return QTest::qWaitFor([&] { return groupForm() && !groupForm()->isLoading(); }, 10000);
    }

    // Puts `page` on top without waiting for it to close.
    void pushPage(QWidget *page) {
        startDetached([](QCoro::Task<QVariant> closed) -> QCoro::Task<void> { co_await std::move(closed); }(
                                                           router().pushPage(page)),
                      QStringLiteral("test page"));
    }

    QList<FakeRequest> groupSearches() const { return s.f.fake.requestsTo("POST", "/api/customer-category/search"); }
    QList<FakeRequest> groupWrites() const {
        QList<FakeRequest> writes = s.f.fake.requestsTo("POST", "/api/customer-category");
        writes << s.f.fake.requestsTo("PUT", "/api/customer-category/*");
        return writes;
    }
    QList<FakeRequest> customerCreates() const { return s.f.fake.requestsTo("POST", "/api/customer"); }

    // Clicks `button` on `page` and waits for that save to end.
    template<typename Page>
    [[nodiscard]] bool save(Page *page, const QString &button) {
        QSignalSpy ended(page, &Page::saveEnded);
        QTest::mouseClick(named<QPushButton>(button), Qt::LeftButton);
        // A refusal ends inside the click; waiting on would outlast its message.
        return !ended.isEmpty() || ended.wait(10000);
    }

    // The message on screen (after waiting for one), taken off so the next shows at once.
    QString takeSnackBar() const {
        if (!QTest::qWaitFor([&] { return !s.snackBarText().isEmpty(); }, 10000)) return QStringLiteral("<none>");
        const QString text = s.snackBarText();
        s.app->findChild<SnackBarHost *>()->clear();
        return text;
    }
};

} // namespace testsupport

} // namespace qev

