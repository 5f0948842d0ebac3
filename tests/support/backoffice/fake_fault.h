#pragma once

#include "backoffice/fake_reply.h"

#include <QMetaType>

namespace qev {

// A fault the fake back office plays instead of (or around) a route's normal answer.
//
// QNetworkAccessManager sends a request again by itself when the connection closes before any
// byte of the reply arrived, except a request that makes a record (ApiRequest::createsRecord),
// which fails at once. On any other request a one-shot `drop()` or `dropAfterCommit()` is
// therefore retried transparently (and a retried dropAfterCommit runs its route twice); arm it
// persistently for the client to see the failure.
struct FakeFault {
    enum class Kind {
        Reply,            // answer with `reply` instead of the route
        Truncated,        // send `reply`'s headers with its full Content-Length, part of the body, close
        Stall,            // never answer until released or the server is destroyed
        Drop,             // close the connection without answering; the route does not run
        DropAfterCommit,  // run the route (its state changes), then close without answering
        StallAfterCommit, // run the route, then keep its answer until released (a time-out after commit)
        ReplyAfterCommit, // run the route (its state changes), then answer with `reply` instead
    };

    Kind kind = Kind::Reply;
    FakeReply reply;
    qsizetype sentBytes = -1; // Truncated: body bytes actually sent; -1 sends half

    static FakeFault replyWith(const FakeReply &reply);
    static FakeFault status(int status, const QByteArray &jsonBody = "{}");
    static FakeFault plainText(int status, const QByteArray &text);
    static FakeFault invalidJson(int status = 200); // JSON content type, body that does not parse
    // An HTML page in place of the back office's JSON: a captive portal's login page (armed on
    // "*" it answers every path), a proxy's or a gateway's error page.
    static FakeFault htmlPage(int status = 200);
    static FakeFault truncated(const FakeReply &full, qsizetype sentBytes = -1);
    static FakeFault truncatedJson(int status = 200); // a JSON envelope cut half way
    static FakeFault stall();
    static FakeFault drop();
    static FakeFault dropAfterCommit();
    static FakeFault stallAfterCommit();
    // The route runs, but the client reads `reply`: a write done whose answer was lost to a
    // portal's page or a broken body.
    static FakeFault replyAfterCommit(const FakeReply &reply);

    // The three ways the back office says the session is no longer valid.
    static FakeFault unauthorizedStatus();  // 401 {"success": false, "message": "Unauthorized"}
    static FakeFault unauthorizedCode();    // 200 {"success": false, "code": "UNAUTHORIZED", ...}
    static FakeFault invalidTokenMessage(); // 200 {"success": false, "message": "Invalid token"}
};

} // namespace qev

// Declared once here, for the test tables that take a fault as a column.
Q_DECLARE_METATYPE(qev::FakeFault)
