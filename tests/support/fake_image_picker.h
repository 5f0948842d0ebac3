#pragma once

#include "core/platform/image_picker.h"

#include <QCoro/QCoroSignal>
#include <QObject>

#include <deque>
#include <exception>

namespace qev::testsupport {

// An image picker that plays the answers a test queued, one per pick, and records what each pick
// offered. With nothing queued a pick waits until the test answers it (answer()) or gives none
// when `waitForAnswer` is off.
class ScriptedImagePicker final : public QObject, public ImagePicker {
    Q_OBJECT
public:
    // One pick's answer: the files chosen, none for a cancel.
    std::deque<QList<PickedFile>> answers;
    QList<ImagePickOptions> asked;
    bool waitForAnswer = false;

    void queue(PickedFile file) { answers.push_back({std::move(file)}); }
    void queueCancel() { answers.push_back({}); }
    // The next pick fails with `failure` (the platform refusing, say) before any queued answer.
    void queueFailure(std::exception_ptr failure) { failures.push_back(std::move(failure)); }
    std::deque<std::exception_ptr> failures;
    // Answers a pick that is waiting.
    void answer(QList<PickedFile> files) {
        answers.push_back(std::move(files));
        Q_EMIT answered();
    }

    QCoro::Task<std::optional<PickedFile>> pickImage(QWidget *, ImagePickOptions options) override {
        QCoro::Task<QList<PickedFile>> next = take(std::move(options));
        const QList<PickedFile> files = co_await std::move(next);
        if (files.isEmpty()) co_return std::nullopt;
        co_return files.first();
    }
    QCoro::Task<QList<PickedFile>> pickImages(QWidget *, ImagePickOptions options) override {
        QCoro::Task<QList<PickedFile>> next = take(std::move(options));
        co_return co_await std::move(next);
    }

Q_SIGNALS:
    void answered();

private:
    QCoro::Task<QList<PickedFile>> take(ImagePickOptions options) {
        asked << options;
        if (!failures.empty()) {
            const std::exception_ptr failure = failures.front();
            failures.pop_front();
            std::rethrow_exception(failure);
        }
        if (answers.empty() && waitForAnswer) co_await qCoro(this, &ScriptedImagePicker::answered);
        if (answers.empty()) co_return QList<PickedFile>();
        QList<PickedFile> files = answers.front();
        answers.pop_front();
        co_return files;
    }
};

} // namespace qev::testsupport
