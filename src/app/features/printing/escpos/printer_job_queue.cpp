#include "features/printing/escpos/printer_job_queue.h"

#include "core/utils/async.h"
#include "features/printing/escpos/printer_job_queue_p.h"

#include <QCoro/QCoroSignal>

namespace qev {

using printerqueue::TurnGate;

PrinterTurn::PrinterTurn(PrinterJobQueue *queue, QString deviceKey, std::shared_ptr<TurnGate> gate)
    : m_queue(queue), m_deviceKey(std::move(deviceKey)), m_gate(std::move(gate)) {}

PrinterTurn::PrinterTurn(PrinterTurn &&other) noexcept
    : m_queue(std::exchange(other.m_queue, nullptr)), m_deviceKey(std::move(other.m_deviceKey)),
      m_gate(std::move(other.m_gate)) {}

PrinterTurn &PrinterTurn::operator=(PrinterTurn &&other) noexcept {
    if (this != &other) {
        release();
        m_queue = std::exchange(other.m_queue, nullptr);
        m_deviceKey = std::move(other.m_deviceKey);
        m_gate = std::move(other.m_gate);
    }
    return *this;
}

PrinterTurn::~PrinterTurn() { release(); }

void PrinterTurn::release() {
    if (!m_queue || !m_gate) return;
    PrinterJobQueue *queue = std::exchange(m_queue, nullptr);
    queue->endTurn(m_deviceKey, std::exchange(m_gate, nullptr));
}

PrinterJobQueue &PrinterJobQueue::shared() {
    static PrinterJobQueue queue;
    return queue;
}

QCoro::Task<PrinterTurn> PrinterJobQueue::waitForTurn(QString deviceKey) {
    auto gate = std::make_shared<TurnGate>();
    std::shared_ptr<TurnGate> previous = m_tails.value(deviceKey);
    m_tails.insert(deviceKey, gate);
    // Held from here: should this wait be abandoned, the jobs behind it still get their turn.
    PrinterTurn turn(this, deviceKey, gate);
    if (previous && !previous->isOpen) co_await qCoro(previous.get(), &TurnGate::opened);
    co_return turn;
}

void PrinterJobQueue::endTurn(const QString &deviceKey, const std::shared_ptr<TurnGate> &gate) {
    gate->isOpen = true;
    const auto tail = m_tails.constFind(deviceKey);
    if (tail != m_tails.cend() && tail.value() == gate) m_tails.erase(tail);
    // The next job resumes from the event loop rather than inside whatever ends this turn (often
    // the end of the previous job's own coroutine).
    if (applicationClosing()) {
        Q_EMIT gate->opened();
        return;
    }
    QMetaObject::invokeMethod(
        gate.get(), [gate] { Q_EMIT gate->opened(); }, Qt::QueuedConnection);
}

} // namespace qev
