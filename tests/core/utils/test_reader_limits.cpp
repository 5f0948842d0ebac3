/*
 * Feeds readers of outside data numbers and values at the edge of what they can hold, and checks
 * that they answer with a value or with their own error. makeReaders maps a name to a read
 * function, which turns an input into text, and to a test for the errors that reader may throw;
 * the same name picks a valid sample from kReaderSamples. Fixed rows put one number into a sample
 * with withValue and compare the text from outcome. The random test changes samples with mutated
 * and looks only for foreign exceptions. Two readers go through the preferences file in m_prefs,
 * rewritten for each input.
 */
#include "core/account/account_storage.h"
#include "core/account/location.h"
#include "core/exceptions/app_exception.h"
#include "core/offline/offline_document.h"
#include "core/offline/outbox_event.h"
#include "core/offline/sync_state_cursor.h"
#include "core/push_notification/push_notification.h"
#include "core/push_notification/pusher_channels_client.h"
#include "core/storage/in_memory_secure_storage.h"
#include "core/storage/preferences_store.h"
#include "core/storage/shared_preferences_storage.h"
#include "core/sync/havero_sync_api.h"
#include "core/sync/sync_registry.h"
#include "core/theme/theme_notifier.h"
#include "core/utils/json_readers.h"
#include "core/utils/json_writer.h"
#include "features/authentication/data/models/auth_response_dto.h"
#include "features/authentication/data/models/user_dto.h"
#include "features/floor_plan/domain/models/pos_table.h"
#include "features/home/domain/models/home_config.h"
#include "features/initialization/data/models/location_dto.h"
#include "features/pos/data/datasources/order_remote_data_source.h"
#include "features/pos/data/models/product_dto.h"
#include "features/settings/data/store_setup_remote_data_source.h"
#include "features/settings/domain/favourite_menu_slots.h"
#include "reader_samples.h"
#include "run_task.h"
#include "test_registry.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <limits>
#include <random>

using namespace qev;

namespace {

// A JSON value as a reader gets it: parsed from text, so integers that fit 64 bits are kept as
// integers and every other number as a double.
QJsonValue parsed(const QByteArray &text) { return QJsonDocument::fromJson("[" + text + "]").array().at(0); }

// Turns a missing integer into a visible word, so a row can expect "no integer" in the same text
// column as a number and not mix it up with 0.
QString text(std::optional<qint64> value) { return value ? QString::number(*value) : QStringLiteral("<none>"); }

// Tells whether an exception is an Error or derived from it. Casting the pointer gives null on a
// mismatch, where casting the reference would throw. Each instance fits Reader::isItsError as it
// is.
template<typename Error>
bool is(const std::exception &e) {
    return dynamic_cast<const Error *>(&e) != nullptr;
}

// A reader of outside data: what it makes of an input, as text, and which failures are its own
// documented errors.
struct Reader {
    // May throw; outcome catches what comes out and asks isItsError about it.
    std::function<QString(const QJsonValue &)> read;
    // Returns true only for failures the reader is meant to raise. Widening it hides real
    // failures, as the random test accepts whatever it accepts.
    std::function<bool(const std::exception &)> isItsError;
};

// Preferences and account records are read from the preferences file, so those readers write
// their input there first.
struct PreferencesFile {
    // The folder is deleted with this object, so the object has to outlive the readers that write
    // into it.
    QTemporaryDir dir;

    // Replaces the whole preferences file with `values` and opens a new store on it, so nothing
    // set for an earlier input is left in the file. A failed open throws a plain std::logic_error,
    // which is not the CacheException its two readers count as their own, so a broken set-up
    // cannot pass as a refused input.
    std::shared_ptr<PreferencesStore> holding(const QJsonObject &values) {
        QFile file(dir.filePath(PreferencesStore::fileName()));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) throw std::logic_error("cannot write preferences");
        file.write(QJsonDocument(values).toJson(QJsonDocument::Compact));
        // Closing flushes the buffered bytes; the store opened on the next line reads the same
        // file and could otherwise find it empty or cut short.
        file.close();
        return PreferencesStore::open(dir.path());
    }
};

// Indexed by the integer value of the theme mode, so the order has to follow those values: 0 is
// system, 1 light and 2 dark.
const QString kThemeModes[] = {QStringLiteral("system"), QStringLiteral("light"), QStringLiteral("dark")};

// Builds the table of readers. The names are keys shared with the rows of outOfRangeNumbers_data
// and with kReaderSamples, so renaming one means renaming it there too. The preferences and
// account config readers keep a reference to `prefs`, which therefore has to live as long as the
// returned table.
QHash<QString, Reader> makeReaders(PreferencesFile &prefs) {
    QHash<QString, Reader> readers;
    // toObject turns a value that is no object into an empty one, so when the random test replaces
    // the whole sample with a list or a number, this reader sees missing members.
    readers.insert("sign-in reply", {[](const QJsonValue &v) {
                                         return QString::number(AuthResponseDto::fromJson(v.toObject()).expiresIn);
                                     },
                                     is<JsonReadError>});
    // Two kinds of failure count as this reader's own: a member that cannot be read and a value in
    // the wrong format.
    readers.insert("me reply", {[](const QJsonValue &v) { return text(UserDto::fromJson(v.toObject()).locationId); },
                                [](const std::exception &e) { return is<JsonReadError>(e) || is<FormatError>(e); }});
    // The envelope takes the value itself, without toObject, so it also meets lists, texts and
    // bare numbers at the top.
    readers.insert("envelope", {[](const QJsonValue &v) { return text(json::ResponseEnvelope::fromJson(v).count); },
                                is<JsonReadError>});
    readers.insert("pending orders",
                   {[](const QJsonValue &v) {
                        return QString::number(OrderRemoteDataSource::parseSearchPendingOrdersResponse(v).count);
                    },
                    is<ServerException>});
    readers.insert("account store",
                   {[](const QJsonValue &v) { return QString::number(Location::fromJson(v.toObject()).locationId); },
                    is<JsonReadError>});
    readers.insert("account config",
                   {[&prefs](const QJsonValue &v) -> QString {
                        // The config is JSON kept as text inside the preferences JSON, so the
                        // input is written twice over: first compacted to a string, then stored as
                        // a member of the file.
                        const QString config = QString::fromUtf8(JsonWriter::compact(v));
                        // A new storage for each input means no answer can come from an earlier
                        // one. The secure storage starts empty, and the id u-7 has to be the same
                        // in the key and in both getters.
                        AccountStorage storage(std::make_shared<InMemorySecureStorage>(),
                                               std::make_shared<SharedPreferencesStorage>(
                                                   prefs.holding({{AccountStorage::configKey("u-7"), config}})));
                        // Both ids are read and joined with a slash, so a bad number in either one
                        // reaches the getter that has to refuse it.
                        return text(storage.getLocationId("u-7")) + QLatin1Char('/') +
                               text(storage.getAccountIdValue("u-7"));
                    },
                    is<CacheException>});
    readers.insert("store row",
                   {[](const QJsonValue &v) { return QString::number(LocationDto::fromJson(v.toObject()).locationId); },
                    [](const std::exception &e) { return is<JsonReadError>(e) || is<std::invalid_argument>(e); }});
    readers.insert("preferences", {[&prefs](const QJsonValue &v) {
                                       const auto store = prefs.holding(v.toObject());
                                       // Reading the stored mode comes first and may throw; only a
                                       // mode that was accepted becomes an index into kThemeModes.
                                       return kThemeModes[int(ThemeNotifier::readStoredTheme(*store).themeMode())];
                                   },
                                   is<CacheException>});
    readers.insert(
        "offline document",
        {[](const QJsonValue &v) { return QString::number(OfflineDocument::fromJson(v.toObject()).meta.updatedAt); },
         is<JsonReadError>});
    readers.insert("outbox event", {[](const QJsonValue &v) {
                                        return QString::number(OutboxEvent::fromJson(v.toObject()).nextRetryAt);
                                    },
                                    is<JsonReadError>});
    readers.insert("sync cursor", {[](const QJsonValue &v) {
                                       return QString::number(SyncStateCursor::fromJson(v.toObject()).lastPulledAt);
                                   },
                                   is<JsonReadError>});
    readers.insert("table row",
                   {[](const QJsonValue &v) { return QString::number(PosTable::fromJson(v.toObject()).position); },
                    is<JsonReadError>});
    // Only the number of units is shown; a bad number elsewhere in the row shows up here only if
    // it makes fromJson throw.
    readers.insert("product row", {[](const QJsonValue &v) {
                                       return QString::number(ProductDto::fromJson(v.toObject()).units.size());
                                   },
                                   is<JsonReadError>});
    // No exception counts as this reader's own: a row that cannot be used has to come back as a
    // row, whatever it held.
    readers.insert("pulled row", {[](const QJsonValue &v) {
                                      const QJsonObject row = synctransform::fromServer(v.toObject(),
                                                                                        QStringLiteral("product_id"));
                                      return text(json::checkedInteger(row.value(QStringLiteral("updatedAt"))));
                                  },
                                  [](const std::exception &) { return false; }});
    readers.insert("pull page",
                   {[](const QJsonValue &v) {
                        // A page that reports failure is an ordinary value here, not an error, so
                        // the two outcomes get different texts.
                        const PullPageResponse page = HaveroSyncApi::readPullPage(QStringLiteral("product"), v, 1);
                        return page.success ? QStringLiteral("more: %1").arg(page.hasMore) : QStringLiteral("failure");
                    },
                    is<JsonReadError>});
    readers.insert(
        "push greeting",
        {[](const QJsonValue &v) {
             // Uses default options, whose own quiet time is 120 s, so a long time from the server
             // cannot show above 120000 here; serverActivityTimeoutIsClamped raises that ceiling.
             const qint64 ms = PusherClientOptions().activityTimeoutFor(v.toObject().value("activity_timeout")).count();
             // Guards the range for random inputs too, where no expected value exists. The
             // exception is not accepted as the reader's own, so leaving the range fails the test.
             if (ms < 1000 || ms > 120000) throw std::logic_error("activity timeout out of its range");
             return QString::number(ms);
         },
         [](const std::exception &) { return false; }});
    readers.insert("notification", {[](const QJsonValue &v) {
                                        // A payload that loses something raises a plain
                                        // logic_error below. That is not a JsonReadError, so
                                        // outcome passes it on and the random test fails with the
                                        // input that caused it.
                                        const PushNotification n = PushNotification::fromJson(v.toObject());
                                        // Whatever a notification holds, its payload must give it back.
                                        if (pushNotificationFromPayloadString(encodePushNotificationPayload(n)) != n)
                                            throw std::logic_error("the payload did not give the notification back");
                                        return n.id;
                                    },
                                    is<JsonReadError>});
    return readers;
}

// A path into a JSON tree: member names, or indexes of list elements.
using Path = QStringList;

// Lists the path of `value` and of everything below it, parents before children. {"a":[1]} gives
// the empty path, then a, then a and 0. `at` is one shared stack: each step down appends a name
// and takes it off again, so the caller gets it back unchanged.
void collectPaths(const QJsonValue &value, Path &at, QList<Path> &out) {
    // Added before looking at the kind of value, so even a bare number gives one path and `out` is
    // never empty; mutated relies on this when it divides by the size.
    out.append(at);
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            at.append(it.key());
            collectPaths(it.value(), at, out);
            at.removeLast();
        }
    } else if (value.isArray()) {
        const QJsonArray array = value.toArray();
        for (qsizetype i = 0; i < array.size(); ++i) {
            // An index is stored as text so that names and indexes fit one list; withValue turns
            // it back into a number when it meets an array.
            at.append(QString::number(i));
            collectPaths(array.at(i), at, out);
            at.removeLast();
        }
    }
}

// `node` with the value at `path` replaced, or removed when `value` is nothing.
QJsonValue withValue(const QJsonValue &node, const Path &path, const std::optional<QJsonValue> &value,
                     qsizetype at = 0) {
    // The end of the path: here the new value goes in. A missing value gets this far only with an
    // empty path, since the parent handles other removals; the root cannot be removed, so it
    // becomes null.
    if (at == path.size()) return value.value_or(QJsonValue(QJsonValue::Null));
    const bool last = at + 1 == path.size();
    if (node.isObject()) {
        QJsonObject object = node.toObject();
        // Removal has to happen in the parent, one step before the end. Otherwise the changed
        // child is put back, which also adds a member the sample did not have. JSON values are
        // copies, so each level rebuilds its object on the way out.
        if (last && !value) object.remove(path[at]);
        else object.insert(path[at], withValue(object.value(path[at]), path, value, at + 1));
        return object;
    }
    if (node.isArray()) {
        QJsonArray array = node.toArray();
        const int index = path[at].toInt();
        // An index past the end changes nothing. A name that is no number turns into 0 and so
        // lands on the first element, which makes a wrong path in a row easy to miss.
        if (index >= array.size()) return array;
        if (last && !value) array.removeAt(index);
        else array.replace(index, withValue(array.at(index), path, value, at + 1));
        return array;
    }
    // A path that goes on below a plain value leads nowhere, and the tree comes back as it was; a
    // row with such a path would test the untouched sample.
    return node;
}

// Numbers at and beyond the edges, as a reader finds them in JSON text.
const QByteArray kEdgeNumbers[] = {"0",
                                   "-0",
                                   "-1",
                                   "1.5",
                                   "-2.5",
                                   "0.0001",
                                   "9007199254740993",
                                   "9223372036854775807",
                                   "-9223372036854775808",
                                   "9223372036854775808",
                                   "-9223372036854777856",
                                   "18446744073709551616",
                                   "1e300",
                                   "-1e300",
                                   "1e-300",
                                   "1.7976931348623157e308",
                                   "-1.7976931348623157e308",
                                   "4.9e-324",
                                   "86400.9"};
// Texts a reader may find where it expects a number, a date or a name: numbers with blanks, with
// exponents or past 64 bits, words for special values, a date that has the right shape but no such
// month, and pieces of JSON. They are read as UTF-8, so this source has to stay UTF-8.
const char *const kEdgeTexts[] = {"",
                                  " ",
                                  "12",
                                  " 12 ",
                                  "1e3",
                                  "12.5",
                                  "9223372036854775807",
                                  "9223372036854775808",
                                  "-9223372036854775809",
                                  "1e300",
                                  "NaN",
                                  "Infinity",
                                  "-inf",
                                  "0x10",
                                  "null",
                                  "true",
                                  "abc",
                                  "2024-05-01T10:00:00Z",
                                  "9999-99-99 99:99:99",
                                  ", title: ",
                                  "\"",
                                  "{}",
                                  "Cà phê 😀"};

// A random value of a random kind for `seedRandom`'s mutation; nothing means "remove the member".
std::optional<QJsonValue> randomReplacement(std::mt19937 &random) {
    // Six kinds with about equal chances: an edge number, a made-up number, an edge text, another
    // JSON kind, any 64-bit integer, or removal.
    switch (random() % 6) {
    case 0: return parsed(kEdgeNumbers[random() % std::size(kEdgeNumbers)]);
    case 1: {
        // A number of any size and precision, written as the back office might write it.
        QByteArray number = random() % 3 == 0 ? "-" : "";
        // From 1 to 24 digits: a signed 64-bit integer has at most 19, so both numbers that fit
        // and numbers that do not come up often.
        const int digits = 1 + int(random() % 24);
        // The first digit is 1 to 9 because JSON allows no leading zero; a 0 there would make the
        // parser refuse the whole number.
        for (int i = 0; i < digits; ++i) number += char('0' + (i == 0 ? 1 + random() % 9 : random() % 10));
        if (random() % 3 == 0) number += "." + QByteArray::number(quint32(random() % 1000));
        // The exponent runs from -350 to 349, past both ends of a double, which stops near 1e308
        // at the top and 4.9e-324 at the bottom.
        if (random() % 4 == 0) number += "e" + QByteArray::number(int(random() % 700) - 350);
        const QJsonValue value = parsed(number);
        // When the parser refuses the number, the list it should sit in is empty and its first
        // element is undefined. The digits are then handed on as text, because putting an
        // undefined value into an object would remove the member instead.
        return value.isUndefined() ? QJsonValue(QString::fromLatin1(number)) : value;
    }
    case 2: return QJsonValue(QString::fromUtf8(kEdgeTexts[random() % std::size(kEdgeTexts)]));
    case 3: {
        // Kinds a reader may not expect: null, both booleans, empty and small containers, and an
        // object whose only member is null.
        const QJsonValue kinds[] = {QJsonValue::Null,
                                    true,
                                    false,
                                    QJsonObject(),
                                    QJsonArray(),
                                    QJsonArray{1, QStringLiteral("a")},
                                    QJsonObject{{QStringLiteral("a"), QJsonValue::Null}}};
        return kinds[random() % std::size(kinds)];
    }
    case 4:
        // Going through text keeps the full 64 bits; a value made from a double would lose digits
        // above 2^53.
        return parsed(QByteArray::number(std::uniform_int_distribution<qint64>(
            std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max())(random)));
    default: return std::nullopt;
    }
}

// Makes one to three changes, each on the result of the one before, so a later change can land
// inside a value just put in, or replace the whole sample.
QJsonValue mutated(QJsonValue value, std::mt19937 &random) {
    const int changes = 1 + int(random() % 3);
    for (int i = 0; i < changes; ++i) {
        // The paths are collected again for each change, because the last one may have removed or
        // replaced what the old paths pointed to.
        QList<Path> paths;
        Path at;
        collectPaths(value, at, paths);
        value = withValue(value, paths[random() % paths.size()], randomReplacement(random));
    }
    return value;
}

// Wraps the value in a list because a JSON document holds only an object or a list at the top;
// inputs in failure messages therefore show an extra pair of brackets.
QString compact(const QJsonValue &value) {
    return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
}

} // namespace

// Members are set up in the order they are declared. The preferences folder has to come before the
// table of readers, which is built with a reference to it, and is then destroyed after the table.
class ReaderLimitsTest : public QObject {
    Q_OBJECT
    PreferencesFile m_prefs;
    QHash<QString, Reader> m_readers = makeReaders(m_prefs);

private Q_SLOTS:
    // The one conversion every reader uses. "<none>": no integer.
    void checkedInteger_data() {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<bool>("truncate");
        QTest::addColumn<QString>("expected");
        // JSON text cannot spell these values, so the rows make them directly as doubles.
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();

        QTest::newRow("0") << parsed("0") << false << "0";
        QTest::newRow("-1") << parsed("-1") << false << "-1";
        QTest::newRow("2^53") << parsed("9007199254740992") << false << "9007199254740992";
        // A double cannot hold this number and would give 9007199254740992, so this row fails if
        // the value passes through one.
        QTest::newRow("2^53 + 1 kept exactly") << parsed("9007199254740993") << false << "9007199254740993";
        QTest::newRow("2^63 - 1") << parsed("9223372036854775807") << false << "9223372036854775807";
        QTest::newRow("2^63 - 1 as text") << QJsonValue("9223372036854775807") << false << "9223372036854775807";
        // As text the number is exact and fits, so it is taken, unlike the same digits as a JSON
        // number further down.
        QTest::newRow("-2^63 as text") << QJsonValue("-9223372036854775808") << false << "-9223372036854775808";
        QTest::newRow("-2^63 + 1") << parsed("-9223372036854775807") << false << "-9223372036854775807";
        // As a JSON number -2^63 is also every number just below it, rounded: none is taken.
        QTest::newRow("-2^63") << parsed("-9223372036854775808") << false << "<none>";
        QTest::newRow("-2^63 as a double") << parsed("-9223372036854775808.0") << false << "<none>";
        QTest::newRow("-2^63 - 1") << parsed("-9223372036854775809") << false << "<none>";
        QTest::newRow("-2^63 - 1 as text") << QJsonValue("-9223372036854775809") << false << "<none>";
        // Doubles just below 2^63 are 1024 apart, so this one is 2^63 - 1024 and still fits. The
        // next one up is 2^63 itself, which does not.
        QTest::newRow("largest double below 2^63") << parsed("9223372036854774784.0") << false << "9223372036854774784";
        QTest::newRow("2^63") << parsed("9223372036854775808") << false << "<none>";
        QTest::newRow("2^63 as text") << QJsonValue("9223372036854775808") << false << "<none>";
        // Truncation is allowed here and in the rows up to the infinity text, yet the answer is
        // still no integer: cutting off a fraction does not excuse a number out of range.
        QTest::newRow("below -2^63") << parsed("-9223372036854777856") << true << "<none>";
        QTest::newRow("1e300") << parsed("1e300") << true << "<none>";
        QTest::newRow("-1e300") << parsed("-1e300") << true << "<none>";
        QTest::newRow("NaN") << QJsonValue(nan) << true << "<none>";
        QTest::newRow("Infinity") << QJsonValue(inf) << true << "<none>";
        QTest::newRow("-Infinity") << QJsonValue(-inf) << true << "<none>";
        QTest::newRow("NaN as text") << QJsonValue("NaN") << true << "<none>";
        QTest::newRow("Infinity as text") << QJsonValue("Infinity") << true << "<none>";
        QTest::newRow("1.5 where an integer is required") << parsed("1.5") << false << "<none>";
        QTest::newRow("1.5 truncated") << parsed("1.5") << true << "1";
        // Rounding down would give -2; cutting towards zero gives -1.
        QTest::newRow("-1.5 truncated toward zero") << parsed("-1.5") << true << "-1";
        QTest::newRow("12.0") << parsed("12.0") << false << "12";
        QTest::newRow("\"12\"") << QJsonValue("12") << false << "12";
        QTest::newRow("\" 12 \"") << QJsonValue(" 12 ") << false << "12";
        // Text is read as a number, not only as digits, so an exponent counts when the result is
        // whole.
        QTest::newRow("\"1e3\"") << QJsonValue("1e3") << false << "1000";
        QTest::newRow("\"12.5\" where an integer is required") << QJsonValue("12.5") << false << "<none>";
        // Truncating drops a fraction, never trailing letters: the leading 12 is not taken.
        QTest::newRow("\"12abc\"") << QJsonValue("12abc") << true << "<none>";
        QTest::newRow("empty text") << QJsonValue("") << true << "<none>";
        QTest::newRow("bool") << QJsonValue(true) << true << "<none>";
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << true << "<none>";
    }
    void checkedInteger() {
        QFETCH(QJsonValue, value);
        QFETCH(bool, truncate);
        QFETCH(QString, expected);
        const auto fraction = truncate ? json::Fraction::truncate : json::Fraction::reject;
        QCOMPARE(text(json::checkedInteger(value, fraction)), expected);
        if (value.isDouble() && value.toVariant().typeId() == QMetaType::Double)
            QCOMPARE(text(json::checkedInteger(value.toDouble(), fraction)), expected);
    }

    // An id or whole number read as text keeps every digit; a fraction keeps its shortest form.
    void lenientTextKeepsEveryDigit_data() {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("2^53 + 1") << parsed("9007199254740993") << "9007199254740993";
        QTest::newRow("2^63 - 1") << parsed("9223372036854775807") << "9223372036854775807";
        QTest::newRow("-2^53 - 1") << parsed("-9007199254740993") << "-9007199254740993";
        QTest::newRow("12.0") << parsed("12.0") << "12";
        QTest::newRow("1.5") << parsed("1.5") << "1.5";
        // A whole number beyond 64 bits is not spelled out; it takes the short exponent form.
        QTest::newRow("1e300") << parsed("1e300") << "1e+300";
        QTest::newRow("text as it is") << QJsonValue("9007199254740993") << "9007199254740993";
    }
    void lenientTextKeepsEveryDigit() {
        QFETCH(QJsonValue, value);
        QFETCH(QString, expected);
        QCOMPARE(json::lenientText(value), expected);
    }

    // Each reader given a number outside what it can hold answers with its error or with the
    // default it documents, never with a wrapped-around number.
    void outOfRangeNumbers_data() {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QString>("path"); // where in the reader's sample the number goes
        QTest::addColumn<QByteArray>("number");
        QTest::addColumn<QString>("expected"); // "error": the reader's own error

        QTest::newRow("sign-in expires_in 1e300") << "sign-in reply"
                                                  << "expires_in" << QByteArray("1e300") << "error";
        QTest::newRow("sign-in expires_in 2^63") << "sign-in reply"
                                                 << "expires_in" << QByteArray("9223372036854775808") << "error";
        // The largest value that fits is taken unchanged, one below the refused number in the row
        // before, so the two rows pin the exact limit.
        QTest::newRow("sign-in expires_in 2^63 - 1")
            << "sign-in reply"
            << "expires_in" << QByteArray("9223372036854775807") << "9223372036854775807";
        QTest::newRow("me location_id -1e300") << "me reply"
                                               << "location_id" << QByteArray("-1e300") << "error";
        QTest::newRow("me location_id 2^53 + 1") << "me reply"
                                                 << "location_id" << QByteArray("9007199254740993")
                                                 << "9007199254740993";
        // The envelope does not refuse an unusable count: it answers 0 here, and 2 in the next
        // row, where the number sits under data.
        QTest::newRow("envelope count 1e300") << "envelope"
                                              << "count" << QByteArray("1e300") << "0";
        QTest::newRow("envelope nested count 2^63") << "envelope"
                                                    << "data/count" << QByteArray("9223372036854775808") << "2";
        // Pending orders fall back too: both rows expect 1 instead of an error. The value belongs
        // to the sample, so a changed sample may need a new number here.
        QTest::newRow("pending-orders count 2^63") << "pending orders"
                                                   << "count" << QByteArray("9223372036854775808") << "1";
        QTest::newRow("pending-orders count -1e300") << "pending orders"
                                                     << "count" << QByteArray("-1e300") << "1";
        QTest::newRow("stored store locationId 1e300") << "account store"
                                                       << "locationId" << QByteArray("1e300") << "error";
        QTest::newRow("account config locationId 2^63") << "account config"
                                                        << "locationId" << QByteArray("9223372036854775808") << "error";
        QTest::newRow("account config accountId -1e300") << "account config"
                                                         << "accountId" << QByteArray("-1e300") << "error";
        QTest::newRow("store row location_id 1e300") << "store row"
                                                     << "location_id" << QByteArray("1e300") << "error";
        QTest::newRow("app_theme_mode 1e300") << "preferences"
                                              << "app_theme_mode" << QByteArray("1e300") << "error";
        // Cut down to 64 bits this number would be 2, which is dark in kThemeModes, so a wrapped
        // value would look like a valid choice.
        QTest::newRow("app_theme_mode 2^64 + 2") << "preferences"
                                                 << "app_theme_mode" << QByteArray("18446744073709551618") << "error";
        // A mode has to be whole: 1.5 is refused, not cut to 1, which would read as light.
        QTest::newRow("app_theme_mode 1.5") << "preferences"
                                            << "app_theme_mode" << QByteArray("1.5") << "error";
        QTest::newRow("offline document updatedAt 1e300") << "offline document"
                                                          << "meta/updatedAt" << QByteArray("1e300") << "error";
        QTest::newRow("offline document serverUpdatedAt 2^63")
            << "offline document"
            << "sync/serverUpdatedAt" << QByteArray("9223372036854775808") << "error";
        QTest::newRow("outbox nextRetryAt -1e300") << "outbox event"
                                                   << "nextRetryAt" << QByteArray("-1e300") << "error";
        QTest::newRow("sync cursor 2^63") << "sync cursor"
                                          << "lastPulledAt" << QByteArray("9223372036854775808") << "error";
        QTest::newRow("table position 1e300") << "table row"
                                              << "position" << QByteArray("1e300") << "0";
        QTest::newRow("pulled upd_dttm 1e300") << "pulled row"
                                               << "upd_dttm" << QByteArray("1e300") << "<none>";
        QTest::newRow("pull page count 1e300") << "pull page"
                                               << "data/count" << QByteArray("1e300") << "error";
        // The server's time is far above the client's own 120 s, and the shorter one wins.
        QTest::newRow("push activity_timeout 1e300") << "push greeting"
                                                     << "activity_timeout" << QByteArray("1e300") << "120000";
        // 0.0001 s is a tenth of a millisecond; it is raised to the lowest value, 1 s, rather than
        // becoming 0.
        QTest::newRow("push activity_timeout 0.0001") << "push greeting"
                                                      << "activity_timeout" << QByteArray("0.0001") << "1000";
        // Zero, like the negative number in the next row, counts as no time given, so the client's
        // own 120 s stays. It is not raised to 1 s as a tiny positive number is.
        QTest::newRow("push activity_timeout 0") << "push greeting"
                                                 << "activity_timeout" << QByteArray("0") << "120000";
        QTest::newRow("push activity_timeout -5") << "push greeting"
                                                  << "activity_timeout" << QByteArray("-5") << "120000";
        QTest::newRow("push activity_timeout 30") << "push greeting"
                                                  << "activity_timeout" << QByteArray("30") << "30000";
    }
    void outOfRangeNumbers() {
        QFETCH(QString, reader);
        QFETCH(QString, path);
        QFETCH(QByteArray, number);
        QFETCH(QString, expected);
        // Has to come before outcome, whose lookup with [] would add an empty entry for an unknown
        // name and then call a function that is not there.
        QVERIFY(m_readers.contains(reader));
        // The path is split at slashes, so data/count means the member count inside data. The rest
        // of the sample stays valid, which leaves this one number as the cause of the result.
        const QJsonValue input = withValue(sampleOf(reader), path.split(u'/'), parsed(number));
        QCOMPARE(outcome(reader, input), expected);
    }

    // The activity timeout's own limits, beyond what the default quiet time of 120 s shows.
    void serverActivityTimeoutIsClamped_data() {
        QTest::addColumn<QJsonValue>("serverSeconds");
        QTest::addColumn<qint64>("expectedMs");
        QTest::newRow("0.0001 s") << parsed("0.0001") << qint64(1000);
        QTest::newRow("1e300 s") << parsed("1e300") << qint64(24 * 3600 * 1000);
        // 172800 s is 48 hours, as long as the client's own time set in the test, so the 24 hours
        // expected can only come from the limit on the server's value.
        QTest::newRow("2 days") << parsed("172800") << qint64(24 * 3600 * 1000);
        QTest::newRow("1.5 s") << parsed("1.5") << qint64(1500);
        QTest::newRow("0") << parsed("0") << qint64(48 * 3600 * 1000);
        QTest::newRow("-5") << parsed("-5") << qint64(48 * 3600 * 1000);
        // Unlike checkedInteger, this does not read a number from text: "30" counts as no time
        // given and the client's own 48 hours stay.
        QTest::newRow("text") << QJsonValue("30") << qint64(48 * 3600 * 1000);
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << qint64(48 * 3600 * 1000);
    }
    void serverActivityTimeoutIsClamped() {
        QFETCH(QJsonValue, serverSeconds);
        QFETCH(qint64, expectedMs);
        PusherClientOptions options;
        // The client's own time is set above 24 hours so that it does not hide the upper limit on
        // the server's time.
        options.activityTimeout = std::chrono::hours(48);
        QCOMPARE(options.activityTimeoutFor(serverSeconds).count(), expectedMs);
    }

    // Valid samples changed at random (a fixed seed, so a failure can be replayed): every reader
    // gives a value or its own error, and never crashes. Built with the sanitizers, this also
    // finds undefined behaviour on the way.
    void mutatedInputsGiveAValueOrTheReadersError() {
        // Readers log what they drop; thousands of such lines would only bury a failure.
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext &, const QString &) {});
        // The failing checks return from the middle of the function, so the old handler is put
        // back by a guard; without it, later tests would lose their log output.
        const auto restore = qScopeGuard([previous] { qInstallMessageHandler(previous); });
        // One generator runs through the samples in order, so adding a sample, or changing the
        // number of cases, gives the samples after it other inputs.
        std::mt19937 random(21);
        for (const testsupport::ReaderSample &sample : testsupport::kReaderSamples) {
            const QString reader = QString::fromUtf8(sample.reader);
            QVERIFY2(m_readers.contains(reader), sample.reader);
            // The two readers behind the preferences file write it for every case.
            const int cases = reader == QLatin1String("preferences") || reader == QLatin1String("account config")
                                  ? 300
                                  : 2000;
            const QJsonValue valid = testsupport::sampleJson(sample);
            // The unchanged sample has to be accepted. If it were refused, nearly every change of
            // it would be refused as well, and the loop below would pass without testing much.
            QVERIFY2(outcome(reader, valid) != QLatin1String("error"), sample.reader);
            for (int i = 0; i < cases; ++i) {
                const QJsonValue input = mutated(valid, random);
                try {
                    // The text is ignored, as a random input has no expected value; what counts is
                    // that no foreign exception comes out.
                    outcome(reader, input);
                } catch (const std::exception &e) {
                    // Stops the whole test at the first failure and prints the input, which can
                    // then be turned into a fixed row.
                    QFAIL(qPrintable(
                        QStringLiteral("%1 of %2: %3").arg(reader, compact(input), QString::fromUtf8(e.what()))));
                }
            }
        }
    }

    // The payload as text, damaged at random: it reads back or is refused as not a payload.
    void damagedPayloadsAreRefused() {
        std::mt19937 random(21);
        const QString valid = encodePushNotificationPayload(
            PushNotification::fromJson(sampleOf("notification").toObject()));
        // Characters that matter to a JSON parser, plus a digit, a letter, a blank, an accented
        // letter and a raw line break.
        const QString inserts = QStringLiteral("\"\\,:{}[]x1 é\n");
        for (int i = 0; i < 2000; ++i) {
            QString payload = valid;
            const int changes = 1 + int(random() % 3);
            // Stops early once deletions have emptied the payload, since the next line divides by
            // its size.
            for (int c = 0; c < changes && !payload.isEmpty(); ++c) {
                const qsizetype at = qsizetype(random() % payload.size());
                switch (random() % 3) {
                case 0: payload.remove(at, 1); break;
                case 1: payload.insert(at, inserts.at(random() % inserts.size())); break;
                default: payload[at] = inserts.at(random() % inserts.size()); break;
                }
            }
            try {
                // Damage may leave a readable payload, so returning is as good as refusing. Only
                // std::invalid_argument counts as a refusal, and its handler has to stand before
                // the one for std::exception, which would catch it too.
                pushNotificationFromPayloadString(payload);
            } catch (const std::invalid_argument &) {
            } catch (const std::exception &e) {
                QFAIL(qPrintable(QStringLiteral("%1: %2").arg(payload, QString::fromUtf8(e.what()))));
            }
        }
    }

private:
    static QJsonValue sampleOf(const QString &reader) {
        for (const testsupport::ReaderSample &sample : testsupport::kReaderSamples)
            if (reader == QLatin1String(sample.reader)) return testsupport::sampleJson(sample);
        // An unknown name gives null instead of failing here, so outOfRangeNumbers checks the name
        // against m_readers first.
        return QJsonValue();
    }

    // The reader's value as text, or "error" for its own error; any other failure is thrown on.
    QString outcome(const QString &reader, const QJsonValue &input) {
        const Reader &r = m_readers[reader];
        try {
            return r.read(input);
        } catch (const std::exception &e) {
            if (r.isItsError(e)) return QStringLiteral("error");
            // Throws the same exception on with its type and message intact: the random test adds
            // the input to it, while outOfRangeNumbers leaves it uncaught.
            throw;
        }
    }

    // Ids and favourite positions of the store set-up as text: every digit of a whole number
    // (never through a double), nothing cast from a number no integer holds.
    void storeSetupNumbers_data() {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("aSlot"); // as a favourite position
        QTest::newRow("2^53 + 1") << parsed("9007199254740993") << "9007199254740993" << false;
        QTest::newRow("2^63 - 1") << parsed("9223372036854775807") << "9223372036854775807" << false;
        // The number does not fit 64 bits, so it is parsed as a double. The expected text is made
        // from a double as well, with 17 significant digits, enough to tell any two doubles apart.
        QTest::newRow("-2^63 - 1") << parsed("-9223372036854775809") << QString::number(-9223372036854775809.0, 'g', 17)
                                   << false;
        QTest::newRow("1e300") << parsed("1e300") << QString::number(1e300, 'g', 17) << false;
        QTest::newRow("slot 3") << parsed("3") << "3" << true;
        QTest::newRow("slot 3.0") << parsed("3.0") << "3" << true;
        QTest::newRow("1.5") << parsed("1.5") << "1.5" << false;
    }
    void storeSetupNumbers() {
        QFETCH(QJsonValue, value);
        // This local name hides the helper text() in the whole function, so the helper cannot be
        // called here without qualifying it.
        QFETCH(QString, text);
        QFETCH(bool, aSlot);
        QCOMPARE(storeSetupText(value), text);
        QCOMPARE(favouritemenu::slotOf(QJsonObject{{"position", value}}).has_value(), aSlot);
    }

    // A home layout place is read as 64 bits and must fit an int: nothing wraps to a small place.
    void homeLayoutPlaces_data() {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QByteArray>("number");
        QTest::addColumn<QString>("expected"); // x,minW or "error"
        // 4294967297 is 2^32 + 1; cut to 32 bits it would be 1, a believable place.
        QTest::newRow("x 4294967297") << "x" << QByteArray("4294967297") << "error";
        // One below the smallest int; cut to 32 bits it would turn into 2147483647, the largest.
        QTest::newRow("x -2147483649") << "x" << QByteArray("-2147483649") << "error";
        QTest::newRow("x 2147483647") << "x" << QByteArray("2147483647") << "2147483647,1";
        QTest::newRow("x 2.9") << "x" << QByteArray("2.9") << "2,1";
        // Cut to 32 bits this would be 2, a believable width.
        QTest::newRow("minW 2^32 + 2") << "minW" << QByteArray("4294967298") << "error";
        QTest::newRow("minW 1e300") << "minW" << QByteArray("1e300") << "error";
    }
    void homeLayoutPlaces() {
        QFETCH(QString, member);
        QFETCH(QByteArray, number);
        QFETCH(QString, expected);
        // The base item leaves out minW, so a row that sets x has the default for it in the second
        // place of its expected text. The insert on the next line replaces x or adds minW.
        QJsonObject json{{"id", "w1"}, {"x", 0}, {"y", 0}, {"w", 2}, {"h", 2}};
        json.insert(member, parsed(number));
        QString actual;
        try {
            const HomeLayoutItem item = HomeLayoutItem::fromJson(json);
            actual = QStringLiteral("%1,%2").arg(item.x).arg(item.minW);
        } catch (const JsonReadError &e) {
            QCOMPARE(e.key(), member);
            actual = QStringLiteral("error");
        }
        QCOMPARE(actual, expected);
    }
};

QEV_TEST_CLASS(ReaderLimitsTest)
#include "test_reader_limits.moc"
