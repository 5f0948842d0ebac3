/*
 * Shows the menu photo import as one page with three steps: upload, review and result. The page
 * keeps almost no state of its own: clicks call the controller, the controller signals a change,
 * and render() sets the whole page again from what the controller reports. Theme and language
 * changes end in the same render(), so text, visibility and enabled state are decided in one
 * place. The units start loading when the page is first shown, and the page's answer is given to
 * closeModal() by the button that closes it.
 */
#include "features/products/presentation/screens/product_menu_image_import_screen.h"

#include "common_widgets/catalog_icons.h"
#include "common_widgets/dialogs.h"
#include "common_widgets/progress_spinner.h"
#include "common_widgets/snack_bar.h"
#include "common_widgets/wrap_layout.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_palette.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "core/theme/tokens/theme_lerp.h"
#include "core/utils/async.h"
#include "features/products/presentation/controllers/product_menu_image_import_controller.h"
#include "features/products/presentation/screens/menu_image_preview_screen.h"
#include "features/products/presentation/screens/product_create_screen.h"
#include "features/products/presentation/widgets/menu_import_result_step.h"
#include "features/products/presentation/widgets/menu_import_review_step.h"
#include "features/products/presentation/widgets/menu_import_upload_step.h"
#include "localization/texts/menu_import_texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace qev {

namespace {

// Indexed by int(step) in render(), so the order here has to follow the values of
// MenuImageImportStep. The constructor makes one chip for each entry.
const LocalizedText kSteps[] = {texts::menuimport::kStepUpload, texts::menuimport::kStepReview,
                                texts::menuimport::kStepResult};

using themelerp::withOpacity;

// Makes a footer button without text or colours: applyTheme() gives it its style sheet, and
// render() its text, visibility and enabled state.
QPushButton *footerButton(QWidget *parent, const QString &name) {
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    button->setMinimumHeight(44);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// The footer's main action is filled with the primary colour, the others are outlined in it. The
// app's button rule sets a minimum height of its own, which a sheet's rule puts on the button over
// any set in code: each rule here asks for the 44 px touch height itself, border included.
QString footerButtonSheet(const AppColors &c, bool filled) {
    // Disabled text is the text colour at 38 % laid over the surface, mixed into one colour before
    // it goes into the sheet.
    const QColor faded = compositeColor(c.surface, withOpacity(c.onSurface, 0.38));
    // A style sheet's min-height leaves out the border, so each state adds up to 44: without a
    // border 44 + 0, with the 2 px focus border 40 + 2 + 2. The button therefore keeps its height
    // when the focus comes or goes.
    if (filled)
        return QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 10px; "
                              "font-weight: 600; padding: 0 12px; min-height: 44px; }"
                              " QPushButton:disabled { background: %3; color: %4; }"
                              "QPushButton:focus { border: 2px solid %5; min-height: 40px; }")
            .arg(cssColor(c.primary), cssColor(c.onPrimary),
                 cssColor(compositeColor(c.surface, withOpacity(c.primary, 0.12))), cssColor(faded),
                 cssColor(c.onPrimaryContainer));
    // The same sum for the outlined button: 42 + 1 + 1 at rest, 40 + 2 + 2 with the focus.
    return QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %1; "
                          "border-radius: 10px; padding: 0 12px; min-height: 42px; } QPushButton:disabled { color: %2; "
                          "border-color: %2; } QPushButton:focus { border-width: 2px; min-height: 40px; }")
        .arg(cssColor(c.primary), cssColor(faded));
}

} // namespace

// Builds all steps and all footer buttons once; later changes only show, hide or fill them. The
// controller must not be null, as the steps and the connections below use it at once.
ProductMenuImageImportScreen::ProductMenuImageImportScreen(std::shared_ptr<ProductMenuImageImportController> controller,
                                                           QWidget *parent)
    : Refreshable<QWidget>(parent), m_controller(std::move(controller)) {
    setObjectName(QStringLiteral("productMenuImageImportScreen"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(12);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(8);
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("menuImportClose"));
    m_close->setAutoRaise(true);
    m_close->setFixedSize(36, 36);
    m_close->setIconSize(QSize(22, 22));
    m_close->setFocusPolicy(Qt::StrongFocus);
    // Closing without a value leaves the answer empty, which callers can tell from the true or
    // false that m_done gives.
    connect(m_close, &QToolButton::clicked, this, [this] { closeModal(this); });
    titleRow->addWidget(m_close);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("menuImportTitle"));
    m_title->setWordWrap(true);
    QFont title = m_title->font();
    title.setBold(true);
    title.setPixelSize(18);
    m_title->setFont(title);
    titleRow->addWidget(m_title, 1);
    layout->addLayout(titleRow);

    auto *chips = new QWidget(this);
    chips->setObjectName(QStringLiteral("menuImportSteps"));
    auto *chipLayout = new WrapLayout(chips, 8);
    // The chips get their text and colours in render(); the count has to match kSteps.
    for (int i = 0; i < 3; ++i) {
        auto *chip = new QLabel(chips);
        chip->setObjectName(QStringLiteral("menuImportStep_%1").arg(i));
        chip->setAlignment(Qt::AlignCenter);
        chipLayout->addWidget(chip);
        m_chips << chip;
    }
    layout->addWidget(chips);

    // The upload page has to be added first: render() reaches it by index 0, because its scroll
    // area is not kept in a member. The other pages are chosen by pointer, so their order is free.
    m_body = new QStackedWidget(this);
    m_body->setObjectName(QStringLiteral("menuImportBody"));
    auto *uploadScroll = new QScrollArea(m_body);
    uploadScroll->setObjectName(QStringLiteral("menuImportUploadScroll"));
    uploadScroll->setWidgetResizable(true);
    // The controls inside take the focus; the area only scrolls the focused one into view.
    uploadScroll->setFocusPolicy(Qt::NoFocus);
    uploadScroll->setFrameShape(QFrame::NoFrame);
    // The dialog's own face shows through.
    uploadScroll->viewport()->setAutoFillBackground(false);
    uploadScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_upload = new MenuImportUploadStep(m_controller.get(), uploadScroll);
    uploadScroll->setWidget(m_upload);
    // QScrollArea::setWidget() turns the widget's background filling on, so it has to be turned
    // off after that call, not before.
    m_upload->setAutoFillBackground(false);
    m_body->addWidget(uploadScroll);
    // Takes the place of the review step while the units are still loading.
    m_unitsWait = new QWidget(m_body);
    m_unitsWait->setObjectName(QStringLiteral("menuImportUnitsLoading"));
    auto *wait = new QVBoxLayout(m_unitsWait);
    wait->addStretch(1);
    wait->addWidget(new ProgressSpinner(32, m_unitsWait), 0, Qt::AlignCenter);
    wait->addStretch(1);
    m_body->addWidget(m_unitsWait);
    m_review = new MenuImportReviewStep(m_controller.get(), m_body);
    m_body->addWidget(m_review);
    m_result = new MenuImportResultStep(m_body);
    m_body->addWidget(m_result);
    layout->addWidget(m_body, 1);

    auto *footer = new QHBoxLayout;
    footer->setSpacing(12);
    m_cancel = footerButton(this, QStringLiteral("menuImportCancel"));
    connect(m_cancel, &QPushButton::clicked, this, [this] { closeModal(this); });
    footer->addWidget(m_cancel, 1);
    m_analyze = footerButton(this, QStringLiteral("menuImportAnalyze"));
    // The spinner lies inside the button, centred over the place of its text; render() empties the
    // text while the spinner shows.
    auto *analyzeInside = new QHBoxLayout(m_analyze);
    analyzeInside->setContentsMargins(0, 0, 0, 0);
    m_analyzeSpinner = new ProgressSpinner(18, m_analyze);
    analyzeInside->addWidget(m_analyzeSpinner, 0, Qt::AlignCenter);
    // The language is read at the click, so the request follows the one in use at that moment.
    connect(m_analyze, &QPushButton::clicked, this,
            [this] { startDetached(m_controller->analyze(vietnamese()), QStringLiteral("Analysing menu photos")); });
    footer->addWidget(m_analyze, 1);
    m_back = footerButton(this, QStringLiteral("menuImportBack"));
    connect(m_back, &QPushButton::clicked, this, [this] { m_controller->back(); });
    footer->addWidget(m_back, 1);
    m_import = footerButton(this, QStringLiteral("menuImportConfirm"));
    connect(m_import, &QPushButton::clicked, this, [this] {
        startDetached(m_controller->confirmImport(vietnamese()), QStringLiteral("Importing menu products"));
    });
    // Hidden buttons take no room in the layout, so in the review step only m_back and m_import
    // share the row, with stretch 1 to 2: importing gets about two thirds of the width.
    footer->addWidget(m_import, 2);
    m_done = footerButton(this, QStringLiteral("menuImportDone"));
    connect(m_done, &QPushButton::clicked, this, [this] {
        const std::optional<MenuImageImportResult> &result = m_controller->result();
        // True tells the caller that there is something new to load. Three products created out of
        // five give true; none created, or no result at all, gives false.
        closeModal(this, result && result->successCount > 0);
    });
    footer->addWidget(m_done, 1);
    layout->addLayout(footer);

    connect(m_upload, &MenuImportUploadStep::addPhotosRequested, this,
            [this] { startDetached(m_controller->addMoreImages(this), QStringLiteral("Adding menu photos")); });
    connect(m_upload, &MenuImportUploadStep::previewRequested, this, [this](const PickedMenuImage &photo) {
        startDetached(showMenuImagePreview(this, photo), QStringLiteral("Previewing a menu photo"));
    });
    // One signal covers all changes of the controller's state, so render() can't assume which part
    // has changed.
    connect(m_controller.get(), &ProductMenuImageImportController::changed, this,
            &ProductMenuImageImportScreen::render);
    connect(m_controller.get(), &ProductMenuImageImportController::message, this,
            [this](const QString &text) { showSnackBar(this, text); });
    // Has to come last: it styles the buttons and then calls render(), which uses every widget
    // made above.
    applyTheme();
}

// Running requests share the controller and may keep it alive after this page, so it is told here
// that the page is going.
ProductMenuImageImportScreen::~ProductMenuImageImportScreen() { m_controller->detach(); }

// Vietnamese is the default when no localizations are found for this widget.
bool ProductMenuImageImportScreen::vietnamese() const {
    const AppLocalizations *localizations = AppLocalizations::maybeOf(this);
    return !localizations || localizations->isVietnamese();
}

void ProductMenuImageImportScreen::showEvent(QShowEvent *event) {
    Refreshable<QWidget>::showEvent(event);
    // A widget can be shown more than once, for example after being hidden; the flag keeps the
    // units to one load. It is set before the request starts, so a show event arriving meanwhile
    // can't start a second one.
    if (m_started) return;
    m_started = true;
    startDetached(m_controller->loadUnits(), QStringLiteral("Loading the product units"));
}

// The sheets and the icon hold fixed colours, so they are made anew for each theme. The chips'
// colours are set in render(), which is why it has to follow.
void ProductMenuImageImportScreen::applyTheme() {
    const AppColors colors = AppThemeData(this).colors();
    m_close->setIcon(catalogIcon(CatalogIcon::close, colors.textPrimary, 22));
    for (QPushButton *button : {m_cancel, m_back}) button->setStyleSheet(footerButtonSheet(colors, false));
    for (QPushButton *button : {m_analyze, m_import, m_done}) button->setStyleSheet(footerButtonSheet(colors, true));
    m_analyzeSpinner->setColor(colors.onPrimary);
    render();
}

// Sets the whole page from the controller's state and can be called at any time after
// construction, as often as needed. A new piece of state has to be set here for both of its
// values, since nothing is reset elsewhere.
void ProductMenuImageImportScreen::render() {
    if (auto *scroll = findChild<QScrollArea *>(QStringLiteral("menuImportUploadScroll")))
        scroll->setAccessibleName(localizedText(this, texts::menuimport::kStepUpload));
    const ProductMenuImageImportController &c = *m_controller;
    const MenuImageImportStep step = c.step();
    m_title->setText(localizedText(this, texts::menuimport::kTitle));
    setAccessibleName(m_title->text());
    m_close->setAccessibleName(localizedText(this, texts::menuimport::kClose));
    m_close->setToolTip(m_close->accessibleName());
    // An import under way can't be left with this control. While photos are analysed it stays on,
    // unlike m_cancel.
    m_close->setEnabled(!c.importing());
    const AppColors colors = AppThemeData(this).colors();
    for (int i = 0; i < m_chips.size(); ++i) {
        const bool current = i == int(step);
        m_chips[i]->setText(localizedText(this, kSteps[i]));
        m_chips[i]->setStyleSheet(current
                                      ? QStringLiteral("QLabel { background: %1; color: %2; font-weight: 600; "
                                                       "border-radius: 14px; padding: 5px 14px; }")
                                            .arg(cssColor(colors.primary), cssColor(colors.onPrimary))
                                      : QStringLiteral("QLabel { background: %1; color: %2; border-radius: 14px; "
                                                       "padding: 5px 14px; }")
                                            .arg(cssColor(colors.surfaceVariant), cssColor(colors.onSurfaceVariant)));
    }

    if (step == MenuImageImportStep::upload) {
        m_body->setCurrentIndex(0);
        m_upload->render();
    } else if (step == MenuImageImportStep::review) {
        // The review step is rendered even while the waiting page covers it, so it is already
        // filled when the units arrive and the pages are swapped.
        m_body->setCurrentWidget(c.unitsLoading() ? m_unitsWait : static_cast<QWidget *>(m_review));
        m_review->render();
    } else {
        // The result is optional; without one the page is still shown, with the content it had
        // before.
        if (c.result()) m_result->setResult(*c.result());
        m_body->setCurrentWidget(m_result);
    }

    // Each step has its own buttons: upload shows m_cancel and m_analyze, review shows m_back and
    // m_import, and result shows m_done alone.
    m_cancel->setVisible(step == MenuImageImportStep::upload);
    m_cancel->setText(localizedText(this, texts::menuimport::kCancel));
    m_cancel->setEnabled(!c.analysing());
    m_analyze->setVisible(step == MenuImageImportStep::upload);
    m_analyze->setAccessibleName(localizedText(this, texts::menuimport::kAnalyze));
    // While analysing, the text gives way to the spinner, but the accessible name still says what
    // the button does. The name is set just above because the text is taken from it.
    m_analyze->setText(c.analysing() ? QString() : m_analyze->accessibleName());
    m_analyze->setEnabled(c.canAnalyze());
    m_analyzeSpinner->setVisible(c.analysing());
    m_back->setVisible(step == MenuImageImportStep::review);
    m_back->setText(localizedText(this, texts::menuimport::kBack));
    m_back->setEnabled(!c.importing());
    m_import->setVisible(step == MenuImageImportStep::review);
    if (c.importing()) {
        // Only %1 is replaced and the last % stays as it is, so a progress of 40 reads " 40%"
        // after the text.
        m_import->setText(localizedText(this, texts::menuimport::kImporting) +
                          QStringLiteral(" %1%").arg(c.importProgress()));
    } else {
        // The count goes between the two texts with nothing added, so any spaces around it have to
        // be part of those texts.
        m_import->setText(localizedText(this, texts::menuimport::kImportPrefix) + QString::number(c.validCount()) +
                          localizedText(this, texts::menuimport::kImportSuffix));
    }
    m_import->setEnabled(c.canImport());
    m_done->setVisible(step == MenuImageImportStep::result);
    m_done->setText(localizedText(this, texts::menuimport::kClose));
}

// QCoro tasks start at once, so the services are read from `context` and the dialog is asked for
// before the caller first waits. The screen is made without a parent and handed to
// showProductFormDialog(), whose answer is passed on unchanged.
QCoro::Task<std::optional<bool>> showProductMenuImageImportScreen(QWidget *context, QList<PickedMenuImage> photos) {
    auto controller = std::make_shared<ProductMenuImageImportController>(MenuImportServices::of(context),
                                                                         std::move(photos));
    auto *screen = new ProductMenuImageImportScreen(std::move(controller));
    QCoro::Task<std::optional<bool>> shown = showProductFormDialog(context, screen);
    co_return co_await std::move(shown);
}

} // namespace qev
