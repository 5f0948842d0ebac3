#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace qev {

// A "multipart/form-data" body: text fields and file parts, encoded in the order given.
class MultipartForm {
public:
    struct Field {
        QString name;
        QString value;
    };
    struct File {
        QString name;     // form field name
        QString fileName; // file name the server sees
        QByteArray contentType = "application/octet-stream";
        QByteArray data;
    };

    MultipartForm();

    void addField(const QString &name, const QString &value) { m_fields.append({name, value}); }
    void addFile(File file) { m_files.append(std::move(file)); }

    const QList<Field> &fields() const { return m_fields; }
    const QList<File> &files() const { return m_files; }
    const QByteArray &boundary() const { return m_boundary; }

    // "multipart/form-data; boundary=..."
    QByteArray contentType() const;
    QByteArray encode() const;

private:
    QList<Field> m_fields;
    QList<File> m_files;
    QByteArray m_boundary;
};

} // namespace qev
