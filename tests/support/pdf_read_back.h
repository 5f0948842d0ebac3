#pragma once

#include <QByteArray>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QRegularExpression>
#include <QSizeF>
#include <QStringList>
#include <QTemporaryFile>

#include <memory>

namespace qev::testsupport {

// A PDF made by the app, opened again with Qt Pdf as a viewer would.
class PdfReadBack {
public:
    explicit PdfReadBack(const QByteArray &pdf) {
        m_file.setFileTemplate(QStringLiteral("readback-XXXXXX.pdf"));
        if (m_file.open()) {
            m_file.write(pdf);
            m_file.flush();
            m_ok = m_document.load(m_file.fileName()) == QPdfDocument::Error::None;
        }
    }

    bool isValid() const { return m_ok; }
    int pageCount() const { return m_document.pageCount(); }
    QSizeF pageSize(int page) const { return m_document.pagePointSize(page); }
    QPdfDocument &document() { return m_document; }

    // The page's text without white space: text extraction guesses blanks from glyph gaps, and
    // at label sizes it guesses blanks between letters. Parts are compared the same way.
    QString text(int page) { return compact(m_document.getAllText(page).text()); }
    bool contains(int page, const QString &part) { return text(page).contains(compact(part)); }

    // The first of `parts` that is not found after the previous one, or "" when all are there in
    // this order.
    QString missingInOrder(int page, const QStringList &parts) {
        const QString all = text(page);
        qsizetype from = 0;
        for (const QString &part : parts) {
            const qsizetype at = all.indexOf(compact(part), from);
            if (at < 0) return part;
            from = at + compact(part).size();
        }
        return {};
    }

    static QString compact(QString text) {
        static const QRegularExpression blanks(QStringLiteral("\\s+"));
        return text.remove(blanks);
    }

private:
    QTemporaryFile m_file;
    QPdfDocument m_document;
    bool m_ok = false;
};

} // namespace qev::testsupport
