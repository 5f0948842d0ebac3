/*
 * Builds a theme configuration from JSON text, whether it comes from an asset or straight from the
 * caller. Both entry points meet in parse, which checks the syntax and hands the root object to
 * build. The small readers above build return nothing or defaults for absent values and throw for
 * values of the wrong type; parse turns such a throw into one console line and an empty result.
 * Colours are more lenient, as an unusable one falls back without failing the theme.
 */
#include "core/theme/theme_json_loader_impl.h"

#include "core/theme/theme_data.h"
#include "core/theme/token_theme.h"

#include <QColor>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <stdexcept>

namespace qev {

namespace {
// A theme file that is not a valid theme.
class ThemeBuildError : public std::runtime_error {
public:
    // toStdString writes UTF-8, which parse relies on when it reads what() back with fromUtf8.
    explicit ThemeBuildError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

bool isHexDigit(QChar ch) {
    const char16_t u = ch.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

// Absent and JSON null both mean "not given".
bool isAbsent(const QJsonValue &value) { return value.isUndefined() || value.isNull(); }

QString kindOf(const QJsonValue &value) {
    switch (value.type()) {
    case QJsonValue::Bool: return QStringLiteral("a boolean");
    case QJsonValue::Double: return QStringLiteral("a number");
    case QJsonValue::String: return QStringLiteral("a string");
    case QJsonValue::Array: return QStringLiteral("an array");
    case QJsonValue::Object: return QStringLiteral("an object");
    default: return QStringLiteral("nothing");
    }
}

// The key arrives with its full path, so a text in place of a height reads:
// "components.button.smallHeight" must be a number, found a string. As this never returns, callers
// can convert the value right after the check.
[[noreturn]] void wrongType(const QString &key, const char *expected, const QJsonValue &value) {
    throw ThemeBuildError(
        QStringLiteral("\"%1\" must be %2, found %3").arg(key, QLatin1String(expected), kindOf(value)));
}

std::optional<QString> stringAt(const QJsonObject &object, const QString &key) {
    const QJsonValue v = object.value(key);
    if (isAbsent(v)) return std::nullopt;
    if (!v.isString()) wrongType(key, "a string", v);
    return v.toString();
}

std::optional<bool> boolAt(const QJsonObject &object, const QString &key) {
    const QJsonValue v = object.value(key);
    if (isAbsent(v)) return std::nullopt;
    if (!v.isBool()) wrongType(key, "a boolean", v);
    return v.toBool();
}

std::optional<double> numberAt(const QJsonObject &object, const QString &key, const QString &context) {
    const QJsonValue v = object.value(key);
    if (isAbsent(v)) return std::nullopt;
    if (!v.isDouble()) wrongType(context + key, "a number", v);
    return v.toDouble();
}

// An absent group becomes an empty object, in which each later lookup finds nothing. Callers
// therefore need no separate case for a missing group.
QJsonObject objectAt(const QJsonObject &object, const QString &key, const QString &context = QString()) {
    const QJsonValue v = object.value(key);
    if (isAbsent(v)) return QJsonObject();
    if (!v.isObject()) wrongType(context + key, "an object", v);
    return v.toObject();
}

// Reads the six lengths of a spacing, radius or elevation group over its defaults.
template<typename T>
T readLengths(const QJsonObject &json, const QString &key) {
    const QJsonObject object = objectAt(json, key);
    // Starts from the defaults of T and overwrites only the lengths the file gives, through the
    // member pointers in its field table.
    T group;
    for (const auto &field : T::fields())
        if (auto value = numberAt(object, QString(field.key), key + QLatin1Char('.'))) group.*field.member = *value;
    return group;
}

ComponentSizePatch readSizes(const QJsonObject &components, const QString &key) {
    const QJsonObject object = objectAt(components, key, QStringLiteral("components."));
    const QString context = QStringLiteral("components.") + key + QLatin1Char('.');
    // Sizes the file leaves out stay empty in the patch instead of becoming zero. The values
    // follow the patch's member order, so the two must change together.
    return ComponentSizePatch{numberAt(object, QStringLiteral("smallHeight"), context),
                              numberAt(object, QStringLiteral("mediumHeight"), context),
                              numberAt(object, QStringLiteral("largeHeight"), context),
                              numberAt(object, QStringLiteral("borderRadius"), context)};
}
} // namespace

ThemeJsonLoaderImpl::ThemeJsonLoaderImpl(AssetBundle bundle, ConsoleLineSink console)
    : m_bundle(std::move(bundle)), m_console(std::move(console)) {}

std::optional<QColor> ThemeJsonLoaderImpl::parseColor(const QJsonValue &value, const ConsoleLineSink &console) {
    if (!value.isString()) return std::nullopt;
    const QString raw = value.toString();
    QString hex = raw.trimmed();
    if (hex.startsWith(QLatin1Char('#'))) hex.remove(0, 1);
    // Length is checked before the digits, which decides what gets reported: "blue" has four
    // characters and is dropped silently, while "red" has three and is reported for its 'r'.
    if (hex.size() != 3 && hex.size() != 6 && hex.size() != 8) return std::nullopt;
    for (QChar ch : hex) {
        if (!isHexDigit(ch)) {
            console(QStringLiteral("Error parsing color %1: invalid hexadecimal digit '%2'").arg(raw, ch));
            return std::nullopt;
        }
    }
    // Each short digit is doubled, then full opacity goes in front: "#0AF" becomes "00AAFF" and
    // then "FF00AAFF". Eight digits already carry their alpha first and pass unchanged.
    if (hex.size() == 3) hex = QString(hex[0]) + hex[0] + hex[1] + hex[1] + hex[2] + hex[2];
    if (hex.size() == 6) hex.prepend(QStringLiteral("FF"));
    // Needs no success flag, since exactly eight checked hexadecimal digits remain and they fit in
    // 32 bits.
    return QColor::fromRgba(hex.toUInt(nullptr, 16));
}

// Takes the path by value so the coroutine owns it. The path is also passed on as the origin,
// which names the file in later messages.
QCoro::Task<std::optional<AppThemeConfig>> ThemeJsonLoaderImpl::loadThemeFromAsset(QString path) {
    QByteArray bytes;
    try {
        bytes = m_bundle.load(path);
    } catch (const std::exception &e) {
        m_console(QStringLiteral("Error loading theme from asset: ") + QString::fromUtf8(e.what()));
        co_return std::nullopt;
    }
    co_return parse(QString::fromUtf8(bytes), path);
}

std::optional<AppThemeConfig> ThemeJsonLoaderImpl::loadThemeFromJson(const QString &text) {
    return parse(text, QString());
}

std::optional<AppThemeConfig> ThemeJsonLoaderImpl::parse(const QString &text, const QString &origin) {
    const QString in = origin.isEmpty() ? QString() : QStringLiteral(" (in %1)").arg(origin);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        m_console(
            QStringLiteral("Error parsing theme JSON: %1 at offset %2").arg(error.errorString()).arg(error.offset) +
            in);
        return std::nullopt;
    }
    if (!document.isObject()) {
        m_console(QStringLiteral("Error parsing theme JSON: the theme must be a JSON object") + in);
        return std::nullopt;
    }
    try {
        // One wrong type anywhere rejects the whole theme, so a half-read one is never returned.
        return build(document.object());
    } catch (const std::exception &e) {
        m_console(QStringLiteral("Error building theme from JSON: ") + QString::fromUtf8(e.what()) + in);
        return std::nullopt;
    }
}

AppThemeConfig ThemeJsonLoaderImpl::build(const QJsonObject &json) const {
    const auto id = stringAt(json, QStringLiteral("id"));
    const auto displayName = stringAt(json, QStringLiteral("displayName"));
    const auto description = stringAt(json, QStringLiteral("description"));
    const bool isDark = boolAt(json, QStringLiteral("isDark")).value_or(false);
    if (!id || !displayName) throw ThemeBuildError(QStringLiteral("Theme must have id and displayName"));

    ThemeTokens tokens;
    tokens.isDark = isDark;
    // The flag picks the palette that supplies every colour the file omits, so it has to be known
    // before the colours are read.
    tokens.colors = AppColors::palette(isDark);
    const QJsonObject colors = objectAt(json, QStringLiteral("colors"));
    // A missing or unusable colour keeps its palette value, but a "colors" entry that is not an
    // object has already thrown above.
    for (const auto &token : AppColors::tokens())
        if (auto color = parseColor(colors.value(QString(token.key)), m_console)) tokens.colors.*token.member = *color;

    tokens.spacing = readLengths<AppSpacing>(json, QStringLiteral("spacing"));
    tokens.radius = readLengths<AppRadius>(json, QStringLiteral("radius"));
    tokens.elevation = readLengths<AppElevation>(json, QStringLiteral("elevation"));
    // Accepted for compatibility with other theme tools; every theme keeps the one typography.
    objectAt(json, QStringLiteral("typography"));

    const QJsonObject components = objectAt(json, QStringLiteral("components"));
    tokens.buttonTokens = AppButtonTokens().copyWith(readSizes(components, QStringLiteral("button")));
    tokens.inputTokens = AppInputTokens().copyWith(readSizes(components, QStringLiteral("input")));

    const QJsonObject appBar = objectAt(components, QStringLiteral("appBar"), QStringLiteral("components."));
    const QString appBarContext = QStringLiteral("components.appBar.");
    AppBarThemeData bar;
    // Read after the colour tokens, so a bar without its own colours takes the surface colours of
    // this file, including those it has just overridden.
    bar.backgroundColor =
        parseColor(appBar.value(QStringLiteral("backgroundColor")), m_console).value_or(tokens.colors.surface);
    bar.foregroundColor =
        parseColor(appBar.value(QStringLiteral("foregroundColor")), m_console).value_or(tokens.colors.onSurface);
    // An absent height stays empty and leaves the choice to the bar, whereas an absent elevation
    // is fixed at 0.
    bar.toolbarHeight = numberAt(appBar, QStringLiteral("height"), appBarContext);
    bar.elevation = numberAt(appBar, QStringLiteral("elevation"), appBarContext).value_or(0);
    // The dereference relies on foregroundColor having been filled by value_or above; the title
    // and both icon colours then follow it.
    bar.titleTextStyle = AppTypography().titleLarge.withColor(*bar.foregroundColor);
    bar.iconColor = bar.foregroundColor;
    bar.actionsIconColor = bar.foregroundColor;
    bar.centerTitle = false;

    // The last point at which the theme can be adjusted, because it is moved into a shared const
    // object below.
    ThemeData data = buildTokenThemeData(tokens);
    data.iconColor = tokens.colors.textPrimary;
    data.appBarTheme = bar;
    return AppThemeConfig{*id, *displayName, description.value_or(QString()),
                          std::make_shared<const ThemeData>(std::move(data)), isDark};
}

} // namespace qev
