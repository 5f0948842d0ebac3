#pragma once

#include "common_widgets/ui_refresh.h"

#include <QAbstractButton>
#include <QColor>
#include <QCoro/QCoroTask>
#include <QFrame>
#include <QIcon>
#include <QPushButton>
#include <QStringList>

#include <functional>
#include <optional>

class QButtonGroup;
class QLabel;
class QLineEdit;

class QRadioButton;
class QToolButton;
class QVBoxLayout;

namespace qev {

class CatalogFormHeader;
class ElidedLabel;
class ProgressSpinner;
class ToggleSwitch;

// The accent of the printer pages' marks, actions and buttons: the theme's primary colour where
// `context` sits, which every theme keeps readable on its surfaces.
QColor printerAccent(const QWidget *context);

enum class PrinterIcon { bluetooth, network, system, minus, plus };
QIcon printerIcon(PrinterIcon icon, const QColor &color, int size = 24);

// The printer pages' section headers: the text in capitals, small, in the theme's secondary text
// colour.
QLabel *printerSectionHeader(QWidget *parent, const char *name);
void setSectionHeaderText(QLabel *header, const QString &text);

// A card whose rows are separated by thin lines.
class PrinterCard : public Refreshable<QFrame> {
    Q_OBJECT
public:
    PrinterCard(QWidget *parent, const char *name);
    void addRow(QWidget *row);
    // Removes and deletes every row.
    void clear();
    bool isEmpty() const { return m_rows.isEmpty(); }

protected:
    void applyTheme() override;

private:
    QVBoxLayout *m_layout;
    QList<QWidget *> m_rows;
    QList<QFrame *> m_lines;
};

// A switch with its title and, when given, a secondary line below the title.
class PrinterSwitchRow : public Refreshable<QWidget> {
    Q_OBJECT
public:
    PrinterSwitchRow(QWidget *parent, const QString &name);
    void setTexts(const QString &title, const QString &line = QString());
    // Shows `on` without telling anyone.
    void setShownValue(bool on);
    ToggleSwitch *toggle() const { return m_switch; }

Q_SIGNALS:
    // The user asks for the other position; the switch keeps its position until setShownValue().
    void turned(bool on);

protected:
    void applyTheme() override;

private:
    QLabel *m_title;
    QLabel *m_line;
    ToggleSwitch *m_switch;
};

// One printer of the printer section: the mark (a filled blue check when chosen, else an empty
// grey ring), the kind's icon, the name, a secondary line and a chevron button at the end. A
// click, Space or Enter on the row chooses the printer; the chevron opens its sheet.
class PrinterRow : public Refreshable<QAbstractButton> {
    Q_OBJECT
public:
    PrinterRow(QWidget *parent, const QString &name);
    void set(PrinterIcon icon, const QString &title, const QString &subtitle, bool chosen);
    void setChevronName(const QString &accessibleName);
    bool isChosen() const { return m_chosen; }
    QString title() const;
    QString subtitle() const;
    QToolButton *chevron() const { return m_chevron; }

    QSize sizeHint() const override;

Q_SIGNALS:
    void chevronClicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void applyTheme() override;
    // The row is checked while its printer is the choice (what screen readers announce); a click
    // asks for the choice and leaves the state to set(), which follows the saved choice.
    void nextCheckState() override {}

private:
    void refreshIcons();

    PrinterIcon m_icon = PrinterIcon::bluetooth;
    bool m_chosen = false;
    QLabel *m_mark;
    QLabel *m_kind;
    ElidedLabel *m_title;
    ElidedLabel *m_subtitle;
    QToolButton *m_chevron;
};

// A row that runs an action, its text in the accent blue.
QPushButton *printerActionRow(QWidget *parent, const char *name);

// Radio rows for a list of choices (value and shown text); one is always chosen.
class PrinterRadioList : public Refreshable<QWidget> {
    Q_OBJECT
public:
    PrinterRadioList(QWidget *parent, const QString &name, const QStringList &values);
    void setLabels(const QStringList &labels);
    QString value() const;
    void setValue(const QString &value);
    QRadioButton *button(const QString &value) const;

Q_SIGNALS:
    void chosen(const QString &value);

private:
    QStringList m_values;
    QButtonGroup *m_group;
    QList<QRadioButton *> m_buttons;
};

// A text button in the accent blue that shows a small progress circle in place of its text
// while `busy`.
class PrinterTestButton : public Refreshable<QPushButton> {
    Q_OBJECT
public:
    PrinterTestButton(QWidget *parent, const char *name);
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void applyTheme() override;

private:
    bool m_busy = false;
    QString m_text;
    ProgressSpinner *m_spinner;
};

// The line edits of the printer forms: no frame of their own inside their card, a line when
// focused.
void stylePrinterField(QLineEdit *field);
// Keeps only digits and points as the user types an IPv4 address.
void restrictToIpCharacters(QLineEdit *field);

// The frame of a printer sheet on `sheet`: a header with a close control (closing the sheet with
// no value), the title and Save, over a scrolling column; the parts are named
// "<prefix>Close", "<prefix>Save", "<prefix>Title", "<prefix>Scroll" and "<prefix>Content".
struct PrinterSheetFrame {
    QToolButton *close;
    QPushButton *save;
    CatalogFormHeader *header;
    QWidget *content;
    QVBoxLayout *column;
};
PrinterSheetFrame buildPrinterSheetFrame(QWidget *sheet, const QString &prefix);

// Shows a printer sheet's `body` over `context`'s window: true after a save or a delete, none
// when it was closed otherwise.
QCoro::Task<std::optional<bool>> showPrinterSheet(QWidget *context, QWidget *body);

// A test print of a form: says it is sending, shows `button` busy while `sending` runs, then,
// while `form` is still there, says how it went and calls `ended`.
QCoro::Task<void> runPrinterTest(QWidget *form, PrinterTestButton *button, QCoro::Task<bool> sending,
                                 std::function<void()> ended);

// The red Delete of a printer sheet, under a thin rule; both are added to `column`.
QPushButton *printerDeleteButton(QWidget *parent, QVBoxLayout *column, const char *name);

// A round button of the pages' headers (back, close).
QToolButton *printerHeaderButton(QWidget *parent, const char *name);
// The outlined blue Save button of the forms' headers.
QPushButton *printerSaveButton(QWidget *parent, const char *name);

} // namespace qev
