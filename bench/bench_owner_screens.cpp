// The owner's screens at a busy shop's month: 20,000 invoices over 30 days (666 a day) and 20,000
// customers, served by the fake back office on 127.0.0.1 in a thread of its own (its CPU is not
// counted). Each action is timed as CPU of the UI thread, CPU of every thread but the back
// office's, wall time and the longest turn of the UI thread's event loop, beside a SQLite
// yardstick run in the same process: reading and parsing the same rows.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_owner_screens
//
// Each figure is the median of a few runs. The closing lines give each goal's ratio (measured
// against goal: at most 1 meets it) and `owner_screens_worst_ratio <x>`, the largest of them.

#include "backoffice/demo_cafe.h"
#include "backoffice/fake_back_office.h"
#include "backoffice/fake_state.h"
#include "backoffice/invoice_fake_data.h"
#include "backoffice/pos_store_data.h"
#include "bench_cpu.h"
#include "bench_invoices.h"
#include "bench_owner_session.h"
#include "bench_widgets.h"
#include "common_widgets/chart_slot.h"
#include "core/network/network_providers.h"
#include "features/customers/data/datasources/customer_directory_remote_data_source.h"
#include "features/home/presentation/controllers/overview_controller.h"
#include "features/home/presentation/providers/overview_data_providers.h"
#include "features/home/presentation/widgets/overview_desktop_dashboard.h"
#include "features/pos/presentation/providers/pos_data_providers.h"
#include "features/reports/data/datasources/report_remote_data_source.h"
#include "features/sales_history/presentation/controllers/invoice_lookup_controller.h"
#include "features/sales_history/presentation/providers/invoice_providers.h"
#include "features/sales_history/presentation/screens/invoice_hub_screen.h"
#include "features/sales_history/presentation/widgets/invoice_lookup_list.h"
#include "features/sales_history/presentation/widgets/invoice_lookup_tab.h"
#include "features/sales_history/presentation/widgets/invoice_report_tab.h"
#include "features/settings/data/datasources/store_data_remote_data_source.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonDocument>
#include <QListView>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTabBar>
#include <QThread>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace qev;

namespace {

// 20,000 invoices over 30 days leave a remainder of 20, so day indexes 0 to 19 hold 667 invoices
// and 20 to 29 hold 666. The ready check in salesHistory() and the dashboard's expected counts
// rest on these numbers.
constexpr int kInvoices = 20000;
constexpr int kDays = 30;
constexpr int kCustomers = 20000;
// Runs per figure. It is odd, so median() picks a value with as many runs below it as above.
constexpr int kRuns = 3;
const QDate lastDay(2024, 3, 30);
// Both ends count, so 29 days back from 30 March gives 1 March. lastDay must stay defined above
// this line, because the two are initialised in the order they are written.
const QDate firstDay = lastDay.addDays(-(kDays - 1));

// Invoice `i`: day i mod 30, from 06:00 every 86 s, so each day holds 666 or 667 invoices.
QJsonObject invoice(int i) {
    // The last slot is 19999 / 30 = 666, and 666 * 86 s is 15 h 54 min 36 s, so the latest invoice
    // falls at 21:54:36. A larger kInvoices or step could pass midnight, where QTime::addSecs
    // wraps round and the invoice would land early on the same day.
    return bench::threeLineInvoice(i, QDateTime(firstDay.addDays(i % kDays), QTime(6, 0).addSecs((i / kDays) * 86)));
}

// Customer `i` of the first store, with a name of the usual three parts and a phone number.
QJsonObject customer(int i) {
    static const char *const family[] = {"Nguyễn", "Trần", "Lê", "Phạm", "Hoàng", "Võ", "Đặng", "Bùi", "Ngô", "Huỳnh"};
    static const char *const middle[] = {"Thị", "Văn", "Minh", "Ngọc", "Thanh", "Quốc", "Bảo", "Thu"};
    static const char *const given[] = {"Lan",  "Hùng", "Mai",  "Tùng", "Hà",    "Châu", "Anh", "Bình",
                                        "Phúc", "Vy",   "Khoa", "Linh", "Trang", "Dũng", "Nam", "Thảo"};
    // The indexes step at different rates, giving 10 * 8 * 16 = 1280 different names before they
    // repeat: customers i and i + 1280 share one. Customer 123 takes family[3], middle[4] and
    // given[1].
    const QString name = QStringLiteral("%1 %2 %3")
                             .arg(QString::fromUtf8(family[i % 10]), QString::fromUtf8(middle[(i / 10) % 8]),
                                  QString::fromUtf8(given[(i / 80) % 16]));
    // The padding keeps codes and phones at a fixed length: customer 123 gets KH00123 and
    // 0900000123.
    return QJsonObject{
        {"customer_id", 100000 + i},  {"customer_code", QStringLiteral("KH%1").arg(i, 5, 10, QLatin1Char('0'))},
        {"customer_full_name", name}, {"phone", QStringLiteral("09%1").arg(i, 8, 10, QLatin1Char('0'))},
        {"disp_status", "1"},         {"location_id", democafe::firstStoreId}};
}

// The demo café's back office with the busy month, listening in a thread of its own.
class BackOfficeThread {
public:
    // Builds the back office on its own thread, so that what it creates belongs there and its work
    // lands on that thread's CPU clock. The blocking call holds the UI thread until the lambda
    // ends, so baseUrl, token and m_clock are set before anyone can read them. It must not be made
    // from the office thread itself, where it would deadlock.
    BackOfficeThread() {
        m_context.moveToThread(&m_thread);
        m_thread.start();
        QMetaObject::invokeMethod(
            &m_context,
            [this] {
                m_clock = bench::currentThreadCpuClock();
                m_fake = std::make_unique<FakeBackOffice>();
                DemoCredentials credentials;
                credentials.ownerPassword = QStringLiteral("bench");
                seedDemoCafe(m_fake->state(), credentials);
                FakeInvoiceData &invoices = m_fake->state().feature<FakeInvoiceData>();
                // The demo café's own invoices go, so that the account holds exactly kInvoices;
                // salesHistory() and dashboard() compare for equality. The seeded customers stay,
                // which is why storeData() checks only a lower bound.
                invoices.rowsByAccount.clear();
                for (int i = 0; i < kInvoices; ++i) invoices.add(democafe::accountId, invoice(i));
                PosStoreData &store = m_fake->state().feature<FakePosData>().store(democafe::firstStoreId);
                for (int i = 0; i < kCustomers; ++i) store.customers.append(customer(i));
                m_fake->listen();
                baseUrl = m_fake->baseUrl();
                token = m_fake->state().issueToken(democafe::ownerId);
            },
            Qt::BlockingQueuedConnection);
    }
    // Takes things down in the reverse order: the back office dies on the thread that made it,
    // while that thread still runs its event loop, and only then is the thread told to quit and
    // waited for.
    ~BackOfficeThread() {
        QMetaObject::invokeMethod(
            &m_context,
            [this] {
                m_fake.reset();
                // An object can be moved only from the thread it lives in, so the context is
                // handed back here, from inside the office thread. It is then destroyed on the
                // thread it belongs to.
                m_context.moveToThread(QCoreApplication::instance()->thread());
            },
            Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    BackOfficeThread(const BackOfficeThread &) = delete;
    BackOfficeThread &operator=(const BackOfficeThread &) = delete;

    // Called from the UI thread but reads the office thread's clock, so it is meaningful only
    // while that thread lives.
    double cpuMillis() const { return bench::cpuMillis(m_clock); }

    QUrl baseUrl;
    QString token;

private:
    QThread m_thread;
    QObject m_context;
    // This starting value means "whichever thread asks". The constructor replaces it with the
    // clock taken on the office thread; otherwise cpuMillis() would give the caller's own time.
    clockid_t m_clock = CLOCK_THREAD_CPUTIME_ID;
    std::unique_ptr<FakeBackOffice> m_fake;
};

// The longest stretch the UI thread spent between two waits of its event loop.
class TurnWatch : public QObject {
public:
    // Listens to the dispatcher of the thread it is built on, so it needs the QApplication to
    // exist and must be made on the UI thread.
    TurnWatch() {
        QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
        connect(dispatcher, &QAbstractEventDispatcher::awake, this, [this] {
            // The loop can report itself awake again without having waited in between. A turn
            // already running keeps its start, so such stretches count as one long turn.
            if (!m_turn.isValid()) m_turn.start();
        });
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { endTurn(); });
    }
    // A turn starts now (the caller's own work counts).
    void reset() {
        m_longestMs = 0;
        m_turn.start();
    }
    // Closes the turn still open, so that work done since the last wait counts even if the loop
    // has not blocked again. An action that never enters the loop is thus one single turn.
    double longestMs() {
        endTurn();
        return m_longestMs;
    }

private:
    void endTurn() {
        // With no turn open there is nothing to add. Turns are wall time, so a turn held up by
        // other threads or processes looks longer too.
        if (m_turn.isValid()) m_longestMs = std::max(m_longestMs, double(m_turn.nsecsElapsed()) / 1e6);
        m_turn.invalidate();
    }
    QElapsedTimer m_turn;
    double m_longestMs = 0;
};

// Each field is a median taken on its own, so the four values may come from different runs.
struct Figures {
    double uiMs = 0;
    double allMs = 0;
    double wallMs = 0;
    double turnMs = 0;
};

// Works on its own copy, so the caller's order is kept. An even count gives the upper of the two
// middle values: 200 samples give index 100. An empty list gives 0.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// SQLite over the same rows: invoices by day, customers by name, each row's JSON parsed.
class Yardstick {
public:
    Yardstick() {
        sqlite3_open(":memory:", &m_db);
        exec("CREATE TABLE invoice(day TEXT, at TEXT, body BLOB)");
        exec("CREATE INDEX invoice_day ON invoice(day)");
        exec("CREATE TABLE customer(name TEXT, phone TEXT, code TEXT, body BLOB)");
        exec("CREATE INDEX customer_name ON customer(name)");
        // One transaction around all 40,000 inserts spares SQLite a commit for each row.
        exec("BEGIN");
        sqlite3_stmt *put = prepare("INSERT INTO invoice VALUES(?, ?, ?)");
        for (int i = 0; i < kInvoices; ++i) {
            const QJsonObject row = invoice(i);
            // The first ten characters of invoice_date become the day column. They have to read
            // like 2024-03-01, since invoices() compares them as text with ISO dates, whose text
            // order is also their date order.
            const QByteArray at = row.value("invoice_date").toString().toUtf8();
            bind(put, {at.left(10), at, QJsonDocument(row).toJson(QJsonDocument::Compact)});
        }
        sqlite3_finalize(put);
        put = prepare("INSERT INTO customer VALUES(?, ?, ?, ?)");
        for (int i = 0; i < kCustomers; ++i) {
            const QJsonObject row = customer(i);
            bind(put,
                 {row.value("customer_full_name").toString().toUtf8(), row.value("phone").toString().toUtf8(),
                  row.value("customer_code").toString().toUtf8(), QJsonDocument(row).toJson(QJsonDocument::Compact)});
        }
        sqlite3_finalize(put);
        exec("COMMIT");
    }
    // sqlite3_close refuses a connection that still has open statements, so every prepared
    // statement has to be finalized first: the constructor does it for its inserts, readAll() for
    // the queries.
    ~Yardstick() { sqlite3_close(m_db); }
    Yardstick(const Yardstick &) = delete;
    Yardstick &operator=(const Yardstick &) = delete;

    // CPU ms to read and parse the invoices of [from, to], newest first.
    double invoices(QDate from, QDate to) {
        return timed([&] {
            sqlite3_stmt *q = prepare("SELECT body FROM invoice WHERE day BETWEEN ? AND ? ORDER BY at DESC");
            bindOnly(q, {from.toString(Qt::ISODate).toUtf8(), to.toString(Qt::ISODate).toUtf8()});
            return readAll(q);
        });
    }
    // CPU ms for the first 100 customers by name whose name, phone or code holds `text`.
    double customers(const QString &text) {
        // An empty text gives the pattern %%, which matches every row here and so yields the first
        // 100 by name. "Mai" matches 80 names in each block of 1280, 1280 customers in all, of
        // which the limit keeps 100. The single bound value serves all three uses of ?1.
        return timed([&] {
            sqlite3_stmt *q = prepare("SELECT body FROM customer WHERE name LIKE ?1 OR phone LIKE ?1 OR code LIKE ?1 "
                                      "ORDER BY name LIMIT 100");
            bindOnly(q, {(QLatin1Char('%') + text + QLatin1Char('%')).toUtf8()});
            return readAll(q);
        });
    }

private:
    // The query is prepared, stepped, parsed and finalized anew in each run, so all of that is in
    // the figure. The clock is the calling thread's CPU, on which SQLite does its work here. An
    // empty result is reported because its time would make the goals derived from it far too
    // strict.
    double timed(const std::function<qsizetype()> &read) {
        std::vector<double> runs;
        for (int run = 0; run < kRuns; ++run) {
            const double start = bench::threadCpuMillis();
            if (read() == 0) std::fprintf(stderr, "yardstick read no rows\n");
            runs.push_back(bench::threadCpuMillis() - start);
        }
        return median(runs);
    }
    qsizetype readAll(sqlite3_stmt *q) {
        std::vector<QJsonObject> rows;
        while (sqlite3_step(q) == SQLITE_ROW) {
            // The byte array borrows SQLite's buffer, which stays valid only until the next step
            // or the finalize. It is therefore parsed within the same pass of the loop; keeping
            // `body` for later would need a copy.
            const QByteArray body = QByteArray::fromRawData(static_cast<const char *>(sqlite3_column_blob(q, 0)),
                                                            sqlite3_column_bytes(q, 0));
            rows.push_back(QJsonDocument::fromJson(body).object());
        }
        sqlite3_finalize(q);
        return qsizetype(rows.size());
    }
    void exec(const char *sql) { sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }
    sqlite3_stmt *prepare(const char *sql) {
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr);
        return statement;
    }
    // SQLITE_TRANSIENT makes SQLite copy the bytes. The queries pass a temporary list that is gone
    // before readAll() takes the first step, so a pointer kept by SQLite would dangle. Parameters
    // are numbered from 1, the list from 0.
    static void bindOnly(sqlite3_stmt *statement, const QList<QByteArray> &values) {
        for (int i = 0; i < values.size(); ++i)
            sqlite3_bind_text(statement, i + 1, values[i].constData(), int(values[i].size()), SQLITE_TRANSIENT);
    }
    // For statements that return no rows: the step carries out the insert and the reset readies
    // the statement for the next one. Bindings survive a reset, so each call has to supply every
    // column.
    static void bind(sqlite3_stmt *statement, const QList<QByteArray> &values) {
        bindOnly(statement, values);
        sqlite3_step(statement);
        sqlite3_reset(statement);
    }

    sqlite3 *m_db = nullptr;
};

// One goal: the measured figure against what it may be.
struct Goal {
    QString what;
    double measured;
    double allowed;
    QString unit;
};

class OwnerScreens {
public:
    OwnerScreens() {
        // The members are built before this body runs, so the back office is already listening and
        // has issued the token. The `true` turns the API log on, which puts the cost of writing it
        // into the measured figures.
        container = bench::signInOwner(dir, office.baseUrl, office.token, true, prefs);
        registry = container->read(apiClientRegistryProvider);
    }
    ~OwnerScreens() {
        container.reset();
        // The network's own threads end once their connections are let go.
        QElapsedTimer waited;
        waited.start();
        bench::waitFor([&] { return waited.elapsed() > 300; }, 1000);
    }
    OwnerScreens(const OwnerScreens &) = delete;
    OwnerScreens &operator=(const OwnerScreens &) = delete;

    // Runs `action` kRuns times (after `prepare`, untimed) and gives the median of each figure.
    Figures measure(const std::function<void()> &action, const std::function<void()> &prepare = {},
                    const std::function<void()> &after = {}) {
        std::vector<double> ui, all, wall, turn;
        for (int run = 0; run < kRuns; ++run) {
            // Preparation and the work it leaves queued are dealt with before any clock is read,
            // so neither is charged to the action.
            if (prepare) prepare();
            testsupport::runQueuedWork();
            const double ui0 = bench::threadCpuMillis();
            // The office's CPU is taken off at both ends. If the process goes from 5000 to 5400 ms
            // while the office goes from 1000 to 1250, the action cost 400 - 250 = 150 ms on all
            // other threads together.
            const double all0 = bench::processCpuMillis() - office.cpuMillis();
            QElapsedTimer clock;
            clock.start();
            // Reset right before the action, so its first stretch counts from its very start and
            // not from the next time the loop wakes.
            turns.reset();
            action();
            turn.push_back(turns.longestMs());
            wall.push_back(double(clock.nsecsElapsed()) / 1e6);
            ui.push_back(bench::threadCpuMillis() - ui0);
            all.push_back(bench::processCpuMillis() - office.cpuMillis() - all0);
            if (after) after();
        }
        return {median(ui), median(all), median(wall), median(turn)};
    }

    void report(const char *what, const Figures &f, double yardstickMs = 0) {
        std::printf("%-44s UI CPU %8.1f ms  all CPU %8.1f ms  wall %8.1f ms  longest turn %7.1f ms", what, f.uiMs,
                    f.allMs, f.wallMs, f.turnMs);
        // Left at 0, the yardstick column is dropped, which also avoids the division. 150 ms of
        // all CPU beside 100 ms of SQLite prints as 1.50x.
        if (yardstickMs > 0) std::printf("  SQLite %6.1f ms (%.2fx all CPU)", yardstickMs, f.allMs / yardstickMs);
        std::printf("\n");
        std::fflush(stdout);
    }

    void goal(const QString &what, double measured, double allowed, const QString &unit) {
        // Only records the goal; run() works out the ratios at the end, so `allowed` must not be
        // 0.
        goals.push_back({what, measured, allowed, unit});
    }

    // The order of the members matters: they are destroyed from the last to the first, so the back
    // office outlives everything that talks to it, and the folder outlives the preferences and the
    // registry.
    BackOfficeThread office;
    QTemporaryDir dir;
    std::shared_ptr<PreferencesStore> prefs;
    std::unique_ptr<ProviderContainer> container;
    std::shared_ptr<ApiClientRegistry> registry;
    TurnWatch turns;
    std::vector<Goal> goals;
};

// The window the screens are shown in, at a desktop's size.
struct Window {
    // The layout makes `content` a child of the widget, so the window deletes it. Callers pass a
    // page made with `new` and must not use it once the window is gone.
    explicit Window(QWidget *content) {
        auto *layout = new QVBoxLayout(&widget);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(content);
        widget.resize(1280, 900);
        widget.show();
    }
    QWidget widget;
};

void salesHistory(OwnerScreens &s, Yardstick &yardstick) {
    const double sqlite = yardstick.invoices(firstDay, lastDay);
    const auto controller = s.container->read(saleshistory::invoiceLookupControllerProvider(
        saleshistory::InvoiceLookupParams{democafe::ownerId, democafe::firstStoreId}));
    std::unique_ptr<Window> window;
    saleshistory::InvoiceHubScreen *hub = nullptr;
    const auto ready = [&] {
        // Both tabs must hold the full month, not just the first to arrive: the list its 20,000
        // rows and the report a count of 20,000. `hub` is captured by reference, so the check
        // follows whichever page is current.
        return hub->showsOwnRange() && !controller->state().isLoading &&
               hub->lookupTab()->model()->rowCount() == kInvoices && hub->reportTab()->figures().count == kInvoices;
    };
    const auto paintBothTabs = [&] {
        // Only the tab in front gets painted, so each is brought forward in turn. repaint() paints
        // before it returns, whereas update() would leave the painting to a later event, perhaps
        // outside the timing. Tab 0 is in front afterwards.
        auto *tabs = hub->findChild<QTabBar *>(QStringLiteral("invoiceHubTabs"));
        tabs->setCurrentIndex(1);
        window->widget.repaint();
        tabs->setCurrentIndex(0);
        window->widget.repaint();
    };
    // Opened: from the page's creation to both tabs painted with the month.
    const Figures open = s.measure(
        [&] {
            hub = new saleshistory::InvoiceHubScreen(*s.container, democafe::ownerId, democafe::firstStoreId, firstDay,
                                                     lastDay);
            window = std::make_unique<Window>(hub);
            if (!bench::waitFor(ready, 300000)) std::fprintf(stderr, "the sales history did not show the month\n");
            paintBothTabs();
        },
        {}, [&] { window.reset(); });
    s.report("sales history, open 30 days", open, sqlite);
    s.goal("sales history 30 days, all CPU vs 2x SQLite", open.allMs, 2 * sqlite, "ms");
    s.goal("sales history 30 days, longest UI turn", open.turnMs, 50, "ms");

    // The last run above deleted its page, so a fresh one is opened, untimed, and stays up for the
    // searches and the scrolling.
    hub = new saleshistory::InvoiceHubScreen(*s.container, democafe::ownerId, democafe::firstStoreId, firstDay,
                                             lastDay);
    window = std::make_unique<Window>(hub);
    bench::waitFor(ready, 300000);
    // A search by an invoice's code, then the search cleared (the whole month again).
    const QString code = QStringLiteral("HD12345");
    const Figures byCode = s.measure([&] {
        controller->updateSearchQuery(code);
        // The range ends at the start of the last day, yet the wait after a cleared search expects
        // that day's 666 invoices too. Both rely on searchRange taking its end as a whole day, not
        // as a moment.
        testsupport::runTask(controller->searchRange(firstDay.startOfDay(), lastDay.startOfDay()), 300000);
        if (controller->state().invoices.size() != 1) std::fprintf(stderr, "the search by code found no one invoice\n");
        window->widget.repaint();
    });
    s.report("sales history, search by code", byCode);
    s.goal("sales history search by code, UI CPU", byCode.uiMs, 100, "ms");
    const Figures cleared = s.measure(
        [&] {
            controller->updateSearchQuery(QString());
            testsupport::runTask(controller->searchRange(firstDay.startOfDay(), lastDay.startOfDay()), 300000);
            bench::waitFor(ready, 300000);
            paintBothTabs();
        },
        [&] {
            // Puts the one-invoice result back before each run, untimed. Without it the second and
            // third runs would start from the full month and not measure the change from one row
            // to 20,000.
            controller->updateSearchQuery(code);
            testsupport::runTask(controller->searchRange(firstDay.startOfDay(), lastDay.startOfDay()), 300000);
        });
    s.report("sales history, search cleared", cleared, sqlite);
    s.goal("sales history cleared search, all CPU vs 2x SQLite", cleared.allMs, 2 * sqlite, "ms");

    // Scrolling the list a wheel notch at a time, each notch painted before the next.
    auto *tabs = hub->findChild<QTabBar *>(QStringLiteral("invoiceHubTabs"));
    tabs->setCurrentIndex(1);
    window->widget.repaint();
    QListView *list = hub->lookupTab()->list();
    QWidget *viewport = list->viewport();
    std::vector<double> notchCpu, notchWall;
    for (int notch = 0; notch < 200; ++notch) {
        testsupport::runQueuedWork();
        const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
        const double cpu0 = bench::threadCpuMillis();
        QElapsedTimer clock;
        clock.start();
        // A delta of 120 is one notch, and negative scrolls down. 150 notches down and 50 up leave
        // the list 100 notches below the top, so the check after the loop can tell that it moved.
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, notch < 150 ? -120 : 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewport, &wheel);
        // The wheel event itself is handled at once, but the repaint it asks for is posted.
        // Sending the posted events and running the loop here brings that painting inside the
        // notch's own time.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        notchCpu.push_back(bench::threadCpuMillis() - cpu0);
        notchWall.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    if (list->verticalScrollBar()->value() == 0) std::fprintf(stderr, "the list did not scroll\n");
    std::sort(notchCpu.begin(), notchCpu.end());
    std::sort(notchWall.begin(), notchWall.end());
    // Needs a sorted list that is not empty. For 200 samples the index is min(199, 198) = 198, the
    // second largest, so one stray notch cannot decide the goal.
    const auto p99 = [](const std::vector<double> &v) { return v[std::min(v.size() - 1, v.size() * 99 / 100)]; };
    std::printf("%-44s CPU median %.2f ms, p99 %.2f ms, max %.2f ms; wall p99 %.2f ms\n", "sales history, wheel notch",
                median(notchCpu), p99(notchCpu), notchCpu.back(), p99(notchWall));
    s.goal("wheel notch, p99 UI CPU", p99(notchCpu), 4, "ms");
    // 33.3 ms is two frames at 60 a second.
    s.goal("wheel notch, p99 wall vs 2 frames", p99(notchWall), 33.3, "ms");
    window.reset();
}

void dashboard(OwnerScreens &s, Yardstick &yardstick) {
    ProviderContainer &container = *s.container;
    // The board and the chart module are made once, outside the timing. The figures therefore
    // cover loading, summing and redrawing, not opening the page as in salesHistory().
    auto *board = new OverviewDesktopDashboard(container, ChartModuleHandle::load(), {});
    Window window(board);
    const auto load = [&](QDate from, QDate to, int expected) {
        const OverviewLoadInput input{democafe::ownerId,
                                      democafe::firstStoreId,
                                      {from, to},
                                      container.read(overviewInvoiceRemoteDataSourceProvider),
                                      container.read(orderRemoteDataSourceProvider),
                                      container.read(revenueReportRemoteDataSourceProvider)};
        // Static, so the count runs on across both measurements: 1 to 3 for the month, 4 to 6 for
        // the single day. No two snapshots handed to the board share an order count.
        static int shown = 0;
        OverviewSnapshot snapshot = testsupport::runTask(loadOverviewSnapshot(input), 300000);
        if (snapshot.invoiceCount != expected) std::fprintf(stderr, "the dashboard did not sum every invoice\n");
        // A snapshot that differs each time, so the dashboard draws it anew.
        snapshot.openOrderCount = ++shown;
        board->setSnapshot(snapshot);
        window.widget.repaint();
    };
    const double sqlite = yardstick.invoices(firstDay, lastDay);
    const Figures month = s.measure([&] { load(firstDay, lastDay, kInvoices); });
    s.report("dashboard, 30 days", month, sqlite);
    s.goal("dashboard 30 days, all CPU vs 2x SQLite", month.allMs, 2 * sqlite, "ms");
    s.goal("dashboard 30 days, longest UI turn", month.turnMs, 50, "ms");
    // The last day has index 29 and would get an extra invoice only with a remainder above 29.
    // 20,000 % 30 is 20, so the sum is 666 + 0.
    const Figures today = s.measure([&] { load(lastDay, lastDay, kInvoices / kDays + (kInvoices % kDays > 29)); });
    s.report("dashboard, one day (\"Hôm nay\")", today, yardstick.invoices(lastDay, lastDay));
    s.goal("dashboard one day, UI CPU", today.uiMs, 300, "ms");
}

void reports(OwnerScreens &s) {
    const ReportRemoteDataSource source(s.registry);
    ReportScreenParams params;
    params.reportId = QStringLiteral("products");
    params.accountKey = democafe::ownerId;
    params.locationId = democafe::firstStoreId;
    params.from = firstDay;
    params.to = lastDay;
    // No widget is involved: the time covers the request and the reading of its reply into rows.
    // An empty reply would look very fast, so it is reported.
    const Figures products = s.measure([&] {
        const ReportApiResult result = testsupport::runTask(source.loadReport(params), 300000);
        if (result.rows.isEmpty()) std::fprintf(stderr, "the products report has no rows\n");
    });
    s.report("products report, 30 days (reply read)", products);
    s.goal("products report 30 days, UI CPU", products.uiMs, 300, "ms");
}

void customers(OwnerScreens &s, Yardstick &yardstick) {
    CustomerDirectoryRemoteDataSource source(s.registry);
    const auto search = [&](const QString &text) {
        const QList<CustomerDirectoryRow> rows = testsupport::runTask(
            source.search(democafe::ownerId, democafe::accountId, democafe::firstStoreId, text), 300000);
        if (rows.isEmpty()) std::fprintf(stderr, "the customers directory found no one\n");
    };
    // The empty text asks for the directory unfiltered, matched on the SQLite side by the same
    // call with an empty text.
    const Figures first = s.measure([&] { search(QString()); });
    s.report("customers, first open (first 100)", first, yardstick.customers(QString()));
    s.goal("customers first open, UI CPU", first.uiMs, 100, "ms");
    const QString text = QStringLiteral("Mai");
    const double sqlite = yardstick.customers(text);
    const Figures found = s.measure([&] { search(text); });
    s.report("customers, search", found, sqlite);
    s.goal("customers search, all CPU vs 2x SQLite", found.allMs, 2 * sqlite, "ms");
}

void storeData(OwnerScreens &s) {
    const StoreDataRemoteDataSource source(s.registry);
    const QString key = democafe::ownerId;
    const Figures counts = s.measure([&] {
        // The four requests run one after another, each waiting for its reply, so the wall time is
        // the sum of four round trips. The total has to reach at least 40,000, the generated
        // invoices and customers alone; seeded customers and products come on top.
        qint64 total = 0;
        total += testsupport::runTask(source.getOrderCount(key, democafe::accountId, democafe::firstStoreId));
        total += testsupport::runTask(source.getInvoiceCount(key, democafe::accountId, democafe::firstStoreId));
        total += testsupport::runTask(source.getCustomerCount(key, democafe::accountId, democafe::firstStoreId));
        total += testsupport::runTask(source.getProductCount(key, democafe::accountId, democafe::firstStoreId));
        if (total < kInvoices + kCustomers) std::fprintf(stderr, "the store data counts fell short\n");
    });
    s.report("store data, the four counts", counts);
    s.goal("store data four counts, wall", counts.wallMs, 500, "ms");
}

int run() {
    // The yardstick's tables are filled before the screens exist, so that work falls in none of
    // the measured runs.
    Yardstick yardstick;
    OwnerScreens screens;
    salesHistory(screens, yardstick);
    dashboard(screens, yardstick);
    reports(screens);
    customers(screens, yardstick);
    storeData(screens);

    // Has to be read while `screens` lives, since its temporary folder, logs included, is removed
    // with it.
    qint64 logBytes = 0;
    for (const QFileInfo &file : QDir(screens.dir.filePath(QStringLiteral("logs"))).entryInfoList(QDir::Files))
        logBytes += file.size();
    std::printf("API log after all of it: %.2f MB\n", double(logBytes) / 1e6);

    std::printf("\nGoals (measured against allowed; at most 1 meets it):\n");
    double worst = 0;
    for (const Goal &g : screens.goals) {
        const double ratio = g.measured / g.allowed;
        // The largest ratio decides: 45 ms against 50 gives 0.90 and is met, 60 against 50 gives
        // 1.20 and is not.
        worst = std::max(worst, ratio);
        std::printf("  %-56s %9.1f %s against %8.1f %s = %.2f %s\n", qPrintable(g.what), g.measured, qPrintable(g.unit),
                    g.allowed, qPrintable(g.unit), ratio, ratio <= 1 ? "met" : "NOT met");
    }
    std::printf("owner_screens_worst_ratio %.2f\n", worst);
    // The exit status is 0 even when goals are not met; a script has to read the
    // owner_screens_worst_ratio line.
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    // Points the standard paths at Qt's test locations, so a run does not touch the user's own
    // settings and data. `app` outlives run(), whose widgets, event loop and back office thread
    // all need it.
    QStandardPaths::setTestModeEnabled(true);
    return run();
}
