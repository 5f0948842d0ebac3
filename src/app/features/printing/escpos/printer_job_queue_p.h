#pragma once

#include <QObject>

namespace qev::printerqueue {

// Opens when a job's turn ends; the job after it waits on it.
class TurnGate : public QObject {
    Q_OBJECT
public:
    bool isOpen = false;
Q_SIGNALS:
    void opened();
};

} // namespace qev::printerqueue
