/*
 * Lets the user edit one customer and writes the result back. The first show schedules follow(),
 * which listens to the record entry; the first record that arrives goes through fillFrom() into
 * the fields and into m_loaded. From then on the form stays on screen whatever the entry reports.
 * m_loaded is also what save() needs: it checks the fields, builds the request body on top of the
 * loaded record and passes the write to runSave() with a callback that invalidates the entries the
 * change has made out of date.
 */
#include "features/customers/presentation/screens/customer_edit_screen.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/catalog_page_frame.h"
#include "common_widgets/progress_spinner.h"
#include "core/account/account_providers.h"
#include "core/account/pos_store_scope.h"
#include "core/account/session_manager.h"
#include "core/exceptions/failure_text.h"
#include "core/exceptions/plain_error.h"
#include "core/navigation/router.h"
#include "core/providers/provider_container.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/utils/async.h"
#include "core/utils/json_readers.h"
#include "features/customers/domain/models/customer_record_format.h"
#include "features/customers/presentation/providers/customer_directory_providers.h"
#include "features/customers/presentation/widgets/customer_form_parts.h"
#include "features/pos/data/datasources/customer_remote_data_source.h"
#include "features/pos/presentation/providers/data_source_providers.h"
#include "localization/is_vietnamese.h"
#include "localization/texts/customer_texts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

namespace qev {

namespace {
// A missing key reaches lenientText as an undefined JSON value, not as an error.
QString str(const QJsonObject &record, const char *key) { return json::lenientText(record.value(QLatin1String(key))); }
} // namespace

CustomerEditScreen::CustomerEditScreen(QString customerId, QWidget *parent)
    : CustomerFormPage(parent), m_customerId(std::move(customerId)) {
    setObjectName(QStringLiteral("customerEditScreen"));
    m_pages = new QStackedWidget;
    m_loadingPage = new QWidget(m_pages);
    auto *loading = new QVBoxLayout(m_loadingPage);
    auto *spinner = new ProgressSpinner(32, m_loadingPage);
    spinner->setObjectName(QStringLiteral("customerEditLoading"));
    loading->addWidget(spinner, 0, Qt::AlignCenter);
    m_pages->addWidget(m_loadingPage);
    m_message = new QLabel(m_pages);
    m_message->setObjectName(QStringLiteral("customerEditMessage"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_pages->addWidget(m_message);

    m_formPage = new QWidget(m_pages);
    auto *page = new QVBoxLayout(m_formPage);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    m_header = new CustomerPageHeader(QStringLiteral("customerEditBack"), 48, false, [this] {
        if (Router *router = Router::of(this)) router->pop();
    });
    page->addWidget(m_header);
    auto *scroll = new QScrollArea(m_formPage);
    scroll->setObjectName(QStringLiteral("customerEditScroll"));
    nameForReaders(scroll, texts::customers::kEditCustomer);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *fields = new QWidget;
    fields->setObjectName(QStringLiteral("customerEditFields"));
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea#customerEditScroll, QWidget#customerEditFields { background: transparent; }"));
    auto *column = new QVBoxLayout(fields);
    column->setContentsMargins(16, 8, 16, 16);
    column->setSpacing(4);
    // Adds to the column and to m_captions in the order of the calls, an order retranslate()
    // depends on. The first caption gets no space above it, the later ones 8.
    const auto caption = [&](const QString &name) {
        column->addSpacing(m_captions.isEmpty() ? 0 : 8);
        QLabel *label = fieldCaption(fields, name);
        column->addWidget(label);
        m_captions << label;
    };
    const auto line = [&](const QString &name) {
        caption(name + QStringLiteral("Caption"));
        auto *edit = new QLineEdit(fields);
        edit->setObjectName(name);
        column->addWidget(edit);
        return edit;
    };
    // The height is fixed from the font: with a line spacing of 18, two lines give 56 and three
    // give 74. Longer text scrolls inside the field. The Tab key moves on to the next field
    // instead of typing a tab.
    const auto lines = [&](const QString &name, int count) {
        caption(name + QStringLiteral("Caption"));
        auto *edit = new QPlainTextEdit(fields);
        edit->setObjectName(name);
        edit->setTabChangesFocus(true);
        edit->setFixedHeight(edit->fontMetrics().lineSpacing() * count + 20);
        column->addWidget(edit);
        return edit;
    };
    // The order of these seven calls is the order on screen and must match the list in
    // retranslate(); otherwise captions end up above the wrong fields.
    m_name = line(QStringLiteral("customerEditName"));
    m_phone = line(QStringLiteral("customerEditPhone"));
    m_code = line(QStringLiteral("customerEditCode"));
    m_mobile = line(QStringLiteral("customerEditMobile"));
    m_email = line(QStringLiteral("customerEditEmail"));
    m_address = lines(QStringLiteral("customerEditAddress"), 2);
    m_notes = lines(QStringLiteral("customerEditNotes"), 3);
    column->addSpacing(16);
    m_save = new BusyButton(fields);
    m_save->setObjectName(QStringLiteral("customerEditSave"));
    // save() is a coroutine and a click handler cannot await it, so its task is started detached.
    connect(m_save, &QPushButton::clicked, this,
            [this] { startDetached(save(), QStringLiteral("Saving a customer")); });
    column->addWidget(m_save);
    column->addStretch(1);
    scroll->setWidget(fields);
    page->addWidget(scroll, 1);
    m_pages->addWidget(m_formPage);

    auto *frame = new CatalogPageFrame(m_pages, std::nullopt, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    m_pages->setCurrentWidget(m_loadingPage);
    // Needs the header, all seven captions and the save button, so it comes after the whole form
    // is built.
    CustomerEditScreen::retranslate();
    CustomerEditScreen::applyTheme();
}

void CustomerEditScreen::showEvent(QShowEvent *event) {
    CustomerFormPage::showEvent(event);
    // Showing the page again must not add a second listener to the same entry.
    if (m_started) return;
    m_started = true;
    QTimer::singleShot(0, this, [this] { follow(); });
}

void CustomerEditScreen::follow() {
    const std::optional<CustomerScopedKey> key = customerKeyFor(this, m_customerId);
    // Without a key there is no entry to listen to, so the message stays and the form is never
    // filled.
    if (!key) {
        m_message->setText(localizedText(this, texts::customers::kCouldNotLoadCustomer));
        m_pages->setCurrentWidget(m_message);
        Q_EMIT shown();
        return;
    }
    ProviderContainer::of(this).listen(
        customerDetailRawProvider(*key), this,
        [this](const AsyncValue<std::optional<QJsonObject>> &record) {
            // The order of the cases matters. A record comes first, so an error that arrives
            // together with an earlier record still shows the form. The case for an already filled
            // form comes before the error and not-found cases, so neither can hide what the user
            // has typed.
            if (record.hasValue() && record.value()) {
                // Filled once: a reload never overwrites what the user typed.
                if (!m_loaded) fillFrom(*record.value());
                m_pages->setCurrentWidget(m_formPage);
            } else if (m_loaded) {
                m_pages->setCurrentWidget(m_formPage);
            } else if (record.hasError()) {
                m_message->setText(failureSentence(localizedText(this, texts::customers::kCustomerLoadFailed),
                                                   record.error(), isVietnamese(this)));
                m_pages->setCurrentWidget(m_message);
            } else if (record.hasValue()) {
                m_message->setText(localizedText(this, texts::customers::kCustomerNotFound));
                m_pages->setCurrentWidget(m_message);
            } else {
                // Still loading with nothing to show: the spinner stays and shown() is not
                // emitted.
                return;
            }
            Q_EMIT shown();
        },
        true);
}

// Setting m_loaded is what keeps later records from refilling the form and what allows save() to
// go on. The whole record is kept, not just the fields on screen, because save() builds on it.
void CustomerEditScreen::fillFrom(const QJsonObject &record) {
    m_loaded = record;
    m_name->setText(str(record, "customer_full_name"));
    m_code->setText(str(record, "customer_code"));
    // The first phone that is not blank, as the detail page shows it; a mobile that only stands in
    // for the phone is not shown a second time.
    m_phone->setText(customerrecord::phoneLine(record));
    m_mobile->setText(customerrecord::secondaryMobile(record));
    m_email->setText(str(record, "email"));
    m_address->setPlainText(str(record, "address"));
    m_notes->setPlainText(str(record, "description"));
}

QCoro::Task<void> CustomerEditScreen::save() {
    // Nothing can be saved before a record was loaded, and a second click during a running save is
    // dropped. Each check below ends the coroutine before anything is sent, so the user hears of
    // one problem at a time.
    if (!m_loaded || isSaving()) co_return;
    // Trimmed before the checks, so a name of only spaces counts as empty. The trimmed texts are
    // also the ones sent.
    const QString name = m_name->text().trimmed();
    const QString code = m_code->text().trimmed();
    const QString phone = m_phone->text().trimmed();
    const QString mobile = m_mobile->text().trimmed();
    if (name.isEmpty()) {
        refuseSave(texts::customers::kEnterCustomerName);
        co_return;
    }
    if (code.isEmpty()) {
        refuseSave(texts::customers::kEnterCustomerCode);
        co_return;
    }
    if (phone.isEmpty()) {
        refuseSave(texts::customers::kEnterPhone);
        co_return;
    }
    // The secondary number may be left empty. The comparison is of the trimmed texts, so " 123"
    // equals "123" but "12 3" does not.
    if (!mobile.isEmpty() && mobile == phone) {
        refuseSave(texts::customers::kMobileSameAsPhone);
        co_return;
    }
    ProviderContainer &container = ProviderContainer::of(this);
    // The session is read at the moment of saving. canLoad() is asked before the optional
    // locationId is dereferenced below.
    const PosStoreScope scope = PosStoreScope::of(container.read(sessionManagerProvider)->currentSession());
    if (!scope.canLoad()) {
        refuseSave(texts::customers::kCouldNotSave);
        co_return;
    }
    // The values are matched by position and are all strings, so swapping two of them would still
    // compile and would store them in the wrong fields. E-mail, address and notes are passed on as
    // typed.
    const customerrecord::EditedFields fields{
        name, phone, code, mobile, m_email->text(), m_address->toPlainText(), m_notes->toPlainText()};
    const QJsonObject body = customerrecord::updateBody(*m_loaded, fields, scope.accountIdText(), *scope.locationId);
    const auto source = container.read(customerRemoteDataSourceProvider);
    const CustomerScopedKey key{scope.accountKey, scope.accountId, *scope.locationId, m_customerId};
    // A QCoro task starts running when its coroutine is called, not when it is awaited, so the
    // write may already be under way before runSave() takes it over. All checks must therefore
    // come before this line.
    QCoro::Task<void> write = source->updateCustomer(scope.accountKey, body, m_customerId, *scope.locationId);
    // Named before the co_await: GCC 12 destroys the temporaries of a co_await expression twice.
    const LocalizedText saved = texts::customers::kCustomerSaved;
    // Holds a copy of the key and gets the container as an argument, so it does not touch this
    // screen. Directory searches of the store are forgotten too, as they can still hold the
    // customer's old details.
    std::function<void(ProviderContainer &)> afterSuccess = [key](ProviderContainer &c) {
        c.invalidate(customerDetailRawProvider(key));
        c.invalidate(customerOrderCountProvider(key));
        forgetDirectorySearches(c, key.accountKey, key.locationId);
    };
    co_await runSave(std::move(write), saved, std::move(afterSuccess));
}

// The back button is disabled while the write runs, so the page is not left through it halfway,
// and is enabled again when saving ends.
void CustomerEditScreen::showSaving(bool saving) {
    m_save->setBusy(saving);
    m_header->backButton()->setEnabled(!saving);
}

void CustomerEditScreen::retranslate() {
    using namespace texts::customers;
    m_header->setTitle(localizedText(this, kEditCustomer));
    // Each entry is paired with m_captions by index, so a new field needs an entry here at the
    // same position as its call in the constructor. The same text serves as visible caption and as
    // the field's name for screen readers.
    const std::array<std::pair<QWidget *, LocalizedText>, 7> labels{{{m_name, kCustomerName},
                                                                     {m_phone, kPhone},
                                                                     {m_code, kCustomerCode},
                                                                     {m_mobile, kSecondaryMobile},
                                                                     {m_email, kEmail},
                                                                     {m_address, kAddress},
                                                                     {m_notes, kNotes}}};
    for (size_t i = 0; i < labels.size(); ++i) {
        const QString text = localizedText(this, labels[i].second);
        m_captions[qsizetype(i)]->setText(text);
        labels[i].first->setAccessibleName(text);
    }
    m_save->setLabel(localizedText(this, kSave));
}

void CustomerEditScreen::applyTheme() {
    // The spinner is not kept in a member but found as a child of the loading page. The result is
    // used unchecked, so the spinner has to stay inside that page.
    m_loadingPage->findChild<ProgressSpinner *>()->setColor(AppThemeData(this).colors().primary);
}

} // namespace qev
