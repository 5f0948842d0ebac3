/*
 * Finds layout faults in a live widget tree by comparing the size the style and font metrics say a
 * text needs with the room its widget has, and by comparing widget rectangles with each other. A
 * walk from the window down measures texts, places and sibling overlaps and gathers one line of
 * text per fault. The size loop resizes the window, waits for it to settle, runs the caller's
 * hook, then does the walk, the accessibility pass and last a theme step passed in as a function.
 * The entry points differ in that theme step and in the hooks they wrap around it. The window must
 * be shown and the event loop usable, since resizing is waited for.
 */
#include "layout_check.h"
#include "live_theme_check.h"

#include "accessibility_check.h"
#include "common_widgets/layout_intent.h"
#include "text_contrast.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDebug>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QStyleOptionToolButton>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>

#include <algorithm>
#include <optional>

namespace qev::testsupport {
namespace {

QString sizeText(QSize size) { return QStringLiteral("%1×%2").arg(size.width()).arg(size.height()); }

// Position and size in the coordinates of whatever `r` was measured in: (10,20 300×40).
QString rectText(const QRect &r) { return QStringLiteral("(%1,%2 %3)").arg(r.x()).arg(r.y()).arg(sizeText(r.size())); }

// Keeps a problem on one line: line breaks become spaces, and 41 characters or more are cut to 39
// plus the ellipsis, so the result has at most 40.
QString shortText(QString text) {
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text.size() > 40 ? text.left(39) + QStringLiteral("…") : text;
}

// Used for naming a widget in a report, not for measuring. An empty line edit gives its
// placeholder, as that is what the screen shows; kinds not listed give "".
QString visibleText(const QWidget *w) {
    if (auto *label = qobject_cast<const QLabel *>(w)) return label->text();
    if (auto *button = qobject_cast<const QAbstractButton *>(w)) return button->text();
    if (auto *edit = qobject_cast<const QLineEdit *>(w))
        return edit->text().isEmpty() ? edit->placeholderText() : edit->text();
    return {};
}

// "QLabel#loginTitle "Đăng nhập"", or for an unnamed widget, where it sits.
QString describe(const QWidget *w) {
    QString out = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty()) out += QLatin1Char('#') + w->objectName();
    const QString text = visibleText(w);
    if (!text.isEmpty()) out += QStringLiteral(" \"%1\"").arg(shortText(text));
    if (w->objectName().isEmpty()) {
        // The nearest named ancestor is enough to find the widget, so the climb ends there. With
        // no named ancestor the class and text stand alone.
        for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
            if (!p->objectName().isEmpty()) {
                out +=
                    QStringLiteral(" in %1#%2").arg(QString::fromLatin1(p->metaObject()->className()), p->objectName());
                break;
            }
        }
    }
    return out;
}

// A property that was never set reads as an invalid variant, which converts to false, so unmarked
// widgets need no setup.
bool marked(const QWidget *w, const char *property) { return w->property(property).toBool(); }

// Takes the text apart from the widget because a line edit passes what it displays, which may be
// its placeholder or its bullets.
bool elidedOnPurpose(const QWidget *w, const QString &text) {
    return marked(w, layoutintent::elidedProperty) || text.endsWith(QChar(0x2026));
}

// A button's text as drawn: mnemonic marks removed.
QString withoutMnemonic(QString text) {
    // Matches an ampersand not followed by another one. "&Save" becomes "Save"; in "A && B" the
    // first is kept and the second removed, leaving "A & B".
    static const QRegularExpression single(QStringLiteral("&(?!&)"));
    return text.remove(single);
}

// The widest line of `text` in `w`'s font.
int textWidth(const QWidget *w, const QString &text) {
    // Lines are measured one by one because horizontalAdvance does not break at a newline; an
    // empty text gives 0.
    int widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, w->fontMetrics().horizontalAdvance(line));
    return widest;
}

// What the text needs and the room it has, when it does not fit.
struct Misfit {
    QSize needs;
    QSize has;
};

// Both directions must fit, and an exact fit passes: 80×16 in 80×20 gives nothing, 81×16 in 80×20
// is a misfit.
std::optional<Misfit> misfit(QSize needs, QSize has) {
    if (needs.width() <= has.width() && needs.height() <= has.height()) return std::nullopt;
    return Misfit{needs, has};
}

// An unwrapped label is judged by its size hint, which already includes margins and explicit line
// breaks. A wrapped one has no single natural size, so its width and height needs are worked out
// separately.
std::optional<Misfit> labelMisfit(const QLabel *label) {
    const QString text = label->text();
    if (text.isEmpty() || elidedOnPurpose(label, text)) return std::nullopt;
    const QSize has = label->size();
    if (!label->wordWrap()) return misfit(label->sizeHint(), has);
    // A wrapped text needs the height its lines take at this width, and the width of its longest
    // word, which cannot be broken.
    const QMargins margins = label->contentsMargins();
    // The space around the text counts towards the need because `has` is the whole label. A
    // negative indent means that Qt chooses it, and counts as 0 here: side margins of 8 and 8, a
    // margin of 2 and an indent of -1 give 20.
    const int extra = margins.left() + margins.right() + 2 * label->margin() + std::max(label->indent(), 0);
    int word = 0;
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    // Markup must be laid out to be measured, or its tags would count as words. A text width of 0
    // makes the document break wherever it can, so its ideal width is that of the widest piece
    // that cannot be broken. The document margin is cleared because it would be added to that, and
    // rounding up keeps a fraction of a pixel from being lost.
    if (rich) {
        QTextDocument doc;
        doc.setDefaultFont(label->font());
        doc.setDocumentMargin(0);
        doc.setHtml(text);
        doc.setTextWidth(0);
        word = qCeil(doc.idealWidth());
    } else {
        for (const QString &w : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
            word = std::max(word, label->fontMetrics().horizontalAdvance(w));
        }
    }
    // The height is asked for at the present width: a label 120×16 whose text wraps to two lines
    // needing 32 is reported for its height even when each word fits.
    return misfit(QSize(word + extra, label->heightForWidth(has.width())), has);
}

// The icon and text a button draws, side by side.
QSize buttonContent(const QAbstractButton *button) {
    const QString text = withoutMnemonic(button->text());
    int width = textWidth(button, text);
    int height = button->fontMetrics().height() * int(text.count(QLatin1Char('\n')) + 1);
    if (!button->icon().isNull()) {
        // The extra 4 stands between icon and text: a text 50 wide with an icon 16 wide needs 70.
        width += button->iconSize().width() + 4;
        height = std::max(height, button->iconSize().height());
    }
    return {width, height};
}

// The option is filled from the public getters, since initStyleOption is protected. The style then
// answers with the contents rectangle, so its borders and padding are already off the room.
std::optional<Misfit> pushButtonMisfit(const QPushButton *button) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    if (button->isFlat()) option.features |= QStyleOptionButton::Flat;
    if (button->menu()) option.features |= QStyleOptionButton::HasMenu;
    QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    // The menu arrow is drawn in the same contents rectangle, so its width is not available to the
    // text: 120 with an indicator of 12 leaves 108.
    if (button->menu())
        room.setWidth(room.width() - button->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, button));
    return misfit(buttonContent(button), room.size());
}

std::optional<Misfit> toolButtonMisfit(const QToolButton *button) {
    // The text of such a button is set but not drawn, so it cannot be clipped.
    if (button->toolButtonStyle() == Qt::ToolButtonIconOnly) return std::nullopt;
    QStyleOptionToolButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    option.toolButtonStyle = button->toolButtonStyle();
    option.subControls = QStyle::SC_ToolButton;
    if (button->popupMode() == QToolButton::MenuButtonPopup) option.subControls |= QStyle::SC_ToolButtonMenu;
    const int frame = button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, button);
    const QRect room = button->style()
                           ->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButton, button)
                           .adjusted(frame, frame, -frame, -frame);
    QSize needs = buttonContent(button);
    // buttonContent counts the icon, which this style does not draw; keeping it would report
    // buttons whose text fits.
    if (button->toolButtonStyle() == Qt::ToolButtonTextOnly)
        needs = QSize(textWidth(button, withoutMnemonic(button->text())), button->fontMetrics().height());
    // Icon above text: widths compete and heights add up. A text 60×16 under an icon 24×24 needs
    // 60×40, not the side-by-side 88×24.
    if (button->toolButtonStyle() == Qt::ToolButtonTextUnderIcon) {
        needs = QSize(std::max(textWidth(button, withoutMnemonic(button->text())), button->iconSize().width()),
                      button->iconSize().height() + button->fontMetrics().height());
    }
    return misfit(needs, room.size());
}

// `contents` names the style's rectangle beside the indicator, so the box or the round mark is
// already left out of the room. Check boxes and radio buttons differ in that value alone.
std::optional<Misfit> checkMisfit(const QAbstractButton *button, QStyle::SubElement contents) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    const QRect room = button->style()->subElementRect(contents, &option, button);
    return misfit(buttonContent(button), room.size());
}

// Filters out empty and deliberately elided texts once for all the kinds below. A button of
// another class is not measured, as there is no known rectangle to compare its text with.
std::optional<Misfit> buttonMisfit(const QAbstractButton *button) {
    if (button->text().isEmpty() || elidedOnPurpose(button, button->text())) return std::nullopt;
    if (auto *push = qobject_cast<const QPushButton *>(button)) return pushButtonMisfit(push);
    if (auto *tool = qobject_cast<const QToolButton *>(button)) return toolButtonMisfit(tool);
    if (qobject_cast<const QCheckBox *>(button)) return checkMisfit(button, QStyle::SE_CheckBoxContents);
    if (qobject_cast<const QRadioButton *>(button)) return checkMisfit(button, QStyle::SE_RadioButtonContents);
    return std::nullopt;
}

// Measures what the field displays, which is not always its value: the placeholder when empty,
// bullets for a hidden value. Past the early returns, a value is measured only if the field is
// read-only or disabled.
std::optional<Misfit> lineEditMisfit(const QLineEdit *edit) {
    QString shown = edit->text();
    if (shown.isEmpty()) {
        shown = edit->placeholderText();
    } else if (!edit->isReadOnly() && edit->isEnabled()) {
        // A value the user can edit scrolls inside its field, as every text field does.
        return std::nullopt;
    } else if (edit->echoMode() == QLineEdit::NoEcho) {
        return std::nullopt;
    } else if (edit->echoMode() != QLineEdit::Normal) {
        // The style decides the bullet and its width differs from the letters', so a hidden value
        // is measured as one bullet per character.
        const QChar bullet(edit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, edit));
        shown = QString(shown.size(), bullet);
    }
    if (shown.isEmpty() || elidedOnPurpose(edit, shown)) return std::nullopt;
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    QRect room =
        edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit).marginsRemoved(edit->textMargins());
    // Icons the field shows at its sides (its actions) take room from the text.
    for (const QWidget *side : edit->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (!side->isVisibleTo(edit)) continue;
        const QRect g = side->geometry();
        // The half of the field in which a side widget's centre lies tells which edge it takes. In
        // a field 200 wide, an icon at x 176 moves the right edge to 175 at most; one covering 4
        // to 19 moves the left edge to 20 at least. Max and min keep the tightest edge when
        // several icons share a side.
        if (g.center().x() < edit->width() / 2) room.setLeft(std::max(room.left(), g.right() + 1));
        else room.setRight(std::min(room.right(), g.left() - 1));
    }
    constexpr int kHorizontalMargin = 2; // QLineEdit's own inset of its text
    room.adjust(kHorizontalMargin, 0, -kHorizontalMargin, 0);
    return misfit(QSize(edit->fontMetrics().horizontalAdvance(shown), edit->fontMetrics().height()), room.size());
}

std::optional<Misfit> textMisfit(const QWidget *w) {
    if (auto *label = qobject_cast<const QLabel *>(w)) return labelMisfit(label);
    if (auto *button = qobject_cast<const QAbstractButton *>(w)) return buttonMisfit(button);
    if (auto *edit = qobject_cast<const QLineEdit *>(w)) return lineEditMisfit(edit);
    return std::nullopt;
}

// The viewport is a direct child of its scroll area, so looking at the parent is enough. A null
// widget or one without a parent gives false.
bool isScrollViewport(const QWidget *w) {
    auto *area = w ? qobject_cast<const QAbstractScrollArea *>(w->parentWidget()) : nullptr;
    return area && area->viewport() == w;
}

// One walk over one window: visit() goes depth first and the checks append to m_problems, so a
// parent's problems come before its children's. The window is borrowed and must outlive the walk.
class Walker {
public:
    explicit Walker(QWidget *window) : m_window(window) {}

    QStringList run() {
        visit(m_window, false);
        return m_problems;
    }

private:
    // Visibility is asked relative to the window, so a child hidden by its own or an ancestor's
    // state is left out. Dialogs and popups are children too but windows of their own, with no
    // place in this layout.
    bool shown(const QWidget *w) const { return !w->isWindow() && w->isVisibleTo(m_window); }

    void visit(QWidget *w, bool inScrolledContent) {
        // The window itself has no parent to stick out of and no text to fit; its own size is the
        // caller's matter.
        if (w != m_window) {
            if (const auto bad = textMisfit(w)) {
                m_problems << QStringLiteral("clipped text: %1 needs %2, has %3")
                                  .arg(describe(w), sizeText(bad->needs), sizeText(bad->has));
            }
            checkPlace(w, inScrolledContent);
        }
        QList<QWidget *> children;
        for (QWidget *child : w->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (shown(child)) children << child;
        }
        checkOverlaps(children);
        // The flag is set for what lies below a viewport and stays set further down. The viewport
        // itself is still checked for its place, and scrolled content is still checked for clipped
        // texts and overlaps.
        const bool scrolled = inScrolledContent || isScrollViewport(w);
        for (QWidget *child : children) visit(child, scrolled);
    }

    void checkPlace(const QWidget *w, bool inScrolledContent) {
        // A widget with no width or no height covers nothing, so its position cannot matter.
        if (inScrolledContent || w->size().isEmpty()) return;
        const QRect inWindow(w->mapTo(m_window, QPoint(0, 0)), w->size());
        if (!m_window->rect().contains(inWindow)) {
            m_problems << QStringLiteral("outside the window: %1 at %2 in a %3 window")
                              .arg(describe(w), rectText(inWindow), sizeText(m_window->size()));
            // One line per widget is enough here: what lies outside the window would often stick
            // out of its parent as well.
            return;
        }
        const QWidget *parent = w->parentWidget();
        if (parent && !isScrollViewport(parent) && !parent->rect().contains(w->geometry())) {
            m_problems << QStringLiteral("sticks out of its parent: %1 at %2 in %3 of %4")
                              .arg(describe(w), rectText(w->geometry()), describe(parent), sizeText(parent->size()));
        }
    }

    // Takes siblings alone, since their geometries share the parent's coordinates. The inner loop
    // starts after `i`, so a pair is reported once. Neighbours that merely touch, such as x 0 to
    // 99 and x 100 to 199, have an empty intersection and pass.
    void checkOverlaps(const QList<QWidget *> &siblings) {
        for (int i = 0; i < siblings.size(); ++i) {
            const QWidget *a = siblings[i];
            if (marked(a, layoutintent::overlayProperty)) continue;
            for (int j = i + 1; j < siblings.size(); ++j) {
                const QWidget *b = siblings[j];
                if (marked(b, layoutintent::overlayProperty)) continue;
                const QRect shared = a->geometry() & b->geometry();
                if (shared.isEmpty()) continue;
                m_problems
                    << QStringLiteral("overlap: %1 and %2 share %3").arg(describe(a), describe(b), rectText(shared));
            }
        }
    }

    QWidget *m_window;
    QStringList m_problems;
};

} // namespace

QStringList layoutProblems(QWidget *window) { return Walker(window).run(); }

// The minimum size must stay last: the theme step and the dark look recognise it as the last
// entry.
QList<QSize> layoutCheckSizes() { return {QSize(1280, 800), QSize(900, 760), QSize(400, 780), QSize(800, 600)}; }

// Written without quoting, so the quotation marks around widget texts are not escaped in the log.
QString layoutReport(const QStringList &problems) {
    for (const QString &problem : problems) qWarning().noquote() << problem;
    return QStringLiteral("%1 layout problem(s), listed above").arg(problems.size());
}

void settleLayout() {
    // Layouts post their requests; a request can queue another (a form switching at a width).
    for (int round = 0; round < 4; ++round) {
        // Pending layout requests are delivered first, so the events processed next already see
        // the new geometry.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}

QStringList layoutProblemsAtEachSize(QWidget *window, const std::function<void(QSize)> &atSize) {
    return layoutProblemsAtEachSizeWith(window, atSize, [](QWidget *shown) { return lowContrastInEachTheme(shown); });
}

QStringList layoutProblemsAtEachSizeLookingDark(QWidget *window, const std::function<void(QSize)> &atSize,
                                                const std::function<void(QSize)> &inDark) {
    const QString dark = QStringLiteral("dark");
    // The theme step receives only the window, so the size of the round is kept here for it.
    // `sized` runs before the theme step in a round, which makes the value current by then.
    QSize current;
    const auto sized = [&](QSize size) {
        current = size;
        if (atSize) atSize(size);
        // The minimum size has no theme step (see layoutProblemsAtEachSizeWith).
        if (inDark && size == layoutCheckSizes().constLast()) inTheme(window, dark, [&] { inDark(size); });
    };
    // `sized` is passed even when `atSize` is empty, because it also records the size. Without
    // `inDark` this does the same work as the plain check.
    return layoutProblemsAtEachSizeWith(window, sized, [&](QWidget *shown) {
        return lowContrastInEachTheme(shown, nullptr, [&](const QString &themeId) {
            if (inDark && themeId == dark) inDark(current);
        });
    });
}

QStringList layoutProblemsAtEachSizeSwitchingLive(QWidget *window, const std::function<void(QSize)> &atSize) {
    return layoutProblemsAtEachSizeWith(window, atSize, liveThemeSwitchProblems);
}

QStringList liveThemeSwitchProblems(QWidget *window) { return lowContrastAfterLiveSwitch(window); }

QStringList layoutProblemsAtEachSizeWith(QWidget *window, const std::function<void(QSize)> &atSize,
                                         const std::function<QStringList(QWidget *)> &themeStep) {
    QStringList problems;
    for (const QSize size : layoutCheckSizes()) {
        window->resize(size);
        // A window whose minimum is larger keeps its own size; that is reported below.
        const QSize taken = size.expandedTo(window->minimumSize()).boundedTo(window->maximumSize());
        (void)QTest::qWaitFor([&] { return window->size() == taken; }, 1000);
        settleLayout();
        const QString at = sizeText(size) + QStringLiteral(": ");
        if (window->size() != size) {
            problems << at + QStringLiteral("the window cannot take this size (it is %1, its minimum %2)")
                                 .arg(sizeText(window->size()), sizeText(window->minimumSize()));
            // Measuring at another size would give problems under the wrong heading, so the hook
            // and the checks are skipped for this size.
            continue;
        }
        if (atSize) {
            atSize(size);
            // The hook may have opened or changed something, and its layout must be finished
            // before it is measured.
            settleLayout();
        }
        // Layout and accessibility are read before the theme step, so restyling the window cannot
        // alter what they find at this size.
        for (const QString &problem : layoutProblems(window)) problems << at + problem;
        for (const QString &problem : accessibilityProblems(window))
            problems << at + QStringLiteral("accessibility: ") + problem;
        // The minimum size shows the form the 900 px width shows, in the same colours.
        if (size == layoutCheckSizes().constLast() || !themeStep) continue;
        for (const QString &problem : themeStep(window)) problems << at + QStringLiteral("contrast in ") + problem;
    }
    return problems;
}

} // namespace qev::testsupport
