#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace qev {

// The grid place of one home widget, in grid cells.
struct HomeLayoutItem {
    QString id;
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    int minW = 1;
    int minH = 1;

    bool operator==(const HomeLayoutItem &) const = default;
    // "id", "x", "y", "w", "h" are required ("x" 2.9 reads as 2); "minW", "minH" default to 1.
    static HomeLayoutItem fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};

struct HomeWidget {
    QString id;
    QString type;
    std::optional<QString> title;
    std::optional<QJsonObject> config; // the back office's "settings"; written as "config"

    bool operator==(const HomeWidget &) const = default;
    static HomeWidget fromReply(const QJsonObject &json);
    static HomeWidget fromJson(const QJsonObject &json); // as toJson writes it
    QJsonObject toJson() const;
};

// The home layout the back office keeps per account.
struct HomeConfig {
    QList<HomeLayoutItem> layout;
    QList<HomeWidget> widgets;

    bool operator==(const HomeConfig &) const = default;
    static QString cacheType() { return QStringLiteral("HomeConfig"); }
    static HomeConfig fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
};

namespace HomeDefaultConfig {
QList<HomeWidget> defaultWidgets();
QList<HomeLayoutItem> defaultLayout();
HomeConfig defaultConfig();
} // namespace HomeDefaultConfig

} // namespace qev
