#pragma once

#include "core/theme/asset_bundle.h"
#include "core/theme/theme_json_loader.h"
#include "core/utils/console_line.h"

#include <QJsonValue>

class QColor;

namespace qev {

// Reads theme files: one JSON object with "id", "displayName", optional "description", "isDark",
// "colors", "spacing", "radius", "elevation", "typography" and "components". A file that cannot be
// read, parsed or built is reported on the console and gives nothing; a colour that is unusable
// keeps its default.
class ThemeJsonLoaderImpl final : public ThemeJsonLoader {
public:
    explicit ThemeJsonLoaderImpl(AssetBundle bundle = AssetBundle(), ConsoleLineSink console = consoleLine);

    QCoro::Task<std::optional<AppThemeConfig>> loadThemeFromAsset(QString path) override;
    std::optional<AppThemeConfig> loadThemeFromJson(const QString &text) override;

    // A colour string: "#" and blanks aside, RGB, RRGGBB or AARRGGBB in hexadecimal. Nothing when
    // unusable; hexadecimal-length text that is not hexadecimal is reported on `console` too.
    static std::optional<QColor> parseColor(const QJsonValue &value, const ConsoleLineSink &console);

private:
    // `origin` names the file in the messages, when there is one.
    std::optional<AppThemeConfig> parse(const QString &text, const QString &origin);
    AppThemeConfig build(const QJsonObject &json) const;

    AssetBundle m_bundle;
    ConsoleLineSink m_console;
};

} // namespace qev
