/*
 * Decides what a report route opens and fits it to the window width. The entry screen's
 * constructor reads the session and the clock, lets reportEntryTarget turn the route into a
 * target, and creates the matching page once as a hidden child. buildForm then wraps that page for
 * the current width class, so it relies on the target and page being set first. The category
 * placeholder is the exception: it is created by buildForm, because its back button depends on the
 * width.
 */
#include "features/reports/presentation/screens/report_detail_entry_screen.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/back_keys.h"
#include "common_widgets/drawn_icon.h"
#include "common_widgets/placeholder_screen.h"
#include "core/account/account_providers.h"
#include "core/account/session_manager.h"
#include "core/providers/clock_provider.h"
#include "core/providers/provider_container.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_scope.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "features/reports/presentation/screens/report_page_screens.h"
#include "features/reports/presentation/widgets/report_hub_shell.h"
#include "features/reports/presentation/widgets/reports_layout.h"
#include "features/reports/presentation/widgets/reports_texts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStringList>
#include <QToolButton>
#include <QVBoxLayout>

namespace qev {

namespace {

namespace t = texts::reports;

// Kept out of kPages because this report opens without a session. It is also the menu entry
// selected beside the sales history on desktop.
const QString kInvoices = QStringLiteral("invoices");

// Ties a route id to its page. reportEntryTarget searches by id, while reportPageFor searches by
// page to find the name a placeholder shows.
struct PageOfId {
    const char *id;
    ReportEntryPage page;
    const char *screenName;
};

// The report ids that have a page of their own (beside "invoices"), compared exactly.
constexpr PageOfId kPages[] = {
    {"unpaid-orders", ReportEntryPage::unpaidOrders, "UnpaidOrderReportScreen"},
    {"products", ReportEntryPage::products, "ProductReportScreen"},
    {"topping", ReportEntryPage::topping, "ToppingReportScreen"},
    {"staff", ReportEntryPage::staff, "StaffReportScreen"},
    {"customers", ReportEntryPage::customers, "CustomersReportScreen"},
    {"tax", ReportEntryPage::tax, "TaxReportScreen"},
    {"payment-methods", ReportEntryPage::paymentMethods, "PaymentMethodsReportScreen"},
};

// Writes year, month and day in the order parseReportRouteDate reads them back.
QString ymd(const QDate &date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

// A widget holding `child` and nothing else.
QWidget *holding(QWidget *child, const QString &name) {
    auto *holder = new QWidget;
    holder->setObjectName(name);
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding the child to the layout also makes the holder its parent, so the holder owns it from
    // here on.
    layout->addWidget(child);
    // The entry screen hides its page explicitly, and a widget hidden that way does not reappear
    // with its parent; it has to be shown again here.
    child->show();
    return holder;
}

// The page of a report route whose session cannot be used: the centred text alone.
class ReportSessionMissingPage : public Refreshable<QWidget> {
public:
    ReportSessionMissingPage() {
        setObjectName(QStringLiteral("reportSessionMissing"));
        // Without this the Window colour set in applyTheme would not be painted behind the text.
        setAutoFillBackground(true);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(24, 24, 24, 24);
        m_text = new QLabel(this);
        m_text->setObjectName(QStringLiteral("reportSessionMissingText"));
        m_text->setAlignment(Qt::AlignCenter);
        m_text->setWordWrap(true);
        layout->addWidget(m_text);
        // Called once the label exists, since both functions dereference it. Virtual calls made
        // while a base class is being constructed would not reach these overrides.
        ReportSessionMissingPage::retranslate();
        ReportSessionMissingPage::applyTheme();
    }

protected:
    void retranslate() override { m_text->setText(t::sessionMissing()); }
    void applyTheme() override {
        const AppColors c = AppThemeData(this).colors();
        // Works on a copy of the current palette, so the roles not named here keep their colours.
        QPalette p = palette();
        p.setColor(QPalette::Window, c.surface);
        ThemePaletteSetter::set(this, p);
        QPalette text = m_text->palette();
        text.setColor(QPalette::WindowText, c.textPrimary);
        ThemePaletteSetter::set(m_text, text);
    }

private:
    QLabel *m_text;
};

// Stands in for the unpaid-orders report when the route table gives no builder for it (the entry
// screen used on its own), showing what the page would be given. Like the page, it puts itself
// beside the reports menu on desktop, with its report selected.
class ReportPagePlaceholder : public AdaptiveScreen {
public:
    ReportPagePlaceholder(QString screenName, RouteState state, QVariantMap arguments, QString reportId)
        : m_screenName(std::move(screenName)), m_state(std::move(state)), m_arguments(std::move(arguments)),
          m_reportId(std::move(reportId)) {
        setObjectName(QStringLiteral("reportPagePlaceholder"));
    }

protected:
    QWidget *buildForm(WidthClass widthClass) override {
        // A new placeholder is built for each form, from the route data kept in the members.
        auto *page = new PlaceholderScreen(m_screenName, m_state, m_arguments);
        if (widthClass == WidthClass::desktop) return new DesktopReportsSplitLayout(page, m_reportId);
        return page;
    }

private:
    QString m_screenName;
    RouteState m_state;
    QVariantMap m_arguments;
    QString m_reportId;
};

// The page of a report id of the menu, given what the route and the session say.
QWidget *reportPageFor(const ReportEntryTarget &target, const RouteState &state, const ReportEntryPages &pages) {
    // A builder given by the caller takes precedence, and it receives only the account and the
    // store, as this report has no date range here.
    if (target.page == ReportEntryPage::unpaidOrders && pages.unpaidOrders)
        return pages.unpaidOrders(target.accountKey, target.locationId);
    // Stays empty when the table has no entry for the page.
    const char *screenName = "";
    for (const PageOfId &entry : kPages)
        if (entry.page == target.page) screenName = entry.screenName;
    QVariantMap arguments;
    // The unpaid-orders page gets its account under "accountKey" and no range or device; the other
    // pages get the same value under "accountId".
    if (target.page == ReportEntryPage::unpaidOrders) {
        arguments.insert(QStringLiteral("accountKey"), target.accountKey);
        arguments.insert(QStringLiteral("locationId"), QString::number(target.locationId));
    } else {
        arguments.insert(QStringLiteral("accountId"), target.accountKey);
        arguments.insert(QStringLiteral("locationId"), QString::number(target.locationId));
        arguments.insert(QStringLiteral("from"), ymd(target.from));
        arguments.insert(QStringLiteral("to"), ymd(target.to));
        arguments.insert(QStringLiteral("deviceScope"), target.deviceScope == ReportDeviceFilterScope::thisSalesDevice
                                                            ? QStringLiteral("this")
                                                            : QStringLiteral("all"));
    }
    // Created without a parent; the entry screen's constructor adopts the result.
    return new ReportPagePlaceholder(QString::fromLatin1(screenName), state, arguments, target.reportId);
}

} // namespace

std::optional<QDate> parseReportRouteDate(const QString &text) {
    if (text.isEmpty()) return std::nullopt;
    const QStringList parts = text.split(QLatin1Char('-'));
    // Exactly three parts are needed, so "2024-03" is refused, and so is a year with a leading
    // minus, which adds a part.
    if (parts.size() != 3) return std::nullopt;
    int values[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        values[i] = parts[i].toInt(&ok);
        if (!ok) return std::nullopt;
    }
    // Months and days are added to 1 January, so values past the end roll over instead of failing:
    // "2024-02-30" becomes 1 February plus 29 days, which is 1 March 2024, and "2024-13-01"
    // becomes 1 January 2025.
    const QDate date = QDate(values[0], 1, 1).addMonths(values[1] - 1).addDays(values[2] - 1);
    // Catches years that the calendar does not have, such as 0, as an invalid start date stays
    // invalid through the additions.
    if (!date.isValid()) return std::nullopt;
    return date;
}

// Works from its arguments alone, including today's date, so equal inputs give equal targets. Each
// early return leaves the fields not yet set at their defaults.
ReportEntryTarget reportEntryTarget(const QString &reportId, const std::optional<AccountSession> &session,
                                    const ReportEntryQuery &query, const QDate &today) {
    ReportEntryTarget target;
    target.reportId = reportId;
    // Tested before the session, so this report opens even when there is none.
    if (reportId == kInvoices) {
        target.page = ReportEntryPage::salesHistory;
        return target;
    }
    // The order matters: the session is tested before it is dereferenced, and the store id is
    // known to be set when it is read below.
    if (!session || session->config().accountKey.isEmpty() || !session->config().locationId) {
        target.page = ReportEntryPage::sessionMissing;
        return target;
    }
    target.accountKey = session->config().accountKey;
    target.locationId = *session->config().locationId;
    target.from = parseReportRouteDate(query.from.value_or(QString())).value_or(today);
    // A missing or unreadable end date takes the start date, so "from=2024-03-05" alone covers
    // that single day, and no dates at all means today.
    target.to = parseReportRouteDate(query.to.value_or(QString())).value_or(target.from);
    target.deviceScope = reportDeviceScopeFromQuery(query.device.value_or(QString()));
    // The answer for an id that kPages does not list; a match in the loop replaces it.
    target.page = ReportEntryPage::categoryPlaceholder;
    for (const PageOfId &entry : kPages)
        if (reportId == QLatin1String(entry.id)) target.page = entry.page;
    return target;
}

// Builds the widgets without texts or colours, then lets retranslate and applyTheme fill them in,
// so a later change of language or theme takes the same path as the first display.
ReportCategoryPlaceholderScreen::ReportCategoryPlaceholderScreen(QString reportId, bool showsBack, QWidget *parent)
    : Refreshable<QWidget>(parent), m_reportId(std::move(reportId)), m_showsBack(showsBack) {
    setObjectName(QStringLiteral("ReportCategoryPlaceholderScreen"));
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("reportPlaceholderPage"));
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(24, 20, 24, 24);
    column->setSpacing(16);

    auto *header = new QHBoxLayout();
    header->setSpacing(8);
    // Without the button m_back is not assigned here, which is why retranslate and applyTheme test
    // it before use.
    if (m_showsBack) {
        auto *back = new QToolButton(page);
        back->setObjectName(QStringLiteral("reportPlaceholderBack"));
        back->setFixedSize(44, 44);
        back->setIconSize(QSize(24, 24));
        back->setCursor(Qt::PointingHandCursor);
        back->setAutoRaise(true);
        connect(back, &QToolButton::clicked, this, [this] { exitReportDetail(this); });
        // The back keys take the same exit as the button, and exist only when the button does.
        new BackKeys(this, [this] { exitReportDetail(this); });
        m_back = back;
        header->addWidget(back, 0, Qt::AlignVCenter);
    }
    m_heading = new QLabel(page);
    m_heading->setObjectName(QStringLiteral("reportPlaceholderHeading"));
    m_heading->setWordWrap(true);
    header->addWidget(m_heading, 1);
    column->addLayout(header);

    m_card = new QWidget;
    m_card->setObjectName(QStringLiteral("reportPlaceholderCard"));
    auto *row = new QHBoxLayout(m_card);
    row->setContentsMargins(24, 24, 24, 24);
    row->setSpacing(16);
    m_icon = new QLabel(m_card);
    m_icon->setObjectName(QStringLiteral("reportPlaceholderIcon"));
    m_icon->setFixedSize(56, 56);
    m_icon->setAlignment(Qt::AlignCenter);
    // The picture is decoration and the texts beside it carry the meaning, so assistive tools skip
    // it.
    hideFromAccessibility(m_icon);
    row->addWidget(m_icon, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout();
    texts->setSpacing(8);
    const auto addText = [&](const char *name) {
        auto *label = new QLabel(m_card);
        label->setObjectName(QString::fromLatin1(name));
        label->setWordWrap(true);
        // Ignoring the preferred width lets the layout narrow the label below the length of its
        // text, so that it wraps instead of widening the card.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        texts->addWidget(label);
        return label;
    };
    // The order of these calls is the order of the texts on the card.
    m_cardTitle = addText("reportPlaceholderTitle");
    m_cardText = addText("reportPlaceholderText");
    m_cardNote = addText("reportPlaceholderNote");
    row->addLayout(texts, 1);
    column->addWidget(new ReportsSurfaceCard(m_card, page));
    // Takes up the spare height, which keeps the card at the top of a tall window.
    column->addStretch(1);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("reportPlaceholderScroll"));
    scroll->setAccessibleName(t::reports());
    scroll->setFocusPolicy(Qt::NoFocus);
    // The content follows the width of the viewport, so with the horizontal bar switched off the
    // texts wrap rather than being cut at the side.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(new ReportsPageFrame(page));
    scroll->viewport()->setAutoFillBackground(false);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    // Has to come last, as both functions use the labels created above.
    ReportCategoryPlaceholderScreen::retranslate();
    ReportCategoryPlaceholderScreen::applyTheme();
}

void ReportCategoryPlaceholderScreen::retranslate() {
    m_heading->setText(t::reports());
    m_cardTitle->setText(t::reports() + t::inProgressSuffix());
    m_cardText->setText(t::inProgressText());
    m_cardNote->setText(t::inProgressNote());
    if (m_back) {
        m_back->setToolTip(t::back());
        // The button shows only an icon, so this name is what a screen reader has to announce.
        m_back->setAccessibleName(t::back());
    }
}

void ReportCategoryPlaceholderScreen::applyTheme() {
    const AppColors c = AppThemeData(this).colors();
    // Changes only the size, weight and text colour, on copies of the label's own font and
    // palette, so its other settings survive a theme change.
    const auto style = [&](QLabel *label, int pixelSize, QFont::Weight weight, const QColor &color) {
        QFont font = label->font();
        font.setPixelSize(pixelSize);
        font.setWeight(weight);
        label->setFont(font);
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, color);
        ThemePaletteSetter::set(label, p);
    };
    style(m_heading, 26, QFont::Bold, c.textPrimary);
    style(m_cardTitle, 18, QFont::Bold, c.textPrimary);
    style(m_cardText, 15, QFont::Normal, c.textPrimary);
    style(m_cardNote, 13, QFont::Normal, c.textSecondary);
    QColor tint = c.primary;
    // 31 of 255 is about 12 percent opacity, a light wash of the primary colour behind the icon
    // drawn in the full colour.
    tint.setAlpha(31);
    m_icon->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 16px; }").arg(cssColor(tint)));
    m_icon->setPixmap(drawnIcon(DrawnIcon::barChart, c.primary, 28).pixmap(28, 28));
    // The cast gives null when there is no back button, so this block is skipped then.
    if (auto *back = qobject_cast<QToolButton *>(m_back)) {
        back->setIcon(drawnIcon(DrawnIcon::arrowBack, c.textPrimary, 24));
        // A radius of 22 is half of the fixed 44 pixel side, which makes the hover and focus
        // shapes round.
        back->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 22px; background: transparent; }"
                                           "QToolButton:hover { background: %1; }"
                                           "QToolButton:focus { border: 2px solid %2; }")
                                .arg(cssColor(c.surfaceVariant), cssColor(c.primary)));
    }
}

ReportDetailEntryScreen::ReportDetailEntryScreen(ProviderContainer &container, QString reportId,
                                                 const RouteState &state, const ReportEntryPages &pages,
                                                 QWidget *parent)
    : AdaptiveScreen(parent) {
    setObjectName(QStringLiteral("ReportDetailEntryScreen"));
    // Read once, without following: a sign-in builds the pages anew.
    const std::optional<AccountSession> session = reportId == kInvoices
                                                      ? std::nullopt
                                                      : container.read(sessionManagerProvider)->currentSession();
    // Taken from the clock provider rather than the system, so the default range follows whatever
    // clock the container supplies.
    const QDate today = container.read(clockProvider)->now().date();
    m_target = reportEntryTarget(reportId, session,
                                 {state.queryParameter(QStringLiteral("from")),
                                  state.queryParameter(QStringLiteral("to")),
                                  state.queryParameter(QStringLiteral("device"))},
                                 today);
    switch (m_target.page) {
    case ReportEntryPage::salesHistory:
        // The caller's builder is used when there is one; otherwise a placeholder stands in its
        // place.
        m_page = pages.salesHistory ? pages.salesHistory(state)
                                    : new PlaceholderScreen(QStringLiteral("AdaptiveSalesHistoryScreen"), state);
        break;
    case ReportEntryPage::sessionMissing: m_page = new ReportSessionMissingPage; break;
    // Nothing is created here and m_page is not assigned; buildForm makes this screen itself.
    case ReportEntryPage::categoryPlaceholder: break;
    default:
        m_page = createReportPage(container, m_target.reportId,
                                  {m_target.accountKey, m_target.locationId, m_target.from, m_target.to,
                                   m_target.deviceScope, pages.openInvoice});
        // createReportPage may return null for a report it does not build; the route's own builder
        // or a placeholder then takes over.
        if (!m_page) m_page = reportPageFor(m_target, state, pages);
        break;
    }
    if (m_page) {
        // The screen owns the page until a form takes it. The explicit hide keeps it from
        // appearing loose in a corner when the screen itself is shown first.
        m_page->setParent(this);
        m_page->hide();
    }
}

// Each call puts the same m_page into a new wrapper, so the page keeps its state when the width
// class changes.
QWidget *ReportDetailEntryScreen::buildForm(WidthClass widthClass) {
    const bool desktop = widthClass == WidthClass::desktop;
    switch (m_target.page) {
    case ReportEntryPage::salesHistory:
        if (desktop) {
            // Undoes the hide from the constructor; on the narrower path holding does this.
            m_page->show();
            return new DesktopReportsSplitLayout(m_page, kInvoices);
        }
        return holding(m_page, QStringLiteral("reportEntryPage"));
    case ReportEntryPage::categoryPlaceholder:
        if (desktop)
            return new DesktopReportsSplitLayout(new ReportCategoryPlaceholderScreen(m_target.reportId, false),
                                                 m_target.reportId);
        // The back button is wanted only where no reports menu stands beside the page, hence true
        // here and false on desktop.
        return new ReportCategoryPlaceholderScreen(m_target.reportId, true);
    // These pages get no split layout from here. ReportPagePlaceholder, for one, puts itself
    // beside the menu on desktop, and wrapping it again would show the menu twice.
    default: return holding(m_page, QStringLiteral("reportEntryPage"));
    }
}

} // namespace qev
