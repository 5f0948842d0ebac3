#pragma once

#include "../pos_catalog/catalog_fixture.h"
#include "backoffice/invoice_fake_data.h"
#include "features/sales_history/data/datasources/invoice_remote_data_source.h"
#include "features/sales_history/data/repositories/invoice_repository_impl.h"

#include <QDateTime>

namespace qev::testsupport {

// The demo café's back office with a few invoices of the first store in place of the demo's
// thirty days, the owner signed in, and the sales history's source and repository over it.
struct InvoiceFixture : CatalogFixture {
    std::shared_ptr<InvoiceRemoteDataSource> source = std::make_shared<InvoiceRemoteDataSource>(registry);
    std::shared_ptr<saleshistory::InvoiceRepository> repository = std::make_shared<saleshistory::InvoiceRepositoryImpl>(
        source);

    InvoiceFixture() { invoices().rowsByAccount.clear(); }

    FakeInvoiceData &invoices() { return fake.state().feature<FakeInvoiceData>(); }

    // A paid invoice "HD<id>" of the first store.
    QJsonObject addInvoice(const QString &id, const QDateTime &at, const QString &product = QStringLiteral("Bạc xỉu"),
                           double quantity = 1, qint64 price = 29000) {
        QJsonObject row = invoicefake::paidRow(int(storeId), id, at, product, quantity, price);
        invoices().add(int(accountId), row);
        return row;
    }
    void setInvoiceCode(const QString &id, const QString &code) {
        for (QJsonObject &row : invoices().rowsByAccount[int(accountId)])
            if (row.value(QStringLiteral("invoice_id")).toString() == id)
                row.insert(QStringLiteral("invoice_code"), code);
    }
};

} // namespace qev::testsupport
