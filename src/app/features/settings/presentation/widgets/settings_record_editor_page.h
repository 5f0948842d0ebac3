#pragma once

#include "common_widgets/ui_refresh.h"
#include "localization/app_localizations.h"

#include <QWidget>

#include <functional>

class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace qev {

class LoadStateStack;
class SetupHeaderBar;

// The frame of the area and table editors: the header (back, title, an outlined "Lưu" / "Save" at
// the right), then the load states over the form: the fields the editor adds (addField), the name
// field (one line, no label or border line) and a centred red "Xóa" / "Delete". While busy every
// control is inert.
class SettingsRecordEditorPage : public Refreshable<QWidget> {
    Q_OBJECT
public:
    struct Settings {
        LocalizedText title;
        LocalizedText nameLabel; // the name field's accessible name
        QString name;            // object names start with it
        std::function<void()> onBack;
        std::function<void()> onSave;
        std::function<void()> onDelete;
    };

    explicit SettingsRecordEditorPage(Settings settings, QWidget *parent = nullptr);

    // Puts `field` over the name field (the page takes it over); it is inert while busy.
    void addField(QWidget *field);
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }
    LoadStateStack *states() const { return m_states; }
    QLineEdit *nameField() const { return m_nameField; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *deleteButton() const { return m_delete; }
    SetupHeaderBar *header() const { return m_header; }

protected:
    void retranslate() override;
    void applyTheme() override;

private:
    Settings m_settings;
    bool m_busy = false;
    SetupHeaderBar *m_header;
    QPushButton *m_save;
    LoadStateStack *m_states;
    QVBoxLayout *m_formLayout;
    QList<QWidget *> m_fields;
    QLineEdit *m_nameField;
    QPushButton *m_delete;
};

} // namespace qev
