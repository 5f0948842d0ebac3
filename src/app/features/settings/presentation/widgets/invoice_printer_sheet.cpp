/*
 * Builds the sheet that adds or edits one receipt printer and runs its actions. The constructor
 * fills the fields from the options, then each button starts a detached coroutine that first takes
 * a snapshot of the fields through enteredPrinter(). Saving and testing go to the caller's
 * callback when there is one, else to the stored printer list or straight to the network. A
 * finished save or delete closes the sheet with true, which is what the awaiting opener receives.
 */
#include "features/settings/presentation/widgets/invoice_printer_sheet.h"

#include "common_widgets/catalog_icons.h"
#include "common_widgets/dialogs.h"
#include "common_widgets/elided_label.h"
#include "common_widgets/snack_bar.h"
#include "core/providers/provider_container.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "core/utils/async.h"
#include "core/utils/lifetime_guard.h"
#include "features/pos/invoice_print/printer_test_pages.h"
#include "features/printing/data/print_settings_providers.h"
#include "features/products/presentation/widgets/catalog_form_header.h"
#include "features/settings/presentation/utils/printer_address.h"
#include "features/settings/presentation/widgets/printer_settings_parts.h"
#include "localization/texts/printer_settings_texts.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace qev {

namespace {
// The radio list stores these codes as its values, and retranslate() supplies the captions by
// position, so the two lists must keep the same order and length.
const QStringList kPaperCodes{QStringLiteral("K58"), QStringLiteral("K80"), QStringLiteral("A5_PORTRAIT"),
                              QStringLiteral("A5_LANDSCAPE")};
} // namespace

QCoro::Task<std::optional<bool>> showAddInvoicePrinterSheet(QWidget *context, std::optional<QString> accountKey,
                                                            InvoicePrinterSheetOptions options) {
    // The sheet is built without a parent and handed to showPrinterSheet(). The true that comes
    // back is the value save() and remove() pass to closeModal().
    QCoro::Task<std::optional<bool>> shown = showPrinterSheet(
        context, new InvoicePrinterSheet(std::move(accountKey), std::move(options)));
    co_return co_await std::move(shown);
}

InvoicePrinterSheet::InvoicePrinterSheet(std::optional<QString> accountKey, InvoicePrinterSheetOptions options,
                                         QWidget *parent)
    : Refreshable<QWidget>(parent), m_accountKey(std::move(accountKey)), m_options(std::move(options)) {
    setObjectName(QStringLiteral("invoicePrinterSheet"));
    // The frame supplies the header controls and an empty column. Widgets appear in the order they
    // are added to that column, with the stretch last to hold them at the top.
    const PrinterSheetFrame frame = buildPrinterSheetFrame(this, QStringLiteral("invoicePrinterSheet"));
    m_close = frame.close;
    m_save = frame.save;
    m_header = frame.header;
    QWidget *content = frame.content;
    QVBoxLayout *column = frame.column;

    auto *fields = new PrinterCard(content, "invoicePrinterFields");
    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("invoicePrinterName"));
    m_address = new QLineEdit;
    m_address->setObjectName(QStringLiteral("invoicePrinterAddress"));
    restrictToIpCharacters(m_address);
    fields->addRow(m_name);
    fields->addRow(m_address);
    column->addWidget(fields);

    m_paperHeader = printerSectionHeader(content, "invoicePrinterPaperHeader");
    column->addWidget(m_paperHeader);
    auto *paperCard = new PrinterCard(content, "invoicePrinterPaperCard");
    m_paper = new PrinterRadioList(nullptr, QStringLiteral("invoicePrinterPaper"), kPaperCodes);
    paperCard->addRow(m_paper);
    column->addWidget(paperCard);

    m_test = new PrinterTestButton(content, "invoicePrinterTest");
    column->addWidget(m_test, 0, Qt::AlignHCenter);
    // m_delete stays null without the callback, so each later use has to test it first.
    if (m_options.onDeletePrinter) {
        m_delete = printerDeleteButton(content, column, "invoicePrinterDelete");
    }
    column->addStretch(1);

    // An existing printer's paper code is passed on as stored, while a new printer starts on K80.
    if (m_options.initialPrinter) {
        m_name->setText(m_options.initialPrinter->name);
        m_address->setText(m_options.initialPrinter->ip);
        m_paper->setValue(m_options.initialPrinter->paperSizeCode);
    } else {
        m_paper->setValue(QStringLiteral("K80"));
    }

    // A slot cannot await, so each action runs as a detached coroutine with a description of the
    // work. The sheet can be gone before such a coroutine resumes.
    connect(m_save, &QPushButton::clicked, this,
            [this] { startDetached(save(), QStringLiteral("Saving a receipt printer")); });
    connect(m_test, &QPushButton::clicked, this,
            [this] { startDetached(testPrint(), QStringLiteral("Test print on a receipt printer")); });
    if (m_delete)
        connect(m_delete, &QPushButton::clicked, this,
                [this] { startDetached(remove(), QStringLiteral("Deleting a receipt printer")); });
    // Both calls dereference nearly every widget made above, so they have to stay at the end of
    // the constructor.
    retranslate();
    applyTheme();
}

// Trims the texts, so a name of blanks counts as empty in save(). The width in millimetres is
// derived from the code: "K58" gives 58 and everything else gives 80, so "A5_PORTRAIT" yields 80
// while the code itself still tells A5 apart.
InvoicePrinterEntry InvoicePrinterSheet::enteredPrinter() const {
    const QString code = m_paper->value();
    return {m_name->text().trimmed(), m_address->text().trimmed(), code == QLatin1String("K58") ? 58 : 80, code};
}

QCoro::Task<void> InvoicePrinterSheet::save() {
    const InvoicePrinterEntry entry = enteredPrinter();
    // A name is required in each case. The address must be a full IPv4 address unless the options
    // waive that, so three dotted parts are refused here by default but accepted with
    // allowNonIpAddress.
    if (entry.name.isEmpty() || (!m_options.allowNonIpAddress && !isValidIPv4(entry.ip))) {
        showSnackBar(this, localizedText(this, texts::printers::kNeedNameAndIp));
        Q_EMIT saveEnded();
        co_return;
    }
    // Taken before the first co_await, because the sheet may be destroyed while the save is
    // pending. An exception from the save leaves the coroutine before closeModal(), and so the
    // sheet stays open with its input.
    const LifetimeGuard alive(this);
    if (m_options.onSavePrinter) {
        QCoro::Task<void> saving = m_options.onSavePrinter(entry);
        co_await std::move(saving);
    } else {
        // The printer goes at the end of the list, even when an equal one is there already.
        const auto storage = ProviderContainer::of(this).read(invoicePrintSettingsStorageProvider);
        QList<InvoicePrinterEntry> printers = storage->loadPrinters(m_accountKey);
        printers.append(entry);
        // The complete list is written back, not just the new entry, so it has to be loaded first
        // or the account's other printers would be dropped.
        QCoro::Task<void> writing = storage->savePrinters(m_accountKey, printers);
        co_await std::move(writing);
    }
    if (!alive) co_return;
    // The signal goes out before closeModal(), so directly connected receivers run while the sheet
    // is still open.
    Q_EMIT saveEnded();
    closeModal(this, true);
}

QCoro::Task<void> InvoicePrinterSheet::testPrint() {
    // A second click during a running test is dropped without a message or a testEnded signal.
    if (m_testing) co_return;
    const InvoicePrinterEntry entry = enteredPrinter();
    // A caller's own test function decides how to reach the printer, so the address is checked
    // only for the built-in network test.
    if (!m_options.onTestPrint && !isValidIPv4(entry.ip)) {
        showSnackBar(this, localizedText(this, texts::printers::kNeedIpForTest));
        Q_EMIT testEnded();
        co_return;
    }
    // Set before the sending starts, because a QCoro task runs at once up to its first suspension
    // and not only when it is awaited.
    m_testing = true;
    QCoro::Task<bool> sending = m_options.onTestPrint ? m_options.onTestPrint(entry)
                                                      : sendInvoicePrinterTestEscPos(entry.ip, entry.paperSizeCode);
    // The flag is cleared only in this callback. Nothing after the co_await below touches the
    // sheet, which is why no LifetimeGuard is needed in this method.
    QCoro::Task<void> testing = runPrinterTest(this, m_test, std::move(sending), [this] {
        m_testing = false;
        Q_EMIT testEnded();
    });
    co_await std::move(testing);
}

QCoro::Task<void> InvoicePrinterSheet::remove() {
    const LifetimeGuard alive(this);
    // Called without a check, since the Delete button that leads here exists only when the
    // callback is set.
    QCoro::Task<void> deleting = m_options.onDeletePrinter();
    co_await std::move(deleting);
    if (!alive) co_return;
    Q_EMIT saveEnded();
    closeModal(this, true);
}

void InvoicePrinterSheet::retranslate() {
    const auto text = [this](const LocalizedText &pair) { return localizedText(this, pair); };
    m_close->setToolTip(text(texts::printers::kClose));
    m_close->setAccessibleName(text(texts::printers::kClose));
    m_save->setText(text(texts::printers::kSave));
    // A title given by the caller is shown unchanged in every language; only the default one is
    // translated.
    m_header->setTitle(m_options.title.value_or(text(texts::printers::kAddInvoicePrinter)));
    m_name->setPlaceholderText(text(texts::printers::kPrinterName));
    m_name->setAccessibleName(text(texts::printers::kPrinterName));
    m_address->setPlaceholderText(text(texts::printers::kIpAddress));
    m_address->setAccessibleName(text(texts::printers::kIpAddress));
    setSectionHeaderText(m_paperHeader, text(texts::printers::kSelectReceiptPaper));
    m_paper->setLabels({QStringLiteral("K58"), QStringLiteral("K80"), text(texts::printers::kA5Portrait),
                        text(texts::printers::kA5Landscape)});
    // A running test keeps the button's current caption, while the accessible name is refreshed
    // regardless.
    if (!m_test->isBusy()) m_test->setText(text(texts::printers::kTestPrint));
    m_test->setAccessibleName(text(texts::printers::kTestPrint));
    if (m_delete) m_delete->setText(text(texts::printers::kDelete));
}

void InvoicePrinterSheet::applyTheme() {
    const AppColors colors = AppThemeData(this).colors();
    // The icon is drawn in a fixed colour, so it has to be made anew for each theme.
    m_close->setIcon(catalogIcon(CatalogIcon::close, colors.textPrimary, 22));
    stylePrinterField(m_name);
    stylePrinterField(m_address);
}

} // namespace qev
