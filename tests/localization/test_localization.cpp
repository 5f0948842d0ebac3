/*
 * Checks the language choice from a stored code to the text on screen. The first tests cover the
 * mapping from code to locale and to display name; the next ones drive the notifier and the
 * current-locale provider over the fixture's preferences, and wait for the notifier to hold data
 * or an error, since the stored choice arrives after the container is made. The widget tests use
 * no container: they build a Root, call setLocale on its scope, and let counters in two small
 * widgets tell one refresh from several.
 */
#include "../app/app_fixture.h"
#include "common_widgets/ui_refresh.h"
#include "core/utils/context_lookup.h"
#include "localization/app_localizations.h"
#include "localization/localization_notifier.h"
#include "localization/localization_scope.h"
#include "test_registry.h"

#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

using namespace qev;

using testsupport::AppFixture;
using testsupport::runTask;

namespace {
constexpr LocalizedText kGreeting{"Xin chào", "Hello"};

// A widget that shows one text and counts how often it was asked to set it.
class GreetingLabel : public Refreshable<QLabel> {
public:
    // The parent must already lead to a language scope, since the lookup throws without one. The
    // counter is set to 0 before this body runs, so this call is counted too.
    explicit GreetingLabel(QWidget *parent) : Refreshable<QLabel>(parent) { retranslate(); }
    int retranslations = 0;

protected:
    void retranslate() override {
        ++retranslations;
        setText(l10n(this).text(kGreeting));
    }
};

// A routed page: built before it joins its window, so its constructor sets no texts, and it
// reads them with the lookup that needs the window.
class RoutedPage : public Refreshable<QWidget> {
public:
    // Made without a parent, so a lookup here would throw; the label stays empty until the page
    // has joined a window.
    RoutedPage() : label(new QLabel(this)) { (new QVBoxLayout(this))->addWidget(label); }
    QLabel *label;
    // Both counters let a test demand exactly one refresh per cause, which the label's text alone
    // could not show.
    int retranslations = 0;
    int themes = 0;

protected:
    void retranslate() override {
        ++retranslations;
        label->setText(l10n(this).text(kGreeting));
    }
    void applyTheme() override { ++themes; }
};

// The root of one instance as the app sets it up: a refresh hub and the language scope.
struct Root {
    // Declared first because both installers below take its address, and members are initialised
    // in order of declaration.
    QWidget widget;
    UiRefreshHub *hub = installRefreshScopes(&widget);
    LocalizationScope *scope = LocalizationScope::install(&widget);
};

// Gives a copy of the provider's value, so the result does not depend on the container afterwards.
AppLocale localeOf(ProviderContainer &container) { return *container.read(currentLocaleProvider); }
} // namespace

class LocalizationTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void localeFromCode_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected");
        QTest::newRow("english") << "en"
                                 << "en";
        QTest::newRow("vietnamese") << "vi"
                                    << "vi";
        // Only the exact code "en" gives English. A country suffix, capitals, another language and
        // an empty code all fall back to Vietnamese.
        QTest::newRow("with a country") << "en-US"
                                        << "vi";
        QTest::newRow("upper case") << "EN"
                                    << "vi";
        QTest::newRow("french") << "fr"
                                << "vi";
        QTest::newRow("empty") << ""
                               << "vi";
    }
    void localeFromCode() {
        QFETCH(QString, code);
        QFETCH(QString, expected);
        QCOMPARE(AppLocales::fromCode(code), AppLocale(expected));
    }

    void localeNames_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("name");
        QTest::newRow("en") << "en"
                            << "English";
        QTest::newRow("vi") << "vi"
                            << "Tiếng Việt";
        // A language without a display name of its own shows its code in capitals: "ja" gives
        // "JA".
        QTest::newRow("ja") << "ja"
                            << "JA";
    }
    void localeNames() {
        QFETCH(QString, language);
        QFETCH(QString, name);
        QCOMPARE(AppLocales::getLocaleName(AppLocale(language)), name);
        QCOMPARE(AppLocales::supportedLocales(), QList<AppLocale>({AppLocale("en"), AppLocale("vi")}));
    }

    void aFreshInstallationIsVietnamese() {
        AppFixture f;
        auto container = f.container();
        // Checked without waiting: the provider has to answer before the store has been read.
        QCOMPARE(localeOf(*container), AppLocales::vietnamese());
        auto notifier = container->read(localizationNotifierProvider);
        QTRY_VERIFY(notifier->state().hasData());
        QCOMPARE(notifier->state().value(), AppLocales::vietnamese());
        // Falling back to the default must not write it, so a user who never chose has no key in
        // the store.
        QVERIFY(!f.prefs->containsKey(QStringLiteral("app_locale")));
    }

    // The first frames are Vietnamese; the stored choice follows once read.
    void theStoredChoiceFollowsTheFirstFrames_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        QTest::newRow("english") << "en"
                                 << "en";
        QTest::newRow("vietnamese") << "vi"
                                    << "vi";
        QTest::newRow("language and country") << "en-US"
                                              << "vi";
    }
    void theStoredChoiceFollowsTheFirstFrames() {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        AppFixture f;
        f.putString(QStringLiteral("app_locale"), stored);
        auto container = f.container();
        QList<AppLocale> seen;
        // The listener has to be called during this statement, because seen.first() is read next
        // with no event loop in between and the list must not be empty by then.
        auto subscription = container->listen(
            currentLocaleProvider, [&](const std::shared_ptr<AppLocale> &l) { seen << *l; }, true);
        QCOMPARE(seen.first(), AppLocales::vietnamese());
        QTRY_VERIFY(container->read(localizationNotifierProvider)->state().hasData());
        QCOMPARE(seen.last(), AppLocale(expected));
        // Reading never rewrites the stored text: "en-US" is shown as Vietnamese but stays "en-US"
        // in the store.
        QCOMPARE(f.prefs->getString(QStringLiteral("app_locale")), stored);
    }

    void changeLocaleStoresAndPublishes() {
        AppFixture f;
        auto container = f.container();
        auto subscription = container->listen(currentLocaleProvider, [] {});
        auto notifier = container->read(localizationNotifierProvider);
        // The first load has to finish before the spy is made, or its own state change would be
        // counted with those of changeLocale.
        QTRY_VERIFY(notifier->state().hasData());
        QSignalSpy published(notifier.get(), &NotifierBase::stateChanged);

        runTask(notifier->changeLocale(AppLocales::english()));
        QCOMPARE(localeOf(*container), AppLocales::english());
        // Read as soon as the task ends, without retrying, so changeLocale may finish only once
        // the file holds the new code.
        QCOMPARE(f.fileJson().value(QStringLiteral("app_locale")).toString(), QStringLiteral("en"));
        // Published again even when it is the locale in force.
        runTask(notifier->changeLocale(AppLocales::english()));
        // One signal for each of the two calls. The widget scope differs: its setLocale ignores
        // the locale already in force.
        QCOMPARE(published.count(), 2);

        // Every new instance over the same files reads the choice.
        f.restart();
        auto next = f.container();
        auto nextSubscription = next->listen(currentLocaleProvider, [] {});
        // Retries because the new container starts in Vietnamese and turns to English only after
        // reading the file.
        QTRY_COMPARE(localeOf(*next), AppLocales::english());
    }

    void unsupportedLocalesChangeNothing_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("country");
        QTest::addColumn<QString>("message");
        QTest::newRow("french") << "fr"
                                << ""
                                << "Locale fr is not supported";
        // A supported language with a country is still refused, and the message names the language
        // alone: en with US reports "Locale en".
        QTest::newRow("english with a country") << "en"
                                                << "US"
                                                << "Locale en is not supported";
        QTest::newRow("vietnamese with a country") << "vi"
                                                   << "VN"
                                                   << "Locale vi is not supported";
    }
    void unsupportedLocalesChangeNothing() {
        QFETCH(QString, language);
        QFETCH(QString, country);
        QFETCH(QString, message);
        AppFixture f;
        // Gives the file a known value, so the last check can tell that the refused call left it
        // alone.
        f.putString(QStringLiteral("app_locale"), QStringLiteral("vi"));
        auto container = f.container();
        auto subscription = container->listen(currentLocaleProvider, [] {});
        auto notifier = container->read(localizationNotifierProvider);
        QTRY_VERIFY(notifier->state().hasData());
        QSignalSpy published(notifier.get(), &NotifierBase::stateChanged);
        try {
            runTask(notifier->changeLocale(AppLocale(language, country)));
            // Reached only if changeLocale returns normally; the refusal has to come out of
            // runTask as an exception.
            QFAIL("an unsupported locale must fail");
        } catch (const UnsupportedLocaleError &e) {
            QCOMPARE(e.message(), message);
        }
        // The refusal must come before anything is published or written, so listeners see no
        // change.
        QCOMPARE(published.count(), 0);
        QCOMPARE(localeOf(*container), AppLocales::vietnamese());
        QCOMPARE(f.fileJson().value(QStringLiteral("app_locale")).toString(), QStringLiteral("vi"));
    }

    void aStoreThatCannotBeReadGivesVietnamese() {
        // The stored value is not a text: reading it fails.
        AppFixture f;
        runTask(f.prefs->setInt(QStringLiteral("app_locale"), 1));
        auto container = f.container();
        auto subscription = container->listen(currentLocaleProvider, [] {});
        auto notifier = container->read(localizationNotifierProvider);
        // An unreadable value ends in the error state, unlike a missing key, which gives data. The
        // current locale must still have a value in both cases.
        QTRY_VERIFY(notifier->state().hasError());
        QCOMPARE(localeOf(*container), AppLocales::vietnamese());

        // No store at all.
        ProviderContainer bare;
        auto bareSubscription = bare.listen(currentLocaleProvider, [] {});
        QTRY_VERIFY(bare.read(localizationNotifierProvider)->state().hasError());
        QCOMPARE(localeOf(bare), AppLocales::vietnamese());
    }

    // A change reaches every widget of the window: pages not on top, overlay windows, and
    // widgets found through a context parent; nothing happens for the language in force.
    void aChangeReachesEveryOpenScreen() {
        Root root;
        auto *layout = new QVBoxLayout(&root.widget);
        auto *pages = new QStackedWidget(&root.widget);
        layout->addWidget(pages);
        auto *top = new GreetingLabel(pages);
        auto *below = new GreetingLabel(pages);
        pages->addWidget(below);
        pages->addWidget(top);
        pages->setCurrentWidget(top);
        // A stack object with a parent: it is declared after root so that it is destroyed first
        // and leaves its parent's child list before the parent deletes its children.
        QWidget dialog(&root.widget, Qt::Dialog);
        auto *inDialog = new GreetingLabel(&dialog);
        QWidget overlay; // a window of its own, opened from the page
        // Has to come before the label is made, because the label's constructor already looks up
        // the language. The overlay has no parent, so the search goes on from it to top and from
        // there to the root.
        contextlookup::setContextParent(&overlay, top);
        auto *inOverlay = new GreetingLabel(&overlay);
        QCOMPARE(inOverlay->text(), QStringLiteral("Xin chào"));

        QSignalSpy changed(root.scope, &LocalizationScope::localeChanged);
        root.scope->setLocale(AppLocales::english());
        for (GreetingLabel *label : {top, below, inDialog}) QCOMPARE(label->text(), QStringLiteral("Hello"));
        QCOMPARE(changed.count(), 1);
        // The scope also sets the root's QLocale, which Qt hands down to child widgets that have
        // not set their own.
        QCOMPARE(root.widget.locale().language(), QLocale::English);
        // Tests the lookup itself: through its context parent the overlay finds the root's new
        // language.
        QVERIFY(!l10n(inOverlay).isVietnamese());

        // Compared with a snapshot instead of a fixed number, as the count already includes the
        // constructor's call and the switch to English.
        const int retranslations = top->retranslations;
        root.scope->setLocale(AppLocales::english());
        QCOMPARE(top->retranslations, retranslations);
        QCOMPARE(changed.count(), 1);

        // With neither a parent nor a context parent there is no scope to find, and the lookup
        // throws instead of picking a default language.
        QLabel outside;
        QVERIFY_THROWS_EXCEPTION(std::logic_error, l10n(&outside));
    }

    // A page takes its window's language and theme once it joins it, however it got polished,
    // and once only; moving to another instance's window refreshes it for that one.
    void aPageTakesItsWindowsLanguageOnJoining_data() {
        QTest::addColumn<bool>("polishedEarly");
        QTest::newRow("polished as the window shows") << false;
        QTest::newRow("polished before it joins a shown window") << true;
    }
    void aPageTakesItsWindowsLanguageOnJoining() {
        QFETCH(bool, polishedEarly);
        Root root;
        // Set before the page exists, so the page cannot learn of English from a change and has to
        // read it on joining.
        root.scope->setLocale(AppLocales::english());
        auto *layout = new QVBoxLayout(&root.widget);
        auto *pages = new QStackedWidget(&root.widget);
        layout->addWidget(pages);
        auto *first = new QLabel(QStringLiteral("first"));
        pages->addWidget(first);
        auto *page = new RoutedPage();
        if (polishedEarly) {
            // Qt polishes a widget once, so this uses up the page's polish event while no scope
            // can be reached. The refresh then has to come from joining the window.
            page->ensurePolished(); // a size read while it is on its own: nothing to refresh yet
            QCOMPARE(page->retranslations, 0);
            root.widget.show();
        }
        pages->addWidget(page);
        pages->setCurrentWidget(page);
        // Here the page joins a window still hidden and is first polished when that window shows;
        // joining and showing together must still give one refresh.
        if (!polishedEarly) root.widget.show();
        QCOMPARE(page->label->text(), QStringLiteral("Hello"));
        QCOMPARE(page->retranslations, 1);
        QCOMPARE(page->themes, 1);

        // Leaving the page and coming back hides and shows it, which must not count as joining
        // again.
        pages->setCurrentWidget(first);
        pages->setCurrentWidget(page);
        QCOMPARE(page->retranslations, 1);
        root.scope->setLocale(AppLocales::vietnamese());
        QCOMPARE(page->label->text(), QStringLiteral("Xin chào"));
        QCOMPARE(page->retranslations, 2);

        Root other;
        other.scope->setLocale(AppLocales::english());
        other.widget.show();
        // Takes the page out of the first window's stack and gives it to the other root. setParent
        // also hides a widget, hence the show() after it.
        page->setParent(&other.widget);
        page->show();
        QCOMPARE(page->label->text(), QStringLiteral("Hello"));
        QCOMPARE(page->retranslations, 3);
        // Two joins give two themes, while the texts were set three times: on the first join, on
        // the switch to Vietnamese and on the second join. A language change alone does not apply
        // the theme again.
        QCOMPARE(page->themes, 2);
    }

    // Two roots live in one process, each with its own scope, so no language may be kept in a
    // global: switching the first to English leaves the second's label at "Xin chào".
    void instancesKeepTheirOwnLanguage() {
        Root first;
        Root second;
        auto *a = new GreetingLabel(&first.widget);
        auto *b = new GreetingLabel(&second.widget);
        first.scope->setLocale(AppLocales::english());
        QCOMPARE(a->text(), QStringLiteral("Hello"));
        QCOMPARE(b->text(), QStringLiteral("Xin chào"));
    }
};

QEV_TEST_CLASS(LocalizationTest)
#include "test_localization.moc"
