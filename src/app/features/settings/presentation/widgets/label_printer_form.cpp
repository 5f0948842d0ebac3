/*
 * Provides the editing form for one label printer and the sheet that wraps it with Save, Delete
 * and a test print. The form holds the input and the chosen product ids, and it runs the product
 * picker itself, but leaves its test button for the owner to connect. The sheet loads an entry
 * into the form, reads it back through enteredPrinter() when a button is clicked, and passes the
 * result to the caller's callbacks. Address edits flow from the form to the sheet, which enables
 * or disables the test button accordingly.
 */
#include "features/settings/presentation/widgets/label_printer_form.h"

#include "common_widgets/catalog_icons.h"
#include "common_widgets/accessibility.h"
#include "common_widgets/dialogs.h"
#include "common_widgets/elided_label.h"
#include "common_widgets/snack_bar.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "core/utils/async.h"
#include "core/utils/lifetime_guard.h"
#include "features/pos/label_print/label_escpos.h"
#include "features/products/presentation/widgets/catalog_form_header.h"
#include "features/products/presentation/widgets/product_picker_screen.h"
#include "features/settings/presentation/utils/printer_address.h"
#include "features/settings/presentation/widgets/printer_settings_parts.h"
#include "localization/texts/printer_settings_texts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace qev {

namespace {
// These are the stored paper codes and must stay equal to those printerchoice::paperSizeOfCode()
// returns.
const QString kPaper58 = QStringLiteral("3");
const QString kPaper80 = QStringLiteral("1");
} // namespace

QCoro::Task<std::optional<QStringList>> showLabelPrintProductPicker(QWidget *context,
                                                                    QStringList preselectedProductIds) {
    // The ids already chosen are handed to the picker as its starting selection, and its answer is
    // passed on unchanged.
    QCoro::Task<std::optional<QStringList>> picked = showProductPicker(
        context, std::move(preselectedProductIds), ProductPickerSettings{texts::printers::kProducts});
    co_return co_await std::move(picked);
}

// Builds label 1 of 1. The product name is the text's vi form whatever language the widgets show,
// and the time is read at each call, so a batch should be made just before it is sent.
QList<PosLabelItem> labelTestBatch() {
    PosLabelItem item;
    item.productName = QString::fromUtf8(texts::printers::kTestLabelName.vi);
    item.price = 0;
    item.index = 1;
    item.count = 1;
    item.printedAt = QDateTime::currentDateTime();
    return {item};
}

const QStringList &labelSizeIds() {
    // A local static is built on first use, so callers do not depend on the initialisation order
    // of globals. setEntry() falls back to first(), so the list must never be empty.
    static const QStringList ids{QStringLiteral("35x22"), QStringLiteral("75x50"), QStringLiteral("60x40"),
                                 QStringLiteral("50x30")};
    return ids;
}

// The section title is kept as a pair of texts and not as a finished string, because retranslate()
// has to resolve it again after a language change.
LabelPrinterForm::LabelPrinterForm(QWidget *parent, bool addressIsFixed, LocalizedText sizeSection)
    : Refreshable<QWidget>(parent), m_sizeSection(sizeSection) {
    setObjectName(QStringLiteral("labelPrinterForm"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    auto *fields = new PrinterCard(this, "labelPrinterFields");
    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("labelPrinterName"));
    m_address = new QLineEdit;
    m_address->setObjectName(QStringLiteral("labelPrinterAddress"));
    // A fixed address can be a device id or a URL with letters in it, so the filter for IP
    // characters applies only to an address the user types.
    if (addressIsFixed) m_address->setReadOnly(true);
    else restrictToIpCharacters(m_address);
    // The whole row is one button with labels laid out inside it. The button has no text of its
    // own, so it needs an explicit minimum height here and an accessible name from showCount().
    m_products = new QPushButton;
    m_products->setObjectName(QStringLiteral("labelPrinterProducts"));
    m_products->setCursor(Qt::PointingHandCursor);
    m_products->setFlat(true);
    m_products->setMinimumHeight(44);
    auto *productsRow = new QHBoxLayout(m_products);
    productsRow->setContentsMargins(16, 8, 12, 8);
    productsRow->setSpacing(6);
    m_productsTitle = new QLabel(m_products);
    m_productsTitle->setObjectName(QStringLiteral("labelPrinterProductsTitle"));
    m_productsCount = new QLabel(m_products);
    m_productsCount->setObjectName(QStringLiteral("labelPrinterProductsCount"));
    m_productsChevron = new QLabel(m_products);
    // The chevron is mere decoration, so screen readers are not told of it.
    hideFromAccessibility(m_productsChevron);
    m_productsChevron->setFixedSize(18, 18);
    // The stretch on the title pushes the count and the chevron to the right edge.
    productsRow->addWidget(m_productsTitle, 1);
    productsRow->addWidget(m_productsCount);
    productsRow->addWidget(m_productsChevron);
    fields->addRow(m_name);
    fields->addRow(m_address);
    fields->addRow(m_products);
    column->addWidget(fields);

    m_sizeHeader = printerSectionHeader(this, "labelPrinterSizeHeader");
    column->addWidget(m_sizeHeader);
    auto *sizeCard = new PrinterCard(this, "labelPrinterSizeCard");
    m_sizes = new PrinterRadioList(nullptr, QStringLiteral("labelPrinterSize"), labelSizeIds());
    sizeCard->addRow(m_sizes);
    column->addWidget(sizeCard);

    m_paperHeader = printerSectionHeader(this, "labelPrinterPaperHeader");
    column->addWidget(m_paperHeader);
    auto *paperCard = new PrinterCard(this, "labelPrinterPaperCard");
    m_paper = new PrinterRadioList(nullptr, QStringLiteral("labelPrinterPaper"), {kPaper58, kPaper80});
    // Gives a form that never receives setEntry() a valid paper choice.
    m_paper->setValue(kPaper80);
    paperCard->addRow(m_paper);
    column->addWidget(paperCard);

    m_test = new PrinterTestButton(this, "labelPrinterTest");
    column->addWidget(m_test, 0, Qt::AlignHCenter);

    // textChanged also fires when setText() changes the field, so setEntry() can emit
    // addressEdited too, not only typing.
    connect(m_address, &QLineEdit::textChanged, this, &LabelPrinterForm::addressEdited);
    connect(m_products, &QPushButton::clicked, this,
            [this] { startDetached(pickProducts(), QStringLiteral("Picking a label printer's products")); });
    retranslate();
    applyTheme();
}

// Loads an entry without emitting productsPicked. A size outside labelSizeIds(), say "100x70",
// selects "35x22", and a paper value of "2" selects "1". The entry's own paperSize is not read
// here, so the caller must settle on the value to pass.
void LabelPrinterForm::setEntry(const LabelPrinterEntry &entry, const QString &paperSize) {
    m_name->setText(entry.name);
    m_address->setText(entry.ip);
    m_sizes->setValue(labelSizeIds().contains(entry.labelSizeId) ? entry.labelSizeId : labelSizeIds().first());
    m_productIds = entry.productIds;
    m_paper->setValue(paperSize == kPaper58 ? kPaper58 : kPaper80);
    // Has to follow the assignment of m_productIds, from which the count is made.
    showCount();
}

QString LabelPrinterForm::name() const { return m_name->text().trimmed(); }
QString LabelPrinterForm::address() const { return m_address->text().trimmed(); }
QString LabelPrinterForm::labelSizeId() const { return m_sizes->value(); }
QString LabelPrinterForm::paperSize() const { return m_paper->value(); }

QCoro::Task<void> LabelPrinterForm::pickProducts() {
    // The form may be destroyed while the picker is open, so the guard is tested before any member
    // is touched again.
    const LifetimeGuard alive(this);
    QCoro::Task<std::optional<QStringList>> picking = showLabelPrintProductPicker(this, m_productIds);
    const std::optional<QStringList> picked = co_await std::move(picking);
    // A dismissed picker leaves the earlier choice as it was. An empty list is a real answer,
    // though: it replaces the ids and the row then shows 0.
    if (!alive || !picked) co_return;
    m_productIds = *picked;
    showCount();
    Q_EMIT productsPicked();
}

void LabelPrinterForm::showCount() {
    // The suffix is joined directly to the number, so any space between them must be part of the
    // translated text.
    const QString count = QString::number(m_productIds.size()) + localizedText(this, texts::printers::kProductsSuffix);
    m_productsCount->setText(count);
    // Screen readers hear the title and the count together, as the labels inside the button are
    // not its own text.
    m_products->setAccessibleName(localizedText(this, texts::printers::kAppliedProducts) + QStringLiteral(": ") +
                                  count);
}

void LabelPrinterForm::retranslate() {
    const auto text = [this](const LocalizedText &pair) { return localizedText(this, pair); };
    m_name->setPlaceholderText(text(texts::printers::kPrinterName));
    m_name->setAccessibleName(text(texts::printers::kPrinterName));
    m_address->setPlaceholderText(text(texts::printers::kIpAddress));
    m_address->setAccessibleName(text(texts::printers::kIpAddress));
    m_productsTitle->setText(text(texts::printers::kAppliedProducts));
    setSectionHeaderText(m_sizeHeader, text(m_sizeSection));
    setSectionHeaderText(m_paperHeader, text(texts::printers::kPrinterPaper));
    // The captions are matched by position to the codes given to the list in the constructor: 58
    // mm first, then 80 mm.
    m_paper->setLabels({text(texts::printers::kPaper58), text(texts::printers::kPaper80)});
    if (!m_test->isBusy()) m_test->setText(text(texts::printers::kTestPrint));
    m_test->setAccessibleName(text(texts::printers::kTestPrint));
    // The count carries a translated suffix, so it is composed again on each language change.
    showCount();
}

void LabelPrinterForm::applyTheme() {
    const AppColors colors = AppThemeData(this).colors();
    stylePrinterField(m_name);
    stylePrinterField(m_address);
    m_productsTitle->setStyleSheet(QStringLiteral("font-size: 15px; color: %1;").arg(cssColor(colors.textPrimary)));
    m_productsCount->setStyleSheet(QStringLiteral("font-size: 15px; color: %1;").arg(cssColor(colors.textSecondary)));
    // The pixmap has its colour baked in and has to be drawn again for each theme.
    m_productsChevron->setPixmap(catalogIcon(CatalogIcon::chevronRight, colors.textSecondary, 18).pixmap(18, 18));
    // Without a border the row loses its usual focus frame, so the focus rule tints the background
    // to show keyboard users where they are.
    m_products->setStyleSheet(QStringLiteral("QPushButton#labelPrinterProducts { border: none; background: "
                                             "transparent; text-align: left; }"
                                             "QPushButton#labelPrinterProducts:focus { background: rgba(0, 122, 255,"
                                             " 0.08); }"));
}

QCoro::Task<std::optional<bool>> showEditLabelPrinterSheet(QWidget *context, LabelPrinterSheetOptions options) {
    QCoro::Task<std::optional<bool>> shown = showPrinterSheet(context, new EditLabelPrinterSheet(std::move(options)));
    co_return co_await std::move(shown);
}

// The options are moved into the sheet first, and everything below reads m_options. The test
// button belongs to the form, but its click is handled here, because only the sheet knows the
// callbacks.
EditLabelPrinterSheet::EditLabelPrinterSheet(LabelPrinterSheetOptions options, QWidget *parent)
    : Refreshable<QWidget>(parent), m_options(std::move(options)) {
    setObjectName(QStringLiteral("labelPrinterSheet"));
    const PrinterSheetFrame frame = buildPrinterSheetFrame(this, QStringLiteral("labelPrinterSheet"));
    m_close = frame.close;
    m_save = frame.save;
    m_header = frame.header;
    QWidget *content = frame.content;
    QVBoxLayout *column = frame.column;
    m_form = new LabelPrinterForm(content, m_options.addressIsFixed, texts::printers::kSelectPaperSize);
    // The entry's own paper wins over the default of the options: an entry without one and a
    // lanPaperSize of "3" start on 58 mm.
    m_form->setEntry(m_options.entry, m_options.entry.paperSize.value_or(m_options.lanPaperSize));
    column->addWidget(m_form);
    if (m_options.onDelete) {
        m_delete = printerDeleteButton(content, column, "labelPrinterDelete");
    }
    column->addStretch(1);

    connect(m_save, &QPushButton::clicked, this,
            [this] { startDetached(save(), QStringLiteral("Saving a label printer")); });
    connect(m_form->testButton(), &QPushButton::clicked, this,
            [this] { startDetached(testPrint(), QStringLiteral("Test print on a label printer")); });
    connect(m_form, &LabelPrinterForm::addressEdited, this, [this] { refreshTestButton(); });
    if (m_delete)
        connect(m_delete, &QPushButton::clicked, this,
                [this] { startDetached(remove(), QStringLiteral("Deleting a label printer")); });
    // setEntry() ran before addressEdited was connected, so the button's first state has to be set
    // explicitly.
    refreshTestButton();
    retranslate();
    applyTheme();
}

// A fixed address is taken from the entry and not from the field, so whatever the field displays
// cannot alter the id that is saved.
QString EditLabelPrinterSheet::effectiveAddress() const {
    return m_options.addressIsFixed ? m_options.entry.ip.trimmed() : m_form->address();
}

// With a test callback any address will do, even an empty one; without it the address must be a
// complete IPv4 address.
bool EditLabelPrinterSheet::canTestPrint() const {
    return bool(m_options.onTestPrint) || isValidIPv4(effectiveAddress());
}

// Combines both conditions in one place. It must be called after each change of m_testing or of
// the address, or the button keeps an outdated state.
void EditLabelPrinterSheet::refreshTestButton() { m_form->testButton()->setEnabled(!m_testing && canTestPrint()); }

LabelPrinterEntry EditLabelPrinterSheet::enteredPrinter() const {
    // The values are positional and must follow the field order of LabelPrinterEntry. The paper
    // size is always filled in here, even when the loaded entry had none.
    return {m_form->name(), effectiveAddress(), m_form->labelSizeId(), m_form->productIds(), m_form->paperSize()};
}

QCoro::Task<void> EditLabelPrinterSheet::save() {
    const LabelPrinterEntry entry = enteredPrinter();
    // With a fixed address only the name can be missing, since the user cannot edit the rest.
    if (entry.name.isEmpty() || (!m_options.addressIsFixed && !isValidIPv4(entry.ip))) {
        showSnackBar(this, localizedText(this, texts::printers::kNeedNameAndIp));
        Q_EMIT saveEnded();
        co_return;
    }
    const LifetimeGuard alive(this);
    // There is no built-in way to save, so the caller must set onSave. If it throws, closeModal()
    // is not reached and the sheet stays open.
    QCoro::Task<void> saving = m_options.onSave(entry);
    co_await std::move(saving);
    if (!alive) co_return;
    Q_EMIT saveEnded();
    closeModal(this, true);
}

QCoro::Task<void> EditLabelPrinterSheet::testPrint() {
    if (m_testing) co_return;
    const LabelPrinterEntry entry = enteredPrinter();
    // Repeats the address condition of canTestPrint() on the snapshot, so the message and the
    // signal also cover a call that did not depend on the button's state.
    if (!m_options.onTestPrint && !isValidIPv4(entry.ip)) {
        showSnackBar(this, localizedText(this, texts::printers::kNeedIpForTest));
        Q_EMIT testEnded();
        co_return;
    }
    // The flag goes first, because refreshTestButton() reads it to disable the button.
    m_testing = true;
    refreshTestButton();
    QCoro::Task<bool> sending = m_options.onTestPrint
                                    ? m_options.onTestPrint(entry)
                                    : printPosLabelsLan(entry.ip, labelTestBatch(), entry.paperSize.value_or("1"));
    // Once the flag is cleared the button is evaluated afresh, so an address made incomplete
    // during the test leaves it disabled unless a test callback exists.
    QCoro::Task<void> testing = runPrinterTest(this, m_form->testButton(), std::move(sending), [this] {
        m_testing = false;
        refreshTestButton();
        Q_EMIT testEnded();
    });
    co_await std::move(testing);
}

QCoro::Task<void> EditLabelPrinterSheet::remove() {
    const LifetimeGuard alive(this);
    // The button leading here exists only when onDelete is set, so the callback is not checked.
    QCoro::Task<void> deleting = m_options.onDelete();
    co_await std::move(deleting);
    if (!alive) co_return;
    Q_EMIT saveEnded();
    closeModal(this, true);
}

// Covers only the sheet's own controls; the form is Refreshable itself and sets its texts in its
// own retranslate().
void EditLabelPrinterSheet::retranslate() {
    const auto text = [this](const LocalizedText &pair) { return localizedText(this, pair); };
    m_close->setToolTip(text(texts::printers::kClose));
    m_close->setAccessibleName(text(texts::printers::kClose));
    m_save->setText(text(texts::printers::kSave));
    m_header->setTitle(text(texts::printers::kEditLabelPrinter));
    if (m_delete) m_delete->setText(text(texts::printers::kDelete));
}

void EditLabelPrinterSheet::applyTheme() {
    const AppColors colors = AppThemeData(this).colors();
    m_close->setIcon(catalogIcon(CatalogIcon::close, colors.textPrimary, 22));
}

} // namespace qev
