#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace qev {

// An asset that could not be read.
class AssetLoadError : public std::runtime_error {
public:
    explicit AssetLoadError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// The application's assets, addressed by paths such as "assets/themes/x.json", below a root
// folder: the compiled-in resources (":/") by default, or a folder on disk.
class AssetBundle {
public:
    explicit AssetBundle(QString root = QStringLiteral(":/"));

    // Every asset path the bundle holds, sorted; the listing of the bundle's tree is its manifest.
    // With a folder ("assets/themes"), only the paths below it: the compiled-in tree also holds
    // fonts, images and the toolkit's own files, and walking all of it costs a start-up dearly.
    QStringList manifest(const QString &folder = QString()) const;
    // The bytes of one asset; fails with AssetLoadError when it is missing or unreadable.
    QByteArray load(const QString &path) const;

private:
    QString m_root;
};

} // namespace qev
