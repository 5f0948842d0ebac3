/*
 * Runs the form for adding a product, as a page inside a modal dialog. The page owns the widgets
 * and passes clicks, switches and the picked picture to a shared controller; each change signal
 * from the controller makes render() read its state again. Texts and price rows live in the form
 * until a save collects them. The controller can outlive the page, so the function that opens the
 * dialog can wait for a save still running after the dialog has closed.
 */
#include "features/products/presentation/screens/product_create_screen.h"

#include "common_widgets/dialogs.h"
#include "common_widgets/snack_bar.h"
#include "core/navigation/pending_save.h"
#include "core/platform/image_picker.h"
#include "core/providers/provider_container.h"
#include "core/utils/async.h"
#include "core/utils/lifetime_guard.h"
#include "features/products/presentation/controllers/product_create_controller.h"
#include "features/products/presentation/widgets/product_form_parts.h"
#include "localization/is_vietnamese.h"
#include "localization/texts/product_form_texts.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace qev {

ProductCreateScreen::ProductCreateScreen(std::shared_ptr<ProductCreateController> controller,
                                         std::shared_ptr<ImagePicker> picker, QWidget *parent)
    : Refreshable<QWidget>(parent), m_controller(std::move(controller)), m_picker(std::move(picker)) {
    setObjectName(QStringLiteral("productCreateScreen"));
    m_form = installProductForm(this, {texts::productform::kCreateTitle, texts::productform::kSizeName, false});
    m_reset = addOutlinedButton(m_form, QStringLiteral("productFormReset"), false);
    const SaveButtons buttons = addSaveButtons(m_form->footer(), m_form, QStringLiteral("productFormSaveAndContinue"));
    m_save = buttons.save;
    m_saveAndContinue = buttons.arrow;
    // The form starts with a single price row instead of an empty list.
    m_form->setRows({PriceRowValue{QString(), QString(), QStringLiteral("0"), true, std::nullopt, true}});

    connect(m_form, &ProductFormView::closeClicked, this, [this] { closeModal(this, false); });
    connect(m_form, &ProductFormView::pickClicked, this, [this] {
        // The handler passed on holds the controller, not the page, so a picture that arrives
        // after the page has closed still meets a living object.
        const std::shared_ptr<ProductCreateController> controller = m_controller;
        startDetached(
            pickProductPicture(this, m_picker,
                               [controller](PickedPicture picture) { controller->setPicture(std::move(picture)); }),
            QStringLiteral("Picking a product picture"));
    });
    connect(m_form->toppingSection(), &ProductSwitchSection::toggled, m_controller.get(),
            &ProductCreateController::setToppingSelected);
    connect(m_form->menuSection(), &ProductSwitchSection::toggled, m_controller.get(),
            &ProductCreateController::setMenuSelected);
    // The input is kept in two places: the controller has the picture and the switches, the form
    // the typed texts and rows. Clearing just one would leave the other half standing.
    connect(m_reset, &QPushButton::clicked, this, [this] {
        m_controller->reset();
        m_form->clearInputs();
    });
    connect(m_save, &QPushButton::clicked, this, [this] { save(false); });
    connect(m_saveAndContinue, &QToolButton::clicked, this, [this] { save(true); });

    connect(m_controller.get(), &ProductCreateController::changed, this, &ProductCreateScreen::render);
    connect(m_controller.get(), &ProductCreateController::message, this,
            [this](const QString &text) { showProductFormMessage(this, text); });
    // Lets the controller empty the form by itself, without the page knowing when that is due.
    connect(m_controller.get(), &ProductCreateController::resetRequested, m_form, &ProductFormView::clearInputs);
    connect(m_controller.get(), &ProductCreateController::closeRequested, this,
            [this](bool result) { closeModal(this, result); });
    retranslate();
    render();
}

// The controller may live on in a running request or in showProductCreateScreen(), so it is told
// that its page is gone.
ProductCreateScreen::~ProductCreateScreen() { m_controller->detach(); }

void ProductCreateScreen::retranslate() {
    m_reset->setText(localizedText(this, texts::productform::kReset));
    m_save->setText(localizedText(this, texts::productform::kSave));
    m_saveAndContinue->setAccessibleName(localizedText(this, texts::productform::kSaveAndContinue));
    m_saveAndContinue->setToolTip(m_saveAndContinue->accessibleName());
    // The notice is built in the current language inside render(), so a language change has to run
    // it too.
    render();
}

void ProductCreateScreen::showEvent(QShowEvent *event) {
    Refreshable<QWidget>::showEvent(event);
    // A page can be shown more than once; the flag keeps the lookups and toppings from being
    // requested again.
    if (m_loadsStarted) return;
    m_loadsStarted = true;
    // Both at once: the lookups gate saving, the toppings only the switches.
    startDetached(m_controller->loadMeta(), QStringLiteral("Loading the product lookups"));
    startDetached(m_controller->loadExtraData(), QStringLiteral("Loading the toppings"));
}

// Copies the controller's whole state to the widgets, whatever changed, so it can run at any time
// and as often as needed. It leaves the typed texts and price rows alone.
void ProductCreateScreen::render() {
    const ProductCreateController &c = *m_controller;
    const bool finishing = c.finishing();
    if (finishing) {
        QString notice = localizedText(this, texts::productform::kFollowUpsPending);
        // The reason goes on a line of its own below the general text, and no blank line is added
        // when there is none.
        if (!c.finishingReason().isEmpty()) notice += QLatin1Char('\n') + c.finishingReason();
        m_form->setNotice(notice);
    } else {
        m_form->setNotice(c.noticeText(isVietnamese(this)));
    }
    m_form->setInputsReadOnly(finishing);
    m_reset->setEnabled(!c.saving());
    m_save->setEnabled(c.canSave());
    m_saveAndContinue->setEnabled(c.canSave());
    // The topping load's state stands over both lists.
    m_form->toppingSection()->present(c.toppingsLoading(), c.toppingError(), c.toppings());
    m_form->menuSection()->present(c.toppingsLoading(), c.toppingError(), c.menus());
    // Changes unrelated to the picture arrive here as well; comparing first avoids decoding the
    // same bytes each time.
    if (c.picture() != m_shownPicture) {
        m_shownPicture = c.picture();
        if (m_shownPicture) {
            m_form->preview()->setImage(QImage::fromData(m_shownPicture->bytes));
        } else {
            m_form->preview()->clear();
        }
        m_form->setPictureFileName(m_shownPicture ? m_shownPicture->fileName : QString());
    }
}

void ProductCreateScreen::save(bool saveAndContinue) {
    // The buttons show the state of the last render, so the controller is asked once more before
    // anything is collected.
    if (!m_controller->canSave()) return;
    // A copy of the inputs as they are now: the save can run on after the form is edited or
    // destroyed.
    ProductCreateController::Input input{m_form->nameField()->text(), m_form->descriptionField()->toPlainText(),
                                         m_form->rows()};
    const AppLocalizations *localizations = AppLocalizations::maybeOf(this);
    // Without localizations around the page, Vietnamese is assumed.
    const bool vietnamese = !localizations || localizations->isVietnamese();
    startDetached(m_controller->save(std::move(input), saveAndContinue, vietnamese),
                  QStringLiteral("Saving a new product"));
}

QCoro::Task<std::optional<bool>> showProductCreateScreen(QWidget *context) {
    // `context` is a plain pointer used again after two waits, during which the widget may be
    // destroyed. The guard has to be made before the first of them.
    const LifetimeGuard contextAlive(context);
    // This function keeps its own share of the controller, because it asks for the pending save
    // after the dialog has ended and the page may be gone.
    auto controller = std::make_shared<ProductCreateController>(ProductFormServices::of(context));
    auto picker = ProviderContainer::of(context).read(imagePickerProvider);
    auto *screen = new ProductCreateScreen(controller, std::move(picker));
    QCoro::Task<std::optional<bool>> shown = showProductFormDialog(context, screen);
    const std::optional<bool> result = co_await std::move(shown);
    // Closed while it saved: the save goes on; once it has ended, its message shows where the
    // form was opened from, and it counts as an addition whatever its outcome: a failing save
    // may have created the product already.
    const std::shared_ptr<PendingSave> pending = controller->pendingSave();
    // No save was left running, so the dialog's own result stands: true, false or none.
    if (!pending) co_return result;
    co_await PendingSave::ended(pending);
    if (contextAlive) showProductFormMessage(context, pending->message());
    co_return true;
}

QCoro::Task<std::optional<bool>> showProductFormDialog(QWidget *context, QWidget *screen) {
    DialogOptions options;
    options.dismissible = false;
    options.widthFactor = 0.85;
    options.minWidth = 640;
    options.maxWidth = 960;
    options.heightFactor = 0.88;
    options.minHeight = 480;
    options.maxHeight = 900;
    options.insets = QMargins(40, 32, 40, 32);
    options.padding = 0;
    QCoro::Task<QVariant> shown = showDialog(context, screen, options);
    const QVariant result = co_await std::move(shown);
    // An invalid QVariant converts to false, which would make closing without a result look like
    // closing with false, so it is told apart first.
    if (!result.isValid()) co_return std::nullopt;
    co_return result.toBool();
}

} // namespace qev
