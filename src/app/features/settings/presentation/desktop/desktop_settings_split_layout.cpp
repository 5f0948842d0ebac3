/*
 * Lays out the desktop settings as a sidebar of navigation tiles beside the open screen. The
 * constructor builds one tile per entry of settingsSections() and keeps each tile paired with its
 * entry in m_tiles, which the passes for texts, theme, visibility and queries walk through later.
 * A click only navigates to the entry's route; the highlight is set at construction from the given
 * section and nothing here moves it afterwards. Labels and tiles are made without texts or
 * colours, which retranslate() and applyTheme() supply as the constructor's last steps.
 */
#include "features/settings/presentation/desktop/desktop_settings_split_layout.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/drawn_icon.h"
#include "core/providers/provider_container.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_palette.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "features/pos/presentation/providers/table_management_provider.h"
#include "features/settings/presentation/shared/settings_colors.h"
#include "features/settings/presentation/shared/settings_logout.h"
#include "localization/texts/settings_texts.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qev {

namespace {
// The padding and chevron sizes feed both the size hints and the painting of MenuTile, so the
// space reserved and the space drawn change together.
constexpr int kPadding = 14;
constexpr int kChevron = 18;
constexpr int kChildRadius = 16;

void setTextColor(QLabel *label, const QColor &color) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}
} // namespace

// The checked state carries the selection. The button must be checkable for setChecked() to take
// effect, and since nextCheckState() does nothing, a click leaves the mark as it was set here.
MenuTile::MenuTile(QString title, bool selected, QWidget *parent) : QAbstractButton(parent) {
    setText(std::move(title));
    // An entry of the settings list: selected while its page is open.
    setAccessibleRole(this, QAccessible::ListItem);
    setCheckable(true);
    setChecked(selected);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Measuring and painting share this font. The weight depends on the checked state, so a selected
// tile asks for the width of its bold title.
QFont MenuTile::titleFont() const {
    QFont f = font();
    f.setPixelSize(15);
    f.setWeight(isChecked() ? QFont::Bold : QFont::Medium);
    return f;
}

QSize MenuTile::sizeHint() const {
    const QFontMetrics metrics(titleFont());
    // A title 100 wide asks for 100 + 28 + 18 + 8 = 154, which leaves paintEvent() exactly 100 for
    // the text. A font 18 high gives max(44, 38) = 44.
    return {metrics.horizontalAdvance(text()) + 2 * kPadding + kChevron + 8, std::max(44, metrics.height() + 20)};
}

// The tile may shrink to 28 + 18 + 24 = 70 wide, whatever its title; paintEvent() then elides the
// text.
QSize MenuTile::minimumSizeHint() const { return {2 * kPadding + kChevron + 24, sizeHint().height()}; }

void MenuTile::paintEvent(QPaintEvent *) {
    const AppColors colors = AppThemeData(this).colors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the outline on pixel centres and keeps the rounded edge inside the
    // widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // A default QColor is invalid, which stands for "no background" in the test below.
    QColor background;
    if (isChecked()) {
        background = colors.primary;
        background.setAlphaF(0.12);
    } else if (m_hovered || isDown()) {
        background = colors.textPrimary;
        background.setAlphaF(0.05);
    }
    if (background.isValid()) {
        QPainterPath path;
        path.addRoundedRect(box, 10, 10);
        p.fillPath(path, background);
    }
    // The ring is inset by one more pixel so that its pen, 2 wide, is not cut off at the widget's
    // edge.
    if (hasFocus()) {
        p.setPen(QPen(colors.primary, 2));
        p.drawRoundedRect(box.adjusted(1, 1, -1, -1), 10, 10);
    }
    // The chosen entry's text in the theme's primary colour, deepened where the tint under it
    // would leave it faint.
    const QColor chosenInk =
        isChecked() ? readableOn(colors.primary, compositeColor(colors.surface, background)) : colors.primary;
    // In a tile 296 wide the chevron starts at 296 - 14 - 18 = 264, and the text gets 264 - 8 - 14
    // = 242.
    const QRect chevronBox(width() - kPadding - kChevron, (height() - kChevron) / 2, kChevron, kChevron);
    paintOnIconGrid(p, chevronBox, [&](QPainter &grid) {
        grid.setPen(
            QPen(isChecked() ? chosenInk : colors.textDisabled, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        grid.drawPolyline(QPolygonF{QPointF(9, 6), QPointF(15, 12), QPointF(9, 18)});
    });
    p.setFont(titleFont());
    p.setPen(isChecked() ? chosenInk : colors.textPrimary);
    const QRect textBox(kPadding, 0, chevronBox.left() - 8 - kPadding, height());
    p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
               p.fontMetrics().elidedText(text(), Qt::ElideRight, textBox.width()));
}

void MenuTile::enterEvent(QEnterEvent *event) {
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void MenuTile::leaveEvent(QEvent *event) {
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

DesktopSettingsSplitLayout::DesktopSettingsSplitLayout(ProviderContainer &container,
                                                       std::optional<DesktopSettingsSection> section, QWidget *child,
                                                       QWidget *parent)
    : Refreshable<QWidget>(parent), m_section(section), m_child(child) {
    setObjectName(QStringLiteral("desktopSettingsSplitLayout"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(kGap, kGap, kGap, kGap);
    row->setSpacing(kGap);

    m_sidebar = new QFrame(this);
    m_sidebar->setObjectName(QStringLiteral("settingsSidebar"));
    m_sidebar->setFixedWidth(kSidebarWidth);
    auto *sidebar = new QVBoxLayout(m_sidebar);
    sidebar->setContentsMargins(0, 0, 0, 8);
    sidebar->setSpacing(0);
    m_scroll = new QScrollArea(m_sidebar);
    auto *scroll = m_scroll;
    scroll->setObjectName(QStringLiteral("settingsSidebarScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("settingsSidebarList"));
    list->setAutoFillBackground(false);
    auto *column = new QVBoxLayout(list);
    column->setContentsMargins(12, 16, 12, 12);
    column->setSpacing(2);
    m_title = new QLabel(list);
    m_title->setObjectName(QStringLiteral("settingsSidebarTitle"));
    m_title->setContentsMargins(6, 0, 0, 8);
    column->addWidget(m_title);
    for (const SettingsSectionEntries &group : settingsSections()) {
        auto *label = new QLabel(list);
        label->setObjectName(QLatin1String(group.objectName));
        label->setContentsMargins(6, 12, 0, 4);
        m_sectionLabels << label;
        column->addWidget(label);
        for (const SettingsEntry &entry : group.entries) {
            auto *tile = new MenuTile(QString(), section == entry.section, list);
            tile->setObjectName(QLatin1String(entry.objectName));
            const QString route = entry.route;
            // The handler holds its own copy of the route, so it does not depend on the loop
            // variable after the constructor ends.
            connect(tile, &MenuTile::clicked, this, [this, route] { settingsroutes::go(this, route); });
            m_tiles.append({tile, entry});
            column->addWidget(tile);
        }
    }
    column->addStretch(1);
    // The scroll area takes ownership of the list, which has had no parent until now.
    scroll->setWidget(list);
    sidebar->addWidget(scroll, 1);
    m_divider = new QFrame(m_sidebar);
    m_divider->setObjectName(QStringLiteral("settingsSidebarDivider"));
    m_divider->setFixedHeight(1);
    sidebar->addWidget(m_divider);
    auto *logoutRow = new QHBoxLayout;
    logoutRow->setContentsMargins(12, 8, 12, 0);
    m_logout = new SettingsLogoutButton(SettingsLogoutButtonStyle::sidebar, m_sidebar);
    logoutRow->addWidget(m_logout);
    sidebar->addLayout(logoutRow);
    row->addWidget(m_sidebar);

    m_childHolder = new QWidget(this);
    m_childHolder->setObjectName(QStringLiteral("settingsSplitChild"));
    auto *holder = new QVBoxLayout(m_childHolder);
    holder->setContentsMargins(0, 0, 0, 0);
    // Adding the child to this layout makes m_childHolder its parent, and that is how the
    // ownership promised in the header is taken.
    holder->addWidget(child);
    m_childHolder->installEventFilter(this);
    row->addWidget(m_childHolder, 1);

    // The handler calls m_tableSwitch, which is assigned just below. It must not run before that,
    // since calling an empty std::function throws.
    container.listen(tableManagementEnabledProvider, this, [this] { showTableEntry(); });
    const QPointer<ProviderContainer> c(&container);
    // The guarded pointer lets the switch be asked after the container is gone; the answer is then
    // true and the table entry stays shown.
    m_tableSwitch = [c] { return !c || *c->read(tableManagementEnabledProvider); };
    // These three calls come last because they walk over the labels and tiles made above.
    showTableEntry();
    retranslate();
    applyTheme();
}

// Entries without the onlyWithTables mark are left alone, so this can run again at each change of
// the provider.
void DesktopSettingsSplitLayout::showTableEntry() {
    const bool tables = m_tableSwitch();
    for (const auto &[tile, entry] : std::as_const(m_tiles))
        if (entry.onlyWithTables) tile->setVisible(tables);
}

// isHidden() is used rather than isVisible() because it reports only an explicit hide. The result
// is therefore right even before the window is on screen.
QList<MenuTile *> DesktopSettingsSplitLayout::tiles() const {
    QList<MenuTile *> shown;
    for (const auto &[tile, entry] : m_tiles)
        if (!tile->isHidden()) shown << tile;
    return shown;
}

// A checked tile that is hidden does not count: with the table entry selected and tables switched
// off, the result is empty.
QString DesktopSettingsSplitLayout::selectedRoute() const {
    for (const auto &[tile, entry] : m_tiles)
        if (tile->isChecked() && !tile->isHidden()) return entry.route;
    return QString();
}

void DesktopSettingsSplitLayout::retranslate() {
    m_title->setText(localizedText(this, texts::settings::kSettings));
    m_scroll->setAccessibleName(m_title->text());
    const QList<SettingsSectionEntries> &groups = settingsSections();
    // Label i belongs to group i, because the constructor appended the labels in the order of
    // settingsSections(). That order and count must stay the same for the life of the widget.
    for (qsizetype i = 0; i < m_sectionLabels.size(); ++i)
        m_sectionLabels[i]->setText(localizedText(this, groups[i].label).toUpper());
    for (const auto &[tile, entry] : std::as_const(m_tiles)) {
        tile->setText(localizedText(this, entry.title));
        tile->setAccessibleName(tile->text());
        // The size hint follows the text, so the layout has to ask for it again.
        tile->updateGeometry();
    }
}

void DesktopSettingsSplitLayout::applyTheme() {
    const AppColors colors = AppThemeData(this).colors();
    // The rules name their widgets by object name, which keeps the border and background off the
    // tiles and labels inside. Renaming one of these widgets means changing its rule too.
    m_sidebar->setStyleSheet(QStringLiteral("QFrame#settingsSidebar { background-color: %1; border: 1px solid %2; "
                                            "border-radius: 16px; }"
                                            "QWidget#settingsSidebarList { background: transparent; }"
                                            "QScrollArea#settingsSidebarScroll { background: transparent; }")
                                 .arg(cssColor(colors.surface), cssColor(colors.divider)));
    m_divider->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(cssColor(colors.divider)));
    QFont title = m_title->font();
    title.setPixelSize(22);
    title.setWeight(QFont::Bold);
    m_title->setFont(title);
    setTextColor(m_title, colors.textPrimary);
    for (QLabel *label : std::as_const(m_sectionLabels)) {
        QFont font = label->font();
        font.setPixelSize(12);
        font.setWeight(QFont::DemiBold);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
        label->setFont(font);
        setTextColor(label, colors.textSecondary);
    }
    // The tiles read the theme's colours while painting, so a repaint is enough for them.
    for (const auto &[tile, entry] : std::as_const(m_tiles)) tile->update();
    update();
}

void DesktopSettingsSplitLayout::paintEvent(QPaintEvent *) {
    QPainter(this).fillRect(rect(), AppThemeData(this).colors().background);
}

// The mask depends on the holder's size and is renewed at every resize; an old one would cut off a
// page that has grown. The event is passed on, so the holder still handles it.
bool DesktopSettingsSplitLayout::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_childHolder && event->type() == QEvent::Resize) {
        // The open screen is clipped to the rounded corners of its place.
        QPainterPath path;
        path.addRoundedRect(QRectF(m_childHolder->rect()), kChildRadius, kChildRadius);
        m_childHolder->setMask(QRegion(path.toFillPolygon().toPolygon()));
    }
    return Refreshable<QWidget>::eventFilter(watched, event);
}

QWidget *buildDesktopSettingsScreen(ProviderContainer &container) {
    auto *placeholder = new QLabel;
    placeholder->setObjectName(QStringLiteral("settingsChooseCategory"));
    placeholder->setAlignment(Qt::AlignCenter);
    placeholder->setWordWrap(true);
    // The same text in both languages.
    placeholder->setText(QString::fromUtf8(texts::settings::kChooseCategory.vi));
    // The layout adopts the placeholder. The result has no parent, so the caller has to take
    // ownership of it.
    return new DesktopSettingsSplitLayout(container, std::nullopt, placeholder);
}

} // namespace qev
