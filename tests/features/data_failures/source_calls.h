#pragma once

#include "../pos_catalog/catalog_fixture.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

namespace qev::testsupport {

// One call of a remote data source and the route it asks. `name` is "<Class>::<method>", with a
// variant after a space where one method is called more than one way ("… (by table)").
struct SourceCall {
    const char *name;
    QByteArray method;
    QString path;
    std::function<void(CatalogFixture &)> call;
};

// The reads of each area's sources: every one fails on every faulty reply, described.
QList<SourceCall> salesAndReportReads();
QList<SourceCall> orderReads();
QList<SourceCall> catalogReads();
QList<SourceCall> storeAndAccountReads();

// The writes of each area's sources: a reply that is not JSON never reads as done.
QList<SourceCall> salesAndReportWrites();
QList<SourceCall> orderWrites();
QList<SourceCall> catalogWrites();
QList<SourceCall> storeAndAccountWrites();

// Methods of a remote data source that ask the back office nothing (a helper that reads a reply
// it is given, a client lookup), by "<Class>::<method>", each with why.
struct NoCall {
    const char *name;
    const char *why;
};
QList<NoCall> noBackOfficeCall();

} // namespace qev::testsupport
