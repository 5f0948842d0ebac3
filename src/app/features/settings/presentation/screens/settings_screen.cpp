/*
 * Builds the settings hub from settingsSections() and paints its entry rows by hand. The
 * constructor records the section labels, and each row with its divider and entry, in lists that
 * retranslate(), applyTheme() and showTableEntry() walk later. A click pushes the row's route.
 * Visibility has three sources: the table management provider for entries that depend on tables,
 * resize and show events for the title band, and a timer queued at the first show for the version
 * footer.
 */
#include "features/settings/presentation/screens/settings_screen.h"

#include "core/providers/provider_container.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "features/pos/presentation/providers/table_management_provider.h"
#include "features/settings/presentation/shared/settings_logout.h"
#include "features/settings/presentation/shared/settings_page_frame.h"
#include "features/settings/presentation/shared/settings_viewport.h"
#include "localization/texts/settings_texts.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace qev {

namespace {
constexpr int kRowPadding = 16;

// Works on a copy of the label's palette, so its other colours stay; WindowText is the role a
// QLabel draws its text with.
void setTextColor(QLabel *label, const QColor &color) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

// Used by both sizeHint() and paintEvent(), so that rows are measured in the font they are drawn
// with.
QFont rowFont(const QFont &base) {
    QFont f = base;
    f.setPixelSize(16);
    f.setWeight(QFont::Medium);
    return f;
}
} // namespace

SettingsHubRow::SettingsHubRow(QWidget *parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The height is the font height plus 24, but at least 52: a font height of 20 gives 44 and so 52,
// one of 30 gives 54. The width adds 16 on both sides, so a text of 120 asks for 152.
QSize SettingsHubRow::sizeHint() const {
    const QFontMetrics metrics(rowFont(font()));
    return {metrics.horizontalAdvance(text()) + 2 * kRowPadding, std::max(52, metrics.height() + 24)};
}

// The minimum width is 72 whatever the text, so a long title cannot force the list wider than the
// window; paintEvent() shortens it instead.
QSize SettingsHubRow::minimumSizeHint() const { return {2 * kRowPadding + 40, sizeHint().height()}; }

// The layers are painted from back to front: surface, hover or press veil, focus frame, text.
// Colours are read at each paint, so a theme change needs only update().
void SettingsHubRow::paintEvent(QPaintEvent *) {
    const AppColors colors = AppThemeData(this).colors();
    QPainter p(this);
    p.fillRect(rect(), colors.surface);
    if (isDown() || m_hovered) {
        QColor veil = colors.textPrimary;
        // A pressed row gets the stronger veil even while the pointer is over it.
        veil.setAlphaF(isDown() ? 0.08 : 0.04);
        p.fillRect(rect(), veil);
    }
    if (hasFocus()) {
        p.setPen(QPen(colors.primary, 2));
        // The 2 pixel pen is centred on its path, so the path is inset by 1 to keep the whole
        // stroke inside. In a row 300 wide it runs from 1 to 299 and covers 0 to 2 and 298 to 300.
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
    // The font must be set before the text is shortened, because the elision below measures with
    // the painter's metrics. A row 300 wide leaves 268 for the text.
    p.setFont(rowFont(font()));
    p.setPen(colors.textPrimary);
    const QRect textBox = rect().adjusted(kRowPadding, 0, -kRowPadding, 0);
    p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
               p.fontMetrics().elidedText(text(), Qt::ElideRight, textBox.width()));
}

void SettingsHubRow::enterEvent(QEnterEvent *event) {
    // paintEvent() reads this flag, and update() schedules the repaint that shows the change.
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SettingsHubRow::leaveEvent(QEvent *event) {
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

SettingsScreen::SettingsScreen(ProviderContainer &container, QWidget *parent) : Refreshable<QWidget>(parent) {
    setObjectName(QStringLiteral("SettingsScreen"));
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("settingsHubContent"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_titleBand = new QWidget(content);
    auto *titleBand = new QVBoxLayout(m_titleBand);
    titleBand->setContentsMargins(16, 20, 16, 12);
    m_title = new QLabel(m_titleBand);
    m_title->setObjectName(QStringLiteral("settingsHubTitle"));
    titleBand->addWidget(m_title);
    column->addWidget(m_titleBand);

    m_scroll = new QScrollArea(content);
    auto *scroll = m_scroll;
    scroll->setObjectName(QStringLiteral("settingsHubScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("settingsHubList"));
    // The frame's background shows through between the rows (the section bands).
    scroll->setStyleSheet(QStringLiteral("QScrollArea#settingsHubScroll, QWidget#settingsHubList "
                                         "{ background: transparent; }"));
    auto *rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (const SettingsSectionEntries &group : settingsSections()) {
        auto *band = new QWidget(list);
        band->setObjectName(QLatin1String(group.objectName));
        auto *bandLayout = new QVBoxLayout(band);
        bandLayout->setContentsMargins(16, 18, 16, 8);
        auto *label = new QLabel(band);
        label->setObjectName(QLatin1String(group.objectName) + QStringLiteral("Label"));
        bandLayout->addWidget(label);
        m_sectionBands << band;
        // Every group adds exactly one label, even if none of its entries gets a row, because
        // retranslate() pairs labels and groups by index.
        m_sectionLabels << label;
        rows->addWidget(band);
        for (const SettingsEntry &entry : group.entries) {
            // A skipped entry never enters m_rows, so rows(), translation and theming do not meet
            // it.
            if (entry.sidebarOnly) continue;
            auto *row = new SettingsHubRow(list);
            row->setObjectName(QLatin1String(entry.objectName));
            // Captured by value, so the click handler does not refer to the loop's entry.
            const QString route = entry.route;
            connect(row, &SettingsHubRow::clicked, this, [this, route] { settingsroutes::push(this, route); });
            auto *divider = new QFrame(list);
            divider->setFixedHeight(1);
            // The divider is kept beside its row so that both can be hidden together; otherwise a
            // hidden entry would leave a stray line.
            m_rows.append({row, divider, entry});
            rows->addWidget(row);
            rows->addWidget(divider);
        }
    }
    // Takes the spare height, so the rows stay together at the top of a tall window.
    rows->addStretch(1);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);

    m_footer = new QWidget(content);
    m_footer->setObjectName(QStringLiteral("settingsHubFooter"));
    auto *footer = new QVBoxLayout(m_footer);
    footer->setContentsMargins(16, 10, 16, 4);
    m_version = new QLabel(m_footer);
    m_version->setObjectName(QStringLiteral("settingsVersionLine"));
    m_version->setAlignment(Qt::AlignCenter);
    m_version->setWordWrap(true);
    footer->addWidget(m_version);
    // Hidden until the version line has been set, so no empty band shows before that.
    m_footer->setVisible(false);
    column->addWidget(m_footer);
    auto *logoutBand = new QWidget(content);
    logoutBand->setObjectName(QStringLiteral("settingsHubLogoutBand"));
    auto *logoutLayout = new QHBoxLayout(logoutBand);
    logoutLayout->setContentsMargins(16, 4, 16, 16);
    m_logout = new SettingsLogoutButton(SettingsLogoutButtonStyle::footer, logoutBand);
    logoutLayout->addStretch(1);
    logoutLayout->addWidget(m_logout);
    logoutLayout->addStretch(1);
    column->addWidget(logoutBand);

    auto *frame = new SettingsPageFrame(content, std::nullopt, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);

    container.listen(tableManagementEnabledProvider, this, [this] { showTableEntry(); });
    // The weak pointer covers a container that is destroyed before the screen; the table entry
    // then counts as enabled.
    const QPointer<ProviderContainer> c(&container);
    m_tableSwitch = [c] { return !c || *c->read(tableManagementEnabledProvider); };
    // Sets the starting state by hand, once the rows and m_tableSwitch exist; the listener above
    // serves later changes.
    showTableEntry();
    follow();
    retranslate();
    applyTheme();
}

// Only the suffix depends on the language. A version made of spaces becomes "—", while any other
// is shown as given, without trimming.
QString SettingsScreen::versionLineFor(const QString &version, bool vietnamese) {
    const QString shown = version.trimmed().isEmpty() ? QStringLiteral("—") : version;
    const LocalizedText &suffix = texts::settings::kVersionSuffix;
    return QStringLiteral("Version ") + shown + QString::fromUtf8(vietnamese ? suffix.vi : suffix.en);
}

QList<SettingsHubRow *> SettingsScreen::rows() const {
    QList<SettingsHubRow *> shown;
    // isHidden() reports rows hidden on purpose, whereas isVisible() would also be false for all
    // rows while the window is not yet shown.
    for (const Row &row : m_rows)
        if (!row.row->isHidden()) shown << row.row;
    return shown;
}

// Touches only entries marked onlyWithTables; the section band above them stays even if its rows
// are hidden.
void SettingsScreen::showTableEntry() {
    const bool tables = m_tableSwitch();
    for (const Row &row : std::as_const(m_rows)) {
        if (!row.entry.onlyWithTables) continue;
        row.row->setVisible(tables);
        row.divider->setVisible(tables);
    }
}

// Run again at each resize and show event, since the device type may have changed with the window.
void SettingsScreen::follow() { m_titleBand->setVisible(SettingsViewport::of(this) != SettingsDeviceType::mobile); }

void SettingsScreen::retranslate() {
    m_title->setText(localizedText(this, texts::settings::kSettings));
    m_scroll->setAccessibleName(m_title->text());
    const QList<SettingsSectionEntries> &groups = settingsSections();
    for (qsizetype i = 0; i < m_sectionLabels.size(); ++i)
        m_sectionLabels[i]->setText(localizedText(this, groups[i].label).toUpper());
    // Hidden rows are translated too, so the table entry has the right text when it appears later.
    for (const Row &row : std::as_const(m_rows)) {
        row.row->setText(localizedText(this, row.entry.title));
        row.row->setAccessibleName(row.row->text());
        // sizeHint() is measured from the text, so the layout has to ask for it again.
        row.row->updateGeometry();
    }
}

void SettingsScreen::applyTheme() {
    const AppColors colors = AppThemeData(this).colors();
    QFont title = m_title->font();
    title.setPixelSize(24);
    title.setWeight(QFont::Bold);
    m_title->setFont(title);
    setTextColor(m_title, colors.textPrimary);
    for (QLabel *label : std::as_const(m_sectionLabels)) {
        QFont font = label->font();
        font.setPixelSize(13);
        font.setWeight(QFont::DemiBold);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
        label->setFont(font);
        setTextColor(label, colors.textSecondary);
    }
    for (const Row &row : std::as_const(m_rows)) {
        // The divider carries its colour in a style sheet that must be rewritten, while the row
        // takes new colours at its next paint.
        row.divider->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(cssColor(colors.divider)));
        row.row->update();
    }
    QFont small = m_version->font();
    small.setPixelSize(13);
    m_version->setFont(small);
    setTextColor(m_version, colors.textSecondary);
}

// Adjusts the title band before the base class handles the event, and passes every event on. The
// m_versionAsked flag limits the version line to the first show, so hiding and showing the screen
// again does not queue it twice.
bool SettingsScreen::event(QEvent *event) {
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show) follow();
    if (event->type() == QEvent::Show && !m_versionAsked) {
        m_versionAsked = true;
        // After the first frame, in the language of that moment; the line keeps it.
        QTimer::singleShot(0, this, [this] {
            // Without localizations the line is made in Vietnamese.
            const AppLocalizations *localizations = AppLocalizations::maybeOf(this);
            m_versionLine = versionLineFor(QCoreApplication::applicationVersion(),
                                           !localizations || localizations->isVietnamese());
            m_version->setText(m_versionLine);
            m_footer->setVisible(!m_versionLine.isEmpty());
            // Emitted after the member and the label are set, so a receiver that calls
            // versionLine() gets the new line.
            Q_EMIT versionLineChanged(m_versionLine);
        });
    }
    return Refreshable<QWidget>::event(event);
}

} // namespace qev
