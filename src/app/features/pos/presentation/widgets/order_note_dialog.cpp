/*
 * Edits the note of a whole order in a modal with a length limit, a counter and quick-note chips.
 * The text lives in the field alone: typing, pasting, clearing and the chips all change it there,
 * and its textChanged signal leads to onChanged, which cuts what is too long and updates the
 * counter and the clear button. Saving closes the modal with the trimmed text as its value, while
 * cancel and close give none. The coroutine at the end turns that difference into a text or
 * nothing.
 */
#include "features/pos/presentation/widgets/order_note_dialog.h"

#include "common_widgets/dialogs.h"
#include "common_widgets/wrap_layout.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "features/pos/presentation/widgets/order_dialog_parts.h"
#include "features/pos/presentation/widgets/order_dialog_rules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>

namespace qev {

namespace {

// Cuts by characters as a reader sees them, not by QChar, so a letter built from several code
// units is kept whole or dropped whole.
QString withinLimit(const QString &text) { return tablepos::leftUserPerceived(text, tablepos::kOrderNoteLimit); }

} // namespace

OrderNoteDialog::OrderNoteDialog(const QString &initialNote, QWidget *parent) : Refreshable<QWidget>(parent) {
    setObjectName(QStringLiteral("orderNoteDialog"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    auto *header = new QHBoxLayout();
    header->setSpacing(10);
    header->addWidget(orderdialog::iconLabel(PosIcon::note, &AppColors::primary, 24, this));
    header->addWidget(orderdialog::title(QStringLiteral("Ghi chú đơn hàng"), this), 1);
    QToolButton *close = orderdialog::closeButton(this, QStringLiteral("orderNoteClose"));
    header->addWidget(close);
    layout->addLayout(header);

    auto *hint = new QLabel(QStringLiteral("Thông tin này sẽ hiển thị cho nhân viên khi chuẩn bị món."), this);
    hint->setObjectName(QStringLiteral("orderNoteHint"));
    hint->setWordWrap(true);
    hint->setProperty(ThemeProperty::textStyle.latin1(), QStringLiteral("caption"));
    layout->addWidget(hint);

    m_field = new QPlainTextEdit(this);
    m_field->setObjectName(QStringLiteral("orderNoteField"));
    m_field->setAccessibleName(QStringLiteral("Ghi chú đơn hàng"));
    m_field->setPlaceholderText(QStringLiteral("Nhập ghi chú cho đơn hàng..."));
    m_field->setTabChangesFocus(true);
    const int line = m_field->fontMetrics().lineSpacing();
    // With a 16 px line, a frame of 1 and a margin of 4 this is 18, so four to six lines make 82
    // to 114 px. Longer notes scroll inside the field.
    const int frame = 2 * (m_field->frameWidth() + int(m_field->document()->documentMargin())) + 8;
    m_field->setMinimumHeight(4 * line + frame);
    m_field->setMaximumHeight(6 * line + frame);
    // A stored note may be longer than the limit, so it is cut before it is shown. textChanged is
    // not connected yet; the onChanged call at the end of the constructor catches up.
    m_field->setPlainText(withinLimit(initialNote));
    layout->addWidget(m_field);

    auto *counterRow = new QHBoxLayout();
    m_counter = new QLabel(this);
    m_counter->setObjectName(QStringLiteral("orderNoteCounter"));
    m_counter->setProperty(ThemeProperty::textStyle.latin1(), QStringLiteral("caption"));
    m_clear = orderdialog::button(QStringLiteral("Xóa nội dung"), QStringLiteral("orderNoteClear"), this);
    counterRow->addWidget(m_counter);
    counterRow->addStretch(1);
    counterRow->addWidget(m_clear);
    layout->addLayout(counterRow);

    auto *chips = new QWidget(this);
    chips->setObjectName(QStringLiteral("orderQuickNotes"));
    auto *chipsLayout = new WrapLayout(chips, 8);
    for (int i = 0; i < tablepos::orderQuickNotes().size(); ++i) {
        const QString quickNote = tablepos::orderQuickNotes().at(i);
        auto *chip = new QPushButton(quickNote, chips);
        chip->setObjectName(QStringLiteral("quickNote_%1").arg(i));
        chip->setProperty("quickNoteChip", true);
        chip->setCursor(Qt::PointingHandCursor);
        chipsLayout->addWidget(chip);
        // The text is captured by value, so each chip keeps its own after the loop has moved on.
        connect(chip, &QPushButton::clicked, this, [this, quickNote] { appendQuickNote(quickNote); });
    }
    layout->addWidget(chips);

    auto *buttons = new QHBoxLayout();
    buttons->addStretch(1);
    QPushButton *cancel = orderdialog::button(QStringLiteral("Hủy"), QStringLiteral("orderNoteCancel"), this);
    QPushButton *save = orderdialog::button(QStringLiteral("Lưu ghi chú"), QStringLiteral("orderNoteSave"), this, true);
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    layout->addLayout(buttons);

    connect(close, &QToolButton::clicked, this, [this] { closeModal(this); });
    connect(cancel, &QPushButton::clicked, this, [this] { closeModal(this); });
    // result() is read at the click. An empty note still makes a valid value, which tells "saved
    // as empty" apart from a close without an answer.
    connect(save, &QPushButton::clicked, this, [this] { closeModal(this, result()); });
    connect(m_clear, &QPushButton::clicked, this, [this] { m_field->clear(); });
    connect(m_field, &QPlainTextEdit::textChanged, this, &OrderNoteDialog::onChanged);
    // Sets the counter and the clear button for the initial text, for which no signal arrived.
    onChanged();
}

QString OrderNoteDialog::result() const { return m_field->toPlainText().trimmed(); }

// With no result the field stays as it is. Otherwise setPlainText replaces the whole text, which
// updates the counter through onChanged but puts the caret at the start, so it is moved to the end
// for further typing.
void OrderNoteDialog::appendQuickNote(const QString &quickNote) {
    const std::optional<QString> next = tablepos::appendQuickNote(m_field->toPlainText(), quickNote);
    if (!next) return;
    m_field->setPlainText(*next);
    m_field->moveCursor(QTextCursor::End);
}

// Runs on each change of the text, including the one it makes itself: the setPlainText below calls
// it again before returning. m_limiting lets that inner call pass the limit check, so cutting
// cannot start another round of cutting.
void OrderNoteDialog::onChanged() {
    QString text = m_field->toPlainText();
    if (!m_limiting && tablepos::userPerceivedLength(text) > tablepos::kOrderNoteLimit) {
        // Typed or pasted past the limit: what passes it is cut off, the caret kept where it was.
        m_limiting = true;
        // Read before setPlainText, which resets the caret. Inserting 10 plain letters at position
        // 5 of a full 240-letter note leaves the caret at 15, and it stays there; typing one at
        // the end gives 241, which qMin brings back to 240. Positions and size() both count
        // QChars.
        const int caret = m_field->textCursor().position();
        text = withinLimit(text);
        m_field->setPlainText(text);
        QTextCursor cursor = m_field->textCursor();
        cursor.setPosition(qMin(caret, int(text.size())));
        m_field->setTextCursor(cursor);
        m_limiting = false;
    }
    m_counter->setText(tablepos::orderNoteCounter(text));
    // A note of blanks alone counts as empty here, as it does in result().
    m_clear->setVisible(!text.trimmed().isEmpty());
}

// The chips are matched through the quickNoteChip property set in the constructor, so the other
// buttons of the dialog keep their own look.
void OrderNoteDialog::applyTheme() {
    setStyleSheet(orderdialog::borderedStyle(QStringLiteral("QPlainTextEdit#orderNoteField"), this) +
                  orderdialog::borderedStyle(QStringLiteral("QPushButton[quickNoteChip=\"true\"]"), this, 16,
                                             QStringLiteral("6px 14px")));
}

// The note is taken by value, so it belongs to the coroutine. A null context gives nothing and
// opens no dialog.
QCoro::Task<std::optional<QString>> showTablePosOrderNoteDialog(QWidget *context, QString note) {
    if (!context) co_return std::nullopt;
    auto *content = new OrderNoteDialog(note);
    // The field, not the header's close button, has the keyboard: the cashier types at once.
    content->field()->moveCursor(QTextCursor::End);
    QCoro::Task<QVariant> shown = orderdialog::show(context, content, 640, content->field());
    const QVariant answer = co_await std::move(shown);
    // Invalid means closed without saving, and the caller must keep the old note; an empty string
    // goes on to the return below.
    if (!answer.isValid()) co_return std::nullopt;
    co_return answer.toString();
}

} // namespace qev
