#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

namespace qev {

// Readers of the store's system parameters (AccountConfig::systemParameters) as the sale screen
// uses them. An entry is a plain value or a row holding the value under "param_value".
namespace sellparam {

// The code's value: the row's "param_value" when the entry is a row holding that key, else the
// entry itself; undefined when there are no parameters or no such code.
QJsonValue raw(const std::optional<QJsonObject> &parameters, const QString &code);

// A value's text: text as it is, a number in decimal ("10", "8.5"), a boolean as "true" or
// "false"; empty for anything else.
QString text(const QJsonValue &value);

// The value's text when that text, trimmed, is not empty (the text is given untrimmed); else
// `fallback`.
QString string(const std::optional<QJsonObject> &parameters, const QString &code, const QString &fallback);

// The trimmed text of the first code, in order, whose value is not blank; else `fallback`.
QString firstString(const std::optional<QJsonObject> &parameters, const QStringList &codes,
                    const QString &fallback = QString());

// The VAT switch (SP_SELL_VAT_OPTION): `fallback` when it is absent or null; a boolean as it is;
// anything else is on when its text is "1" or, in any letter case, "true".
bool vatOption(const std::optional<QJsonObject> &parameters, bool fallback);

// A VAT percent as the parameter holds it: null gives 0, a number itself, anything else its text
// trimmed and read as a decimal number, 0 when that fails ("10%" gives 0).
double parseVatPercent(const QJsonValue &value);

// The VAT percent stored among the parameters (SP_SELL_VAT_VALUE).
double vatPercent(const std::optional<QJsonObject> &parameters);

} // namespace sellparam

} // namespace qev
