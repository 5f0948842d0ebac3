#include "features/sales_history/presentation/widgets/invoice_detail_dialog.h"

namespace qev::saleshistory {

QCoro::Task<void> showInvoiceDetailDialog(QWidget *context, QString invoiceId)
{
    Q_UNUSED(context);
    Q_UNUSED(invoiceId);
    co_return;
}

} // namespace qev::saleshistory
