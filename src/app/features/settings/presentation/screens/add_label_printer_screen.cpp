/*
 * Lays out a scrolling form under a header with Back and Save, then hands the work to two
 * coroutines that button clicks start detached. Saving checks the form, loads the stored printers
 * for the current account key, appends the new entry and writes the whole list back; it ends on
 * the page if that is still shown, else on the window. Test printing needs the address alone and
 * is held to one run at a time by m_testing. The constructor gives the buttons and the title no
 * text or colour: retranslate and applyTheme fill those in.
 */
#include "features/settings/presentation/screens/add_label_printer_screen.h"

#include "common_widgets/catalog_icons.h"
#include "common_widgets/elided_label.h"
#include "common_widgets/snack_bar.h"
#include "core/account/account_providers.h"
#include "core/account/session_manager.h"
#include "core/navigation/router.h"
#include "core/providers/provider_container.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/utils/async.h"
#include "core/utils/lifetime_guard.h"
#include "features/pos/label_print/label_escpos.h"
#include "features/printing/data/label_print_settings_storage.h"
#include "features/printing/data/print_settings_providers.h"
#include "features/products/presentation/widgets/catalog_form_header.h"
#include "features/settings/presentation/utils/printer_address.h"
#include "features/settings/presentation/widgets/label_printer_form.h"
#include "features/settings/presentation/widgets/printer_settings_parts.h"
#include "localization/texts/printer_settings_texts.h"

#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace qev {

namespace {
// Widest the form may grow, in pixels; a wider page leaves the rest as side margins.
constexpr int kColumnWidth = 720;
// Passed to popOrGo both by Back and after a save, so the two ways out end at the same place.
const QString kLabelSettingsLocation = QStringLiteral("/home/settings/print-label");
} // namespace

AddLabelPrinterScreen::AddLabelPrinterScreen(QWidget *parent) : Refreshable<QWidget>(parent) {
    setObjectName(QStringLiteral("addLabelPrinter"));
    setAutoFillBackground(true);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *bar = new QWidget(this);
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(8, 8, 12, 8);
    // Both buttons are made without a parent and must exist before the header below, which
    // receives them.
    m_back = printerHeaderButton(nullptr, "addLabelPrinterBack");
    m_save = printerSaveButton(nullptr, "addLabelPrinterSave");
    m_header = new CatalogFormHeader(m_back, m_save, 18, bar);
    m_header->titleLabel()->setObjectName(QStringLiteral("addLabelPrinterTitle"));
    barLayout->addWidget(m_header);
    outer->addWidget(bar);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("addLabelPrinterScroll"));
    // The content follows the viewport's width. With the horizontal bar switched off, a wider
    // content would be cut off with no way to reach it.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("addLabelPrinterContent"));
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(16, 0, 16, 24);
    m_form = new LabelPrinterForm(content, false, texts::printers::kSelectLabelSize);
    m_form->setMaximumWidth(kColumnWidth);
    auto *formColumn = new QVBoxLayout;
    formColumn->addWidget(m_form);
    // Takes up spare height, so that a short form stays at the top of a tall page.
    formColumn->addStretch(1);
    row->addStretch(1);
    // The 1:1000:1 stretch gives the form nearly all the width until it reaches its maximum, then
    // the sides share what is left. In a 1000 px viewport the margins leave 968: the form takes
    // 720 and each side 124. In a 600 px one the form gets practically all of the 568.
    row->addLayout(formColumn, 1000);
    row->addStretch(1);
    scroll->setWidget(content);
    // Lets the page's own Window colour, set in applyTheme, show through. The selectors name the
    // two widgets by object name, so the rule does not spill over to the form's children; renaming
    // either widget means changing it here too.
    scroll->setStyleSheet(QStringLiteral("QScrollArea#addLabelPrinterScroll, QWidget#addLabelPrinterContent "
                                         "{ background: transparent; }"));
    outer->addWidget(scroll, 1);

    connect(m_back, &QToolButton::clicked, this, [this] { popOrGo(this, kLabelSettingsLocation); });
    connect(m_save, &QPushButton::clicked, this,
            [this] { startDetached(save(), QStringLiteral("Adding a label printer")); });
    connect(m_form->testButton(), &QPushButton::clicked, this,
            [this] { startDetached(testPrint(), QStringLiteral("Test print on a new label printer")); });
}

// Runs on the page until the write is awaited; whatever is needed after that is gathered first.
// saveEnded follows a refused form and a save that ends with the page still shown, but not one
// whose page was left.
QCoro::Task<void> AddLabelPrinterScreen::save() {
    const QString name = m_form->name();
    const QString address = m_form->address();
    if (name.isEmpty() || !isValidIPv4(address)) {
        showSnackBar(this, localizedText(this, texts::printers::kNeedNameAndIp));
        Q_EMIT saveEnded();
        co_return;
    }
    // Must be created before the first suspension, while the page certainly exists.
    const LifetimeGuard alive(this);
    // Taken now: the write may end after the page was left.
    const QString savedText = localizedText(this, texts::printers::kLabelPrinterSaved);
    // Kept apart from the page because the message may have to be shown without it; it turns null
    // if the window itself is destroyed.
    const QPointer<QWidget> window(this->window());
    // Stays empty when nobody is signed in, and the storage is then asked with no key. Load and
    // save must use the same key, or the list of one account would be written over another's.
    std::optional<QString> key;
    if (const std::optional<AccountSession> session =
            ProviderContainer::of(this).read(sessionManagerProvider)->currentSession())
        key = session->config().accountKey;
    const auto storage = ProviderContainer::of(this).read(labelPrintSettingsStorageProvider);
    // The save replaces the list as a whole, so the stored printers have to be loaded and carried
    // along; writing the new entry alone would drop them.
    QList<LabelPrinterEntry> printers = storage->loadLabelPrinters(key);
    printers.append(LabelPrinterEntry{name, address, m_form->labelSizeId(), m_form->productIds(), m_form->paperSize()});
    QCoro::Task<void> writing = storage->saveLabelPrinters(key, printers);
    // The page may be gone after this. The test below asks `alive` first, and the short circuit
    // keeps isVisibleTo from being called on a deleted page.
    co_await std::move(writing);
    // The router hides the page's wrapper, not the page, when it leaves it, and deletes it later.
    if (!alive || !isVisibleTo(this->window())) {
        // Left while it wrote: the message shows over whatever the window shows now (the label
        // settings read the printers again when shown), and nothing more is left.
        if (window) showSnackBar(window, savedText);
        co_return;
    }
    showSnackBar(this, savedText);
    Q_EMIT saveEnded();
    popOrGo(this, kLabelSettingsLocation);
}

// Needs no name, unlike save: a printer can be tried before the form is complete.
QCoro::Task<void> AddLabelPrinterScreen::testPrint() {
    if (m_testing) co_return;
    const QString address = m_form->address();
    if (!isValidIPv4(address)) {
        showSnackBar(this, localizedText(this, texts::printers::kNeedIpForTest));
        Q_EMIT testEnded();
        co_return;
    }
    // Set after the address check, so a refused address leaves nothing to undo. There is no
    // suspension between the test of the flag and this line, so two quick clicks cannot both get
    // through.
    m_testing = true;
    m_form->testButton()->setEnabled(false);
    // Always the 80 mm roll here, whatever the form says.
    QCoro::Task<bool> sending = printPosLabelsLan(address, labelTestBatch(), QStringLiteral("1"));
    // The callback is the one place that clears the flag and enables the button again; without it
    // the page would accept no further test.
    QCoro::Task<void> testing = runPrinterTest(this, m_form->testButton(), std::move(sending), [this] {
        m_testing = false;
        m_form->testButton()->setEnabled(true);
        Q_EMIT testEnded();
    });
    co_await std::move(testing);
}

void AddLabelPrinterScreen::retranslate() {
    m_back->setToolTip(localizedText(this, texts::printers::kBack));
    m_back->setAccessibleName(localizedText(this, texts::printers::kBack));
    m_save->setText(localizedText(this, texts::printers::kSave));
    m_header->setTitle(localizedText(this, texts::printers::kAddLabelPrinter));
    // The scroll area is not kept as a member but found by its object name, which has to match the
    // one given in the constructor.
    if (auto *scroll = findChild<QScrollArea *>(QStringLiteral("addLabelPrinterScroll")))
        scroll->setAccessibleName(localizedText(this, texts::printers::kAddLabelPrinter));
}

void AddLabelPrinterScreen::applyTheme() {
    const AppColors colors = AppThemeData(this).colors();
    // Starts from the current palette so that roles other than Window keep their colours. The
    // colour is painted because the constructor turned on autoFillBackground.
    QPalette background = palette();
    background.setColor(QPalette::Window, colors.scaffoldBackground);
    setPalette(background);
    // The icon is made for one colour, so it is created again when the theme changes.
    m_back->setIcon(catalogIcon(CatalogIcon::arrowBack, colors.textPrimary, 22));
}

} // namespace qev
