#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

#include <functional>

namespace qev {

// One record the sync pulls, as the back office keeps it: the row (snake_case keys, ids as text)
// and its update time, which goes out as "upd_dttm" in the local time of this computer, without a
// zone, the way the back office writes it.
struct FakeSyncRecord {
    QJsonObject row;
    qint64 updatedAt = 0; // UNIX seconds

    // The row as a page writes it, kept with what it was written from: a page of a chain's pull
    // is put together from these rather than written out again for every pull.
    struct Written {
        QJsonObject row;
        qint64 updatedAt = 0;
        QByteArray zone;
        QByteArray json;
    };
    mutable Written written;
};

// An invoice the back office created, with what identified its sale.
struct FakeSyncInvoice {
    QJsonObject row;
    QString idempotencyKey;
    QString refTransactionCode;
};

// One back-office account's synchronised data.
struct FakeSyncAccount {
    // "product", "customer", "promotion" -> records by id.
    QHash<QString, QMap<QString, FakeSyncRecord>> records;
    QList<FakeSyncInvoice> invoices;
    // Invoice creates that reached the back office, by "Idempotency-Key" (replies played by a
    // fault in front of it not counted).
    QHash<QString, int> createRequests;
    qint64 nextInvoiceId = 1;
    qint64 nextRecordId = 1;
    // Bumped by every change of a record (FakeSyncData::put, the record writes); code that
    // changes `records` directly bumps it too.
    quint64 generation = 0;

    // The entity's records, oldest change first (ties in id order), as pages give them. Kept
    // between pages while nothing changes: sorting every record for every page makes a chain's
    // pull quadratic.
    const QList<const FakeSyncRecord *> &byUpdateTime(const QString &entity);

private:
    struct TimeOrder {
        quint64 generation = 0;
        qsizetype size = -1;
        QList<const FakeSyncRecord *> rows;
    };
    QHash<QString, TimeOrder> m_timeOrder;
};

// What the fake back office serves to the sync engine (`fake.state().feature<FakeSyncData>()`).
struct FakeSyncData {
    QHash<int, FakeSyncAccount> accounts; // by back-office account id
    // Pages put the rows under "data"."data" with "count" beside them instead of a plain list.
    bool nestedPages = false;
    // Times stamped on records written through the endpoints.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

    FakeSyncAccount &account(int accountId) { return accounts[accountId]; }
    // Adds or replaces a record under its entity's id member.
    void put(int accountId, const QString &entity, const QJsonObject &row, qint64 updatedAt);
    // Invoices created for the account (requests answered from an earlier invoice not counted).
    int invoiceCount(int accountId) const;
    // The account's invoices of one sale, by its reference code.
    QList<FakeSyncInvoice> invoicesWithReference(int accountId, const QString &refTransactionCode) const;

    // The member holding a record's id: "product_id", "customer_id", "promotion_program_id".
    static QString idMember(const QString &entity);
};

namespace fakekeys {
// A camelCase key in snake_case, as the back office writes its rows: "taxAmount" -> "tax_amount".
QString snakeCase(const QString &key);
} // namespace fakekeys

namespace syncseed {
// Rows as the back office sends them, numbered from `first`.
QJsonObject product(int n);
QJsonObject customer(int n);
QJsonObject promotion(int n);
// `count` rows of the entity for the account, updated one second apart from `firstUpdatedAt`.
void addRecords(FakeSyncData &data, int accountId, const QString &entity, int count, qint64 firstUpdatedAt,
                int first = 1);
} // namespace syncseed

} // namespace qev
