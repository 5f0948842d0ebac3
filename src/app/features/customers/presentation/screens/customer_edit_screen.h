#pragma once

#include "features/customers/presentation/widgets/customer_form_page.h"

#include <QJsonObject>
#include <QString>

#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;

namespace qev {

class BusyButton;
class CustomerPageHeader;

// Changes the name, code, phones, e-mail, address and notes of one customer. The fields are filled
// once from the record the detail page shows (customerDetailRawProvider), so what the user typed
// survives a reload; the save checks name, code, phone (trimmed) and secondary mobile in this
// order, then the session, sends the whole record back (the typed fields over the loaded record)
// and, when it went through, reloads the customer's record and count, says "Đã lưu thông tin
// khách hàng" and closes the page.
class CustomerEditScreen : public CustomerFormPage {
    Q_OBJECT
public:
    explicit CustomerEditScreen(QString customerId, QWidget *parent = nullptr);

    bool isFilled() const { return m_loaded.has_value(); }

Q_SIGNALS:
    // After the record entry was shown (filled, none, or failed).
    void shown();

protected:
    void retranslate() override;
    void applyTheme() override;
    void showEvent(QShowEvent *event) override;
    void showSaving(bool saving) override;

private:
    void follow();
    void fillFrom(const QJsonObject &record);
    QCoro::Task<void> save();

    QString m_customerId;
    bool m_started = false;
    std::optional<QJsonObject> m_loaded;

    QStackedWidget *m_pages;
    QWidget *m_loadingPage;
    QLabel *m_message;
    QWidget *m_formPage;
    CustomerPageHeader *m_header;
    QList<QLabel *> m_captions;
    QLineEdit *m_name;
    QLineEdit *m_phone;
    QLineEdit *m_code;
    QLineEdit *m_mobile;
    QLineEdit *m_email;
    QPlainTextEdit *m_address;
    QPlainTextEdit *m_notes;
    BusyButton *m_save;
};

} // namespace qev
