/*
 * Runs the page for changing or deleting an existing product, pushed onto the router. The form is
 * filled at once from the product the controller was given, while the rest loads after the first
 * show. Controller changes go through render(), which updates buttons, switch lists and picture
 * but leaves the typed fields alone; replaced price rows come by a signal of their own. A stored
 * picture is fetched by a coroutine that checks, once it has the image, whether it is still
 * wanted. The opening function shares the controller with the page, so it can wait for a save that
 * outlasts it.
 */
#include "features/products/presentation/screens/product_edit_screen.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/dialogs.h"
#include "common_widgets/network_image_cache.h"
#include "common_widgets/snack_bar.h"
#include "core/navigation/pending_save.h"
#include "core/navigation/router.h"
#include "core/platform/image_picker.h"
#include "core/providers/provider_container.h"
#include "core/utils/async.h"
#include "core/utils/lifetime_guard.h"
#include "features/products/presentation/controllers/product_edit_controller.h"
#include "features/products/presentation/widgets/product_form_parts.h"
#include "localization/texts/product_form_texts.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace qev {

namespace {

// The picture of a "data:" address (base64 or plain), none when it holds no image.
QImage imageOfDataUrl(const QString &address) {
    // Only the first comma separates the header from the data. In "data:image/png;base64,iVBO" the
    // head is "data:image/png;base64" and the payload "iVBO"; without a comma there is no payload
    // to read.
    const qsizetype comma = address.indexOf(QLatin1Char(','));
    if (comma < 0) return QImage();
    const QString head = address.left(comma);
    const QByteArray payload = address.mid(comma + 1).toUtf8();
    // Without the base64 mark the payload is percent-encoded text, so "%3Csvg" becomes "<svg".
    const QByteArray bytes = head.endsWith(QLatin1String(";base64"), Qt::CaseInsensitive)
                                 ? QByteArray::fromBase64(payload)
                                 : QByteArray::fromPercentEncoding(payload);
    // Bytes that are no readable image give a null QImage, which showAddress() turns into the
    // broken picture.
    return QImage::fromData(bytes);
}

} // namespace

ProductEditScreen::ProductEditScreen(std::shared_ptr<ProductEditController> controller,
                                     std::shared_ptr<ImagePicker> picker, std::shared_ptr<NetworkImageCache> images,
                                     QWidget *parent)
    : Refreshable<QWidget>(parent), m_controller(std::move(controller)), m_picker(std::move(picker)),
      m_images(std::move(images)) {
    setObjectName(QStringLiteral("productEditScreen"));
    m_form = installProductForm(this, {texts::productform::kEditTitle, texts::productform::kDefaultPrice, true});
    m_delete = addOutlinedButton(m_form, QStringLiteral("productFormDelete"), true);
    const SaveButtons buttons = addSaveButtons(m_form->footer(), m_form, QStringLiteral("productFormSaveAgain"));
    m_save = buttons.save;
    m_saveAgain = buttons.arrow;
    // The arrow saves as "Lưu" beside it does: readers and the keyboard meet the two as the one
    // control "Lưu", not as two of that name.
    hideFromAccessibility(m_saveAgain);
    m_saveAgain->setFocusPolicy(Qt::NoFocus);

    // The fields are filled here once and not in render(), so later controller changes cannot
    // overwrite what the user is typing.
    m_form->nameField()->setText(m_controller->initialName());
    m_form->descriptionField()->setPlainText(m_controller->initialDescription());
    m_form->setRows(m_controller->initialRows());

    connect(m_form, &ProductFormView::closeClicked, this, [this] { closePage(false); });
    connect(m_form, &ProductFormView::pickClicked, this, [this] {
        // The picking may end after this page is gone, so its handler shares the controller and
        // does not touch the page.
        const std::shared_ptr<ProductEditController> controller = m_controller;
        startDetached(
            pickProductPicture(this, m_picker,
                               [controller](PickedPicture picture) { controller->setPicture(std::move(picture)); }),
            QStringLiteral("Picking a product picture"));
    });
    connect(m_form, &ProductFormView::removePictureClicked, m_controller.get(),
            &ProductEditController::removePickedPicture);
    connect(m_form->toppingSection(), &ProductSwitchSection::toggled, m_controller.get(),
            &ProductEditController::setToppingSelected);
    connect(m_form->menuSection(), &ProductSwitchSection::toggled, m_controller.get(),
            &ProductEditController::setMenuSelected);
    connect(m_delete, &QPushButton::clicked, this,
            [this] { startDetached(deleteProduct(), QStringLiteral("Deleting a product")); });
    connect(m_save, &QPushButton::clicked, this, &ProductEditScreen::save);
    connect(m_saveAgain, &QToolButton::clicked, this, &ProductEditScreen::save);

    connect(m_controller.get(), &ProductEditController::changed, this, &ProductEditScreen::render);
    connect(m_controller.get(), &ProductEditController::message, this,
            [this](const QString &text) { showProductFormMessage(this, text); });
    // The way for the controller to put other price rows into the form after the start; render()
    // never sets them.
    connect(m_controller.get(), &ProductEditController::rowsReplaced, m_form, &ProductFormView::setRows);
    connect(m_controller.get(), &ProductEditController::closeRequested, this, &ProductEditScreen::closePage);
    retranslate();
    render();
}

// Others may still share the controller, such as a running delete or showProductEditScreen(), so
// it has to learn that the page is gone.
ProductEditScreen::~ProductEditScreen() { m_controller->detach(); }

void ProductEditScreen::retranslate() {
    m_delete->setText(localizedText(this, texts::productform::kDelete));
    m_save->setText(localizedText(this, texts::productform::kSave));
    m_saveAgain->setToolTip(localizedText(this, texts::productform::kSave));
}

void ProductEditScreen::showEvent(QShowEvent *event) {
    Refreshable<QWidget>::showEvent(event);
    // Loading belongs to the first show only; a later one must not start it again.
    if (m_loadStarted) return;
    m_loadStarted = true;
    startDetached(m_controller->load(), QStringLiteral("Loading a product for editing"));
}

// Both the close control and the controller can ask to close, possibly one after the other. The
// flag lets one pop through, as a second could take the page underneath. It is set before the pop
// and only when there is a router, so a call without one leaves the page closable.
void ProductEditScreen::closePage(bool result) {
    if (m_closed) return;
    if (Router *router = Router::of(this)) {
        m_closed = true;
        router->pop(result);
    }
}

void ProductEditScreen::render() {
    const ProductEditController &c = *m_controller;
    const bool busy = c.busy();
    m_delete->setEnabled(!busy);
    m_save->setEnabled(!busy);
    m_saveAgain->setEnabled(!busy);
    const std::optional<QString> error = c.loadError();
    m_form->toppingSection()->present(c.loading(), error, c.toppings());
    m_form->menuSection()->present(c.loading(), error, c.menus());

    if (c.picture() != m_shownPicture) {
        m_shownPicture = c.picture();
        // Forgetting the shown address makes the stored picture load again once the picked one is
        // removed, since the preview no longer shows it.
        m_shownAddress.reset();
        m_form->setPictureFileName(m_shownPicture ? m_shownPicture->fileName : QString());
    }
    // Removal is offered for a picture picked here only: nothing removes a stored one.
    m_form->setPictureRemovable(m_shownPicture.has_value());
    if (m_shownPicture) {
        m_form->preview()->setImage(QImage::fromData(m_shownPicture->bytes));
    } else if (c.pictureAddress() != m_shownAddress || !m_shownAddress) {
        // Set before showAddress() starts, because that coroutine compares its address with this
        // member and would otherwise drop its own result. An unchanged address does not get here,
        // so ordinary changes do not load the picture again; with no address the preview is simply
        // cleared each time.
        m_shownAddress = c.pictureAddress();
        if (m_shownAddress) {
            startDetached(showAddress(*m_shownAddress), QStringLiteral("Showing a product picture"));
        } else {
            m_form->preview()->clear();
        }
    }
}

// Takes the picture from the address itself, from the cache or by loading it, in that order. The
// address is passed by value so that the coroutine has its own copy while it waits.
QCoro::Task<void> ProductEditScreen::showAddress(QString address) {
    const LifetimeGuard alive(this);
    QImage image;
    if (address.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) {
        image = imageOfDataUrl(address);
    } else if (m_images) {
        // A share of the cache held by the coroutine, since the page and its member may be
        // destroyed during the load.
        const std::shared_ptr<NetworkImageCache> images = m_images;
        if (std::optional<QImage> cached = images->cachedImage(address)) {
            image = *cached;
        } else {
            try {
                QCoro::Task<QImage> loading = images->load(address);
                image = co_await std::move(loading);
            } catch (const std::exception &) {
                // Shown as a broken picture below.
            }
        }
    }
    // The page must be checked first, as the other two tests read its members. They drop a result
    // that came too late: if address A is still loading when B becomes the shown one, A's image is
    // ignored, and so is a stored picture arriving after the user picked another.
    if (!alive || m_shownPicture || m_shownAddress != address) co_return;
    // Null stands for each way of having no picture: unreadable data, a failed load, or no image
    // cache at all.
    if (image.isNull()) {
        m_form->preview()->setBroken();
    } else {
        m_form->preview()->setImage(image);
    }
    // Sent for a broken picture as well as a good one, but not for a result that was dropped
    // above.
    Q_EMIT pictureSettled();
}

void ProductEditScreen::save() {
    // Both save buttons lead here; the check also covers a click that comes before render() has
    // disabled them.
    if (m_controller->busy()) return;
    // The inputs are read now, so the save does not depend on the form still being there.
    ProductEditController::Input input{m_form->nameField()->text(), m_form->descriptionField()->toPlainText(),
                                       m_form->rows()};
    startDetached(m_controller->save(std::move(input)), QStringLiteral("Saving a product"));
}

QCoro::Task<void> ProductEditScreen::deleteProduct() {
    // The question comes after the checks, which may already have ended the delete: the page may
    // be gone by then.
    const std::shared_ptr<ProductEditController> controller = m_controller;
    // The controller calls this when it is ready to ask. A coroutine lambda reads its captures
    // from the lambda object, so `confirm` has to outlive the question; as a local of this
    // coroutine it stays until the delete below has been awaited.
    const auto confirm = [this, alive = LifetimeGuard(this)](QString question) -> QCoro::Task<bool> {
        // With the page gone there is nowhere to ask, and no answer counts as no.
        if (!alive) co_return false;
        ConfirmDialogOptions options;
        options.title = localizedText(this, texts::productform::kDeleteTitle);
        options.message = question;
        options.cancelText = localizedText(this, texts::productform::kCancel);
        options.confirmText = localizedText(this, texts::productform::kDelete);
        options.destructive = true;
        QCoro::Task<bool> asked = showConfirmDialog(this, std::move(options));
        // Nothing of the page is used after this wait, during which it may be destroyed.
        const bool yes = co_await std::move(asked);
        co_return yes;
    };
    QCoro::Task<void> deleting = controller->deleteProduct(m_form->nameField()->text(), confirm);
    co_await std::move(deleting);
}

QCoro::Task<std::optional<bool>> showProductEditScreen(QWidget *context, ProductDto product) {
    Router *router = Router::of(context);
    // Without a router the page cannot be pushed, so nothing is created and no result is given.
    if (!router) co_return std::nullopt;
    // Made before the first wait, because `context` may be destroyed while the page is open or the
    // save finishes.
    const LifetimeGuard contextAlive(context);
    ProviderContainer &container = ProviderContainer::of(context);
    auto controller = std::make_shared<ProductEditController>(ProductFormServices::of(context), std::move(product));
    auto *page = new ProductEditScreen(controller, container.read(imagePickerProvider),
                                       container.read(networkImageCacheProvider));
    QCoro::Task<QVariant> pushed = router->pushPage(page);
    const QVariant result = co_await std::move(pushed);
    // Left while it saved: the save goes on; once it has ended, its message shows where the page
    // was opened from, and it counts as a change whatever its outcome: a failing save may have
    // written part of the product.
    const std::shared_ptr<PendingSave> pending = controller->pendingSave();
    if (!pending) {
        // Leaving without a value is kept apart from leaving with false, which an invalid QVariant
        // would also convert to.
        if (!result.isValid()) co_return std::nullopt;
        co_return result.toBool();
    }
    co_await PendingSave::ended(pending);
    if (contextAlive) showProductFormMessage(context, pending->message());
    co_return true;
}

} // namespace qev
