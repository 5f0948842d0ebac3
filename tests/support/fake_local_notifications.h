#pragma once

#include "core/push_notification/local_notification_service.h"

#include <QList>
#include <QString>

#include <stdexcept>

namespace qev {

namespace testsupport {

// Local notifications that only record what would be shown and let a test open one.
class FakeLocalNotifications final : public LocalNotificationService {
public:
    struct Shown {
        int number = 0;
        QString title;
        QString body;
        QString payload;
    };

    QCoro::Task<void> initialize(LocalNotificationSettings settings, TapHandler onTap) override {
        if (failInitialize) throw std::runtime_error("no notification service");
        this->settings = std::move(settings);
        this->onTap = std::move(onTap);
        initializeCalls += 1;
        co_return;
    }

    QCoro::Task<void> show(int number, QString title, QString body, QString payload) override {
        shown.append({number, std::move(title), std::move(body), std::move(payload)});
        co_return;
    }

    // As if the user opened a shown notification.
    void tap(const std::optional<QString> &payload) {
        if (onTap) onTap(payload);
    }

    bool failInitialize = false;
    int initializeCalls = 0;
    LocalNotificationSettings settings;
    TapHandler onTap;
    QList<Shown> shown;
};

} // namespace testsupport

} // namespace qev
