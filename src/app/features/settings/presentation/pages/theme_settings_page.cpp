/*
 * Shows the theme settings: following the desktop's brightness, choosing a theme, a preview, a
 * demo of the theme's values and two actions. The constructor makes the bar and an empty scroll
 * area, and the first showEvent() starts listening to the theme controller and calls build(). The
 * sections hold colours and states fixed when they are made, so a change is shown by building them
 * all again rather than by updating them. User actions are coroutines handed to runAction(), which
 * emits actionEnded() after them. They change the controller or m_followSystem, and a rebuild
 * brings the result back to the screen.
 */
#include "features/settings/presentation/pages/theme_settings_page.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/back_keys.h"
#include "common_widgets/dialogs.h"
#include "common_widgets/drawn_icon.h"
#include "common_widgets/elided_label.h"
#include "common_widgets/progress_spinner.h"
#include "common_widgets/snack_bar.h"
#include "common_widgets/wrap_layout.h"
#include "core/navigation/router.h"
#include "core/providers/provider_container.h"
#include "core/theme/platform_brightness.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "core/theme/theme_controller.h"
#include "core/theme/theme_data.h"
#include "core/theme/theme_providers.h"
#include "core/utils/async.h"
#include "core/utils/lifetime_guard.h"
#include "features/products/presentation/widgets/discount_type_switch.h"
#include "features/settings/presentation/shared/settings_colors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qev {

namespace {

// Rounds a theme length to whole pixels, halves away from zero: 12.5 gives 13 and 12.4 gives 12.
int px(double length) { return int(std::lround(length)); }

// The style property is set only when a style is named. styledLabel() names none and puts size,
// weight and family on the font itself.
QLabel *textLabel(const QString &text, QWidget *parent, const QString &name, const QString &style = QString()) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    if (!style.isEmpty()) label->setProperty(ThemeProperty::textStyle.data(), style);
    return label;
}

// Both roles are set so that one helper serves labels, which draw with WindowText, and buttons,
// which draw with ButtonText.
void colorText(QWidget *widget, const QColor &color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    widget->setPalette(palette);
}

// A label in a given text style of the theme, its size and weight set on its font so that it is
// measured right from the start.
QLabel *styledLabel(const QString &text, QWidget *parent, const QString &name, const AppTextStyle &style,
                    const QColor &color) {
    auto *label = textLabel(text, parent, name);
    QFont font = label->font();
    // Qt accepts only pixel sizes above zero, so a style size that rounds to 0, such as 0.3,
    // becomes 1.
    font.setPixelSize(std::max(1, px(style.fontSize)));
    // The theme's numeric weight is used directly as Qt's weight, which has the same scale: 500 is
    // Medium and 600 is DemiBold.
    font.setWeight(QFont::Weight(style.fontWeight));
    // A style without a family keeps the one the label already has.
    if (style.fontFamily) font.setFamily(*style.fontFamily);
    label->setFont(font);
    colorText(label, color);
    return label;
}

// A light bulb: the recommendation.
QIcon bulbIcon(const QColor &color, int size) {
    // The glass is one closed path that starts and ends at (9, 17), with two shorter strokes below
    // it as the base. Everything is centred on x = 12, so a change on one side needs its mirror on
    // the other.
    return paintedIcon(size, [color, size](QPainter &painter) {
        paintOnIconGrid(painter, QRectF(0, 0, size, size), [&color](QPainter &p) {
            p.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            QPainterPath bulb;
            bulb.moveTo(9, 17);
            bulb.cubicTo(9, 14, 5, 12.5, 5, 9);
            bulb.cubicTo(5, 5, 8.2, 2, 12, 2);
            bulb.cubicTo(15.8, 2, 19, 5, 19, 9);
            bulb.cubicTo(19, 12.5, 15, 14, 15, 17);
            bulb.closeSubpath();
            p.drawPath(bulb);
            p.drawLine(QPointF(9.5, 20), QPointF(14.5, 20));
            p.drawLine(QPointF(10.5, 22.5), QPointF(13.5, 22.5));
        });
    });
}

// The two strokes meet at (16, 12), where their round caps close the corner.
QIcon chevronIcon(const QColor &color, int size) {
    return paintedIcon(size, [color, size](QPainter &painter) {
        paintOnIconGrid(painter, QRectF(0, 0, size, size), [&color](QPainter &p) {
            p.setPen(QPen(color, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawLine(QPointF(9, 5), QPointF(16, 12));
            p.drawLine(QPointF(16, 12), QPointF(9, 19));
        });
    });
}

// One registered theme to choose: its own primary colour in a square (with a check mark when
// chosen), its name and description, and a radio mark. Assistive clients meet it as a radio
// button, checked while its theme is the current one.
class ThemeOptionTile : public QAbstractButton {
public:
    // The selection is fixed for the tile's lifetime: m_selected and the checked state are both
    // set here and do not change on a press. When another theme becomes current, the page replaces
    // the tiles by new ones.
    ThemeOptionTile(const AppThemeConfig &config, bool selected, QWidget *parent)
        : QAbstractButton(parent), m_config(config), m_selected(selected) {
        // build() finds the focused tile again by this name after a rebuild, so the ids of the
        // themes must differ from each other.
        setObjectName(QStringLiteral("themeOption_") + config.id);
        setAccessibleRole(this, QAccessible::RadioButton);
        setCheckable(true);
        setChecked(selected);
        setAccessibleName(config.displayName);
        setAccessibleDescription(config.description);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        pressOnEnter(this);
        // A config may come without theme data. The swatch then keeps the defaults of its fields,
        // grey with a white check mark.
        if (config.themeData) {
            m_primary = config.themeData->colorScheme.primary;
            m_onPrimary = config.themeData->colorScheme.onPrimary;
        }
    }

    const AppThemeConfig &config() const { return m_config; }
    bool isSelected() const { return m_selected; }

    // The height counts one text line, or two with a description. At a line height of 20 that
    // gives 24 + 40 + 4 = 68 with a description, and without one max(64, 48) = 64.
    QSize sizeHint() const override {
        const AppThemeData theme(this);
        const int lines = m_config.description.isEmpty() ? 1 : 2;
        return {240, std::max(64, 24 + lines * px(theme.bodyStyle().lineHeightPixels()) + 4)};
    }
    QSize minimumSizeHint() const override { return {160, sizeHint().height()}; }

protected:
    void nextCheckState() override {} // the current theme decides, not the press

    void paintEvent(QPaintEvent *) override {
        const AppThemeData theme(this);
        const AppColors colors = theme.colors();
        const AppRadius radius = theme.radius();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A tile at rest paints no background and lets the card show through. Selection takes
        // precedence over hover for the fill, while the ring depends on focus alone, so a selected
        // tile with focus shows both.
        if (m_selected || underMouse() || hasFocus()) {
            p.setPen(hasFocus() ? QPen(colors.primary, 2) : Qt::NoPen);
            p.setBrush(m_selected ? colors.primaryContainer : colors.surfaceVariant);
            p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), radius.md, radius.md);
        }
        // This repeats the choice of fill made above, because the text and mark colours below are
        // adjusted against it. A tile at rest is reckoned to lie on the surface colour. Both
        // choices have to change together, or the contrast is worked out for the wrong background.
        const QColor fill = m_selected ? colors.primaryContainer
                                       : (underMouse() || hasFocus() ? colors.surfaceVariant : colors.surface);
        // The theme's own colour.
        const QRectF swatch(12, (height() - 40) / 2.0, 40, 40);
        p.setPen(QPen(colors.border, m_selected ? 2 : 1));
        p.setBrush(m_primary);
        p.drawRoundedRect(swatch.adjusted(0.5, 0.5, -0.5, -0.5), radius.sm, radius.sm);
        // The check mark is 20 wide and centred in the swatch of 40. It uses the shown theme's own
        // onPrimary colour, since it lies on that theme's primary and not on the current one's.
        if (m_selected)
            paintDrawnIcon(p, DrawnIcon::check, QRectF(swatch.center() - QPointF(10, 10), QSizeF(20, 20)), m_onPrimary);
        // Name and description.
        const QColor text = readableOn(m_selected ? colors.onPrimaryContainer : colors.textPrimary, fill);
        const QColor secondary = readableOn(m_selected ? colors.onPrimaryContainer : colors.textSecondary, fill);
        // The text starts at 12 + 40 + 16 = 68 and ends 48 before the right edge, which leaves 12
        // free before the radio mark. A tile 320 wide has 272 - 68 = 204 for it, and longer texts
        // are elided.
        const double left = swatch.right() + 16;
        const double right = width() - 48;
        QFont nameFont = theme.bodyStyle().toFont(font().family());
        nameFont.setWeight(m_selected ? QFont::DemiBold : QFont::Normal);
        QFont captionFont = theme.captionStyle().toFont(font().family());
        const QFontMetricsF nameMetrics(nameFont);
        const QFontMetricsF captionMetrics(captionFont);
        const bool described = !m_config.description.isEmpty();
        // Name and description are centred as one block. With lines of 20 and 16 the block is 20 +
        // 16 + 2 = 38 high, so in a tile 68 high it starts at y = 15.
        const double block = nameMetrics.height() + (described ? captionMetrics.height() + 2 : 0);
        double y = (height() - block) / 2;
        p.setPen(text);
        p.setFont(nameFont);
        p.drawText(QRectF(left, y, right - left, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   nameMetrics.elidedText(m_config.displayName, Qt::ElideRight, right - left));
        if (described) {
            y += nameMetrics.height() + 2;
            p.setPen(secondary);
            p.setFont(captionFont);
            p.drawText(QRectF(left, y, right - left, captionMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                       captionMetrics.elidedText(m_config.description, Qt::ElideRight, right - left));
        }
        // The radio mark.
        const QRectF mark(width() - 36, (height() - 20) / 2.0, 20, 20);
        const QColor markColor = readableOn(m_selected ? colors.primary : colors.textSecondary, fill, 3);
        p.setPen(QPen(markColor, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(mark.adjusted(1, 1, -1, -1));
        if (m_selected) {
            p.setPen(Qt::NoPen);
            p.setBrush(markColor);
            // Taking 5 off each side of the mark's 20 leaves a dot 10 wide inside the ring.
            p.drawEllipse(mark.adjusted(5, 5, -5, -5));
        }
    }
    // paintEvent() reads underMouse(), so entering and leaving each have to ask for a repaint for
    // the hover fill to appear and go.
    void enterEvent(QEnterEvent *event) override {
        QAbstractButton::enterEvent(event);
        update();
    }
    void leaveEvent(QEvent *event) override {
        QAbstractButton::leaveEvent(event);
        update();
    }

private:
    AppThemeConfig m_config;
    bool m_selected;
    QColor m_primary = Qt::gray;
    QColor m_onPrimary = Qt::white;
};

// A row of the actions section: a leading icon, the title with its subtitle, a small chevron.
class ThemeActionTile : public Refreshable<QAbstractButton> {
public:
    // The row is put together once from the theme of the parent. Its pixmaps and label colours do
    // not follow a later theme by themselves; the page's rebuild makes a new tile instead.
    ThemeActionTile(const QString &name, const QString &title, const QString &subtitle, QIcon icon, QWidget *parent)
        : Refreshable<QAbstractButton>(parent) {
        setObjectName(name);
        setAccessibleName(title);
        setAccessibleDescription(subtitle);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        pressOnEnter(this);
        // The theme is read through the parent, the section frame that the tile is being added to.
        const AppThemeData theme(parent);
        const AppColors colors = theme.colors();
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(12, 10, 12, 10);
        row->setSpacing(16);
        auto *leading = new QLabel(this);
        // The pictures are hidden from assistive clients because the button itself already carries
        // the title as its name and the subtitle as its description.
        hideFromAccessibility(leading);
        leading->setPixmap(icon.pixmap(24, 24));
        leading->setFixedSize(24, 24);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(
            styledLabel(title, this, name + QStringLiteral("Title"), theme.bodyStyle(), colors.textPrimary));
        texts->addWidget(
            styledLabel(subtitle, this, name + QStringLiteral("Subtitle"), theme.captionStyle(), colors.textSecondary));
        auto *chevron = new QLabel(this);
        hideFromAccessibility(chevron);
        chevron->setPixmap(chevronIcon(colors.textSecondary, 16).pixmap(16, 16));
        chevron->setFixedSize(16, 16);
        row->addWidget(leading, 0, Qt::AlignVCenter);
        row->addLayout(texts, 1);
        row->addWidget(chevron, 0, Qt::AlignVCenter);
        // Mouse events pass through the labels to the tile, so the whole row acts as one button.
        // This has to come after the last label is made, since it covers only the children that
        // exist by now.
        for (QLabel *label : findChildren<QLabel *>()) label->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    QSize sizeHint() const override { return layout()->sizeHint(); }
    QSize minimumSizeHint() const override { return layout()->minimumSize(); }

protected:
    void paintEvent(QPaintEvent *) override {
        // At rest nothing is painted and the card behind the row shows through.
        if (!underMouse() && !hasFocus()) return;
        const AppThemeData theme(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(hasFocus() ? QPen(theme.colors().primary, 2) : Qt::NoPen);
        // With focus but no pointer over it, the row gets the ring without a fill.
        p.setBrush(underMouse() ? theme.colors().surfaceVariant : Qt::transparent);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), theme.radius().md, theme.radius().md);
    }
    void enterEvent(QEnterEvent *event) override {
        QAbstractButton::enterEvent(event);
        update();
    }
    void leaveEvent(QEvent *event) override {
        QAbstractButton::leaveEvent(event);
        update();
    }
};

// The section frame: the theme's card with its medium padding, the title and, when given, the
// caption.
QFrame *section(QWidget *parent, const QString &name, const QString &title, const QString &caption,
                QVBoxLayout *&column) {
    const AppThemeData theme(parent);
    auto *frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setProperty(ThemeProperty::card.data(), true);
    // The frame owns this layout; the caller gets it through the reference to add its rows. The
    // title always goes in first, and buildThemeSelectionSection() counts on finding it at index
    // 0.
    column = new QVBoxLayout(frame);
    const QMarginsF padding = theme.mediumPadding();
    column->setContentsMargins(px(padding.left()), px(padding.top()), px(padding.right()), px(padding.bottom()));
    column->setSpacing(px(theme.spacing().sm));
    // A colour given by the text style itself wins; the theme's general text colour stands in when
    // the style has none.
    column->addWidget(styledLabel(title, frame, name + QStringLiteral("Title"), theme.titleStyle(),
                                  theme.titleStyle().color.value_or(theme.colors().textPrimary)));
    if (!caption.isEmpty())
        column->addWidget(styledLabel(caption, frame, name + QStringLiteral("Caption"), theme.captionStyle(),
                                      theme.captionStyle().color.value_or(theme.colors().textSecondary)));
    return frame;
}

} // namespace

// Only the parts that outlast a rebuild are made here: the bar and the scroll area. The sections
// wait for the first showEvent(), so until then the area has no content.
ThemeSettingsPage::ThemeSettingsPage(QWidget *parent) : Refreshable<QWidget>(parent) {
    setObjectName(QStringLiteral("themeSettingsPage"));
    setAutoFillBackground(true);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    m_bar = new QWidget(this);
    m_bar->setObjectName(QStringLiteral("themeSettingsBar"));
    m_bar->setAutoFillBackground(true);
    auto *barRow = new QHBoxLayout(m_bar);
    barRow->setContentsMargins(8, 8, 16, 8);
    barRow->setSpacing(8);
    m_back = new QToolButton(m_bar);
    m_back->setObjectName(QStringLiteral("themeSettingsBack"));
    m_back->setIconSize(QSize(24, 24));
    m_back->setFixedSize(40, 40);
    m_back->setToolTip(QStringLiteral("Back"));
    m_back->setAccessibleName(QStringLiteral("Back"));
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setFocusPolicy(Qt::StrongFocus);
    m_title = new ElidedLabel(m_bar);
    m_title->setObjectName(QStringLiteral("themeSettingsTitle"));
    m_title->setText(QStringLiteral("Theme Settings"));
    barRow->addWidget(m_back);
    barRow->addWidget(m_title, 1);
    outer->addWidget(m_bar);
    // The arrow and the back keys share this handler. Without a router above the page it does
    // nothing.
    const auto goBack = [this] {
        if (Router *router = Router::of(this)) router->pop();
    };
    connect(m_back, &QToolButton::clicked, this, goBack);
    new BackKeys(this, goBack);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("themeSettingsScroll"));
    m_scroll->setAccessibleName(QStringLiteral("Theme Settings"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    // The viewport and the content are kept transparent so that the page's own background, set in
    // applyTheme(), shows behind the sections.
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea#themeSettingsScroll, QWidget#themeSettingsContent "
                                           "{ background: transparent; }"));
    outer->addWidget(m_scroll, 1);
}

ThemeSettingsPage::~ThemeSettingsPage() = default;

// Gives the colour as "#RRGGBB" without its alpha, which the mask removes. Each part keeps its
// leading zero: red 10, green 200 and blue 255 give "#0AC8FF".
QString ThemeSettingsPage::colorHex(const QColor &color) {
    const QRgb rgb = color.rgb() & 0xFFFFFF;
    return QStringLiteral("#%1").arg(rgb, 6, 16, QLatin1Char('0')).toUpper();
}

// The controller is looked up at each call instead of being kept in the page. The coroutines below
// hold the returned shared pointer in a local, so the controller outlives their waits.
std::shared_ptr<ThemeController> ThemeSettingsPage::controller() const {
    return ProviderContainer::of(this).read(appThemeControllerProvider);
}

// Looks at the current theme first, then through the registered ones. An id that is found in
// neither comes back unchanged, so the caller still has something to show.
QString ThemeSettingsPage::getThemeName(const QString &id) const {
    const std::shared_ptr<ThemeController> theme = controller();
    if (theme->currentConfig() && theme->currentConfig()->id == id) return theme->currentConfig()->displayName;
    for (const AppThemeConfig &config : theme->availableThemes())
        if (config.id == id) return config.displayName;
    return id;
}

void ThemeSettingsPage::showEvent(QShowEvent *event) {
    Refreshable<QWidget>::showEvent(event);
    // The page opens over everything: the keyboard starts on its back arrow.
    const QWidget *focused = window()->focusWidget();
    // Focus is moved only when no part of the page has it, so a page that is shown again leaves
    // the user where they were.
    if (!focused || !isAncestorOf(focused)) m_back->setFocus(Qt::OtherFocusReason);
    // A widget can be shown many times. Without this flag each show would add another listener and
    // another connection, and a single change would then be handled several times.
    if (m_started) return;
    m_started = true;
    ProviderContainer &container = ProviderContainer::of(this);
    // A change reported by the controller ends up here, and this is how the current theme's mark
    // and the progress ring get renewed.
    container.listen(appThemeControllerProvider, this, [this] { build(); });
    const std::shared_ptr<PlatformBrightness> brightness = container.read(platformBrightnessProvider);
    // The connection exists from the first show on, whatever the switch says; m_followSystem is
    // tested when the signal comes. Turning the switch on or off therefore needs no connecting or
    // disconnecting.
    connect(brightness.get(), &PlatformBrightness::darkChanged, this, [this](bool isDark) {
        if (m_followSystem) runAction(followPlatform(isDark), QStringLiteral("Following the desktop's theme"));
    });
    // The first set of sections does not wait for a change of the controller.
    build();
}

void ThemeSettingsPage::applyTheme() {
    const AppThemeData theme(this);
    const AppColors colors = theme.colors();
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colors.background);
    setPalette(palette);
    QPalette barPalette = m_bar->palette();
    barPalette.setColor(QPalette::Window, colors.surface);
    m_bar->setPalette(barPalette);
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(20);
    titleFont.setWeight(QFont::DemiBold);
    m_title->setFont(titleFont);
    colorText(m_title, colors.textPrimary);
    // The icon is painted in a fixed colour, so a new theme needs a new one.
    m_back->setIcon(drawnIcon(DrawnIcon::arrowBack, colors.textPrimary, 24));
    // The sections took their colours and sizes from the theme when they were made, so they have
    // to be built again. Before the first show there are none, and showEvent() will build them.
    if (m_started) build();
}

// Replaces the sections with new ones made from the present state. Callers must not expect new
// widgets when this returns, as the work is only queued. The page is the timer's context, so a
// page destroyed in the meantime drops the queued work.
void ThemeSettingsPage::build() {
    // Rebuilt as a whole, on the next turn of the loop: a press on an option may have started it,
    // and several changes of one theme switch come as one.
    QTimer::singleShot(0, this, [this] {
        const AppThemeData theme(this);
        // Focus is remembered by object name, because the focused widget itself is about to be
        // replaced. Focus outside the scroll area, such as on the back arrow, is left alone and
        // gives an empty name here.
        const QString focusedName = window()->focusWidget() && m_scroll->isAncestorOf(window()->focusWidget())
                                        ? window()->focusWidget()->objectName()
                                        : QString();
        // The position is read before the swap, since the new content starts from the top.
        const int scrolled = m_scroll->verticalScrollBar()->value();
        // Built inside the scroll area, so that its parts find the theme in force as they are made.
        auto *content = new QWidget(m_scroll);
        content->setObjectName(QStringLiteral("themeSettingsContent"));
        auto *column = new QVBoxLayout(content);
        const int md = px(theme.spacing().md);
        column->setContentsMargins(md, md, md, md);
        column->setSpacing(px(theme.largeGap().height()));
        column->addWidget(buildSystemThemeSection(content));
        column->addWidget(buildThemeSelectionSection(content));
        column->addWidget(buildThemePreviewSection(content));
        column->addWidget(buildThemeDemoSection(content));
        column->addWidget(buildActionsSection(content));
        column->addStretch(1);
        // setWidget() deletes the previous content at once. Taking it out first and deleting it
        // later lets a widget of the old content finish an event it may still be handling.
        if (QWidget *old = m_scroll->takeWidget()) old->deleteLater();
        m_scroll->setWidget(content);
        if (!focusedName.isEmpty())
            if (auto *again = content->findChild<QWidget *>(focusedName)) again->setFocus(Qt::OtherFocusReason);
        // The bar's range follows the new content only after it has been laid out. Setting the
        // value now could clamp it to a range that is too short, so it waits one more turn of the
        // loop.
        QTimer::singleShot(0, m_scroll,
                           [scroll = m_scroll, scrolled] { scroll->verticalScrollBar()->setValue(scrolled); });
    });
}

QWidget *ThemeSettingsPage::buildSystemThemeSection(QWidget *parent) {
    const AppThemeData theme(parent);
    QVBoxLayout *column = nullptr;
    QFrame *frame = section(parent, QStringLiteral("systemThemeSection"), QStringLiteral("System Theme"),
                            QStringLiteral("Automatically switch between light and dark themes based on your device "
                                           "settings."),
                            column);
    auto *row = new QHBoxLayout;
    row->setSpacing(px(theme.spacing().md));
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(styledLabel(QStringLiteral("Follow System Theme"), frame, QStringLiteral("followSystemTitle"),
                                 theme.bodyStyle(), theme.colors().textPrimary));
    texts->addWidget(styledLabel(QStringLiteral("Automatically adapt to system brightness"), frame,
                                 QStringLiteral("followSystemSubtitle"), theme.captionStyle(),
                                 theme.colors().textSecondary));
    auto *toggle = new ToggleSwitch(frame);
    toggle->setObjectName(QStringLiteral("followSystemSwitch"));
    toggle->setAccessibleName(QStringLiteral("Follow System Theme"));
    toggle->setOnColor(theme.colors().primary);
    // The switch shows m_followSystem and does not keep the state itself. setChecked() does not
    // emit clicked(), so restoring the state during a rebuild does not start the action again.
    toggle->setChecked(m_followSystem);
    connect(toggle, &QAbstractButton::clicked, this,
            [this](bool on) { runAction(setFollowSystem(on), QStringLiteral("Following the desktop's theme")); });
    row->addLayout(texts, 1);
    row->addWidget(toggle, 0, Qt::AlignVCenter);
    column->addLayout(row);
    return frame;
}

QWidget *ThemeSettingsPage::buildThemeSelectionSection(QWidget *parent) {
    const AppThemeData theme(parent);
    const std::shared_ptr<ThemeController> themes = controller();
    QVBoxLayout *column = nullptr;
    QFrame *frame = section(parent, QStringLiteral("themeSelectionSection"), QStringLiteral("Available Themes"),
                            QStringLiteral("Choose your preferred theme. You can switch anytime."), column);
    // The progress ring sits at the right of the title while a change runs.
    auto *titleRow = new QHBoxLayout;
    // section() put the title in first, so it is item 0. Removing it from the layout does not
    // delete it or change its parent, and it can move into a row shared with the ring.
    QWidget *title = column->itemAt(0)->widget();
    column->removeWidget(title);
    titleRow->addWidget(title, 1);
    auto *spinner = new ProgressSpinner(20, frame);
    spinner->setObjectName(QStringLiteral("themeLoading"));
    spinner->setColor(theme.colors().primary);
    // The loading state is read once, as the ring is made. The ring appears and goes through the
    // rebuilds that the controller's changes set off.
    spinner->setVisible(themes->isLoading());
    titleRow->addWidget(spinner, 0, Qt::AlignVCenter);
    // The row goes back in at index 0, above the caption.
    column->insertLayout(0, titleRow);

    // A group without themes is left out together with its heading, so no heading stands over an
    // empty list.
    const auto list = [&](const QList<AppThemeConfig> &configs, const QString &heading, const QString &name) {
        if (configs.isEmpty()) return;
        column->addWidget(styledLabel(heading, frame, name, theme.labelStyle(),
                                      readableOn(theme.colors().textSecondary, theme.colors().surface)));
        for (const AppThemeConfig &config : configs) column->addWidget(buildThemeOption(config, frame));
    };
    const QList<AppThemeConfig> light = themes->getLightThemes();
    const QList<AppThemeConfig> dark = themes->getDarkThemes();
    list(light, QStringLiteral("Light Themes"), QStringLiteral("lightThemesHeading"));
    // The extra gap parts the two groups, so it is added only when both have entries.
    if (!light.isEmpty() && !dark.isEmpty()) column->addSpacing(px(theme.mediumGap().height()));
    list(dark, QStringLiteral("Dark Themes"), QStringLiteral("darkThemesHeading"));
    return frame;
}

QWidget *ThemeSettingsPage::buildThemeOption(const AppThemeConfig &config, QWidget *parent) {
    auto *tile = new ThemeOptionTile(config, config.id == controller()->currentThemeId(), parent);
    // The id is copied into the handler because config refers to a list that is gone after the
    // build. The click leaves the tile's mark as it is; the mark moves when the controller's
    // current theme has changed and the sections are rebuilt.
    connect(tile, &QAbstractButton::clicked, this, [this, id = config.id] {
        // While the page follows the desktop, the desktop chooses.
        if (m_followSystem) return;
        runAction(chooseTheme(id), QStringLiteral("Choosing a theme"));
    });
    return tile;
}

QWidget *ThemeSettingsPage::buildThemePreviewSection(QWidget *parent) {
    const AppThemeData theme(parent);
    const AppColors colors = theme.colors();
    QVBoxLayout *column = nullptr;
    QFrame *frame = section(parent, QStringLiteral("themePreviewSection"), QStringLiteral("Theme Preview"),
                            QStringLiteral("Preview how your selected theme looks."), column);
    auto *box = new QFrame(frame);
    box->setObjectName(QStringLiteral("themePreviewBox"));
    // This is the corner radius, shared by the box and the chips. The padding below comes from the
    // theme's spacing instead.
    const int md = px(theme.radius().md);
    box->setStyleSheet(QStringLiteral("QFrame#themePreviewBox { background: %1; border: 1px solid %2; "
                                      "border-radius: %3px; }")
                           .arg(cssColor(colors.surface), cssColor(colors.border))
                           .arg(md));
    auto *inner = new QVBoxLayout(box);
    const int pad = px(theme.spacing().md);
    inner->setContentsMargins(pad, pad, pad, pad);
    inner->setSpacing(px(theme.spacing().sm));
    inner->addWidget(styledLabel(QStringLiteral("Sample Content"), box, QStringLiteral("previewSampleTitle"),
                                 theme.titleStyle(), colors.textPrimary));
    inner->addWidget(styledLabel(QStringLiteral("This is how text will appear in your selected theme. Colors, "
                                                "spacing, and typography are all applied according to your theme "
                                                "choice."),
                                 box, QStringLiteral("previewParagraph"), theme.bodyStyle(), colors.textPrimary));
    auto *chips = new QHBoxLayout;
    chips->setSpacing(px(theme.mediumGap().width()));
    const auto chip = [&](const QString &text, const QString &name, const QString &css) {
        auto *label = new QLabel(text, box);
        label->setObjectName(name);
        // The name and the css go in with one call, filling %1 and %2 together, and the radius
        // then fills %3. The css must arrive with its own places already filled, or the later call
        // could put the radius into one of them.
        label->setStyleSheet(
            QStringLiteral("QLabel#%1 { %2 border-radius: %3px; padding: 6px 12px; }").arg(name, css).arg(md));
        chips->addWidget(label);
    };
    chip(QStringLiteral("Primary"), QStringLiteral("previewPrimaryChip"),
         QStringLiteral("background: %1; color: %2; border: 1px solid %1;")
             .arg(cssColor(colors.primary), cssColor(colors.onPrimary)));
    chip(QStringLiteral("Secondary"), QStringLiteral("previewSecondaryChip"),
         QStringLiteral("background: transparent; color: %1; border: 1px solid %2;")
             .arg(cssColor(colors.textPrimary), cssColor(colors.border)));
    chips->addStretch(1);
    inner->addLayout(chips);
    column->addWidget(box);
    return frame;
}

// The name is shown as the caption and also becomes part of the object names and of a style sheet
// selector. It therefore has to be a single word that no other swatch uses.
QWidget *ThemeSettingsPage::buildColorSwatchWithHex(const QString &name, const QColor &color, QWidget *parent) {
    const AppThemeData theme(parent);
    const AppColors colors = theme.colors();
    auto *swatch = new QWidget(parent);
    swatch->setObjectName(QStringLiteral("swatch_") + name);
    auto *column = new QVBoxLayout(swatch);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(px(theme.spacing().xs));
    auto *square = new QFrame(swatch);
    square->setObjectName(QStringLiteral("swatchColor_") + name);
    square->setFixedSize(45, 45);
    square->setStyleSheet(QStringLiteral("QFrame#swatchColor_%1 { background: %2; border: 1px solid %3; "
                                         "border-radius: %4px; }")
                              .arg(name, cssColor(color), cssColor(colors.border))
                              .arg(px(theme.radius().sm)));
    column->addWidget(square, 0, Qt::AlignHCenter);
    // The caption and the code start from the theme's small body style and override only some
    // values. Their sizes are fixed at 10 and 8 pixels, whatever the theme says, so they stay
    // small beside a square of 45.
    AppTextStyle nameStyle = theme.typo().bodySmall;
    nameStyle.fontSize = 10;
    nameStyle.fontWeight = 500;
    QLabel *caption = styledLabel(name, swatch, QStringLiteral("swatchName_") + name, nameStyle, colors.textSecondary);
    // Without wrapping the name stays on one line, and a name wider than 45 makes the swatch wider
    // instead of breaking.
    caption->setWordWrap(false);
    caption->setAlignment(Qt::AlignHCenter);
    column->addWidget(caption, 0, Qt::AlignHCenter);
    AppTextStyle codeStyle = theme.typo().bodySmall;
    codeStyle.fontSize = 8;
    // A fixed-width family gives each code the same width, so the swatches' codes line up.
    codeStyle.fontFamily = QStringLiteral("monospace");
    QLabel *code = styledLabel(colorHex(color), swatch, QStringLiteral("swatchHex_") + name, codeStyle,
                               colors.textSecondary);
    code->setWordWrap(false);
    code->setAlignment(Qt::AlignHCenter);
    column->addWidget(code, 0, Qt::AlignHCenter);
    return swatch;
}

QWidget *ThemeSettingsPage::buildThemeDemoSection(QWidget *parent) {
    const AppThemeData theme(parent);
    const AppColors colors = theme.colors();
    const AppTypography typo = theme.typo();
    const AppSpacing spacing = theme.spacing();
    QVBoxLayout *column = nullptr;
    QFrame *frame = section(
        parent, QStringLiteral("themeDemoSection"), QStringLiteral("Theme Demo"),
        QStringLiteral("See how your theme looks with colors, typography, spacing, and components."), column);
    AppTextStyle groupStyle = typo.titleSmall;
    groupStyle.fontWeight = 600;
    const auto group = [&](const QString &text, const QString &name) {
        column->addWidget(styledLabel(text, frame, name, groupStyle, colors.textPrimary));
    };

    group(QStringLiteral("Colors:"), QStringLiteral("demoColorsHeading"));
    auto *swatches = new QWidget(frame);
    swatches->setObjectName(QStringLiteral("demoSwatches"));
    // The swatches flow on to further rows when the page is narrow, unlike the bars below, which
    // stay in a single row.
    auto *wrap = new WrapLayout(swatches, px(spacing.sm));
    wrap->setContentsMargins(0, 0, 0, 0);
    // Each pair is a caption and the colour of the theme in force. A new entry needs only a line
    // here, as long as its name follows the rule of buildColorSwatchWithHex().
    const std::pair<const char *, QColor> colorsShown[] = {
        {"Primary", colors.primary}, {"Secondary", colors.secondary},
        {"Surface", colors.surface}, {"Background", colors.background},
        {"Error", colors.error},     {"Success", colors.success},
        {"Warning", colors.warning}, {"Info", colors.info}};
    for (const auto &[name, color] : colorsShown)
        wrap->addWidget(buildColorSwatchWithHex(QLatin1String(name), color, swatches));
    column->addWidget(swatches);

    group(QStringLiteral("Typography:"), QStringLiteral("demoTypographyHeading"));
    column->addWidget(styledLabel(QStringLiteral("Display Large"), frame, QStringLiteral("demoDisplayLarge"),
                                  typo.displayLarge, colors.textPrimary));
    column->addWidget(styledLabel(QStringLiteral("Headline Medium"), frame, QStringLiteral("demoHeadlineMedium"),
                                  typo.headlineMedium, colors.textPrimary));
    column->addWidget(styledLabel(QStringLiteral("Body Large - This is body text"), frame,
                                  QStringLiteral("demoBodyLarge"), typo.bodyLarge, colors.textPrimary));
    column->addWidget(styledLabel(QStringLiteral("Body Medium - Regular body text"), frame,
                                  QStringLiteral("demoBodyMedium"), typo.bodyMedium, colors.textSecondary));
    // The disabled text colour is faint by nature, so it is adjusted to stay readable on the
    // card's surface.
    column->addWidget(styledLabel(QStringLiteral("Body Small - Caption text"), frame, QStringLiteral("demoBodySmall"),
                                  typo.bodySmall, readableOn(colors.textDisabled, colors.surface)));

    group(QStringLiteral("Spacing: "), QStringLiteral("demoSpacingHeading"));
    auto *bars = new QHBoxLayout;
    bars->setSpacing(0);
    // The length of each bar is the spacing it stands for: a spacing of 8 gives a bar 8 wide and
    // 12 high.
    const std::tuple<const char *, double, QColor> barsShown[] = {
        {"XS", spacing.xs, colors.primary}, {"SM", spacing.sm, colors.secondary}, {"MD", spacing.md, colors.info}};
    // The wider gap goes between the groups of bar and label and so is left out before the first.
    // The smaller gap below separates a bar from its own label.
    bool first = true;
    for (const auto &[name, length, color] : barsShown) {
        if (!first) bars->addSpacing(px(spacing.sm));
        first = false;
        auto *bar = new QFrame(frame);
        bar->setObjectName(QStringLiteral("demoSpacing%1").arg(QLatin1String(name)));
        // A spacing that rounds to 0 still shows as a line one pixel wide.
        bar->setFixedSize(std::max(1, px(length)), 12);
        bar->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; }").arg(bar->objectName(), cssColor(color)));
        bars->addWidget(bar, 0, Qt::AlignVCenter);
        bars->addSpacing(px(spacing.xs));
        QLabel *label = styledLabel(QLatin1String(name), frame,
                                    QStringLiteral("demoSpacingLabel%1").arg(QLatin1String(name)), typo.bodySmall,
                                    colors.textPrimary);
        label->setWordWrap(false);
        bars->addWidget(label, 0, Qt::AlignVCenter);
    }
    bars->addStretch(1);
    column->addLayout(bars);

    auto *buttonsHost = new QWidget(frame);
    buttonsHost->setObjectName(QStringLiteral("demoButtons"));
    auto *buttons = new WrapLayout(buttonsHost, px(spacing.sm));
    buttons->setContentsMargins(0, 0, 0, 0);
    // The sample buttons show the theme's variants and can be pressed, but no handler is connected
    // to them.
    const auto sample = [&](const QString &text, const QString &name, const QString &variant, const QString &css) {
        auto *button = new QPushButton(text, buttonsHost);
        button->setObjectName(name);
        button->setProperty(ThemeProperty::variant.data(), variant);
        // A widget's own style sheet takes precedence over those of its ancestors, so the css
        // given here overrides the variant's look for this button. The first sample passes none
        // and shows its variant unchanged.
        if (!css.isEmpty()) button->setStyleSheet(QStringLiteral("QPushButton#%1 { %2 }").arg(name, css));
        button->setCursor(Qt::PointingHandCursor);
        buttons->addWidget(button);
    };
    sample(QStringLiteral("Primary Button"), QStringLiteral("demoPrimaryButton"), QStringLiteral("primary"), QString());
    sample(
        QStringLiteral("Outlined Button"), QStringLiteral("demoOutlinedButton"), QStringLiteral("outline"),
        QStringLiteral("color: %1; border: 1px solid %1;").arg(cssColor(readableOn(colors.primary, colors.surface))));
    sample(QStringLiteral("Text Button"), QStringLiteral("demoTextButton"), QStringLiteral("ghost"),
           QStringLiteral("color: %1;").arg(cssColor(readableOn(colors.secondary, colors.surface))));
    column->addWidget(buttonsHost);
    return frame;
}

QWidget *ThemeSettingsPage::buildActionsSection(QWidget *parent) {
    const AppColors colors = AppThemeData(parent).colors();
    QVBoxLayout *column = nullptr;
    // The empty caption makes section() add the title alone.
    QFrame *frame = section(parent, QStringLiteral("themeActionsSection"), QStringLiteral("Theme Actions"), QString(),
                            column);
    auto *reset = new ThemeActionTile(QStringLiteral("resetThemeAction"), QStringLiteral("Reset to Default"),
                                      QStringLiteral("Reset theme to light theme"),
                                      drawnIcon(DrawnIcon::refresh, colors.textSecondary, 24), frame);
    auto *recommend = new ThemeActionTile(QStringLiteral("recommendThemeAction"), QStringLiteral("Get Recommendation"),
                                          QStringLiteral("Get theme recommendation based on time"),
                                          bulbIcon(colors.textSecondary, 24), frame);
    column->addWidget(reset);
    column->addWidget(recommend);
    // Each click starts a new coroutine, and runAction() takes over the task. The task must not
    // simply be dropped here, as nothing else would wait for it or report its end.
    connect(reset, &QAbstractButton::clicked, this,
            [this] { runAction(resetToDefault(), QStringLiteral("Resetting the theme")); });
    connect(recommend, &QAbstractButton::clicked, this,
            [this] { runAction(applyRecommendation(), QStringLiteral("Applying the recommended theme")); });
    return frame;
}

// The id is taken by value because the coroutine goes on after the click handler, and the string
// it holds, may be gone. The page can be closed during the wait, so the guard is tested before the
// page is touched again.
QCoro::Task<void> ThemeSettingsPage::chooseTheme(QString id) {
    const LifetimeGuard alive(this);
    const std::shared_ptr<ThemeController> themes = controller();
    co_await themes->changeTheme(id);
    if (alive) build();
}

// The choice is stored and shown at once, before the desktop is asked for its brightness. Turning
// the switch off ends here: the theme in force stays, and later changes of the desktop are
// ignored.
QCoro::Task<void> ThemeSettingsPage::setFollowSystem(bool on) {
    const LifetimeGuard alive(this);
    m_followSystem = on;
    build();
    if (!on) co_return;
    const std::shared_ptr<PlatformBrightness> brightness = ProviderContainer::of(this).read(platformBrightnessProvider);
    const bool dark = co_await brightness->isDark();
    // The user may have closed the page or turned the switch off again while the answer was on its
    // way. In either case the answer is dropped, so a late reply does not override the newer
    // choice.
    if (!alive || !m_followSystem) co_return;
    co_await followPlatform(dark);
}

// Because the change is started apart from this task, the task ends right away. The actionEnded()
// of runAction() can therefore come before the theme has changed; the listener on the controller
// brings the sections up to date.
QCoro::Task<void> ThemeSettingsPage::followPlatform(bool isDark) {
    // The controller's change runs on its own; the page does not wait for it.
    startDetached(controller()->applySystemTheme(isDark), QStringLiteral("Applying the desktop's theme"));
    co_return;
}

// Gives true only for a confirmed reset. The options are a local of this coroutine, so they stay
// alive in its frame for as long as the dialog is open.
QCoro::Task<bool> ThemeSettingsPage::showResetDialog() {
    ConfirmDialogOptions question;
    question.title = QStringLiteral("Reset Theme");
    question.message = QStringLiteral(
        "Are you sure you want to reset the theme to default? This will change your current theme selection.");
    question.cancelText = QStringLiteral("Cancel");
    question.confirmText = QStringLiteral("Reset");
    QCoro::Task<bool> asking = showConfirmDialog(this, question);
    co_return co_await std::move(asking);
}

// Two waits lie in here, the question and the change, and the page may vanish during either, so
// the guard is tested after both. If the user cancels, the controller is left untouched and no
// message appears.
QCoro::Task<void> ThemeSettingsPage::resetToDefault() {
    const LifetimeGuard alive(this);
    const std::shared_ptr<ThemeController> themes = controller();
    const bool confirmed = co_await showResetDialog();
    if (!alive || !confirmed) co_return;
    co_await themes->resetToDefault();
    if (!alive) co_return;
    SnackBarOptions message;
    message.text = QStringLiteral("Theme reset to default");
    // The colour is read after the change has ended, not before the question, so that the message
    // goes with the theme in force by then.
    message.background = AppThemeData(this).colors().success;
    showSnackBar(this, message);
}

QCoro::Task<void> ThemeSettingsPage::applyRecommendation() {
    const LifetimeGuard alive(this);
    const std::shared_ptr<ThemeController> themes = controller();
    // The recommendation is asked for once and kept. Asking again after the wait could give
    // another theme, and the message would then name one that was not applied.
    const QString id = themes->getRecommendedTheme();
    co_await themes->changeTheme(id);
    // A closed page shows no message, but the theme has been changed all the same, since the
    // controller does not depend on the page.
    if (!alive) co_return;
    SnackBarOptions message;
    message.text = QStringLiteral("Applied recommended theme: ") + getThemeName(id);
    message.background = AppThemeData(this).colors().info;
    showSnackBar(this, message);
}

// Runs a task to its end without the caller waiting and then emits actionEnded(). The page and the
// task are passed as parameters, not captured: a coroutine keeps its parameters in its own frame,
// while captures would die with the temporary lambda at its first wait.
void ThemeSettingsPage::runAction(QCoro::Task<void> action, const QString &what) {
    startDetached(
        [](QPointer<ThemeSettingsPage> page, QCoro::Task<void> work) -> QCoro::Task<void> {
            // If the task throws, the exception leaves the wrapper here and actionEnded() is not
            // emitted. When the task ends normally, the guarded pointer is tested first, because
            // the page may have been destroyed while the work ran.
            co_await std::move(work);
            if (page) Q_EMIT page->actionEnded();
        }(QPointer<ThemeSettingsPage>(this), std::move(action)),
        what);
}

} // namespace qev
