/*
 * Holds a table of JSON texts, each under the label of a reader, and a helper that parses one of
 * them into a Qt JSON value. A test can walk the table, get a fresh value for an entry and alter
 * its own copy, while the texts stay constant. Nothing here calls a reader: the label is only
 * text, so the test has to match it to the reader it means.
 */
#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonValue>

namespace qev {

namespace testsupport {

// One valid input per reader of outside data, in the shape the back office or the app's own files
// really have (numbers as text here and there, nested "data"). Robustness tests start from these
// and change them; `reader` names the reader in those tests.
struct ReaderSample {
    // Compare it by content, not by pointer; renaming an entry means renaming it wherever a test
    // looks for that text.
    const char *reader;
    // Ends at the first zero byte, since sampleJson gives QByteArray no length. The line breaks in
    // the raw literals fall between JSON tokens, where they count as white space.
    const char *json;
};

// Each text needs an object at its top, because sampleJson takes nothing else. In "envelope" both
// counts, the text "2" and the number 2, equal the rows carried; in "pull page" the inner count is
// 1200 and only the outer 2 equals the rows, so mixing up the two shows there.
inline constexpr ReaderSample kReaderSamples[] = {
    {"sign-in reply", R"({"token":"tok-1","token_type":"Bearer","expires_in":86400})"},
    {"me reply",
     R"({"user_id":"u-7","user_type":"staff","user_name":"an","user_full_name":"Nguyễn Văn An",
        "contact_phone":"0901234567","email":null,"location_id":101,"account_id":501,"account_no":"AC-501",
        "disp_status":"1","is_default":"0","reg_dttm":"2024-01-02 08:00:00","roles":["CASHIER",{"role_code":"ADMIN"}]})"},
    {"envelope",
     R"({"success":true,"message":"OK","data":{"data":[{"id":"1"},{"id":"2"}],"count":"2",
        "sub_totals":{"amount":"90000"}},"count":2})"},
    {"pending orders",
     R"({"success":true,"data":[{"order_id":"77","table_id":"3","amount":"45000","tax_amount":"3600"}],"count":1,
        "sub_totals":{"amount":"45000","tax_amount":"3600"}})"},
    {"account store", R"({"locationId":101,"locationName":"Quán 1","locationCode":"Q1","address":null,
                         "description":null,"isDefault":true})"},
    {"account config", R"({"accountKey":"u-7","accountId":501,"accountNo":"AC-501","locationId":101,
                          "locationName":"Quán 1"})"},
    {"store row", R"({"location_id":"101","location_name":"Quán 1","location_code":"Q1","address":"1 Lê Lợi",
                     "description":null,"is_default":"1"})"},
    {"preferences", R"({"app_theme_mode":2,"app_locale":"vi","use_offline_data":true})"},
    {"offline document",
     R"({"id":"P1","entity":"product","data":{"id":"P1","name":"Cà phê"},
        "meta":{"accountId":"u-7","createdAt":1714532400,"updatedAt":1714532460,"deleted":false},
        "sync":{"state":"synced","serverUpdatedAt":1714532460,"lastSyncAt":1714532500,"conflictReason":null}})"},
    {"outbox event",
     R"({"id":"EV-1","accountId":"u-7","entity":"invoice","entityId":"E1","op":"create","payload":{"total":45000},
        "createdAt":1714532400,"updatedAt":1714532400,"status":"failed","retryCount":2,"nextRetryAt":1714532420,
        "idempotencyKey":"invoice|create|DH.1","baseServerUpdatedAt":null,"lastErrorCode":"BADRESPONSE",
        "lastErrorMessage":"503"})"},
    {"sync cursor", R"({"accountId":"u-7","entity":"product","lastPulledAt":1714532400})"},
    {"table row", R"({"table_id":"T1","table_name":"Bàn 1","position":3,"area_id":"A"})"},
    {"product row",
     R"({"product_id":"P1","product_name":"Cà phê","price":"35000.00","tax_percent":8,"is_active":true,
        "units":[{"product_unit_id":"3011","unit_name":"Ly","price":"35000","quantity":"1"}]})"},
    {"pulled row", R"({"product_id":"P1","upd_dttm":1714532400,"reg_dttm":"2024-01-02 08:00:00"})"},
    {"pull page", R"({"success":true,"data":{"data":[{"id":"1"},{"id":"2"}],"count":1200},"count":2})"},
    {"push greeting", R"({"socket_id":"1.42","activity_timeout":120})"},
    {"notification",
     R"({"id":"n-1","title":"Đơn 12","body":"Bàn 3","data":{"kind":"order"},"imageUrl":null,
        "receivedAt":"2025-03-04T05:06:07.089Z","isRead":false,"route":"/table-pos","routeParams":{"table":"3"}})"},
};

// Parses again on each call, so a change to the result reaches neither the table nor a value
// handed out before.
inline QJsonValue sampleJson(const ReaderSample &sample) {
    // A text that does not parse, or has an array at its top, gives an empty object and no error:
    // a slip in a new sample shows up only as missing fields.
    return QJsonDocument::fromJson(QByteArray(sample.json)).object();
}

} // namespace testsupport

} // namespace qev
