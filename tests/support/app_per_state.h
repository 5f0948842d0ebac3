#pragma once

#include <QString>
#include <QTest>

#include <functional>
#include <memory>

namespace qev::testsupport {

// One started app shared by the rows of a screen test that show a screen in the same back-office
// state: signing in and reaching the same start page again for each row costs as much as a good
// part of a layout check. Each row opens its screen over the start page and the test's cleanup()
// calls afterRow(), which takes the app back there; a row of another state (seeded differently
// before the start) gets a new app. A row that failed, or an app that cannot go back, leaves the
// next row a new app too, so a failure never spreads to the rows after it.
template<typename App>
class AppPerState {
public:
    // The app for rows of `state`: the one the row before left when it served the same state,
    // else a new one that `start` seeds and starts (nullptr when that failed the row).
    App *forState(const QString &state, const std::function<void(App &)> &start) {
        if (m_app && m_state == state) return m_app.get();
        m_app.reset();
        auto started = std::make_unique<App>();
        start(*started);
        if (QTest::currentTestFailed()) return nullptr;
        m_app = std::move(started);
        m_state = state;
        return m_app.get();
    }

    // For cleanup(): `backToStart` closes what the row opened and returns whether the app stands
    // on its start page as it did after the start, at the same size.
    void afterRow(const std::function<bool(App &)> &backToStart) {
        if (m_app && (QTest::currentTestFailed() || !backToStart(*m_app))) m_app.reset();
    }

    // For cleanupTestCase(): the app goes while the test still runs.
    void reset() { m_app.reset(); }

private:
    std::unique_ptr<App> m_app;
    QString m_state;
};

} // namespace qev::testsupport
