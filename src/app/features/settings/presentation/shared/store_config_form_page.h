#pragma once

#include "common_widgets/ui_refresh.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;

namespace qev {

class ProgressSpinner;
class SettingsPageHeader;
class ToggleSwitch;

// One labelled row of a StoreConfigFormPage: the label at the left in a box of fixed width, the
// control (a field, a group of choices) right-aligned in the rest; both top-aligned.
class StoreConfigFormRow : public Refreshable<QWidget> {
    Q_OBJECT
public:
    static constexpr int kLabelWidth = 160;

    // Takes ownership of `control`.
    StoreConfigFormRow(QString label, QWidget *control, QWidget *parent = nullptr);

    QLabel *label() const { return m_label; }
    QWidget *control() const { return m_control; }
    void setLabel(const QString &label);

protected:
    void applyTheme() override;

private:
    QLabel *m_label;
    QWidget *m_control;
};

// A settings form of one switch and a few rows, in a SettingsPageFrame: the header (on mobile a
// bar with the back control and the title centred, then a divider; on wider windows the back
// control and a large bold title; the title shows even when empty), then a scrolling list of a
// card (the description beside an on/off switch, then, when there are rows, a divider and the
// rows) and the Save button (centred on mobile, at the right otherwise). While saving, the button
// takes no press and shows a small progress indicator instead of "Lưu" / "Save".
class StoreConfigFormPage : public Refreshable<QWidget> {
    Q_OBJECT
public:
    struct Settings {
        QString title;
        QString description;
        bool enabled = false;
        std::function<void(bool)> onEnabledChanged;
        std::function<void()> onSave;
        QList<QWidget *> rows; // taken over
        std::function<void()> onBack;
        bool saving = false;
    };

    explicit StoreConfigFormPage(Settings settings, QWidget *parent = nullptr);

    // The owner's state changed: what the page shows follows.
    void setEnabledValue(bool enabled);
    void setSaving(bool saving);
    void setTitle(const QString &title);
    void setDescription(const QString &description);

    bool isSaving() const { return m_saving; }
    ToggleSwitch *enabledSwitch() const { return m_switch; }
    QPushButton *saveButton() const { return m_save; }
    SettingsPageHeader *header() const { return m_header; }
    // Null without rows.
    QFrame *rowsDivider() const { return m_rowsDivider; }

protected:
    void retranslate() override;
    void applyTheme() override;
    bool event(QEvent *event) override;

private:
    void follow();

    std::function<void(bool)> m_onEnabledChanged;
    std::function<void()> m_onSave;
    bool m_saving = false;
    SettingsPageHeader *m_header;
    QFrame *m_headerDivider;
    QScrollArea *m_scroll;
    QFrame *m_card;
    QLabel *m_description;
    ToggleSwitch *m_switch;
    QFrame *m_rowsDivider = nullptr;
    QWidget *m_saveRow;
    QPushButton *m_save;
    ProgressSpinner *m_spinner;
};

} // namespace qev
