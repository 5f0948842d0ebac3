#pragma once

#include "common_widgets/ui_refresh.h"

#include <QCoro/QCoroTask>
#include <QWidget>

class QPushButton;
class QToolButton;

namespace qev {

class CatalogFormHeader;
class LabelPrinterForm;

// A page that adds one network label printer to the account's saved label printers: the name,
// the address, the products, the label size and the paper width. Save appends it (even when one
// with the same address is saved) and leaves the page; "Test print" sends the test label over the
// network on 80 mm paper. A save left running when the page closes still writes the printer, and
// its message shows over the page shown then.
class AddLabelPrinterScreen : public Refreshable<QWidget> {
    Q_OBJECT
public:
    explicit AddLabelPrinterScreen(QWidget *parent = nullptr);

    LabelPrinterForm *form() const { return m_form; }

Q_SIGNALS:
    void saveEnded();
    void testEnded();

protected:
    void retranslate() override;
    void applyTheme() override;

private:
    QCoro::Task<void> save();
    QCoro::Task<void> testPrint();

    bool m_testing = false;
    QToolButton *m_back;
    QPushButton *m_save;
    CatalogFormHeader *m_header;
    LabelPrinterForm *m_form;
};

} // namespace qev
