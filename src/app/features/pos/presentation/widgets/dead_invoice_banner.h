#pragma once

#include "common_widgets/ui_refresh.h"
#include "features/pos/presentation/providers/dead_invoice_events_provider.h"

#include <QFrame>
#include <QList>
#include <QPointer>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace qev {

class ProviderContainer;

// Tells the cashier that sales' invoices were refused for good by the back office: "Có n hóa đơn
// chưa gửi được lên hệ thống.", each sale's reference code with the last error, and "Gửi lại",
// which returns them to the outbox's queue and starts a push. Hidden while there is none; follows
// deadInvoiceEventsProvider, so it updates after every push.
class DeadInvoiceBanner : public Refreshable<QFrame> {
    Q_OBJECT
public:
    // `container` must outlive the banner.
    explicit DeadInvoiceBanner(ProviderContainer &container, QWidget *parent = nullptr);

    // "Có <n> hóa đơn chưa gửi được lên hệ thống."
    static QString titleText(int count);
    // "<reference code>: <last error>", or the code alone without an error.
    static QString lineText(const DeadInvoiceEvent &event);

protected:
    void applyTheme() override;

private:
    void showEvents(const QList<DeadInvoiceEvent> &events);
    void resend();

    ProviderContainer &m_container;
    QLabel *m_title;
    QVBoxLayout *m_lines;
    QPushButton *m_resend;
};

} // namespace qev
