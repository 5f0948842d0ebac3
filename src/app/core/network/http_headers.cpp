/*
 * Keeps the fields in a list that holds each name once, a rule upheld by set, which the
 * constructor and merge go through; value can therefore stop at the first match.
 */
#include "core/network/http_headers.h"

namespace qev {

namespace {
bool sameName(const QByteArray &a, const QByteArray &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
} // namespace

void HttpHeaders::set(const QByteArray &name, const QByteArray &value) {
    for (auto &field : m_fields) {
        if (sameName(field.first, name)) {
            field.second = value;
            return;
        }
    }
    m_fields.append({name, value});
}

void HttpHeaders::remove(const QByteArray &name) {
    m_fields.removeIf([&](const Field &f) { return sameName(f.first, name); });
}

std::optional<QByteArray> HttpHeaders::value(const QByteArray &name) const {
    for (const auto &field : m_fields) {
        if (sameName(field.first, name)) return field.second;
    }
    return std::nullopt;
}

void HttpHeaders::merge(const HttpHeaders &other) {
    // Merging "content-type: text/plain" over "Content-Type: application/json" leaves one field,
    // still spelled "Content-Type", with text/plain.
    for (const auto &[name, value] : other.m_fields) set(name, value);
}

} // namespace qev
