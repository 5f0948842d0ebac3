#pragma once

#include "core/network/api_response.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace qev {

// The one reader of the back office's answers. Every data source reads a reply through it and
// gets either what the read expects or a described failure (remote_failure.h): a reply is never
// half read, and a refusal's rows are never data.
//
// A read's reply is accepted when it is a JSON object whose `success` is not the boolean false
// and whose `data` has the shape the read expects. Otherwise:
// - a body that is not a JSON object (a web page, broken JSON, a list, a bare text) is an
//   unreadable reply;
// - `success` false is a refusal, with the back office's words (or the kind of a code the app
//   knows), whatever rows it carries;
// - `data` of another shape than the read expects is an unreadable reply.
// `detail` is the developer's text of the failure (the log's), never shown.
namespace reply {

// What a read expects under the body's `data`.
enum class Data {
    anything, // no expectation: the body alone is read (a count beside `data`, a flag)
    object,   // an object
    list,     // a list
    rows,     // a list, or an object holding its list under `data` (a page of a search)
    objectOrNull, // an object, or nothing (a lookup that may find no record)
};

// The accepted body of a read's reply.
QJsonObject accepted(const ApiResponse &response, Data expect, const QString &detail);
QJsonObject accepted(const QJsonValue &body, Data expect, const QString &detail);

// The reply's `data` object.
QJsonObject dataObject(const QJsonValue &body, const QString &detail);
// The reply's rows: `data` as a list, or the list under `data.data`.
QJsonArray rows(const QJsonValue &body, const QString &detail);
// The rows of an accepted body (as `rows`, for a body already accepted with Data::rows).
QJsonArray rowsOf(const QJsonObject &acceptedBody);

// A write's reply (create, update, delete, link, password change). What a write may be answered
// with is accepted: an empty body, or any JSON that is not an object saying `success` false.
// A body that is not JSON (a portal's page, a cut-off or broken reply) says nothing of whether
// the write was done: it is an unreadable reply, so the write is never taken for done. A refusal
// fails as a read's does. Gives the body's JSON (null for an empty body).
QJsonValue acceptedWrite(const ApiResponse &response, const QString &detail);

} // namespace reply

} // namespace qev
