#pragma once

#include <QByteArray>
#include <QList>

#include <optional>
#include <utility>

namespace qev {

// Header fields in the order they were set. Names compare without regard to letter case, as HTTP
// has it; setting a name again replaces its value in place.
class HttpHeaders {
public:
    using Field = std::pair<QByteArray, QByteArray>;

    HttpHeaders() = default;
    HttpHeaders(std::initializer_list<Field> fields) {
        for (const auto &[name, value] : fields) set(name, value);
    }

    void set(const QByteArray &name, const QByteArray &value);
    void remove(const QByteArray &name);
    std::optional<QByteArray> value(const QByteArray &name) const;
    bool contains(const QByteArray &name) const { return value(name).has_value(); }
    // Sets every field of `other` over these.
    void merge(const HttpHeaders &other);

    const QList<Field> &fields() const { return m_fields; }
    bool isEmpty() const { return m_fields.isEmpty(); }

private:
    QList<Field> m_fields;
};

} // namespace qev
