/*
 * Lists and reads files below a root folder, using paths relative to that root. The paths manifest
 * returns can be passed to load as they are.
 */
#include "core/theme/asset_bundle.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

namespace qev {

AssetBundle::AssetBundle(QString root) : m_root(std::move(root)) {
    // manifest cuts the root off by its length, so the slash must be part of it.
    if (!m_root.endsWith(QLatin1Char('/'))) m_root += QLatin1Char('/');
}

QStringList AssetBundle::manifest(const QString &folder) const {
    QStringList paths;
    QDirIterator it(folder.isEmpty() ? m_root : m_root + folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // With root ":/", the file ":/assets/themes/x.json" is listed as "assets/themes/x.json".
        if (file.startsWith(m_root)) paths.append(file.mid(m_root.size()));
    }
    paths.sort();
    return paths;
}

QByteArray AssetBundle::load(const QString &path) const {
    // Asset paths name files inside the bundle only.
    const QString clean = QDir::cleanPath(path);
    // Cleaning comes first so that inner steps are folded: "a/../../b" becomes "../b" and is
    // refused here.
    if (clean.isEmpty() || clean.startsWith(QLatin1Char('/')) || clean == QLatin1String("..") ||
        clean.startsWith(QLatin1String("../")))
        throw AssetLoadError(QStringLiteral("Unable to load asset: %1").arg(path));
    QFile file(m_root + clean);
    if (!file.open(QIODevice::ReadOnly))
        throw AssetLoadError(QStringLiteral("Unable to load asset: %1 (%2)").arg(path, file.errorString()));
    return file.readAll();
}

} // namespace qev
