/*
 * Builds the faults that `FakeBackOffice::handle` plays. Each function sets a kind and the fields
 * that kind reads; those that send a complete answer in place of the route go through `replyWith`.
 * A fault is a plain value holding its own reply, so one can be armed several times.
 */
#include "backoffice/fake_fault.h"

#include <QJsonObject>

namespace qev {

FakeFault FakeFault::replyWith(const FakeReply &reply) {
    FakeFault fault;
    fault.kind = Kind::Reply;
    fault.reply = reply;
    return fault;
}

FakeFault FakeFault::status(int status, const QByteArray &jsonBody) {
    return replyWith(FakeReply::raw(status, jsonBody, "application/json; charset=utf-8"));
}

FakeFault FakeFault::plainText(int status, const QByteArray &text) { return replyWith(FakeReply::text(text, status)); }

FakeFault FakeFault::invalidJson(int status) {
    return replyWith(FakeReply::raw(status, "{\"success\": true, \"data\": [1, 2,", "application/json"));
}

// With the default 200, only the content type and the body tell the client that this is not the
// back office.
FakeFault FakeFault::htmlPage(int status) {
    return replyWith(FakeReply::raw(status,
                                    "<!DOCTYPE html><html><head><title>Wi-Fi</title></head><body>"
                                    "<form method=\"post\" action=\"/login\"><input name=\"voucher\">"
                                    "<button>Connect</button></form></body></html>",
                                    "text/html; charset=utf-8"));
}

// A `sentBytes` equal to the body's length or above is cut to one byte less when sent, so the body
// never arrives whole.
FakeFault FakeFault::truncated(const FakeReply &full, qsizetype sentBytes) {
    FakeFault fault;
    fault.kind = Kind::Truncated;
    fault.reply = full;
    fault.sentBytes = sentBytes;
    return fault;
}

FakeFault FakeFault::truncatedJson(int status) {
    return truncated(FakeReply::json(
        QJsonObject{{"success", true}, {"message", "OK"}, {"data", QJsonObject{{"id", 1}, {"name", "x"}}}}, status));
}

FakeFault FakeFault::stall() {
    FakeFault fault;
    fault.kind = Kind::Stall;
    return fault;
}

FakeFault FakeFault::drop() {
    FakeFault fault;
    fault.kind = Kind::Drop;
    return fault;
}

// No reply is set: the route's own answer is computed and thrown away.
FakeFault FakeFault::dropAfterCommit() {
    FakeFault fault;
    fault.kind = Kind::DropAfterCommit;
    return fault;
}

FakeFault FakeFault::stallAfterCommit() {
    FakeFault fault;
    fault.kind = Kind::StallAfterCommit;
    return fault;
}

FakeFault FakeFault::replyAfterCommit(const FakeReply &reply) {
    FakeFault fault;
    fault.kind = Kind::ReplyAfterCommit;
    fault.reply = reply;
    return fault;
}

FakeFault FakeFault::unauthorizedStatus() { return replyWith(FakeReply::failure(401, "Unauthorized")); }

// The status is 200, so a client that looks only at HTTP errors would take it for a success; the
// body has to be read.
FakeFault FakeFault::unauthorizedCode() { return replyWith(FakeReply::failure(200, "Unauthorized", "UNAUTHORIZED")); }

FakeFault FakeFault::invalidTokenMessage() { return replyWith(FakeReply::failure(200, "Invalid token")); }

} // namespace qev
