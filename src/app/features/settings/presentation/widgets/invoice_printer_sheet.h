#pragma once

#include "common_widgets/ui_refresh.h"
#include "features/printing/data/models/printer_records.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace qev {

class CatalogFormHeader;
class PrinterRadioList;
class PrinterTestButton;

struct InvoicePrinterSheetOptions {
    // "Add invoice printer" when none.
    std::optional<QString> title;
    std::optional<InvoicePrinterEntry> initialPrinter;
    // The address may be anything (a Bluetooth device's id): only the name is required.
    bool allowNonIpAddress = false;
    // Without it, Save appends the printer to the account's saved receipt printers.
    std::function<QCoro::Task<void>(InvoicePrinterEntry)> onSavePrinter;
    // With it, the sheet offers Delete.
    std::function<QCoro::Task<void>()> onDeletePrinter;
    // Without it, the test page goes over the network to the typed address.
    std::function<QCoro::Task<bool>(InvoicePrinterEntry)> onTestPrint;
};

// Opens the receipt printer sheet over `context`'s window. Completes with true after a save or a
// delete, with none when the sheet was closed otherwise.
QCoro::Task<std::optional<bool>> showAddInvoicePrinterSheet(QWidget *context, std::optional<QString> accountKey,
                                                            InvoicePrinterSheetOptions options);

// The sheet's content: a close control, the title and Save in the header; the name and the
// address (digits and points only); the receipt paper codes; "Test print"; Delete when the
// caller can delete. A failing save or delete keeps the sheet open. Owned by the sheet.
class InvoicePrinterSheet : public Refreshable<QWidget> {
    Q_OBJECT
public:
    InvoicePrinterSheet(std::optional<QString> accountKey, InvoicePrinterSheetOptions options,
                        QWidget *parent = nullptr);

    bool isTesting() const { return m_testing; }

Q_SIGNALS:
    // After each Save, Test print or Delete that ended (refused, failed or done).
    void saveEnded();
    void testEnded();

protected:
    void retranslate() override;
    void applyTheme() override;

private:
    QCoro::Task<void> save();
    QCoro::Task<void> testPrint();
    QCoro::Task<void> remove();
    InvoicePrinterEntry enteredPrinter() const;

    std::optional<QString> m_accountKey;
    InvoicePrinterSheetOptions m_options;
    bool m_testing = false;

    QToolButton *m_close;
    QPushButton *m_save;
    CatalogFormHeader *m_header;
    QLineEdit *m_name;
    QLineEdit *m_address;
    QLabel *m_paperHeader;
    PrinterRadioList *m_paper;
    PrinterTestButton *m_test;
    QPushButton *m_delete = nullptr;
};

} // namespace qev
