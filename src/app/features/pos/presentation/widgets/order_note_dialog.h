#pragma once

#include "common_widgets/ui_refresh.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace qev {

// The note of the whole order, read by the staff who prepare it: a field of at most 240
// characters (as a reader counts them) with a counter, a clear button and quick notes that append
// themselves. It answers the trimmed text through "Lưu ghi chú" and changes nothing itself.
class OrderNoteDialog : public Refreshable<QWidget> {
    Q_OBJECT
public:
    explicit OrderNoteDialog(const QString &initialNote, QWidget *parent = nullptr);

    QPlainTextEdit *field() const { return m_field; }
    // The field's text trimmed: what "Lưu ghi chú" answers.
    QString result() const;
    // Appends a quick note, unless that would pass the limit.
    void appendQuickNote(const QString &quickNote);

protected:
    void applyTheme() override;

private:
    void onChanged();

    QPlainTextEdit *m_field;
    QLabel *m_counter;
    QPushButton *m_clear;
    bool m_limiting = false;
};

// Opens the note dialog on `note`, dismissible by a tap outside. Gives the trimmed text when the
// cashier saves (an empty one clears the note), or nothing when the dialog was closed otherwise.
QCoro::Task<std::optional<QString>> showTablePosOrderNoteDialog(QWidget *context, QString note);

} // namespace qev
