#pragma once

#include "common_widgets/ui_refresh.h"
#include "features/settings/presentation/shared/settings_failure_text.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace qev {

struct StoreInfoFields;
class SettingsBusyButton;
class SettingsLoadFaces;
class SettingsTopBar;

// The chosen store's location record: name, contacts, the receipt texts and the logo. Saving
// uploads a newly picked logo first, writes the record, reads it back and then mirrors the store's
// details and its logo as now stored (none after a removal, so receipts stop printing it) into the
// store's parameters in the account's saved configuration. A save whose page is closed meanwhile
// still carries out its writes, then shows nothing. A picked logo file larger than 5 MB, or one
// that is no image, is refused with a message; what is uploaded is the decoded image written
// again. The stored logo is previewed as receipts fetch it, with the session's token.
class StoreInfoScreen : public Refreshable<QWidget> {
    Q_OBJECT
public:
    explicit StoreInfoScreen(QWidget *parent = nullptr);
    ~StoreInfoScreen() override;

    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }
    const std::optional<QString> &errorText() const { return m_error; }
    // The logo's address from the loaded record, none when there is none or it was removed.
    const std::optional<QString> &logoUrl() const { return m_logoUrl; }
    bool hasPickedLogo() const { return !m_pickedBytes.isEmpty(); }

Q_SIGNALS:
    void loadEnded();
    void saveEnded();
    void logoShown();

protected:
    void showEvent(QShowEvent *event) override;
    void retranslate() override;
    void applyTheme() override;

private:
    QCoro::Task<void> load();
    QCoro::Task<void> save();
    QCoro::Task<void> pickLogo();
    QCoro::Task<void> showLogo();
    void removeLogo();
    void takeRecord(const QJsonObject &record);
    StoreInfoFields fields() const;
    QString baseUrl() const;
    void render();
    // Why the record is not shown (none: it is), and its words in the language in force.
    void setFailure(std::optional<SettingsLoadFailure> failure);

    bool m_started = false;
    bool m_loading = true;
    bool m_saving = false;
    std::optional<SettingsLoadFailure> m_failure;
    std::optional<QString> m_error;
    std::optional<QJsonObject> m_record;
    std::optional<QString> m_logoUrl;
    bool m_logoRemoved = false;
    QByteArray m_pickedBytes;
    QString m_pickedName;

    SettingsLoadFaces *m_faces;
    QWidget *m_form;
    SettingsTopBar *m_bar;
    SettingsBusyButton *m_save;
    QLabel *m_logo;
    QToolButton *m_removeLogo;
    QPushButton *m_chooseLogo;
    QLineEdit *m_name;
    QLineEdit *m_address;
    QLineEdit *m_phone;
    QLineEdit *m_mobile;
    QLineEdit *m_email;
    QLineEdit *m_signIn;
    QLineEdit *m_facebook;
    QLineEdit *m_zalo;
    QLineEdit *m_website;
    QPlainTextEdit *m_thanks;
    QPlainTextEdit *m_note;
    QPlainTextEdit *m_supply;
};

} // namespace qev
