#include "core/platform/image_picker.h"

#include "core/utils/async.h"

#include <QCoro/QCoroSignal>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>
#include <memory>

namespace qev {

namespace {

// Opens the chooser over the window of `context` and completes with the chosen paths once it
// closes (none when it was cancelled or went away with its window).
QCoro::Task<QStringList> choosePaths(QWidget *context, ImagePickOptions options, bool several) {
    QWidget *window = context ? context->window() : nullptr;
    QPointer<QFileDialog> dialog = new QFileDialog(window, options.title);
    dialog->setObjectName(QStringLiteral("imagePickerDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Modal to its window, shown without a nested loop: the awaiting code resumes on its answer.
    dialog->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    // Qt's own dialog, whose labels can be set (a native one would be in the system's language).
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    if (!options.extensions.isEmpty()) {
        QStringList patterns;
        for (const QString &extension : options.extensions) patterns << QStringLiteral("*.") + extension;
        const QString name = options.filterName.isEmpty() ? QStringLiteral("Images") : options.filterName;
        dialog->setNameFilter(QStringLiteral("%1 (%2)").arg(name, patterns.join(QLatin1Char(' '))));
    }

    // Set last: the mode and filter settings put Qt's own labels back.
    const std::pair<QFileDialog::DialogLabel, QString> labels[] = {{QFileDialog::Accept, options.acceptLabel},
                                                                   {QFileDialog::Reject, options.cancelLabel},
                                                                   {QFileDialog::FileName, options.fileNameLabel},
                                                                   {QFileDialog::FileType, options.fileTypeLabel},
                                                                   {QFileDialog::LookIn, options.lookInLabel}};
    for (const auto &[label, text] : labels)
        if (!text.isEmpty()) dialog->setLabelText(label, text);

    // The dialog may be destroyed with its window before it is answered; the shared state outlives
    // both and is completed by whichever comes first.
    struct Choice {
        asyncdetail::Completion signal;
        QStringList paths;
    };
    auto choice = std::make_shared<Choice>();
    const auto complete = [choice](const QStringList &paths) {
        if (choice->signal.done) return;
        choice->paths = paths;
        choice->signal.done = true;
        Q_EMIT choice->signal.finished();
    };
    QObject::connect(dialog, &QFileDialog::finished, &choice->signal, [dialog, complete](int result) {
        complete(result == QDialog::Accepted && dialog ? dialog->selectedFiles() : QStringList());
    });
    QObject::connect(dialog, &QObject::destroyed, &choice->signal, [complete] { complete({}); });
    dialog->show();
    if (!choice->signal.done) co_await qCoro(&choice->signal, &asyncdetail::Completion::finished);
    co_return choice->paths;
}

bool offered(const QString &path, const QStringList &extensions) {
    if (extensions.isEmpty()) return true;
    return extensions.contains(QFileInfo(path).suffix().toLower());
}

} // namespace

ImagePickerException::ImagePickerException(QString code, QString message)
    : m_code(std::move(code)), m_message(std::move(message)),
      m_what((QStringLiteral("ImagePickerException(") + m_code + QStringLiteral(", ") + m_message + QLatin1Char(')'))
                 .toUtf8()) {}

PickedFile FileDialogImagePicker::readPicked(const QString &path, bool refuseUnreadable, qint64 maxBytes) {
    PickedFile picked;
    picked.path = path;
    picked.fileName = QFileInfo(path).fileName();
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        picked.size = file.size();
        // Read one byte past the limit at most: a file that grows meanwhile is still caught.
        if (maxBytes > 0) {
            picked.bytes = file.read(maxBytes + 1);
            if (picked.size > maxBytes || picked.bytes.size() > maxBytes) {
                picked.size = std::max<qint64>(picked.size, picked.bytes.size());
                picked.bytes.clear();
            }
        } else {
            picked.bytes = file.readAll();
        }
    } else if (refuseUnreadable) {
        throw ImagePickerException(QStringLiteral("photo_access_denied"), file.errorString());
    }
    return picked;
}

QCoro::Task<std::optional<PickedFile>> FileDialogImagePicker::pickImage(QWidget *context, ImagePickOptions options) {
    const QStringList extensions = options.extensions;
    const bool refuseUnreadable = options.refuseUnreadable;
    const qint64 maxBytes = options.maxBytes;
    QCoro::Task<QStringList> chosen = choosePaths(context, std::move(options), false);
    const QStringList paths = co_await std::move(chosen);
    std::optional<PickedFile> picked;
    // A typed name can get past the filter; only the offered types count.
    if (!paths.isEmpty() && offered(paths.first(), extensions))
        picked = readPicked(paths.first(), refuseUnreadable, maxBytes);
    co_return picked;
}

QCoro::Task<QList<PickedFile>> FileDialogImagePicker::pickImages(QWidget *context, ImagePickOptions options) {
    const QStringList extensions = options.extensions;
    const bool refuseUnreadable = options.refuseUnreadable;
    const qint64 maxBytes = options.maxBytes;
    QCoro::Task<QStringList> chosen = choosePaths(context, std::move(options), true);
    const QStringList paths = co_await std::move(chosen);
    QList<PickedFile> picked;
    for (const QString &path : paths)
        if (offered(path, extensions)) picked << readPicked(path, refuseUnreadable, maxBytes);
    co_return picked;
}

const Provider<ImagePicker> imagePickerProvider{"imagePickerProvider", [](Ref &) -> std::shared_ptr<ImagePicker> {
                                                    return std::make_shared<FileDialogImagePicker>();
                                                }};

} // namespace qev
