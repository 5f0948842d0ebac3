#include "core/network/multipart_form.h"

#include <QRandomGenerator>

namespace qev {

namespace {
// Names and file names go inside a quoted header parameter; quotes and line breaks are escaped
// so a name taken from user input cannot end the header early.
QByteArray quoted(const QString &text) {
    QByteArray out = text.toUtf8();
    out.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return '"' + out + '"';
}
} // namespace

MultipartForm::MultipartForm() {
    m_boundary = "----qev-boundary-" + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
}

QByteArray MultipartForm::contentType() const { return "multipart/form-data; boundary=" + m_boundary; }

QByteArray MultipartForm::encode() const {
    QByteArray out;
    for (const auto &field : m_fields) {
        out += "--" + m_boundary + "\r\n";
        out += "Content-Disposition: form-data; name=" + quoted(field.name) + "\r\n\r\n";
        out += field.value.toUtf8() + "\r\n";
    }
    for (const auto &file : m_files) {
        out += "--" + m_boundary + "\r\n";
        out += "Content-Disposition: form-data; name=" + quoted(file.name) + "; filename=" + quoted(file.fileName) +
               "\r\n";
        QByteArray type = file.contentType;
        type.replace('\r', "").replace('\n', "");
        out += "Content-Type: " + type + "\r\n\r\n";
        out += file.data + "\r\n";
    }
    out += "--" + m_boundary + "--\r\n";
    return out;
}

} // namespace qev
