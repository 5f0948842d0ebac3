/*
 * Draws the store data menu and its four pages, counts what the store holds and deletes products
 * or customers in bulk. A page keeps its state in a few members; the coroutines change them and
 * then call the render step, which turns them into widgets. The first show starts the chain: ask
 * whether the user is the owner, then count. A press on the delete button runs the confirmation,
 * the request and a fresh count in that order. Since a page can be closed during a wait, its
 * members are touched afterwards only once a lifetime guard says it is still there.
 */
#include "features/settings/presentation/screens/store_data_screens.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/dialogs.h"
#include "common_widgets/drawn_icon.h"
#include "common_widgets/sign_in_icons.h"
#include "common_widgets/snack_bar.h"
#include "core/exceptions/state_error.h"
#include "core/navigation/router.h"
#include "core/providers/provider_container.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "core/utils/async.h"
#include "core/utils/lifetime_guard.h"
#include "features/settings/data/datasources/store_data_remote_data_source.h"
#include "features/settings/presentation/providers/staff_providers.h"
#include "features/settings/presentation/shared/settings_colors.h"
#include "features/settings/presentation/shared/settings_failure_text.h"
#include "features/settings/presentation/shared/settings_form_parts.h"
#include "features/settings/presentation/shared/settings_page_frame.h"
#include "features/settings/presentation/shared/staff_session.h"
#include "localization/texts/store_data_texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace qev {

namespace tx = texts::storedata;

namespace {

// What differs between the pages in wording. The name is never shown: it goes into the page's
// object name, so "Products" gives storeDataProductsScreen.
struct PageTexts {
    LocalizedText title;
    LocalizedText hint;
    LocalizedText button;
    const char *name;
};

// The whole-store kind leaves the switch and takes the last return, where one text serves as both
// title and button.
PageTexts textsOf(StoreDataPage::Kind kind) {
    switch (kind) {
    case StoreDataPage::Kind::products: return {tx::kProducts, tx::kHintProducts, tx::kDeleteProducts, "Products"};
    case StoreDataPage::Kind::customers: return {tx::kCustomers, tx::kHintCustomers, tx::kDeleteCustomers, "Customers"};
    case StoreDataPage::Kind::transactions:
        return {tx::kTransactions, tx::kHintTransactions, tx::kDeleteTransactions, "Transactions"};
    case StoreDataPage::Kind::all: break;
    }
    return {tx::kAll, tx::kHintAll, tx::kAll, "All"};
}

// WindowText is the palette role a QLabel draws its text with. The palette is copied, changed in
// that one role and set back, so the other colours stay as they were.
void setTextColor(QWidget *widget, const QColor &color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

// A page's body in the settings frame, under its bar.
void framePage(QWidget *page, SettingsTopBar *bar, QWidget *body) {
    // Adding the bar and the body to this column makes them children of the content widget,
    // whatever parent they had before, so they go when it goes. The stretch of 1 gives the body
    // all the height the bar leaves.
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bar);
    column->addWidget(body, 1);
    auto *frame = new SettingsPageFrame(content, std::nullopt, page);
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
}

// Outside a router there is nothing to go back to, and the press does nothing.
void popFrom(QWidget *page) {
    if (Router *router = Router::of(page)) router->pop();
}

// The confirmation of a bulk delete: what goes, then the store's name to type before "Xóa" takes
// a press. Closes with true only on "Xóa".
class DeleteConfirmation : public QWidget {
public:
    // The context is the page that asks: texts and colours are looked up through it, because this
    // widget has no parent yet while it is being built. The store name must come in already
    // trimmed, since only the typed text is trimmed before the two are compared.
    DeleteConfirmation(const QWidget *context, const QString &what, const QString &storeName) {
        setObjectName(QStringLiteral("storeDataConfirm"));
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);
        auto *title = new QLabel(localizedText(context, tx::kConfirmTitle), this);
        title->setObjectName(QStringLiteral("storeDataConfirmTitle"));
        title->setProperty(ThemeProperty::textStyle.data(), QStringLiteral("titleMedium"));
        title->setWordWrap(true);
        column->addWidget(title);
        auto *message = new QLabel(what + QLatin1Char(' ') + localizedText(context, tx::kCannotUndo), this);
        message->setObjectName(QStringLiteral("storeDataConfirmMessage"));
        message->setWordWrap(true);
        column->addWidget(message);
        auto *ask = new QLabel(localizedText(context, tx::kTypeStoreName).arg(storeName), this);
        ask->setObjectName(QStringLiteral("storeDataConfirmAsk"));
        ask->setWordWrap(true);
        column->addWidget(ask);
        auto *field = new QLineEdit(this);
        field->setObjectName(QStringLiteral("storeDataConfirmName"));
        field->setAccessibleName(localizedText(context, tx::kStoreNameField));
        field->setMinimumHeight(40);
        ask->setBuddy(field);
        column->addWidget(field);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch(1);
        auto *cancel = new QPushButton(localizedText(context, tx::kCancel), this);
        cancel->setObjectName(QStringLiteral("storeDataConfirmCancel"));
        cancel->setProperty(ThemeProperty::variant.data(), QStringLiteral("ghost"));
        auto *remove = new QPushButton(localizedText(context, tx::kDelete), this);
        remove->setObjectName(QStringLiteral("storeDataConfirmDelete"));
        remove->setProperty(ThemeProperty::variant.data(), QStringLiteral("danger"));
        // The check below runs only when the text changes, so the state for the still empty field
        // has to be set here.
        remove->setEnabled(false);
        buttons->addWidget(cancel);
        buttons->addWidget(remove);
        column->addLayout(buttons);
        // The comparison is exact apart from blanks at the ends: for a store called "Shop A", "
        // Shop A " enables the button and "shop a" does not. It runs on every change, so editing a
        // matching name disables the button again. The name is captured by value because the
        // constructor's reference does not outlive the constructor.
        connect(field, &QLineEdit::textChanged, remove,
                [remove, storeName](const QString &typed) { remove->setEnabled(typed.trimmed() == storeName); });
        // Both buttons close the dialog with a bool, which is the answer the page's confirm step
        // is waiting for.
        connect(cancel, &QPushButton::clicked, this, [this] { closeModal(this, false); });
        connect(remove, &QPushButton::clicked, this, [this] { closeModal(this, true); });
        const AppColors colors = AppThemeData(context).colors();
        for (QLabel *label : {title, message, ask}) setTextColor(label, colors.textPrimary);
    }
};

} // namespace

// Builds one button per page from a small table. The theme is applied last because it walks the
// lists of buttons and chevrons that the loop fills.
StoreDataScreen::StoreDataScreen(QWidget *parent) : Refreshable<QWidget>(parent) {
    setObjectName(QStringLiteral("storeDataScreen"));
    auto *bar = new SettingsTopBar(tx::kTitle, [this] { popFrom(this); });
    auto *list = new QWidget;
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(0);
    const std::pair<LocalizedText, const char *> entries[] = {{tx::kProducts, "products"},
                                                              {tx::kCustomers, "customers"},
                                                              {tx::kTransactions, "transactions"},
                                                              {tx::kAll, "all"}};
    // The second value of a pair serves twice: "products" gives the object name
    // storeDataEntry_products and the location /home/settings/store-data/products. Changing it
    // therefore changes the route that is pushed.
    for (const auto &[title, route] : entries) {
        auto *entry = new QPushButton(localizedText(this, title), list);
        entry->setObjectName(QStringLiteral("storeDataEntry_") + QLatin1String(route));
        entry->setCursor(Qt::PointingHandCursor);
        entry->setMinimumHeight(52);
        // The chevron sits at the right end, drawn over the button's own padding.
        auto *inside = new QHBoxLayout(entry);
        inside->setContentsMargins(0, 0, 12, 0);
        inside->addStretch(1);
        auto *chevron = new QLabel(entry);
        hideFromAccessibility(chevron);
        // The label lies on top of the button and would otherwise take the clicks made on the
        // arrow; this lets them through to the button.
        chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
        inside->addWidget(chevron);
        m_chevrons.append(chevron);
        const QString location = QStringLiteral("/home/settings/store-data/") + QLatin1String(route);
        // The location is captured by value, as the loop's own variable is gone by the time of a
        // click.
        connect(entry, &QPushButton::clicked, this, [this, location] { pushWithoutWaiting(this, location); });
        m_entries.append(entry);
        column->addWidget(entry);
    }
    column->addStretch(1);
    framePage(this, bar, settingsScrollingList(QStringLiteral("storeDataMenu"), tx::kTitle, list, this));
    applyTheme();
}

// The chevrons are pixmaps with the colour drawn in, so a new theme means drawing them again, not
// just restyling them.
void StoreDataScreen::applyTheme() {
    const AppColors colors = AppThemeData(this).colors();
    for (QLabel *chevron : std::as_const(m_chevrons))
        chevron->setPixmap(signInIcon(SignInIcon::chevronRight, colors.textSecondary, 20).pixmap(20, 20));
    // The sizes fit the constructor's: 51px of content and the 1px bottom border make the 52 set
    // there. The right padding of 44px keeps the text off the chevron, which takes 20px of icon
    // and 12px of margin, leaving a gap of 12px.
    for (QPushButton *entry : std::as_const(m_entries)) {
        // The height in the style sheet too: the app's style sheet would otherwise set its own.
        entry->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 0 44px 0 16px; min-height: 51px; "
                                            "border: none; "
                                            "border-bottom: 1px solid %1; border-radius: 0; background: %2; color: %3; "
                                            "font-size: 16px; } QPushButton:focus { background: %4; }")
                                 .arg(cssColor(colors.divider), cssColor(colors.surface), cssColor(colors.textPrimary),
                                      cssColor(colors.primaryContainer)));
    }
}

// All kinds get the same widgets; the kind picks the texts, the counts asked for, the styling and
// what a press on delete does. The three calls at the end need every widget to exist, so new
// widgets belong before them.
StoreDataPage::StoreDataPage(Kind kind, QWidget *parent) : Refreshable<QWidget>(parent), m_kind(kind) {
    const PageTexts texts = textsOf(kind);
    setObjectName(QStringLiteral("storeData%1Screen").arg(QLatin1String(texts.name)));
    m_bar = new SettingsTopBar(texts.title, [this] { popFrom(this); });
    auto *list = new QWidget;
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(0);
    m_countsBox = new QWidget(list);
    m_countsLayout = new QVBoxLayout(m_countsBox);
    m_countsLayout->setContentsMargins(0, 0, 0, 0);
    m_countsLayout->setSpacing(0);
    column->addWidget(m_countsBox);
    m_failureLine = new QWidget(list);
    auto *failureRow = new QHBoxLayout(m_failureLine);
    failureRow->setContentsMargins(16, 8, 8, 8);
    m_failureText = new QLabel(m_failureLine);
    m_failureText->setObjectName(QStringLiteral("storeDataCountsFailed"));
    m_failureText->setWordWrap(true);
    failureRow->addWidget(m_failureText, 1);
    m_retry = new QPushButton(m_failureLine);
    m_retry->setObjectName(QStringLiteral("storeDataCountsRetry"));
    m_retry->setProperty(ThemeProperty::variant.data(), QStringLiteral("outline"));
    m_retry->setProperty(ThemeProperty::size.data(), QStringLiteral("small"));
    // A retry runs the same load as the first show. The load clears the failure flag and renders
    // before it waits, so the line with this button disappears while the retry runs.
    connect(m_retry, &QPushButton::clicked, this,
            [this] { startDetached(loadCounts(), QStringLiteral("Counting store data")); });
    failureRow->addWidget(m_retry);
    column->addWidget(m_failureLine);
    m_emailCaption = new QLabel(list);
    m_emailCaption->setObjectName(QStringLiteral("storeDataEmailCaption"));
    column->addWidget(m_emailCaption);
    m_email = new QLabel(list);
    m_email->setObjectName(QStringLiteral("storeDataEmail"));
    m_email->setMinimumHeight(40);
    column->addWidget(m_email);
    m_hint = new QLabel(list);
    m_hint->setObjectName(QStringLiteral("storeDataHint"));
    m_hint->setWordWrap(true);
    column->addWidget(m_hint);
    column->addSpacing(16);
    m_delete = new QPushButton(list);
    m_delete->setObjectName(QStringLiteral("storeDataDelete"));
    m_delete->setCursor(Qt::PointingHandCursor);
    m_delete->setMinimumHeight(48);
    // Stays hidden until the owner's answer is in; rendering shows it only for a definite yes.
    m_delete->hide();
    connect(m_delete, &QPushButton::clicked, this, [this] {
        // The delete coroutine sets the flag before its first wait, so a second click already
        // finds it set and starts nothing.
        if (!m_deleting) startDetached(pressDelete(), QStringLiteral("Deleting store data"));
    });
    column->addWidget(m_delete);
    m_ownerOnly = new QLabel(list);
    m_ownerOnly->setObjectName(QStringLiteral("storeDataOwnerOnly"));
    m_ownerOnly->setWordWrap(true);
    m_ownerOnly->hide();
    column->addWidget(m_ownerOnly);
    column->addStretch(1);
    framePage(this, m_bar, settingsScrollingList(QStringLiteral("storeDataPage"), texts.title, list, this));
    retranslate();
    applyTheme();
    render();
}

StoreDataPage::~StoreDataPage() = default;

// A page can be shown more than once, for example when it is uncovered again; the flag keeps the
// opening requests to the first time. The zero timer lets the show event finish first, and with
// the page as its context it does not fire once the page is gone.
void StoreDataPage::showEvent(QShowEvent *event) {
    Refreshable<QWidget>::showEvent(event);
    if (m_started) return;
    m_started = true;
    QTimer::singleShot(0, this, [this] { startDetached(start(), QStringLiteral("Opening store data")); });
}

// The owner's answer is rendered before the counting begins, so the delete button or the
// owner-only line does not wait for the counts. The signal follows the render, so a listener finds
// the widgets up to date.
QCoro::Task<void> StoreDataPage::start() {
    const LifetimeGuard alive(this);
    const bool owner = co_await signedInUserIsOwner(this);
    if (!alive) co_return;
    m_owner = owner;
    render();
    Q_EMIT ownerKnown();
    co_await loadCounts();
}

// Each load takes the next generation number and delivers its result only if no later load has
// begun. If a delete ends while load 1 still runs, load 2 starts; when load 1 returns, 1 no longer
// equals 2, so it changes nothing and sends no signal, and load 2 alone fills the page.
QCoro::Task<void> StoreDataPage::loadCounts() {
    const LifetimeGuard alive(this);
    const quint64 generation = ++m_countsGeneration;
    const std::optional<AccountConfig> config = currentAccountConfig(this);
    m_countsLoading = true;
    m_countsFailed = false;
    m_counts.clear();
    render();
    QList<CountRow> rows;
    bool failed = false;
    // Without an account key, account or location no request goes out, and the load ends with no
    // rows and no failure line.
    if (config && !config->accountKey.isEmpty() && config->accountId && config->locationId) {
        const auto source = ProviderContainer::of(this).read(storeDataRemoteDataSourceProvider);
        using Count = QCoro::Task<qint64> (StoreDataRemoteDataSource::*)(QString, qint64, qint64) const;
        // Each entry pairs a label with the data source method that counts it, so one loop serves
        // every page. The whole-store page collects four entries (products, customers, orders,
        // invoices), the transactions page the last two and the others one each.
        QList<std::pair<LocalizedText, Count>> groups;
        if (m_kind == Kind::products || m_kind == Kind::all)
            groups.append({tx::kProductCount, &StoreDataRemoteDataSource::getProductCount});
        if (m_kind == Kind::customers || m_kind == Kind::all)
            groups.append({tx::kCustomerCount, &StoreDataRemoteDataSource::getCustomerCount});
        if (m_kind == Kind::transactions || m_kind == Kind::all) {
            groups.append({tx::kOrderCount, &StoreDataRemoteDataSource::getOrderCount});
            groups.append({tx::kInvoiceCount, &StoreDataRemoteDataSource::getInvoiceCount});
        }
        // The labels are looked up through the page, so they are taken before the first wait. In
        // the loop a row is then built from local values only, even if the page closed during the
        // request.
        QList<QString> labels;
        for (const auto &group : groups) labels.append(localizedText(this, group.first));
        // One after the other, in the page's order.
        for (qsizetype i = 0; i < groups.size(); ++i) {
            try {
                const qint64 count = co_await (source.get()->*groups[i].second)(config->accountKey, *config->accountId,
                                                                                *config->locationId);
                rows.append({labels[i], count});
            } catch (...) {
                // One failed count ends the load and drops the rows already read. If the products
                // and customers were counted and the orders fail, the page shows the failure line
                // and no rows, not a partial list.
                failed = true;
                break;
            }
            if (!alive) co_return;
        }
    }
    // A failed request leaves the loop without passing the check inside it, so the page is checked
    // again here. That test must come first: the generation is a member and can be read only while
    // the page exists.
    if (!alive || generation != m_countsGeneration) co_return;
    m_countsLoading = false;
    m_countsFailed = failed;
    if (!failed) m_counts = rows;
    render();
    Q_EMIT countsEnded();
}

// The delete step turns the transactions and whole-store kinds away before it gets here, so
// anything but products means customers. The name is taken by value so that it lives as long as
// the coroutine, which waits for the dialog.
QCoro::Task<bool> StoreDataPage::confirm(QString storeName, std::optional<qint64> count) {
    const LocalizedText what = m_kind == Kind::products ? tx::kConfirmProducts : tx::kConfirmCustomers;
    // Without a count the placeholder becomes empty and leaves two blanks in a row, which the
    // replacement turns into one. A text shaped "A %1 B" gives "A 12 B" for a count of 12 and "A
    // B" for none.
    QString text = localizedText(this, what).arg(count ? QString::number(*count) : QString());
    text.replace(QStringLiteral("  "), QStringLiteral(" "));
    auto *content = new DeleteConfirmation(this, text, storeName);
    DialogOptions options;
    options.maxWidth = 480;
    // A dialog that ends without a value counts as a no, the same as cancel.
    const QVariant answer = co_await showDialog(this, content, options);
    co_return answer.isValid() && answer.toBool();
}

// Comparing the optional with true turns away both a known non-owner and a user whose record has
// not been asked for yet.
QCoro::Task<void> StoreDataPage::pressDelete() {
    if (m_deleting || m_owner != true) co_return;
    const LifetimeGuard alive(this);
    // Read once and kept through the dialog, so the store whose name the user types is the one the
    // request names, even if the session changes meanwhile.
    const std::optional<AccountConfig> config = currentAccountConfig(this);
    const QString done = localizedText(this, tx::kDone);
    std::exception_ptr failure;
    // Set before the dialog opens, not just before the request, so the button is disabled while
    // the question is on screen. Every way out while the page exists has to clear it again.
    m_deleting = true;
    render();
    // A refusal is stored as an exception, so it takes the same path to the snack bar as a failed
    // request. These two kinds are refused before the session is looked at, and no dialog opens.
    if (m_kind == Kind::transactions || m_kind == Kind::all) {
        failure = std::make_exception_ptr(
            StateRefusal(localizedText(this, m_kind == Kind::transactions ? tx::kNoTransactionsApi : tx::kNoStoreApi)));
    } else if (!config || config->accountKey.isEmpty() || !config->accountId || !config->locationId ||
               !config->locationName || config->locationName->trimmed().isEmpty()) {
        failure = std::make_exception_ptr(StateRefusal(localizedText(this, tx::kNoSession)));
    } else {
        std::optional<qint64> count;
        // A products or customers page has at most one row, so the first is the right one. The
        // list is empty while the counts load or after they failed, and the dialog then names no
        // number.
        if (!m_counts.isEmpty()) count = m_counts.first().count;
        const bool confirmed = co_await confirm(config->locationName->trimmed(), count);
        if (!alive) co_return;
        // A cancelled dialog also ends the delete: the button comes back and the signal is sent,
        // but there is no message and no new count.
        if (!confirmed) {
            m_deleting = false;
            render();
            Q_EMIT deleteEnded();
            co_return;
        }
        const auto source = ProviderContainer::of(this).read(storeDataRemoteDataSourceProvider);
        try {
            if (m_kind == Kind::products)
                co_await source->deleteAllProducts(config->accountKey, *config->accountId, *config->locationId);
            else co_await source->deleteAllCustomers(config->accountKey, *config->accountId, *config->locationId);
        } catch (...) {
            // Kept for later because reporting needs the page, which may have closed during the
            // request; the guard is asked first.
            failure = std::current_exception();
        }
        if (!alive) co_return;
    }
    // The button is free again before the new count starts. The end signal waits for that count,
    // so it comes after both the message and the reload.
    m_deleting = false;
    render();
    if (failure) {
        showSnackBar(this, settingsFailureReason(this, failure));
    } else {
        showSnackBar(this, done);
        co_await loadCounts();
        if (!alive) co_return;
    }
    Q_EMIT deleteEnded();
}

// Puts the whole state on screen and can be called at any time. The count rows are built anew on
// each call: the old ones are handed to the event loop for deletion and dropped from the list at
// once, so a second call cannot delete them twice.
void StoreDataPage::render() {
    for (QWidget *widget : std::as_const(m_countWidgets)) widget->deleteLater();
    m_countWidgets.clear();
    const AppColors colors = AppThemeData(this).colors();
    const bool statement = m_kind == Kind::transactions;
    for (qsizetype i = 0; i < m_counts.size(); ++i) {
        auto *row = new QWidget(m_countsBox);
        row->setObjectName(QStringLiteral("storeDataCount_%1").arg(i));
        row->setAttribute(Qt::WA_StyledBackground);
        // On the transactions page every second row gets the page's background colour: row 0
        // (orders) has the surface colour and row 1 (invoices) the background. The other pages use
        // the surface colour throughout.
        const QColor background = statement && i % 2 == 1 ? colors.background : colors.surface;
        // Each call fills the lowest numbers still open: the index goes to %1, then the two
        // colours to %2 and %3. Naming the row in the selector keeps the border off the labels
        // inside it.
        row->setStyleSheet(QStringLiteral("QWidget#storeDataCount_%1 { background: %2; border-bottom: 1px solid %3; }")
                               .arg(i)
                               .arg(cssColor(background), cssColor(colors.divider)));
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(16, 12, 16, 12);
        auto *label = new QLabel(m_counts[i].label, row);
        auto *count = new QLabel(QString::number(m_counts[i].count), row);
        count->setObjectName(QStringLiteral("storeDataCountValue_%1").arg(i));
        for (QLabel *text : {label, count}) setTextColor(text, colors.textPrimary);
        layout->addWidget(label, 1);
        layout->addWidget(count);
        m_countsLayout->addWidget(row);
        m_countWidgets.append(row);
    }
    m_failureLine->setVisible(m_countsFailed);
    const std::optional<AccountConfig> config = currentAccountConfig(this);
    const QString mail = config ? config->mail : QString();
    // The transactions page trims the address and shows a dash when nothing is left; the other
    // pages show it as stored, even when it is empty.
    m_email->setText(statement && mail.trimmed().isEmpty() ? QStringLiteral("—") : statement ? mail.trimmed() : mail);
    // The owner's answer has three states. While it is unknown neither the button nor the
    // owner-only line shows; after that exactly one of them does.
    m_delete->setVisible(m_owner == true);
    m_delete->setEnabled(!m_deleting);
    m_ownerOnly->setVisible(m_owner == false);
}

void StoreDataPage::retranslate() {
    const PageTexts texts = textsOf(m_kind);
    m_emailCaption->setText(localizedText(this, tx::kEmailCaption));
    m_hint->setText(localizedText(this, texts.hint));
    m_delete->setText(localizedText(this, texts.button));
    m_ownerOnly->setText(localizedText(this, tx::kOwnerOnly));
    m_failureText->setText(localizedText(this, tx::kCountsFailed));
    m_retry->setText(localizedText(this, tx::kRetry));
}

// The shared fragment takes padding, background and text colour in that order. The transactions
// page gives the caption and the hint a background of their own, where the other pages leave them
// transparent.
void StoreDataPage::applyTheme() {
    const AppColors colors = AppThemeData(this).colors();
    // The delete button is drawn on the surface colour, so its red is adjusted against that; the
    // failure text further down is adjusted against the page's background instead.
    const QColor danger = readableOn(colors.error, colors.surface);
    const bool statement = m_kind == Kind::transactions;
    const QString band = QStringLiteral("padding: %1; background: %2; color: %3;");
    m_emailCaption->setStyleSheet(band.arg(QStringLiteral("12px 16px 6px 16px"),
                                           cssColor(statement ? colors.background : Qt::transparent),
                                           cssColor(colors.textSecondary)) +
                                  QStringLiteral("font-weight: 600;"));
    m_email->setStyleSheet(
        band.arg(QStringLiteral("8px 16px"), cssColor(colors.surface), cssColor(colors.textPrimary)));
    m_hint->setStyleSheet(band.arg(QStringLiteral("8px 16px"),
                                   cssColor(statement ? colors.background : Qt::transparent),
                                   cssColor(colors.textSecondary)));
    m_failureText->setStyleSheet(
        QStringLiteral("color: %1;").arg(cssColor(readableOn(colors.error, colors.background))));
    m_ownerOnly->setStyleSheet(
        band.arg(QStringLiteral("8px 16px"), cssColor(Qt::transparent), cssColor(colors.textSecondary)));
    // The placeholders are filled from the lowest number up, so the order of the calls has to
    // follow the numbers: three colours, then radius, weight and margin, then the last two
    // colours. The transactions page gets a plain border, 6px, 600 and no margin; the others get a
    // red border, 8px, 700 and 4px.
    m_delete->setStyleSheet(
        QStringLiteral("QPushButton#storeDataDelete { background: %1; color: %2; border: 1px solid %3; "
                       "border-radius: %4px; font-weight: %5; margin: 0 %6px; }"
                       "QPushButton#storeDataDelete:focus { border: 2px solid %7; }"
                       "QPushButton#storeDataDelete:disabled { color: %8; }")
            .arg(cssColor(colors.surface), cssColor(danger), cssColor(statement ? colors.border : danger))
            .arg(statement ? 6 : 8)
            .arg(statement ? 600 : 700)
            .arg(statement ? 0 : 4)
            .arg(cssColor(colors.primary), cssColor(colors.textSecondary)));
    // The count rows carry their colours from when they were built, so they are built again for
    // the new theme.
    render();
}

} // namespace qev
