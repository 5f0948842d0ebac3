#include "common_widgets/pull_to_refresh.h"
#include "test_registry.h"

#include <QCoro/QCoroSignal>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace qev;

namespace {

// A window with a search field over a list of 30 button rows that can be pulled to refresh; each
// reload runs until the test ends it. A test ends every reload it started before the list goes:
// a reload waits on the list's own signal and would otherwise wait for ever.
class PulledList : public QWidget {
    Q_OBJECT
public:
    QLineEdit *search;
    QScrollArea *area;
    QList<QPushButton *> rows;
    PullToRefresh *pull;
    int reloads = 0;
    int clicks = 0;

    PulledList() {
        resize(400, 500);
        auto *layout = new QVBoxLayout(this);
        search = new QLineEdit(this);
        layout->addWidget(search);
        area = new QScrollArea(this);
        area->setWidgetResizable(true);
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        for (int i = 0; i < 30; ++i) {
            auto *row = new QPushButton(QStringLiteral("Row %1").arg(i), content);
            row->setMinimumHeight(48);
            connect(row, &QPushButton::clicked, this, [this] { ++clicks; });
            rows << row;
            column->addWidget(row);
        }
        area->setWidget(content);
        layout->addWidget(area);
        pull = new PullToRefresh(
            area,
            [this]() -> QCoro::Task<void> {
                ++reloads;
                co_await qCoro(this, &PulledList::reloadEnded);
            },
            this);
    }

    QWidget *indicator() const { return area->findChild<QWidget *>(QStringLiteral("pullToRefreshIndicator")); }

    // Ends the running reload and waits until the list has seen it end.
    bool endReload() {
        Q_EMIT reloadEnded();
        return QTest::qWaitFor([this] { return !pull->isRefreshing(); });
    }

    void wheel(int angle) {
        const QPoint at = area->viewport()->rect().center();
        QWheelEvent event(at, area->viewport()->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(area->viewport(), &event);
    }

    // Presses on the first row, drags `distance` down and lets go.
    void drag(int distance) {
        QPushButton *row = rows.first();
        const QPoint start(20, 10);
        QTest::mousePress(row, Qt::LeftButton, Qt::NoModifier, start);
        for (int step = 1; step <= 4; ++step) QTest::mouseMove(row, start + QPoint(0, distance * step / 4));
        QTest::mouseRelease(row, Qt::LeftButton, Qt::NoModifier, start + QPoint(0, distance));
    }

Q_SIGNALS:
    void reloadEnded();
};

} // namespace

// The pull-to-refresh stand-in: F5, the wheel and a drag past the top reload the list once, with
// the indicator up until the reload ends.
class PullToRefreshTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void f5ReloadsOnceWithTheIndicatorUntilItEnds() {
        PulledList list;
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        list.search->setFocus();
        QSignalSpy refreshing(list.pull, &PullToRefresh::refreshingChanged);
        QTest::keyClick(list.search, Qt::Key_F5);
        QCOMPARE(list.reloads, 1);
        QVERIFY(list.pull->isRefreshing());
        QVERIFY(list.indicator()->isVisible());
        // A pull while the reload runs does nothing.
        QTest::keyClick(list.search, Qt::Key_F5);
        list.wheel(720);
        QCOMPARE(list.reloads, 1);
        QVERIFY(list.endReload());
        QVERIFY(!list.indicator()->isVisible());
        QCOMPARE(refreshing.count(), 2);
        // Hidden, the list does not reload.
        list.area->hide();
        QTest::keyClick(list.search, Qt::Key_F5);
        list.area->show();
        QTest::keyClick(list.search, Qt::Key_F5);
        QCOMPARE(list.reloads, 2);
        QVERIFY(list.endReload());
    }

    void wheelPastTheTop_data() {
        QTest::addColumn<QList<int>>("angles");
        QTest::addColumn<int>("reloads");
        QTest::newRow("three notches up at the top") << QList<int>{120, 120, 120} << 1;
        QTest::newRow("two notches are not enough") << QList<int>{120, 120} << 0;
        QTest::newRow("a turn down starts again") << QList<int>{120, 120, -120, 120, 120} << 0;
        QTest::newRow("one big turn") << QList<int>{360} << 1;
    }
    void wheelPastTheTop() {
        QFETCH(QList<int>, angles);
        QFETCH(int, reloads);
        PulledList list;
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        for (int angle : angles) {
            list.area->verticalScrollBar()->setValue(0);
            list.wheel(angle);
        }
        QCOMPARE(list.reloads, reloads);
        if (reloads) QVERIFY(list.endReload());
    }

    void wheelBelowTheTopScrollsOnly() {
        PulledList list;
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        list.area->verticalScrollBar()->setValue(list.area->verticalScrollBar()->maximum());
        for (int i = 0; i < 6; ++i) list.wheel(120);
        QVERIFY(list.area->verticalScrollBar()->value() < list.area->verticalScrollBar()->maximum());
        QCOMPARE(list.reloads, 0);
    }

    // A drag down from the top reloads and clicks nothing; a short one is a click; a drag that
    // starts below the top only scrolls.
    void dragPastTheTop_data() {
        QTest::addColumn<int>("distance");
        QTest::addColumn<bool>("scrolledDown");
        QTest::addColumn<int>("reloads");
        QTest::addColumn<int>("clicks");
        QTest::newRow("pulled") << 120 << false << 1 << 0;
        QTest::newRow("dragged too little") << 40 << false << 0 << 0;
        QTest::newRow("a click") << 0 << false << 0 << 1;
        QTest::newRow("not at the top") << 120 << true << 0 << 0;
    }
    void dragPastTheTop() {
        QFETCH(int, distance);
        QFETCH(bool, scrolledDown);
        QFETCH(int, reloads);
        QFETCH(int, clicks);
        PulledList list;
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        if (scrolledDown) list.area->verticalScrollBar()->setValue(1);
        list.drag(distance);
        QCOMPARE(list.reloads, reloads);
        QCOMPARE(list.clicks, clicks);
        QCOMPARE(list.indicator()->isVisible(), reloads > 0);
        if (reloads) QVERIFY(list.endReload());
        QVERIFY(!list.indicator()->isVisible());
    }
};

QEV_TEST_CLASS(PullToRefreshTest)
#include "test_pull_to_refresh.moc"
