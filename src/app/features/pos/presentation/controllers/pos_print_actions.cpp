/*
 * Prints the bill and the labels of an order on the printer chosen for the account, over the
 * network, Bluetooth or the system's print service. A bill asked for by the cashier saves the
 * order first, an automatic one starts from a paid sale; both fill a ReceiptJob that printReceipt
 * takes to the printer, while labels have a path of their own. The window, the sale and this
 * object may go during a wait, so the prints work on copies and weak pointers and check them again
 * afterwards. A system printer that fails is forgotten, a network or Bluetooth one is kept.
 */
#include "features/pos/presentation/controllers/pos_print_actions.h"

#include "core/account/account_providers.h"
#include "core/account/account_session.h"
#include "core/constants/api_constants_provider.h"
#include "core/exceptions/failure_text.h"
#include "core/utils/async.h"
#include "core/utils/clock.h"
#include "features/pos/invoice_print/invoice_escpos.h"
#include "features/pos/invoice_print/invoice_escpos_bluetooth.h"
#include "features/pos/invoice_print/invoice_pdf.h"
#include "features/pos/label_print/label_escpos.h"
#include "features/pos/label_print/label_pdf.h"
#include "features/pos/presentation/controllers/receipt_model_builder.h"
#include "features/printing/bluetooth/ble_central_provider.h"
#include "features/printing/data/print_service_provider.h"
#include "features/printing/data/print_settings_providers.h"
#include "features/printing/domain/printer_target.h"
#include "localization/localization_notifier.h"
#include "localization/texts/print_action_texts.h"

#include <QDebug>

namespace qev {

namespace {

using MessageKind = SaleOrderController::MessageKind;
namespace text = texts::printaction;

// The suffix is text that has no translation, such as the reason of a failure; it follows the
// localized text as it is.
PrintActionMessage message(const LocalizedText &text, MessageKind kind = MessageKind::plain, QString suffix = {}) {
    return PrintActionMessage{text, std::move(suffix), kind};
}

std::optional<QString> currentAccountKey(ProviderContainer &container) {
    const std::optional<AccountSession> session = container.read(sessionManagerProvider)->currentSession();
    if (!session) return std::nullopt;
    return session->config().accountKey;
}

// Called before a print's first wait, because it reads the container; the result is a plain value
// that stays usable when the container is gone.
PrintLogoOptions logoOptions(ProviderContainer &container) {
    const std::optional<AccountSession> session = container.read(sessionManagerProvider)->currentSession();
    return PrintLogoOptions{QUrl(ReceiptContext::of(session, *container.read(apiConstantsProvider)).apiBaseUrl)};
}

// Ids with one of these prefixes have their products looked up by address among the account's
// label printers, other network printers by an overlay key (see handlePrintLabels).
bool hasSavedAddressPrefix(const QString &id) {
    return id.startsWith(QLatin1String("saved_ip_")) || id.startsWith(QLatin1String("savedIp_")) ||
           id.startsWith(QLatin1String("ip_"));
}

// No overlay and an overlay without products give the same empty list, which
// filterOrderItemsForLabelPrinting takes as "no restriction": every line then gets a label.
QStringList overlayProductIds(const LabelPrintSettingsStorage &storage, const std::optional<QString> &accountKey,
                              const QString &printerKey) {
    const std::optional<LabelPrinterOverlay> overlay = storage.loadLabelPrinterOverlay(accountKey, printerKey);
    return overlay ? overlay->productIds : QStringList();
}

// Call it only inside a catch block, as it describes the exception being handled. The error ends
// in the log: the printer stays chosen, and the cashier still gets the message about the failed
// print.
void forgetQuietly(const char *what) {
    qWarning().noquote() << QStringLiteral("❌ The failed %1 printer could not be forgotten: %2")
                                .arg(QLatin1String(what), describeException(std::current_exception()));
}

} // namespace

// Everything a receipt print needs, taken while the container is there.
struct PosPrintActions::ReceiptJob {
    // Weak, unlike the services below: printReceipt needs the container only to start building the
    // receipt model, and checks it before that.
    QPointer<ProviderContainer> container;
    // Fixed when the print starts, so the printer is looked up, and forgotten after a failure, for
    // that account even when another one signs in meanwhile.
    std::optional<QString> accountKey;
    InvoicePrintSettingsSnapshot settings;
    ReceiptRequest request;
    // The shared pointers keep the storage and the print services alive until the print ends, even
    // when the container goes first.
    std::shared_ptr<InvoicePrintSettingsStorage> storage;
    std::shared_ptr<PrintService> printService;
    std::shared_ptr<BleCentral> central;
    PrintLogoOptions logo;
    Options options;
};

PosPrintActions::PosPrintActions(ProviderContainer &container, Options options)
    : m_container(&container), m_options(std::move(options)) {
    // Filled in once here, so every copy of the options has a clock and the prints use it without
    // a check.
    if (!m_options.clock) m_options.clock = std::make_shared<SystemClock>();
}

// Prints the bill of the order on screen in three steps: collect what the print needs, save the
// order so that the bill can carry its code, then hand the job to printReceipt. An empty order, or
// a panel no longer shown, ends it without a message.
QCoro::Task<void> PosPrintActions::handlePrint(QPointer<SaleOrderController> sale, PrintActionFeedback feedback) {
    const QPointer<ProviderContainer> container = m_container;
    const Options options = m_options; // nothing of this object is touched after a wait
    if (!sale || !container || sale->state().current.items.isEmpty()) co_return;

    ReceiptJob job;
    // The container is read in full before the save below is awaited, since it may be gone when
    // that returns.
    job.container = container;
    job.accountKey = currentAccountKey(*container);
    job.storage = container->read(invoicePrintSettingsStorageProvider);
    job.printService = container->read(printServiceProvider);
    job.central = container->read(bleCentralProvider);
    job.logo = logoOptions(*container);
    job.options = options;
    job.settings = job.storage->load(job.accountKey);
    if (!feedback.isShown()) co_return;
    if (!job.settings.invoicePrintEnabled) {
        feedback.say(message(text::kInvoicePrintDisabled));
        co_return;
    }

    // The code the order already has is the fallback: a save that returns no code leaves it in
    // place.
    std::optional<QString> code = sale->state().current.orderCode;
    std::optional<QString> failure;
    try {
        // An exception from the save stops the print with a warning that carries its reason; a
        // normal return goes on to print, with or without a code.
        const SavedOrderRef ref = co_await sale->ensurePendingOrderSaved();
        if (ref.orderCode) code = ref.orderCode;
    } catch (...) {
        failure = failureReason(std::current_exception());
    }
    if (failure) {
        if (feedback.isShown()) feedback.say(message(text::kSaveBeforePrintFailed, MessageKind::warning, *failure));
        co_return;
    }
    // A save the back office refused has said why in red; the bill of the order on screen is
    // printed all the same, so the guests can check it while the back office is away.
    if (!sale || !feedback.isShown()) co_return;
    // Copied only after the save, so the bill shows the order as it stands now, and the totals
    // come from the same copy as the lines even if the screen changes during the print.
    const SaleOrder order = sale->state().current;
    job.request = ReceiptRequest{order, sale->totalsOf(order), code, std::nullopt};
    QCoro::Task<void> printing = printReceipt(std::move(job), std::move(feedback));
    co_await std::move(printing);
}

// Fills the same job as handlePrint but saves nothing, and takes the order from the sale instead
// of the screen, which may already show another one. Printer problems come out as a
// ReceiptPrintNotice.
QCoro::Task<void> PosPrintActions::printPaidReceipt(PaidSale sale) {
    const QPointer<ProviderContainer> container = m_container;
    if (!container) co_return;
    ReceiptJob job;
    job.container = container;
    // The account the sale was made under wins over the one signed in now, which counts only when
    // the sale names none.
    job.accountKey = sale.accountKey.isEmpty() ? currentAccountKey(*container) : std::optional(sale.accountKey);
    job.storage = container->read(invoicePrintSettingsStorageProvider);
    job.settings = job.storage->load(job.accountKey);
    // With either switch off the print ends without a notice, before the print services are read.
    if (!job.settings.invoicePrintEnabled || !job.settings.autoPrintOnPayment) co_return;
    job.printService = container->read(printServiceProvider);
    job.central = container->read(bleCentralProvider);
    job.logo = logoOptions(*container);
    job.options = m_options;
    job.request = sale.receipt;
    // The sale's invoice replaces whatever the request held, and its reference code replaces the
    // order code unless it is empty.
    job.request.paidInvoice = sale.paidInvoiceData;
    job.request.orderCode = sale.referenceCode.isEmpty() ? job.request.orderCode : std::optional(sale.referenceCode);
    // Read now because the container may be gone when a notice has to be worded. Every language
    // but English gets the Vietnamese text.
    const bool vietnamese = container->read(currentLocaleProvider)->languageCode() != QLatin1String("en");

    // No panel to report to: the last message is handed to the payment, which shows it after its
    // own. The sale is paid, so the print runs to its end wherever the cashier went meanwhile.
    auto said = std::make_shared<std::optional<PrintActionMessage>>();
    // The callback owns a share of the slot, so it can be called for as long as a copy of the
    // feedback exists. A later message overwrites an earlier one.
    PrintActionFeedback feedback{nullptr, [said](const PrintActionMessage &m) { *said = m; }};
    QCoro::Task<void> printing = printReceipt(std::move(job), feedback);
    co_await std::move(printing);
    // An empty slot means printReceipt had nothing to tell, so the task ends normally; otherwise
    // the text and its suffix become the notice.
    if (*said) {
        const PrintActionMessage &m = **said;
        throw ReceiptPrintNotice(QString::fromUtf8(vietnamese ? m.text.vi : m.text.en) + m.suffix);
    }
}

// Works from `job` and `feedback` alone and touches no member, so a print under way does not
// depend on this object. It builds the receipt model, finds the chosen printer and sends the bill
// by that printer's route.
QCoro::Task<void> PosPrintActions::printReceipt(ReceiptJob job, PrintActionFeedback feedback) {
    if (!job.container) co_return;
    // Reads the session and the store now, then only waits for the store's record.
    QCoro::Task<ReceiptModel> building = ReceiptModelBuilder::build(*job.container, job.request, job.options.clock);
    const ReceiptModel model = co_await std::move(building);

    // Looked up after the model is built, so a printer chosen during that wait is the one used.
    const std::optional<PosInvoicePrinterSnapshot> choice = job.storage->loadSelectedPosInvoicePrinter(job.accountKey);
    if (!feedback.isShown()) co_return;
    if (!choice) {
        feedback.say(message(text::kChooseInvoicePrinter));
        co_return;
    }
    const PrinterTarget target = resolvePrinterTarget(*choice, PrintPurpose::Receipt);
    const int copies = job.settings.copyCount;
    bool printed = false;
    // The network and Bluetooth routes leave their result in `printed` for the check after the
    // switch. The other two give their own messages and return from inside it.
    switch (target.route) {
    case PrinterTarget::Route::Network: {
        // Both ESC/POS routes take the paper size saved with the chosen printer; the system route
        // takes the one in the receipt model.
        QCoro::Task<bool> sending = printInvoiceEscPos(model.config, copies, target.address, model.invoice,
                                                       choice->paperSize, job.logo, job.options.tcp);
        printed = co_await std::move(sending);
        break;
    }
    case PrinterTarget::Route::Bluetooth: {
        QCoro::Task<bool> sending = printInvoiceEscPosBluetooth(
            job.central, model.config, copies, model.invoice, choice->paperSize, target.address, job.options.bluetooth);
        printed = co_await std::move(sending);
        break;
    }
    case PrinterTarget::Route::System: {
        // The catch block only sets this flag because C++ allows no co_await in a handler, and
        // forgetting the printer has to be awaited.
        bool failed = false;
        bool waiting = false;
        try {
            const QList<SystemPrinter> printers = co_await job.printService->printers();
            const SystemPrinter printer = findSystemPrinter(printers, target.address);
            // Leaving here is no failure: the printer stays chosen, as `failed` is not set.
            if (!feedback.isShown()) co_return;
            QCoro::Task<PrintSubmission> printing = printInvoiceWithPrinter(job.printService, printer, model.config,
                                                                            model.invoice, model.paperSize, job.logo);
            const PrintSubmission submission = co_await std::move(printing);
            waiting = submission.waiting;
        } catch (...) {
            qWarning().noquote() << QStringLiteral("❌ System receipt print failed: ") +
                                        describeException(std::current_exception());
            failed = true;
        }
        if (failed) {
            // Forgotten so that the next press asks for another printer.
            try {
                co_await job.storage->saveSelectedPosInvoicePrinter(job.accountKey, std::nullopt);
            } catch (...) {
                forgetQuietly("receipt");
            }
            // Checked again because the save above was another wait in which the panel may have
            // closed.
            if (feedback.isShown()) feedback.say(message(text::kSystemPrintFailed));
        } else if (waiting && feedback.isShown()) {
            // Accepted, but the queue keeps it: not printed until someone releases it.
            feedback.say(message(text::kSystemPrintWaiting, MessageKind::warning));
        }
        co_return;
    }
    case PrinterTarget::Route::None: feedback.say(message(text::kChooseInvoicePrinter)); co_return;
    }
    // Reached by the network and Bluetooth routes only. A failure there leaves the printer chosen,
    // so the next press tries the same one.
    if (feedback.isShown() && !printed) feedback.say(message(text::kEscPosPrintFailed));
}

// Prints a label for each line of the order that the chosen printer is set up for. Unlike the bill
// it does not save the order first, so labels can be printed for an order the back office does not
// know yet.
QCoro::Task<void> PosPrintActions::handlePrintLabels(QPointer<SaleOrderController> sale, PrintActionFeedback feedback) {
    const QPointer<ProviderContainer> container = m_container;
    const Options options = m_options; // nothing of this object is touched after a wait
    if (!sale || !container || sale->state().current.items.isEmpty()) co_return;

    const std::optional<QString> accountKey = currentAccountKey(*container);
    const std::shared_ptr<LabelPrintSettingsStorage> storage = container->read(labelPrintSettingsStorageProvider);
    const std::shared_ptr<PrintService> printService = container->read(printServiceProvider);
    const std::shared_ptr<BleCentral> central = container->read(bleCentralProvider);
    const PrintLogoOptions logo = logoOptions(*container);
    const std::optional<PosInvoicePrinterSnapshot> choice = storage->loadSelectedPosLabelPrinter(accountKey);
    if (!feedback.isShown()) co_return;
    if (!choice) {
        feedback.say(message(text::kChooseLabelPrinter));
        co_return;
    }

    // Order, totals and time are taken together before the first wait, so all labels of one press
    // show the same order and the same time.
    const SaleOrder order = sale->state().current;
    const OrderTotals totals = sale->totalsOf(order);
    const QString tableName = order.table ? order.table->tableName : QString();
    const QDateTime printedAt = options.clock->now();
    // Captures by reference, which holds across the waits because the locals live in the
    // coroutine's frame until it ends.
    const auto labelsFor = [&](const QStringList &productIds) {
        return buildLabelItems(filterOrderItemsForLabelPrinting(order.items, productIds), tableName, printedAt);
    };

    const PrinterTarget target = resolvePrinterTarget(*choice, PrintPurpose::Label);
    // Trimmed once here, because the id becomes part of the overlay keys below and a stray blank
    // would miss the saved overlay.
    const QString id = choice->printerId.trimmed();
    bool printed = false;
    switch (target.route) {
    case PrinterTarget::Route::Bluetooth: {
        const QList<PosLabelItem> labels = labelsFor(
            overlayProductIds(*storage, accountKey, QStringLiteral("bluetooth:") + target.address));
        // None of the order's lines is meant for this printer: nothing is sent and no message
        // appears.
        if (labels.isEmpty()) co_return;
        QCoro::Task<bool> sending = printPosLabelsBluetooth(central, labels, choice->paperSize, target.address,
                                                            options.bluetooth);
        printed = co_await std::move(sending);
        break;
    }
    case PrinterTarget::Route::Network: {
        QStringList productIds;
        if (hasSavedAddressPrefix(id)) {
            // The address saved with the choice comes first, the resolved target only when that is
            // blank. The first label printer with the same address supplies the products; when
            // none matches, the list stays empty and every line is printed.
            const QString ip = choice->ipAddress.trimmed();
            const QString host = ip.isEmpty() ? target.address.trimmed() : ip;
            for (const LabelPrinterEntry &entry : storage->loadLabelPrinters(accountKey)) {
                if (entry.ip.trimmed() == host) {
                    productIds = entry.productIds;
                    break;
                }
            }
        } else {
            productIds = overlayProductIds(*storage, accountKey, QStringLiteral("bo:") + id);
        }
        const QList<PosLabelItem> labels = labelsFor(productIds);
        if (labels.isEmpty()) co_return;
        QCoro::Task<bool> sending = printPosLabelsLan(target.address, labels, choice->paperSize, options.tcp);
        printed = co_await std::move(sending);
        break;
    }
    case PrinterTarget::Route::System: {
        bool failed = false;
        bool waiting = false;
        try {
            // A print service that cannot list its printers fails the print like a missing printer.
            const QList<SystemPrinter> printers = co_await printService->printers();
            // Read after the printers are listed, so a change made to the label settings during
            // that wait still counts.
            const LabelPrintSettingsSnapshot settings = storage->load(accountKey);
            const std::optional<LabelPrinterOverlay> overlay = storage->loadLabelPrinterOverlay(
                accountKey, QStringLiteral("sys:") + id);
            const QString labelSize = normalizeStoredLabelSizeId(overlay ? std::optional(overlay->labelSizeId)
                                                                         : std::nullopt);
            const QList<PosLabelItem> labels = labelsFor(overlay ? overlay->productIds : QStringList());
            // Returning from inside the try is not a failure, so the printer stays chosen and no
            // message is shown.
            if (labels.isEmpty()) co_return;
            LabelLogo labelLogo;
            labelLogo.showLogo = settings.printWithLogo;
            if (settings.printWithLogo) {
                // Building the model reads the container, which may have gone while the printers
                // were listed. The model is needed only for the address and token of the logo, so
                // without a logo the whole step is skipped.
                if (!container) co_return; // the window went
                QCoro::Task<ReceiptModel> building = ReceiptModelBuilder::build(
                    *container, ReceiptRequest{order, totals, std::nullopt, std::nullopt}, options.clock);
                const ReceiptModel model = co_await std::move(building);
                labelLogo.logoUrl = model.invoice.logoUrl;
                labelLogo.logoAuthToken = model.invoice.logoAuthToken;
            }
            const SystemPrinter printer = findSystemPrinter(printers, id);
            QCoro::Task<PrintSubmission> printing = printPosLabelsWithPrinter(printService, printer, labels, labelSize,
                                                                              labelLogo, logo);
            const PrintSubmission submission = co_await std::move(printing);
            waiting = submission.waiting;
        } catch (...) {
            qWarning().noquote() << QStringLiteral("❌ System label print failed: ") +
                                        describeException(std::current_exception());
            failed = true;
        }
        // As for the bill, a failed system printer is forgotten so that the next press asks for
        // another; this stands outside the handler because it awaits.
        if (failed) {
            try {
                co_await storage->saveSelectedPosLabelPrinter(accountKey, std::nullopt);
            } catch (...) {
                forgetQuietly("label");
            }
            if (feedback.isShown()) feedback.say(message(text::kSystemLabelPrintFailed));
        } else if (waiting && feedback.isShown()) {
            feedback.say(message(text::kSystemPrintWaiting, MessageKind::warning));
        }
        co_return;
    }
    case PrinterTarget::Route::None: feedback.say(message(text::kChooseLabelPrinter)); co_return;
    }
    if (feedback.isShown() && !printed) feedback.say(message(text::kEscPosPrintFailed));
}

QCoro::Task<void> PosPrintActions::clearInvoicePrinterPreference(PrintActionFeedback feedback) {
    const QPointer<ProviderContainer> container = m_container;
    if (!container) co_return;
    const std::shared_ptr<InvoicePrintSettingsStorage> storage = container->read(invoicePrintSettingsStorageProvider);
    // The account key is read before the wait starts. An exception from the save is not caught
    // here: it reaches the caller, and the message below is not shown.
    co_await storage->saveSelectedPosInvoicePrinter(currentAccountKey(*container), std::nullopt);
    if (feedback.isShown()) feedback.say(message(text::kInvoicePrinterCleared));
}

// The counterpart for labels: it clears only the label printer and leaves the bill printer chosen.
QCoro::Task<void> PosPrintActions::clearLabelPrinterPreference(PrintActionFeedback feedback) {
    const QPointer<ProviderContainer> container = m_container;
    if (!container) co_return;
    const std::shared_ptr<LabelPrintSettingsStorage> storage = container->read(labelPrintSettingsStorageProvider);
    co_await storage->saveSelectedPosLabelPrinter(currentAccountKey(*container), std::nullopt);
    if (feedback.isShown()) feedback.say(message(text::kLabelPrinterCleared));
}

QList<PosOrderItem> PosPrintActions::filterOrderItemsForLabelPrinting(const QList<PosOrderItem> &lines,
                                                                      const QStringList &productIds) {
    // An empty list means no restriction, not "no products". Otherwise the kept lines stay in
    // their order, repeated products included.
    if (productIds.isEmpty()) return lines;
    QList<PosOrderItem> kept;
    for (const PosOrderItem &line : lines) {
        if (productIds.contains(line.productId)) kept << line;
    }
    return kept;
}

// Gives the unit name first, then one text for each topping group. A group "Sugar" with "50%" and
// "Default" becomes "Sugar: 50%"; with "Default" alone it becomes "Sugar".
QStringList PosPrintActions::labelOptionLines(const PosOrderItem &line) {
    QStringList lines;
    if (!line.unitName.isEmpty()) lines << line.unitName;

    // Groups by their untrimmed name, in the order each first occurs.
    QList<std::pair<QString, QStringList>> groups;
    // Comparing untrimmed names keeps "Size" and "Size " as two groups, though both are shown as
    // "Size".
    for (const PosToppingOption &option : line.toppings) {
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const auto &g) { return g.first == option.toppingName; });
        if (group == groups.end()) {
            groups.append({option.toppingName, {}});
            // Appending may move the list's storage, so the iterator is taken anew rather than
            // reused.
            group = std::prev(groups.end());
        }
        group->second << option.toppingOptionName;
    }
    // Compared in lower case with the trimmed option name, so "Mặc định" and "DEFAULT" count as
    // well.
    static const QStringList defaults{QStringLiteral("mặc định"), QStringLiteral("mac dinh"),
                                      QStringLiteral("default")};
    for (const auto &[groupName, optionNames] : groups) {
        const QString name = groupName.trimmed();
        QStringList values;
        for (const QString &optionName : optionNames) {
            if (const QString value = optionName.trimmed(); !value.isEmpty()) values << value;
        }
        QStringList shown;
        for (const QString &value : values) {
            if (!defaults.contains(value.toLower())) shown << value;
        }
        // Options other than the defaults are listed after the group name. With none left the name
        // stands alone, and a group without a name falls back to its default values so that it
        // does not vanish. A group with neither name nor values adds nothing.
        if (!shown.isEmpty()) {
            lines << (name.isEmpty() ? shown.join(QStringLiteral(", "))
                                     : name + QStringLiteral(": ") + shown.join(QStringLiteral(", ")));
        } else if (!name.isEmpty()) {
            lines << name;
        } else if (!values.isEmpty()) {
            lines << values.join(QStringLiteral(", "));
        }
    }
    return lines;
}

// Makes one label for each line, not for each unit: a line with quantity 3 gives a single label.
QList<PosLabelItem> PosPrintActions::buildLabelItems(const QList<PosOrderItem> &lines, const QString &tableName,
                                                     const QDateTime &printedAt) {
    QList<PosLabelItem> labels;
    // Counts the lines passed in, which are already filtered: when 2 of 5 order lines are meant
    // for the printer, the labels are numbered 1 of 2 and 2 of 2.
    const int count = int(lines.size());
    for (int i = 0; i < count; ++i) {
        const PosOrderItem &line = lines.at(i);
        labels << PosLabelItem{
            line.productName, labelOptionLines(line), line.trimmedNote(), line.lineTotal(), tableName, i + 1, count,
            printedAt};
    }
    return labels;
}

const Provider<PosPrintActions> posPrintActionsProvider{
    "posPrintActionsProvider",
    [](Ref &ref) -> std::shared_ptr<PosPrintActions> { return std::make_shared<PosPrintActions>(ref.container()); }};

// Hands out the object of posPrintActionsProvider under its printer interface, so automatic
// receipts and the print buttons share one instance and its options.
const Provider<PaymentReceiptPrinter> paymentReceiptPrinterProvider{
    "paymentReceiptPrinterProvider",
    [](Ref &ref) -> std::shared_ptr<PaymentReceiptPrinter> { return ref.watch(posPrintActionsProvider); }};

} // namespace qev
