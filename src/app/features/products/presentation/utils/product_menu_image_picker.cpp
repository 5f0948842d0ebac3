/*
 * Lets the user pick one menu photo and turns the outcome into a photo, a silent cancel or a
 * message. `pickProductMenuImage` opens the image picker with the options built here and awaits
 * it. A picker refusal is translated by its code and message, other exceptions get the general
 * text, and the result in both cases is empty after the snack bar.
 */
#include "features/products/presentation/utils/product_menu_image_picker.h"

#include "common_widgets/snack_bar.h"
#include "core/platform/image_picker.h"
#include "core/providers/provider_container.h"
#include "core/utils/async.h"
#include "core/utils/lifetime_guard.h"
#include "localization/app_localizations.h"
#include "localization/texts/menu_import_texts.h"

#include <QFile>
#include <QPointer>

namespace qev {

QByteArray PickedMenuImage::readBytes() const {
    // Bytes already read win over the file, and without a path there is nothing to open, so the
    // empty array is returned.
    if (!bytes.isEmpty() || path.isEmpty()) return bytes;
    QFile file(path);
    // A file that cannot be opened gives an empty array too, so callers cannot tell it from an
    // empty file.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

QCoro::Task<void> waitForModalRouteDismissed() {
    // The first turn lets the sheet's closing run; the second lets the frame without it be drawn.
    co_await delay(std::chrono::milliseconds(0));
    co_await delay(std::chrono::milliseconds(0));
}

ImagePickOptions menuImagePickOptions(const QObject *context) {
    ImagePickOptions options;
    options.title = localizedText(context, texts::menuimport::kPickTitle);
    options.filterName = localizedText(context, texts::menuimport::kPhotoFiles);
    options.extensions = {QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("gif"),
                          QStringLiteral("webp"), QStringLiteral("heic"), QStringLiteral("heif")};
    options.refuseUnreadable = true;
    return options;
}

QString pickFailedText(bool vietnamese) {
    return vietnamese ? QStringLiteral("Không thể chọn ảnh. Vui lòng thử lại.")
                      : QStringLiteral("Could not choose a photo. Please try again.");
}

QString messageForPlatformException(bool vietnamese, const QString &code, const QString &message) {
    // Both texts are lowered because the searched fragments below are lower case and `contains` is
    // case-sensitive by default.
    const QString c = code.toLower();
    const QString m = message.toLower();
    const auto pick = [vietnamese](const char *vi, const char *en) { return QString::fromUtf8(vietnamese ? vi : en); };
    // The message is a second way in: an unrelated code with "Camera permission DENIED" still
    // lands here, since both words are found after lowering. The cases are tried in order, so
    // denied camera access wins over the later ones.
    if (c.contains(QLatin1String("camera_access_denied")) || c.contains(QLatin1String("camera_access_restricted")) ||
        (m.contains(QLatin1String("camera")) && m.contains(QLatin1String("denied"))))
        return pick("Không có quyền camera. Vui lòng bật quyền Camera trong Cài đặt.",
                    "Camera access denied. Enable Camera permission in Settings.");
    if (c.contains(QLatin1String("photo_access_denied")) || c.contains(QLatin1String("photo_access_restricted")))
        return pick("Không có quyền truy cập thư viện ảnh. Vui lòng bật quyền trong Cài đặt.",
                    "Photo library access denied. Enable permission in Settings.");
    if (c.contains(QLatin1String("no_available_camera")) || c.contains(QLatin1String("camera_unavailable")) ||
        m.contains(QLatin1String("not available")))
        return pick("Thiết bị không hỗ trợ chụp ảnh. Hãy chọn «Ảnh» từ thư viện.",
                    "This device cannot take photos. Try choosing Photo from your library.");
    return pickFailedText(vietnamese);
}

QCoro::Task<std::optional<PickedMenuImage>> pickProductMenuImage(QWidget *context) {
    if (!context) co_return std::nullopt;
    // The widget may be destroyed while the picker is open; the guarded pointer then becomes null.
    const QPointer<QWidget> host = context;
    const AppLocalizations *localizations = AppLocalizations::maybeOf(context);
    // The language is settled before the wait, so building a failure text later does not touch the
    // widget. Without localizations the text is Vietnamese.
    const bool vietnamese = !localizations || localizations->isVietnamese();
    const std::shared_ptr<ImagePicker> picker = ProviderContainer::of(context).read(imagePickerProvider);
    QString failure;
    try {
        QCoro::Task<std::optional<PickedFile>> picking = picker->pickImage(context, menuImagePickOptions(context));
        const std::optional<PickedFile> picked = co_await std::move(picking);
        // An empty result is the user cancelling, which shows no message.
        if (!picked) co_return std::nullopt;
        co_return PickedMenuImage{picked->path, picked->fileName, picked->bytes};
    } catch (const ImagePickerException &e) {
        failure = messageForPlatformException(vietnamese, e.code(), e.message());
    } catch (...) {
        failure = pickFailedText(vietnamese);
    }
    // Only the two handlers lead here, each having set `failure`; a vanished host means there is
    // nowhere to show it.
    if (host) showSnackBar(host, failure);
    co_return std::nullopt;
}

} // namespace qev
