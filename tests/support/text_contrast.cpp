#include "text_contrast.h"

#include "layout_check.h"

#include "common_widgets/layout_intent.h"
#include "common_widgets/width_class.h"

#include "core/providers/provider_container.h"
#include "core/theme/app_theme_id.h"
#include "core/theme/built_in_themes.h"
#include "core/theme/qt/theme_cross_fade.h"
#include "core/theme/qt/theme_palette.h"
#include "core/theme/qt/theme_scope.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "core/theme/theme_controller.h"
#include "core/theme/theme_providers.h"
#include "run_task.h"

#include <QAbstractButton>
#include <QColor>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegion>
#include <QSet>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace qev::testsupport {

namespace {

// The linear value of each 8-bit channel value: every differing pixel of every text is measured,
// so the power is worked out once per value, not per pixel.
const std::array<double, 256> &linearChannels() {
    static const std::array<double, 256> table = [] {
        std::array<double, 256> values{};
        for (int value = 0; value < 256; ++value) {
            const double c = value / 255.0;
            values[value] = c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        }
        return values;
    }();
    return table;
}

double luminance(QRgb c) {
    const std::array<double, 256> &linear = linearChannels();
    return 0.2126 * linear[qRed(c)] + 0.7152 * linear[qGreen(c)] + 0.0722 * linear[qBlue(c)];
}

double contrastOf(QRgb a, QRgb b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A label picture up to this size (logical pixels) is an icon; a larger one is a picture whose
// colours are its own.
constexpr int kIconLabelLimit = 48;

// Takes the widget's text away and gives a way to put it back; none for widgets without text.
// Signals stay blocked, so no search or form reacts to the blink.
std::function<void()> takeTextAway(QWidget *w) {
    if (auto *label = qobject_cast<QLabel *>(w)) {
        if (label->text().trimmed().isEmpty() || !label->pixmap().isNull()) return {};
        const QString text = label->text();
        label->setText(QString());
        return [label, text] { label->setText(text); };
    }
    if (auto *button = qobject_cast<QAbstractButton *>(w)) {
        if (button->text().trimmed().isEmpty()) return {};
        const QString text = button->text();
        const bool blocked = button->blockSignals(true);
        button->setText(QString());
        button->blockSignals(blocked);
        return [button, text] {
            const bool wasBlocked = button->blockSignals(true);
            button->setText(text);
            button->blockSignals(wasBlocked);
        };
    }
    if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        if (edit->text().isEmpty() && edit->placeholderText().trimmed().isEmpty()) return {};
        if (edit->echoMode() == QLineEdit::NoEcho && edit->text().size()) return {};
        const QString text = edit->text();
        const QString placeholder = edit->placeholderText();
        const int cursor = edit->cursorPosition();
        const bool modified = edit->isModified();
        const bool blocked = edit->blockSignals(true);
        edit->setPlaceholderText(QString());
        edit->setText(QString());
        edit->blockSignals(blocked);
        return [edit, text, placeholder, cursor, modified] {
            const bool wasBlocked = edit->blockSignals(true);
            edit->setText(text);
            edit->setPlaceholderText(placeholder);
            edit->setCursorPosition(cursor);
            edit->setModified(modified);
            edit->blockSignals(wasBlocked);
        };
    }
    if (auto *area = qobject_cast<QPlainTextEdit *>(w)) {
        const QString text = area->toPlainText();
        const QString placeholder = area->placeholderText();
        if (text.trimmed().isEmpty() && placeholder.trimmed().isEmpty()) return {};
        const bool blocked = area->blockSignals(true);
        area->document()->blockSignals(true);
        area->setPlaceholderText(QString());
        area->setPlainText(QString());
        area->document()->blockSignals(false);
        area->blockSignals(blocked);
        return [area, text, placeholder] {
            const bool wasBlocked = area->blockSignals(true);
            area->setPlainText(text);
            area->setPlaceholderText(placeholder);
            area->blockSignals(wasBlocked);
        };
    }
    return {};
}

// A transparent picture of the size `shown` takes, so hiding it moves nothing.
QPixmap clearPixmap(QSize size, qreal ratio) {
    QPixmap clear((QSizeF(size) * ratio).toSize().expandedTo(QSize(1, 1)));
    clear.setDevicePixelRatio(ratio);
    clear.fill(Qt::transparent);
    return clear;
}

// Hides the widget's icon (or icon-sized picture) in place and gives a way to show it again.
std::function<void()> takeIconAway(QWidget *w) {
    if (auto *button = qobject_cast<QAbstractButton *>(w)) {
        const QIcon icon = button->icon();
        if (icon.isNull() || button->iconSize().isEmpty()) return {};
        const QSize shown = icon.actualSize(button->iconSize());
        if (shown.isEmpty()) return {};
        button->setIcon(QIcon(clearPixmap(shown, button->devicePixelRatioF())));
        return [button, icon] { button->setIcon(icon); };
    }
    if (auto *label = qobject_cast<QLabel *>(w)) {
        const QPixmap picture = label->pixmap();
        if (picture.isNull()) return {};
        const QSize logical = (QSizeF(picture.size()) / picture.devicePixelRatio()).toSize();
        if (logical.width() > kIconLabelLimit || logical.height() > kIconLabelLimit) return {};
        label->setPixmap(clearPixmap(logical, picture.devicePixelRatio()));
        return [label, picture] { label->setPixmap(picture); };
    }
    return {};
}

QString shownText(const QWidget *w) {
    if (auto *label = qobject_cast<const QLabel *>(w)) return label->text();
    if (auto *button = qobject_cast<const QAbstractButton *>(w)) return button->text();
    if (auto *edit = qobject_cast<const QLineEdit *>(w))
        return edit->text().isEmpty() ? edit->placeholderText() : edit->displayText();
    if (auto *area = qobject_cast<const QPlainTextEdit *>(w))
        return area->toPlainText().isEmpty() ? area->placeholderText() : area->toPlainText();
    return {};
}

bool isLargeText(const QWidget *w) {
    const QFont font = w->font();
    const double px = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
    return px >= 24 || (font.weight() >= QFont::Bold && px >= 18.66);
}

// A field's placeholder is a hint in the theme's dimmed hint colour, held to what large text needs.
bool showsPlaceholder(const QWidget *w) {
    if (auto *edit = qobject_cast<const QLineEdit *>(w)) return edit->text().isEmpty();
    if (auto *area = qobject_cast<const QPlainTextEdit *>(w)) return area->toPlainText().isEmpty();
    return false;
}

// What the text of `w`, as it is now, needs.
double neededForText(const QWidget *w) { return isLargeText(w) || showsPlaceholder(w) ? 3.0 : 4.5; }

bool shownInWindow(const QWidget *w, const QWidget *window) {
    for (const QWidget *p = w; p && p != window; p = p->parentWidget())
        if (!p->isVisible()) return false;
    return w->isEnabled() && !w->visibleRegion().isEmpty();
}

bool inside(const QWidget *w, const QWidget *within) {
    for (const QWidget *p = w; p; p = p->parentWidget())
        if (p == within) return true;
    return false;
}

// Whether `top` is drawn over `w`: under their closest common parent, the child holding `top`
// comes later in the stacking order than the one holding `w`.
bool stackedOver(const QWidget *top, const QWidget *w) {
    for (const QWidget *a = top; a; a = a->parentWidget()) {
        const QWidget *parent = a->parentWidget();
        if (!parent) break;
        for (const QWidget *b = w; b; b = b->parentWidget()) {
            if (b->parentWidget() != parent) continue;
            if (a == b) return false;
            const QObjectList &order = parent->children();
            return order.indexOf(a) > order.indexOf(b);
        }
    }
    return false;
}

QString nameOf(const QWidget *w) {
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty()) return name + QLatin1Char('#') + w->objectName();
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        if (!p->objectName().isEmpty())
            return name +
                   QStringLiteral(" in %1#%2").arg(QString::fromLatin1(p->metaObject()->className()), p->objectName());
    }
    return name;
}

// One text or icon to measure, where on the window it is measured, and the contrast it needs.
struct Item {
    QWidget *widget;
    std::function<void()> restore;
    QRegion area;
    double needed = 3.0;
};

// The strongest contrast between `with` and `without` inside `area` (window coordinates, the
// images starting at `origin`): 1, and not drawn, when nothing differs.
struct Strongest {
    double ratio = 1.0;
    QColor fg, bg;
    bool drawn = false;
};

Strongest strongest(const QImage &with, const QImage &without, const QRegion &area, QPoint origin) {
    Strongest best;
    for (const QRect &rect : area) {
        const QRect r = rect.translated(-origin).intersected(with.rect()).intersected(without.rect());
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const auto *a = reinterpret_cast<const QRgb *>(with.constScanLine(y));
            const auto *b = reinterpret_cast<const QRgb *>(without.constScanLine(y));
            for (int x = r.left(); x <= r.right(); ++x) {
                if (a[x] == b[x]) continue;
                const double ratio = contrastOf(a[x], b[x]);
                if (ratio > best.ratio || !best.drawn) best = {ratio, QColor(a[x]), QColor(b[x]), true};
            }
        }
    }
    return best;
}

// `w` alone on a clear ground, without its background or children.
QImage drawnAlone(QWidget *w) {
    QImage image(w->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    w->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

// A text painted in the very colour of what lies behind it changes no pixel of the window, as a
// text that paints nothing there (scrolled away, clipped) does. Drawn alone on a clear ground with
// and without its text, the widget shows where its text paints and in which colour: that colour
// against the window's pixel there, at the text's most opaque pixel inside `area`; not drawn
// when the text paints nowhere in it.
Strongest hiddenInPlainSight(QWidget *w, const QWidget *window, const QRegion &area, const QImage &bare,
                             QPoint origin) {
    const QImage with = drawnAlone(w);
    const std::function<void()> restore = takeTextAway(w);
    if (!restore) return {};
    const QImage without = drawnAlone(w);
    restore();
    const QPoint at = w->mapTo(window, QPoint(0, 0));
    Strongest found;
    int opaque = 0;
    for (int y = 0; y < with.height(); ++y) {
        for (int x = 0; x < with.width(); ++x) {
            const QRgb text = with.pixel(x, y);
            if (text == without.pixel(x, y) || qAlpha(text) <= opaque) continue;
            const QPoint inImage = at + QPoint(x, y) - origin;
            if (!area.contains(at + QPoint(x, y)) || !bare.rect().contains(inImage)) continue;
            opaque = qAlpha(text);
            const QRgb colour = qRgb(qRed(text), qGreen(text), qBlue(text));
            const QRgb behind = bare.pixel(inImage);
            found = {contrastOf(colour, behind), QColor(colour), QColor(behind), true};
        }
    }
    return found;
}

class Reader {
public:
    Reader(QWidget *window, const QWidget *within) : m_window(window) {
        const QWidget *top = within ? within : window;
        m_bounds = QRect(top->mapTo(window, QPoint(0, 0)), top->size()).intersected(window->rect());
        // What lies under an overlay (a dialog's veil, a drawer, a snack bar) is not what is read.
        QList<const QWidget *> overlays;
        for (const QWidget *w : window->findChildren<QWidget *>())
            if (w->property(layoutintent::overlayProperty).toBool() && shownInWindow(w, window)) overlays << w;
        for (QWidget *w : window->findChildren<QWidget *>()) {
            if (within && !inside(w, within)) continue;
            if (!shownInWindow(w, window)) continue;
            QRegion area = w->visibleRegion().translated(w->mapTo(window, QPoint(0, 0))).intersected(m_bounds);
            for (const QWidget *overlay : std::as_const(overlays)) {
                if (overlay == w || overlay->isAncestorOf(w) || w->isAncestorOf(overlay) || !stackedOver(overlay, w))
                    continue;
                area -= QRect(overlay->mapTo(window, QPoint(0, 0)), overlay->size());
            }
            if (area.isEmpty()) continue;
            m_candidates.push_back({w, {}, area, neededForText(w)});
        }
    }

    QStringList run() {
        if (m_bounds.isEmpty() || m_candidates.empty()) return {};
        const QImage normal = grab();
        std::vector<Item> icons = takeAway(takeIconAway);
        const QImage noIcons = grab();
        std::vector<Item> texts = takeAway(takeTextAway);
        const QImage bare = grab();
        for (Item &item : texts) item.restore();
        for (Item &item : icons) item.restore();

        QStringList problems;
        for (const Item &item : texts) {
            // A sliver of a text at a scroll area's edge (less than half its box and less than a line
            // shows) is not read; the tops of a few letters say nothing of the text's colours.
            const int shown = item.area.boundingRect().height();
            if (shown * 2 < item.widget->height() && shown < item.widget->fontMetrics().height()) continue;
            const QString what =
                QStringLiteral("%1 \"%2\"").arg(nameOf(item.widget), shownText(item.widget).simplified().left(40));
            Strongest found = strongest(noIcons, bare, item.area, m_bounds.topLeft());
            if (!found.drawn) found = hiddenInPlainSight(item.widget, m_window, item.area, bare, m_bounds.topLeft());
            judge(problems, what, found, item.needed);
        }
        for (const Item &item : icons) {
            // The same for an icon: a button cut by a scroll area's edge down to its icon's faded rim
            // (a taller footer leaves the list that much less room) says nothing of its colour.
            const int shown = item.area.boundingRect().height();
            const auto *button = qobject_cast<const QAbstractButton *>(item.widget);
            const int iconHeight = button ? button->iconSize().height() : item.widget->height();
            if (shown * 2 < item.widget->height() && shown < iconHeight) continue;
            judge(problems, QStringLiteral("icon of ") + nameOf(item.widget),
                  strongest(normal, noIcons, item.area, m_bounds.topLeft()), 3.0);
        }
        return problems;
    }

private:
    QImage grab() const { return m_window->grab(m_bounds).toImage().convertToFormat(QImage::Format_RGB32); }

    // Takes away what `take` takes from every candidate; each measured where no other taken
    // thing lies (a text inside a card is the text's, not the card's).
    std::vector<Item> takeAway(const std::function<std::function<void()>(QWidget *)> &take) {
        std::vector<Item> taken;
        for (const Item &candidate : m_candidates) {
            if (auto restore = take(candidate.widget))
                taken.push_back({candidate.widget, restore, candidate.area, candidate.needed});
        }
        for (Item &item : taken) {
            for (const Item &other : taken) {
                if (&other == &item || other.widget->isAncestorOf(item.widget)) continue;
                item.area -= other.area;
            }
        }
        return taken;
    }

    static void judge(QStringList &problems, const QString &what, const Strongest &found, double needed) {
        // What draws nothing where it sits (scrolled away, clipped) is not seen.
        if (!found.drawn || found.ratio >= needed) return;
        problems << QStringLiteral("%1: %2:1 (%3 on %4)")
                        .arg(what, QString::number(found.ratio, 'f', 2), found.fg.name(), found.bg.name());
    }

    QWidget *m_window;
    QRect m_bounds;
    std::vector<Item> m_candidates;
};

} // namespace

ThemeSet checkedThemeSet() {
    static const ThemeSet set = [] {
        const QByteArray value = qgetenv("QEV_TEST_THEMES");
        if (value.isEmpty() || value == "all") return ThemeSet::All;
        if (value == "light-dark") return ThemeSet::LightAndDark;
        // A misspelt value must not quietly check fewer themes than meant.
        qFatal("QEV_TEST_THEMES is \"%s\": \"all\" or \"light-dark\" expected", value.constData());
    }();
    return set;
}

QList<AppThemeConfig> themesToCheck(const QList<AppThemeConfig> &offered) {
    QList<AppThemeConfig> chosen;
    if (checkedThemeSet() == ThemeSet::All) {
        chosen = offered;
    } else {
        // The plain light and dark themes where they are offered, else the first of each kind.
        const auto pick = [&](bool dark, const QString &id) {
            auto found = std::find_if(offered.cbegin(), offered.cend(),
                                      [&](const AppThemeConfig &theme) { return theme.id == id; });
            if (found == offered.cend())
                found = std::find_if(offered.cbegin(), offered.cend(),
                                     [&](const AppThemeConfig &theme) { return theme.isDark == dark; });
            if (found != offered.cend()) chosen << *found;
        };
        pick(false, QStringLiteral("light"));
        pick(true, QStringLiteral("dark"));
    }
    // Said once per process (one test class) and list, so a run's output shows what it checked.
    static QSet<QString> told;
    QStringList ids;
    for (const AppThemeConfig &theme : std::as_const(chosen)) ids << theme.id;
    const QString line = QStringLiteral("Theme step (QEV_TEST_THEMES=%1): %2 of %3 offered themes: %4")
                             .arg(checkedThemeSet() == ThemeSet::All ? QStringLiteral("all") : QStringLiteral("light-dark"))
                             .arg(chosen.size())
                             .arg(offered.size())
                             .arg(ids.join(QStringLiteral(", ")));
    if (!told.contains(line)) {
        told.insert(line);
        std::fprintf(stdout, "%s\n", qPrintable(line));
        std::fflush(stdout);
    }
    return chosen;
}

double contrastRatio(const QColor &a, const QColor &b) { return contrastOf(a.rgb(), b.rgb()); }

QStringList lowContrastTexts(QWidget *window, const QWidget *within) {
    QStringList problems = Reader(window, within).run();
    return problems;
}

namespace {

// Kept for the run: a theme object's style sheet is built once.
const QList<AppThemeConfig> &allThemes() {
    static const QList<AppThemeConfig> list = builtInThemes();
    return list;
}

// The built-in themes a theme step walks.
const QList<AppThemeConfig> &themes() {
    static const QList<AppThemeConfig> list = themesToCheck(allThemes());
    return list;
}

// Gives `window`'s scope each theme `each` asks for, in place and at once, and its own back.
class Rethemer {
public:
    explicit Rethemer(QWidget *window) : m_scope(ThemeScope::nearest(window)) {
        if (!m_scope) return;
        m_own = m_scope->themeData();
        m_fade = m_scope->crossFadeDuration();
        m_scope->setCrossFadeDuration(std::chrono::milliseconds(0));
    }
    ~Rethemer() {
        if (!m_scope) return;
        put(m_own);
        m_scope->setCrossFadeDuration(m_fade);
    }
    Rethemer(const Rethemer &) = delete;
    Rethemer &operator=(const Rethemer &) = delete;

    bool scoped() const { return m_scope; }
    const std::shared_ptr<const ThemeData> &own() const { return m_own; }
    void put(const std::shared_ptr<const ThemeData> &data) {
        if (m_scope->themeData() == data) return;
        m_scope->setThemeData(data);
        settleLayout();
    }

private:
    ThemeScope *m_scope;
    std::shared_ptr<const ThemeData> m_own;
    std::chrono::milliseconds m_fade{0};
};

} // namespace

QStringList lowContrastInEachTheme(QWidget *window, const QWidget *within) {
    return lowContrastInEachTheme(window, within, {});
}

QStringList lowContrastInEachTheme(QWidget *window, const QWidget *within,
                                   const std::function<void(const QString &themeId)> &look) {
    Rethemer rethemer(window);
    if (!rethemer.scoped()) {
        if (look)
            for (const AppThemeConfig &theme : themes()) look(theme.id);
        return lowContrastTexts(window, within);
    }
    // The built-in theme the window shows is read first, as it stands: a restyle costs as much as
    // the reading, and this way the window is restyled once fewer.
    const QPalette ownPalette = buildThemePalette(*rethemer.own());
    const QString ownSheet = buildThemeStyleSheet(*rethemer.own());
    const auto isOwn = [&](const AppThemeConfig &theme) {
        return buildThemePalette(*theme.themeData) == ownPalette && buildThemeStyleSheet(*theme.themeData) == ownSheet;
    };
    QList<AppThemeConfig> order = themes();
    const auto others = std::stable_partition(order.begin(), order.end(), isOwn);
    const bool ownFirst = others - order.begin() == 1;
    QStringList problems;
    for (const AppThemeConfig &theme : std::as_const(order)) {
        rethemer.put(ownFirst && &theme == &order.constFirst() ? rethemer.own() : theme.themeData);
        if (look) look(theme.id);
        for (const QString &line : lowContrastTexts(window, within)) problems << theme.id + QStringLiteral(": ") + line;
    }
    return problems;
}

namespace {
// The app's theme controller for `window`, none outside an app instance.
std::shared_ptr<ThemeController> themeControllerOf(QWidget *window) {
    try {
        return ProviderContainer::of(window).read(appThemeControllerProvider);
    } catch (const std::exception &) {
        return nullptr;
    }
}

// Switches as the theme menu does, and waits for the cross-fade to be gone.
void switchLive(ThemeController &controller, QWidget *window, const QString &id) {
    runTask(controller.changeTheme(id));
    runQueuedWork();
    QWidget *root = ThemeScope::nearest(window) ? ThemeScope::nearest(window)->root() : window;
    QDeadlineTimer deadline(5000);
    while (root->findChild<ThemeCrossFade *>() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    settleLayout();
}

// Takes the window to a width of another class and back, so that its screens build their forms
// again under the theme in force, as a page opened after the switch or a window resized then
// does. False for a widget that is not a window.
bool crossWidthClassAndBack(QWidget *window) {
    if (!window->isWindow()) return false;
    const QSize size = window->size();
    const int other = widthClassFor(size.width()) == WidthClass::desktop ? 900 : 1280;
    for (const QSize step : {QSize(other, size.height()), size}) {
        window->resize(step);
        (void)QTest::qWaitFor([&] { return window->size() == step; }, 1000);
        settleLayout();
    }
    return true;
}
} // namespace

QStringList lowContrastAfterLiveSwitch(QWidget *window, const QWidget *within) {
    const std::shared_ptr<ThemeController> controller = themeControllerOf(window);
    ThemeScope *scope = ThemeScope::nearest(window);
    if (!controller || !scope) return lowContrastTexts(window, within);
    // The cross-fade only blends the old look out over the new one: without it the switch ends at
    // once, in the same state.
    const std::chrono::milliseconds fade = scope->crossFadeDuration();
    scope->setCrossFadeDuration(std::chrono::milliseconds(0));
    const QString own = controller->currentThemeId();
    QStringList problems;
    const QPointer<const QWidget> part(within);
    for (const AppThemeConfig &theme : themesToCheck(controller->availableThemes())) {
        switchLive(*controller, window, theme.id);
        QStringList lines = lowContrastTexts(window, within);
        if (crossWidthClassAndBack(window) && part == within)
            for (const QString &line : lowContrastTexts(window, within))
                if (!lines.contains(line)) lines << line;
        for (const QString &line : std::as_const(lines))
            problems << QStringLiteral("live ") + theme.id + QStringLiteral(": ") + line;
    }
    switchLive(*controller, window, own);
    scope->setCrossFadeDuration(fade);
    return problems;
}

void inTheme(QWidget *window, const QString &themeId, const std::function<void()> &look) {
    Rethemer rethemer(window);
    const auto found = std::find_if(allThemes().cbegin(), allThemes().cend(),
                                    [&](const AppThemeConfig &theme) { return theme.id == themeId; });
    if (rethemer.scoped() && found != allThemes().cend()) rethemer.put(found->themeData);
    look();
}

} // namespace qev::testsupport
