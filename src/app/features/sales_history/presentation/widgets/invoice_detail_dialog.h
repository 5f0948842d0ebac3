#pragma once

#include <QCoro/QCoroTask>
#include <QString>

class QWidget;

namespace qev::saleshistory {

// Opens the invoice detail of one invoice of the signed-in account's current store over
// `context`'s window and ends when the dialog is closed (also when the window goes first).
QCoro::Task<void> showInvoiceDetailDialog(QWidget *context, QString invoiceId);

} // namespace qev::saleshistory
