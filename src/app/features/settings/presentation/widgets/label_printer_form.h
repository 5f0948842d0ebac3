#pragma once

#include "common_widgets/ui_refresh.h"
#include "features/pos/label_print/pos_label_item.h"
#include "features/printing/data/models/printer_records.h"
#include "localization/app_localizations.h"

#include <QCoro/QCoroTask>
#include <QStringList>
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

// The label product picker: the catalog products a label printer prints labels for. Completes
// with the chosen ids, or none when the picker was removed without handing them back.
QCoro::Task<std::optional<QStringList>> showLabelPrintProductPicker(QWidget *context,
                                                                    QStringList preselectedProductIds);

// The one-label test batch ("Test in tem", no price, printed now).
QList<PosLabelItem> labelTestBatch();

// The label size ids offered, in order; the first is the default.
const QStringList &labelSizeIds();

// The fields of one label printer, shared by the sheet and the add page: the name, the address
// (read-only when it is a device id or a system printer's URL), "Applied products" with their
// count, the label size, the printer's paper width, and "Test print". Owned by its form.
class LabelPrinterForm : public Refreshable<QWidget> {
    Q_OBJECT
public:
    LabelPrinterForm(QWidget *parent, bool addressIsFixed, LocalizedText sizeSection);

    // An unknown label size shows "35x22"; paper "3" is 58 mm, anything else 80 mm.
    void setEntry(const LabelPrinterEntry &entry, const QString &paperSize);
    QString name() const;
    // The address field, trimmed.
    QString address() const;
    QString labelSizeId() const;
    QStringList productIds() const { return m_productIds; }
    // "3" for 58 mm paper, "1" for 80 mm.
    QString paperSize() const;
    QLineEdit *addressField() const { return m_address; }
    PrinterTestButton *testButton() const { return m_test; }

Q_SIGNALS:
    void addressEdited();
    // The picker handed back the ids (the count on the row follows).
    void productsPicked();

protected:
    void retranslate() override;
    void applyTheme() override;

private:
    QCoro::Task<void> pickProducts();
    void showCount();

    LocalizedText m_sizeSection;
    QStringList m_productIds;
    QLineEdit *m_name;
    QLineEdit *m_address;
    QPushButton *m_products;
    QLabel *m_productsTitle;
    QLabel *m_productsCount;
    QLabel *m_productsChevron;
    QLabel *m_sizeHeader;
    PrinterRadioList *m_sizes;
    QLabel *m_paperHeader;
    PrinterRadioList *m_paper;
    PrinterTestButton *m_test;
};

struct LabelPrinterSheetOptions {
    LabelPrinterEntry entry;
    // The address is a Bluetooth device's id (or a system printer's URL): shown read-only, never
    // tested; a name alone is enough to save.
    bool addressIsFixed = false;
    std::function<QCoro::Task<void>(LabelPrinterEntry)> onSave;
    // The paper the form starts with when the entry keeps none ("3" 58 mm, else 80 mm).
    QString lanPaperSize = QStringLiteral("1");
    // With it, the sheet offers Delete.
    std::function<QCoro::Task<void>()> onDelete;
    // Without it, the test label goes over the network to the address, on the form's paper.
    std::function<QCoro::Task<bool>(LabelPrinterEntry)> onTestPrint;
};

// Opens the label printer sheet over `context`'s window. Completes with true after a save or a
// delete, with none when it was closed otherwise.
QCoro::Task<std::optional<bool>> showEditLabelPrinterSheet(QWidget *context, LabelPrinterSheetOptions options);

// The sheet's content: a close control, "Edit label printer" and Save; the form; Delete when the
// caller can delete (without asking). A failing save or delete keeps the sheet open. Owned by the
// sheet.
class EditLabelPrinterSheet : public Refreshable<QWidget> {
    Q_OBJECT
public:
    explicit EditLabelPrinterSheet(LabelPrinterSheetOptions options, QWidget *parent = nullptr);

    LabelPrinterForm *form() const { return m_form; }
    bool canTestPrint() const;

Q_SIGNALS:
    void saveEnded();
    void testEnded();

protected:
    void retranslate() override;
    void applyTheme() override;

private:
    QCoro::Task<void> save();
    QCoro::Task<void> testPrint();
    QCoro::Task<void> remove();
    QString effectiveAddress() const;
    LabelPrinterEntry enteredPrinter() const;
    void refreshTestButton();

    LabelPrinterSheetOptions m_options;
    bool m_testing = false;
    QToolButton *m_close;
    QPushButton *m_save;
    CatalogFormHeader *m_header;
    LabelPrinterForm *m_form;
    QPushButton *m_delete = nullptr;
};

} // namespace qev
