#pragma once

#include "common_widgets/ui_refresh.h"
#include "localization/app_localizations.h"

#include <QFrame>
#include <QList>
#include <QPushButton>
#include <QStackedWidget>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace qev {

class ElidedLabel;
class ProgressSpinner;

// The 48-high bar of the account and staff pages: a back control at the left (when shown), the
// title centred over the whole bar, semi-bold, and a trailing control (Save, Add) at the right;
// a divider under it. Escape and Alt+Left go back as the control does while it is shown.
class SettingsTopBar : public Refreshable<QWidget> {
    Q_OBJECT
public:
    static constexpr int kHeight = 48;

    SettingsTopBar(LocalizedText title, std::function<void()> onBack, QWidget *parent = nullptr);

    void setBackVisible(bool visible);
    // Takes over `trailing`, replacing the one before (which is deleted).
    void setTrailing(QWidget *trailing);
    QToolButton *backButton() const { return m_back; }
    QString title() const;

protected:
    void retranslate() override;
    void applyTheme() override;

private:
    LocalizedText m_title;
    std::function<void()> m_onBack;
    QToolButton *m_back;
    ElidedLabel *m_titleLabel;
    QWidget *m_trailingSlot;
    QWidget *m_trailing = nullptr;
    QFrame *m_divider;
};

// An outlined button with a fixed label ("Lưu" / "Save" unless given another) that, while busy,
// takes no press and shows a small spinner in place of its text.
class SettingsBusyButton : public Refreshable<QPushButton> {
    Q_OBJECT
public:
    explicit SettingsBusyButton(LocalizedText label, LocalizedText busyLabel, QWidget *parent = nullptr);

    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }

protected:
    void retranslate() override;
    void applyTheme() override;

private:
    LocalizedText m_label;
    LocalizedText m_busyLabel;
    bool m_busy = false;
    ProgressSpinner *m_spinner;
};

// A card of labelled text rows separated by dividers: each row is the label above a borderless,
// dense field.
class SettingsFieldCard : public Refreshable<QFrame> {
    Q_OBJECT
public:
    explicit SettingsFieldCard(QWidget *parent = nullptr);

    // A row labelled `label` whose field is named `name`.
    QLineEdit *addField(const QString &name, LocalizedText label);
    // A row whose field wraps over `lines` lines.
    QPlainTextEdit *addTextArea(const QString &name, LocalizedText label, int lines);
    // A paragraph in the secondary text colour, in place of a row.
    QLabel *addNote(const QString &name, LocalizedText text);
    // A grey band 8 high in place of the next divider.
    void addBand();

protected:
    void retranslate() override;
    void applyTheme() override;

private:
    struct Row {
        QLabel *label;
        QWidget *field;
        LocalizedText text;
    };
    // The row's label over `field`, after a divider unless a band stands there.
    void addRow(const QString &name, LocalizedText label, QWidget *field);

    QVBoxLayout *m_column;
    QList<Row> m_rows;
    QList<std::pair<QLabel *, LocalizedText>> m_notes;
    QList<QFrame *> m_dividers;
    QList<QFrame *> m_bands;
    bool m_afterBand = false;
};

// The centred face of a page that could not load: a title, the failure's text below it and a
// button to try again.
class SettingsFailureView : public Refreshable<QWidget> {
    Q_OBJECT
public:
    SettingsFailureView(const QString &prefix, LocalizedText title, std::function<void()> onRetry,
                        QWidget *parent = nullptr);

    void setDetail(const QString &detail);
    QString detail() const;

protected:
    void retranslate() override;
    void applyTheme() override;

private:
    LocalizedText m_title;
    QLabel *m_titleLabel;
    QLabel *m_detail;
    QPushButton *m_retry;
};

// The centred progress face of a page while it loads.
QWidget *settingsLoadingView(const QString &name, QWidget *parent = nullptr);

// The three faces of a page that loads: "<prefix>Loading" (a spinner), "<prefix>Error" (a
// SettingsFailureView with Retry) and the page's content, which it takes over.
class SettingsLoadFaces : public QStackedWidget {
    Q_OBJECT
public:
    SettingsLoadFaces(const QString &prefix, LocalizedText failureTitle, std::function<void()> onRetry,
                      QWidget *content, QWidget *parent = nullptr);

    // Shows the face for the state; true when that is the content.
    bool follow(bool loading, const std::optional<QString> &error);

private:
    QWidget *m_loading;
    SettingsFailureView *m_error;
    QWidget *m_content;
};

// A scroll area named "<name>Scroll" over `list` (named "<name>List"), both letting the page's
// background show through; the focus stays with the list's controls. Screen readers call it
// `holds` (the page's title).
QScrollArea *settingsScrollingList(const QString &name, LocalizedText holds, QWidget *list, QWidget *parent = nullptr);

} // namespace qev
