/*
 * Shows one customer on a stack of three pages: loading, message and detail. The first show
 * schedules follow(), which listens to two provider entries and stores their latest outcomes in
 * m_record and m_count. render() alone picks the page and writes the values out of those two
 * fields, so it can be run again after any change, including a change of language. reload() only
 * invalidates the entries; the new states come back through the listeners. The widgets must all
 * exist before the first retranslate() and applyTheme(), which use them without checks.
 */
#include "features/customers/presentation/screens/customer_detail_screen.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/catalog_icons.h"
#include "common_widgets/catalog_page_frame.h"
#include "common_widgets/load_failure_parts.h"
#include "common_widgets/progress_spinner.h"
#include "common_widgets/pull_to_refresh.h"
#include "core/exceptions/failure_text.h"
#include "core/navigation/router.h"
#include "core/providers/provider_container.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "core/utils/async.h"
#include "core/utils/json_readers.h"
#include "features/customers/domain/models/customer_directory_row.h"
#include "features/customers/domain/models/customer_record_format.h"
#include "features/customers/presentation/providers/customer_directory_providers.h"
#include "features/customers/presentation/shared/customer_routes.h"
#include "features/customers/presentation/widgets/customer_form_parts.h"
#include "localization/is_vietnamese.h"
#include "localization/texts/customer_texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qev {

namespace {
// The contact captions share this width, so the values beside them start at the same column.
constexpr int kLabelWidth = 120;
// The tab pages share one fixed height, so switching tabs does not change the length of the
// scrolled column.
constexpr int kTabHeight = 360;

// Plain text matters because these labels show text from the record. Left to its default, QLabel
// guesses the format, and a note typed as "<b>A</b>" would appear as a bold A instead of as it was
// typed.
QLabel *plainLabel(QWidget *parent, const QString &name) {
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Has nothing to await, so its task is finished as soon as it is called. The pull gesture wants a
// task back, and this one lets it end without waiting for the data.
QCoro::Task<void> nothingToWaitFor() { co_return; }
} // namespace

CustomerDetailScreen::CustomerDetailScreen(QString customerId, QWidget *parent)
    : Refreshable<QWidget>(parent), m_customerId(std::move(customerId)) {
    setObjectName(QStringLiteral("customerDetailScreen"));
    // Shared by the arrow of the message page and the one in the detail header. The router is
    // looked up at each click, and without one the click does nothing.
    const auto back = [this] {
        if (Router *router = Router::of(this)) router->pop();
    };
    m_pages = new QStackedWidget;
    m_loadingPage = new QWidget(m_pages);
    auto *loading = new QVBoxLayout(m_loadingPage);
    m_spinner = new ProgressSpinner(32, m_loadingPage);
    m_spinner->setObjectName(QStringLiteral("customerDetailLoading"));
    loading->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_pages->addWidget(m_loadingPage);

    m_messagePage = new QWidget(m_pages);
    auto *messageColumn = new QVBoxLayout(m_messagePage);
    m_messageBack = new QToolButton(m_messagePage);
    m_messageBack->setObjectName(QStringLiteral("customerDetailMessageBack"));
    m_messageBack->setAutoRaise(true);
    m_messageBack->setFixedSize(40, 40);
    m_messageBack->setIconSize(QSize(22, 22));
    connect(m_messageBack, &QToolButton::clicked, this, back);
    messageColumn->addWidget(m_messageBack, 0, Qt::AlignLeft);
    m_message = plainLabel(m_messagePage, QStringLiteral("customerDetailMessage"));
    m_message->setWordWrap(true);
    // The text sits at the bottom of its area, and that area and the empty space below the button
    // have the same stretch. Message and button therefore stay together near the middle of the
    // page.
    m_message->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    messageColumn->addWidget(m_message, 1);
    // A failed load is loaded again from here; a customer that is not there is not.
    m_retry = new RetryButton(QStringLiteral("customerDetailRetry"), m_messagePage);
    m_retry->setProperty(ThemeProperty::variant.data(), QStringLiteral("outline"));
    connect(m_retry, &QPushButton::clicked, this, [this] { reload(); });
    messageColumn->addSpacing(12);
    messageColumn->addWidget(m_retry, 0, Qt::AlignHCenter);
    messageColumn->addStretch(1);
    m_pages->addWidget(m_messagePage);

    m_detailPage = new QWidget(m_pages);
    auto *detail = new QVBoxLayout(m_detailPage);
    detail->setContentsMargins(0, 0, 0, 0);
    detail->setSpacing(0);
    m_header = new CustomerPageHeader(QStringLiteral("customerDetailBack"), 56, false, back);
    m_edit = new QToolButton;
    m_edit->setObjectName(QStringLiteral("customerDetailEdit"));
    m_edit->setAutoRaise(true);
    m_edit->setFixedSize(40, 40);
    m_edit->setIconSize(QSize(22, 22));
    m_edit->setCursor(Qt::PointingHandCursor);
    m_edit->setFocusPolicy(Qt::StrongFocus);
    // No result is taken from the edit page. A save there invalidates the customer's record and
    // count entries, and this page learns of it through its listeners.
    connect(m_edit, &QToolButton::clicked, this,
            [this] { pushWithoutWaiting(this, customerroutes::edit(m_customerId)); });
    m_header->setTrailing(m_edit);
    detail->addWidget(m_header);

    m_scroll = new QScrollArea(m_detailPage);
    m_scroll->setObjectName(QStringLiteral("customerDetailScroll"));
    nameForReaders(m_scroll, texts::customers::kCustomers);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With the bar always present the viewport keeps its width when the content grows taller than
    // the page, so wrapped values do not reflow when the details are folded or opened.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("customerDetailContent"));
    // The selectors use the object names set above, which keeps the transparent background to
    // these two widgets. Renaming either one without changing the rule would lose its
    // transparency.
    m_scroll->setStyleSheet(
        QStringLiteral("QScrollArea#customerDetailScroll, QWidget#customerDetailContent { background: transparent; }"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 8, 16, 24);
    column->setSpacing(8);
    m_infoToggle = new QToolButton(content);
    m_infoToggle->setObjectName(QStringLiteral("customerDetailInfoToggle"));
    m_infoToggle->setCheckable(true);
    // Checked before the signal is connected, because the handler uses m_infoBody, which is
    // created further down. The state matches the initial value of m_expanded.
    m_infoToggle->setChecked(true);
    m_infoToggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_infoToggle->setAutoRaise(true);
    m_infoToggle->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_infoToggle, &QToolButton::toggled, this, [this](bool open) {
        m_expanded = open;
        m_infoBody->setVisible(open);
        // The arrow icon is chosen in applyTheme() from m_expanded, so the field has to be set
        // before this call.
        applyTheme();
    });
    column->addWidget(m_infoToggle);
    m_infoBody = new QWidget(content);
    auto *info = new QVBoxLayout(m_infoBody);
    info->setContentsMargins(8, 0, 0, 8);
    info->addWidget(infoRow(QStringLiteral("Phone"), m_phoneLabel, m_phone));
    info->addWidget(infoRow(QStringLiteral("Address"), m_addressLabel, m_address));
    info->addWidget(infoRow(QStringLiteral("Email"), m_emailLabel, m_email));
    info->addWidget(infoRow(QStringLiteral("Notes"), m_notesLabel, m_notes));
    column->addWidget(m_infoBody);
    m_tabs = new QTabBar(content);
    m_tabs->setObjectName(QStringLiteral("customerDetailTabs"));
    m_tabs->setExpanding(true);
    m_tabs->setDrawBase(true);
    // The tabs start without text; retranslate() names them by index.
    for (int i = 0; i < 3; ++i) m_tabs->addTab(QString());
    column->addWidget(m_tabs);
    m_tabPages = new QStackedWidget(content);
    m_tabPages->setFixedHeight(kTabHeight);
    auto *stats = new QWidget(m_tabPages);
    auto *statsColumn = new QVBoxLayout(stats);
    statsColumn->setContentsMargins(8, 12, 8, 0);
    statsColumn->addWidget(statRow(QStringLiteral("Total"), m_totalLabel, m_total));
    statsColumn->addWidget(statRow(QStringLiteral("Count"), m_countLabel, m_countValue));
    statsColumn->addWidget(statRow(QStringLiteral("Last"), m_lastLabel, m_last));
    statsColumn->addStretch(1);
    m_tabPages->addWidget(stats);
    // Placeholders for the second and third tab. They are collected in m_comingSoon so that
    // language and colour changes reach both.
    for (const char *name : {"customerDetailInvoices", "customerDetailProducts"}) {
        QLabel *soon = plainLabel(m_tabPages, QLatin1String(name));
        soon->setAlignment(Qt::AlignCenter);
        soon->setWordWrap(true);
        m_comingSoon << soon;
        m_tabPages->addWidget(soon);
    }
    // The tab index is used directly as the page index, so pages must be added in tab order: 0
    // statistics, 1 invoices, 2 products. Both widgets already stand at 0 here, so the change
    // signalled when the first tab was added is not missed.
    connect(m_tabs, &QTabBar::currentChanged, m_tabPages, &QStackedWidget::setCurrentIndex);
    column->addWidget(m_tabPages);
    column->addStretch(1);
    m_scroll->setWidget(content);
    detail->addWidget(m_scroll, 1);
    m_pages->addWidget(m_detailPage);

    // A pull reloads the record and the count and ends at once; what is shown stays meanwhile.
    new PullToRefresh(
        m_scroll,
        [this] {
            reload();
            return nothingToWaitFor();
        },
        this);

    auto *frame = new CatalogPageFrame(m_pages, std::nullopt, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);

    // m_record is still empty, so this selects the loading page. The two calls after it need every
    // label, button and tab created above.
    render();
    CustomerDetailScreen::retranslate();
    CustomerDetailScreen::applyTheme();
}

// Builds one caption and value pair and hands both labels back through the reference parameters.
// The name only forms object names: "Phone" gives customerDetailPhoneLabel and
// customerDetailPhone. The member pointers have no value before this runs.
QWidget *CustomerDetailScreen::infoRow(const QString &name, QLabel *&label, QLabel *&value) {
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    label = plainLabel(row, QStringLiteral("customerDetail%1Label").arg(name));
    label->setFixedWidth(kLabelWidth);
    // Top alignment keeps the caption level with the first line of a value that wraps.
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(label, 0, Qt::AlignTop);
    value = plainLabel(row, QStringLiteral("customerDetail%1").arg(name));
    value->setWordWrap(true);
    // Lets the user select a phone number or an address with the mouse to copy it.
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(value, 1);
    return row;
}

// Like infoRow(), but the caption takes the spare width and pushes the value to the right edge,
// where the figures of the rows line up.
QWidget *CustomerDetailScreen::statRow(const QString &name, QLabel *&label, QLabel *&value) {
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 8, 0, 8);
    label = plainLabel(row, QStringLiteral("customerDetail%1Label").arg(name));
    layout->addWidget(label, 1);
    value = plainLabel(row, QStringLiteral("customerDetail%1").arg(name));
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont font = value->font();
    font.setWeight(QFont::Medium);
    value->setFont(font);
    layout->addWidget(value);
    return row;
}

// The key is worked out anew at each call, and without one nothing happens. Record and count are
// separate entries, so both must be invalidated; refreshing the record alone would leave an old
// order count beside it.
void CustomerDetailScreen::reload() {
    if (const std::optional<CustomerScopedKey> key = customerKeyFor(this, m_customerId)) {
        ProviderContainer &container = ProviderContainer::of(this);
        container.invalidate(customerDetailRawProvider(*key));
        container.invalidate(customerOrderCountProvider(*key));
    }
}

// A widget gets a show event each time it is shown again, so m_started keeps follow() to a single
// run; a second one would add a second pair of listeners. The zero timer puts the work after the
// current event, and because it is tied to this object it does not fire once the screen is
// destroyed.
void CustomerDetailScreen::showEvent(QShowEvent *event) {
    Refreshable<QWidget>::showEvent(event);
    if (m_started) return;
    m_started = true;
    QTimer::singleShot(0, this, [this] { follow(); });
}

void CustomerDetailScreen::follow() {
    const std::optional<CustomerScopedKey> key = customerKeyFor(this, m_customerId);
    if (!key || m_customerId.isEmpty()) {
        // Without a key or an id there is nothing to ask for. An outcome holding no record makes
        // render() show the not-found message, and no listener is added.
        m_record = AsyncValue<std::optional<QJsonObject>>::data(std::nullopt);
        render();
        return;
    }
    ProviderContainer &container = ProviderContainer::of(this);
    container.listen(
        customerDetailRawProvider(*key), this,
        [this](const AsyncValue<std::optional<QJsonObject>> &record) {
            // A loading state with neither value nor error is dropped. On the first load the
            // spinner therefore stays, and after a retry the message stays until there is an
            // outcome. A loading state that still carries the old record is let through and keeps
            // that record on the page.
            if (record.isLoading() && !record.hasValue() && !record.hasError()) return;
            m_record = record;
            render();
        },
        true);
    container.listen(
        customerOrderCountProvider(*key), this,
        [this](const AsyncValue<std::optional<qint64>> &count) {
            // The count may arrive before or after the record. It is stored either way, and
            // render() uses it once there is a record to show it with.
            if (count.isLoading() && !count.hasValue()) return;
            m_count = count;
            render();
        },
        true);
}

// The order of the checks decides the page: no outcome yet, then an error without a value, then a
// value without a record, then the record. An error that comes with an earlier value passes the
// second check, so a failed reload leaves the old record on screen.
void CustomerDetailScreen::render() {
    using namespace texts::customers;
    // Leaves without emitting shown(), so the calls made from the constructor signal nothing.
    if (!m_record) {
        m_pages->setCurrentWidget(m_loadingPage);
        return;
    }
    if (m_record->hasError() && !m_record->hasValue()) {
        // What failed and why, in the shop's language, with the way to load it again.
        m_message->setText(
            failureSentence(localizedText(this, kCustomerLoadFailed), m_record->error(), isVietnamese(this)));
        m_retry->show();
        m_pages->setCurrentWidget(m_messagePage);
        Q_EMIT shown();
        return;
    }
    // An error without a value has returned above, and the listener keeps out loading states that
    // have neither, so there is a value to read here. It may still hold no record.
    if (!m_record->value()) {
        m_message->setText(localizedText(this, kCustomerNotFound));
        m_retry->hide();
        m_pages->setCurrentWidget(m_messagePage);
        Q_EMIT shown();
        return;
    }
    // Refers into m_record, so m_record must not be replaced before the last use below.
    const QJsonObject &record = *m_record->value();
    const QString name = customerrecord::trimmedText(record, "customer_full_name");
    m_header->setTitle(customerDisplayName(name).toUpper());
    m_header->setSubtitle(customerrecord::trimmedText(record, "category_name"));
    // An empty text becomes a dash so that the row does not look unfinished; other text is passed
    // on unchanged.
    const auto orDash = [](const QString &text) { return text.isEmpty() ? QStringLiteral("—") : text; };
    m_phone->setText(orDash(customerrecord::phoneLine(record)));
    m_address->setText(orDash(customerrecord::trimmedText(record, "address")));
    m_email->setText(orDash(customerrecord::trimmedText(record, "email")));
    m_notes->setText(orDash(customerrecord::trimmedText(record, "description")));
    m_total->setText(customerrecord::formatMoney(customerrecord::totalPurchases(record)));
    // Two levels are checked: whether the entry carries a value, and whether that value holds a
    // number. A value of 12 gives "12", a value without a number gives a dash, and before any
    // value the text stays "0".
    QString count = QStringLiteral("0");
    if (m_count && m_count->hasValue())
        count = m_count->value() ? QString::number(*m_count->value()) : QStringLiteral("—");
    m_countValue->setText(count);
    m_last->setText(customerrecord::formatDateTime(customerrecord::trimmedText(record, "last_buy_dttm")));
    m_pages->setCurrentWidget(m_detailPage);
    Q_EMIT shown();
}

void CustomerDetailScreen::retranslate() {
    using namespace texts::customers;
    const QString back = localizedText(this, kBack);
    m_messageBack->setToolTip(back);
    m_messageBack->setAccessibleName(back);
    const QString edit = localizedText(this, kEditCustomer);
    m_edit->setToolTip(edit);
    m_edit->setAccessibleName(edit);
    m_infoToggle->setText(localizedText(this, kCustomerDetails));
    m_phoneLabel->setText(localizedText(this, kPhone));
    m_addressLabel->setText(localizedText(this, kAddress));
    m_emailLabel->setText(localizedText(this, kEmail));
    m_notesLabel->setText(localizedText(this, kNotes));
    // These indexes follow the order in which the tab pages were added in the constructor.
    m_tabs->setTabText(0, localizedText(this, kStatistics));
    m_tabs->setTabText(1, localizedText(this, kInvoices));
    m_tabs->setTabText(2, localizedText(this, kProducts));
    m_tabs->setAccessibleName(localizedText(this, kStatistics));
    for (QLabel *soon : std::as_const(m_comingSoon)) soon->setText(localizedText(this, kComingSoon));
    m_totalLabel->setText(localizedText(this, kTotalPurchases));
    m_countLabel->setText(localizedText(this, kPurchaseCount));
    m_lastLabel->setText(localizedText(this, kLastPurchase));
    // The failure and not-found messages are put together in render(), so it has to run again for
    // them to change language. Once an outcome is stored, this also emits shown().
    render();
}

// Icons are given their colour when they are made, so each is made again here. This runs for a new
// theme and also whenever the details are folded or opened.
void CustomerDetailScreen::applyTheme() {
    const AppColors colors = AppThemeData(this).colors();
    m_spinner->setColor(colors.primary);
    m_messageBack->setIcon(catalogIcon(CatalogIcon::arrowBack, colors.textPrimary, 22));
    m_edit->setIcon(catalogIcon(CatalogIcon::edit, colors.textPrimary, 22));
    m_infoToggle->setIcon(
        catalogIcon(m_expanded ? CatalogIcon::dropDown : CatalogIcon::chevronRight, colors.textPrimary, 20));
    // Works on a copy of the label's own palette and changes only WindowText, the role QLabel
    // draws its text with, so the other colours stay as they were.
    const auto tint = [](QLabel *label, const QColor &color) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, color);
        label->setPalette(palette);
    };
    // Captions take the secondary colour and values the primary one. A label added to the page has
    // to be added to one of these lists to follow the theme.
    for (QLabel *label :
         {m_phoneLabel, m_addressLabel, m_emailLabel, m_notesLabel, m_totalLabel, m_countLabel, m_lastLabel})
        tint(label, colors.textSecondary);
    for (QLabel *label : {m_phone, m_address, m_email, m_notes, m_total, m_countValue, m_last, m_message})
        tint(label, colors.textPrimary);
    for (QLabel *soon : std::as_const(m_comingSoon)) tint(soon, colors.textSecondary);
}

} // namespace qev
