#pragma once

#include <QByteArray>
#include <QString>

namespace qev {

// A menu photo ready for the analysis upload: JPEG bytes and the file name the server sees.
struct PreparedMenuImage {
    QByteArray bytes;
    QString filename;
};

} // namespace qev
