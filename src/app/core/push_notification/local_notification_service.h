#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace qev {

struct LocalNotificationSettings {
    // Label of the action that opens a notification, where the desktop shows one.
    QString defaultActionName = QStringLiteral("Open");
};

// The operating system's notifications, as the app uses them: show one with a number, a title, a
// body and a payload; be told when the user opens one.
class LocalNotificationService {
public:
    // The payload of the opened notification, none when it carried none.
    using TapHandler = std::function<void(const std::optional<QString> &payload)>;

    virtual ~LocalNotificationService() = default;

    // Fails when the platform has no notification service to talk to.
    virtual QCoro::Task<void> initialize(LocalNotificationSettings settings, TapHandler onTap) = 0;
    // Shows a notification; one shown earlier under the same number is replaced.
    virtual QCoro::Task<void> show(int number, QString title, QString body, QString payload) = 0;
};

} // namespace qev
