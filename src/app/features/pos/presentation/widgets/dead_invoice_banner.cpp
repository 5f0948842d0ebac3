#include "features/pos/presentation/widgets/dead_invoice_banner.h"

#include "common_widgets/elided_label.h"
#include "core/providers/provider_container.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/utils/async.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qev {

namespace {

const QString kResend = QStringLiteral("Gửi lại");

// Runs the resend; touches the button only while it exists. A failure (the outbox could not be
// written) leaves the invoices as they were, shown, and the button ready for another try.
QCoro::Task<void> runResend(QPointer<ProviderContainer> container, QPointer<QPushButton> button) {
    try {
        if (container) co_await resendDeadInvoices(*container);
    } catch (...) {
        qWarning().noquote() << QStringLiteral("❌ Dead invoices not sent again: ") +
                                    describeException(std::current_exception());
    }
    if (button) button->setEnabled(true);
}

} // namespace

DeadInvoiceBanner::DeadInvoiceBanner(ProviderContainer &container, QWidget *parent)
    : Refreshable<QFrame>(parent), m_container(container) {
    setObjectName(QStringLiteral("deadInvoiceBanner"));
    setFrameShape(QFrame::StyledPanel);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(12, 8, 12, 8);
    outer->setSpacing(12);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("deadInvoiceBannerTitle"));
    m_title->setWordWrap(true);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    texts->addWidget(m_title);
    m_lines = new QVBoxLayout;
    m_lines->setSpacing(0);
    texts->addLayout(m_lines);
    outer->addLayout(texts, 1);

    m_resend = new QPushButton(kResend, this);
    m_resend->setObjectName(QStringLiteral("deadInvoiceResendButton"));
    m_resend->setAccessibleName(kResend);
    m_resend->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    outer->addWidget(m_resend, 0, Qt::AlignVCenter);
    connect(m_resend, &QPushButton::clicked, this, &DeadInvoiceBanner::resend);

    setVisible(false);
    container.listen(
        deadInvoiceEventsProvider, this,
        [this](const AsyncValue<QList<DeadInvoiceEvent>> &value) {
            // A reload keeps what is shown until it has its answer.
            if (const QList<DeadInvoiceEvent> *events = value.valueOrNull()) showEvents(*events);
        },
        true);
    applyTheme();
}

QString DeadInvoiceBanner::titleText(int count) {
    return QStringLiteral("Có %1 hóa đơn chưa gửi được lên hệ thống.").arg(count);
}

QString DeadInvoiceBanner::lineText(const DeadInvoiceEvent &event) {
    return event.lastError.isEmpty() ? event.referenceCode
                                     : event.referenceCode + QStringLiteral(": ") + event.lastError;
}

void DeadInvoiceBanner::showEvents(const QList<DeadInvoiceEvent> &events) {
    while (QLayoutItem *item = m_lines->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (int i = 0; i < events.size(); ++i) {
        auto *line = new ElidedLabel(this);
        line->setObjectName(QStringLiteral("deadInvoiceLine_%1").arg(i));
        line->setText(lineText(events.at(i)));
        line->setToolTip(line->text());
        m_lines->addWidget(line);
    }
    m_title->setText(titleText(int(events.size())));
    setVisible(!events.isEmpty());
}

void DeadInvoiceBanner::resend() {
    m_resend->setEnabled(false);
    startDetached(runResend(QPointer<ProviderContainer>(&m_container), QPointer<QPushButton>(m_resend)),
                  QStringLiteral("Sending the dead invoices again"));
}

void DeadInvoiceBanner::applyTheme() {
    const AppColors colors = AppThemeData(this).colors();
    QColor tint = colors.warning;
    tint.setAlphaF(0.12);
    setStyleSheet(
        QStringLiteral("QFrame#deadInvoiceBanner { background: %1; border: 1px solid %2; border-radius: 8px; }")
            .arg(tint.name(QColor::HexArgb), colors.warning.name()));
}

} // namespace qev
