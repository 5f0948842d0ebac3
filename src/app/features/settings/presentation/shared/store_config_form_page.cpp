/*
 * Assembles a settings form from a fixed header, a scrolling card with a switch and optional rows,
 * and a Save button, all inside a width-limited frame. User actions leave through the callbacks,
 * and the owner's state comes back through the setters; the page never starts or ends the saving
 * state by itself. The window's width class decides the header divider and the place of the
 * button. The constructor builds every widget before it calls setSaving, follow, retranslate and
 * applyTheme, since these use them without checks, except for the rows divider.
 */
#include "features/settings/presentation/shared/store_config_form_page.h"

#include "common_widgets/progress_spinner.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_scope.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "features/products/presentation/widgets/discount_type_switch.h"
#include "features/settings/presentation/shared/settings_page_frame.h"
#include "features/settings/presentation/shared/settings_page_header.h"
#include "features/settings/presentation/shared/settings_viewport.h"
#include "localization/texts/settings_texts.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qev {

namespace {

// Has no colour of its own until paintDivider gives it one from the theme.
QFrame *divider(QWidget *parent, const char *name) {
    auto *line = new QFrame(parent);
    line->setObjectName(QLatin1String(name));
    line->setFixedHeight(1);
    return line;
}

void paintDivider(QFrame *line, const AppColors &colors) {
    // The rows divider is null when the form has no rows.
    if (line) line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(cssColor(colors.divider)));
}

void setTextColor(QLabel *label, const QColor &color) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    // Through the setter: under the card's sheet a plain palette gives way to the one the sheet
    // kept when it first styled the label (another theme's ink).
    ThemePaletteSetter::set(label, palette);
}

} // namespace

StoreConfigFormRow::StoreConfigFormRow(QString label, QWidget *control, QWidget *parent)
    : Refreshable<QWidget>(parent), m_control(control) {
    setObjectName(QStringLiteral("storeConfigFormRow"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    m_label = new QLabel(label, this);
    m_label->setObjectName(QStringLiteral("storeConfigFormRowLabel"));
    m_label->setWordWrap(true);
    // With word wrap on, a long label grows downwards and labels in neighbouring rows keep the
    // same width.
    m_label->setFixedWidth(kLabelWidth);
    row->addWidget(m_label, 0, Qt::AlignTop);
    row->addStretch(1);
    // The alignment keeps the control at its preferred size instead of stretching it over the free
    // width. Adding it to the layout also makes this row its parent.
    row->addWidget(control, 0, Qt::AlignTop | Qt::AlignRight);
    applyTheme();
}

void StoreConfigFormRow::setLabel(const QString &label) { m_label->setText(label); }

void StoreConfigFormRow::applyTheme() { setTextColor(m_label, AppThemeData(this).colors().textPrimary); }

StoreConfigFormPage::StoreConfigFormPage(Settings settings, QWidget *parent)
    : Refreshable<QWidget>(parent), m_onEnabledChanged(std::move(settings.onEnabledChanged)),
      m_onSave(std::move(settings.onSave)), m_saving(settings.saving) {
    setObjectName(QStringLiteral("storeConfigFormPage"));
    // Has no parent yet; the SettingsPageFrame made at the end takes it over.
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("storeConfigFormContent"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Only the callback is moved out of the settings: the title is read again below for the scroll
    // area's accessible name. The header stays outside the scroll area, so it remains in view
    // while the list scrolls.
    m_header = new SettingsPageHeader(settings.title, std::move(settings.onBack), content);
    column->addWidget(m_header);
    m_headerDivider = divider(content, "storeConfigHeaderDivider");
    column->addWidget(m_headerDivider);

    auto *scroll = new QScrollArea(content);
    m_scroll = scroll;
    scroll->setObjectName(QStringLiteral("storeConfigFormScroll"));
    scroll->setAccessibleName(settings.title);
    // Makes the list as wide as the viewport, which the right-aligned and centred parts inside it
    // depend on.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    auto *list = new QWidget;
    list->setObjectName(QStringLiteral("storeConfigFormList"));
    // The frame's background shows through the list.
    scroll->setStyleSheet(QStringLiteral("QScrollArea#storeConfigFormScroll, QWidget#storeConfigFormList "
                                         "{ background: transparent; }"));
    auto *listColumn = new QVBoxLayout(list);
    listColumn->setContentsMargins(16, 16, 16, 16);
    listColumn->setSpacing(16);

    m_card = new QFrame(list);
    m_card->setObjectName(QStringLiteral("storeConfigCard"));
    m_card->setProperty(ThemeProperty::card.data(), true);
    auto *cardColumn = new QVBoxLayout(m_card);
    cardColumn->setContentsMargins(0, 0, 0, 0);
    cardColumn->setSpacing(0);
    auto *switchRow = new QWidget(m_card);
    auto *switchLayout = new QHBoxLayout(switchRow);
    switchLayout->setContentsMargins(16, 12, 16, 12);
    m_description = new QLabel(settings.description, switchRow);
    m_description->setObjectName(QStringLiteral("storeConfigDescription"));
    m_description->setWordWrap(true);
    switchLayout->addWidget(m_description, 1);
    m_switch = new ToggleSwitch(switchRow);
    m_switch->setObjectName(QStringLiteral("storeConfigSwitch"));
    // Set before the connection below, so the initial value is not reported to onEnabledChanged as
    // a user's change.
    m_switch->setChecked(settings.enabled);
    m_switch->setAccessibleName(settings.description);
    connect(m_switch, &ToggleSwitch::toggled, this, [this](bool on) {
        if (m_onEnabledChanged) m_onEnabledChanged(on);
    });
    switchLayout->addWidget(m_switch, 0, Qt::AlignVCenter);
    cardColumn->addWidget(switchRow);
    if (!settings.rows.isEmpty()) {
        m_rowsDivider = divider(m_card, "storeConfigRowsDivider");
        cardColumn->addWidget(m_rowsDivider);
        // The layout reparents each row to the card, which deletes it in the end.
        for (QWidget *row : std::as_const(settings.rows)) cardColumn->addWidget(row);
    }
    listColumn->addWidget(m_card);

    m_saveRow = new QWidget(list);
    auto *saveLayout = new QHBoxLayout(m_saveRow);
    saveLayout->setContentsMargins(0, 0, 0, 0);
    m_save = new QPushButton(m_saveRow);
    m_save->setObjectName(QStringLiteral("storeConfigSave"));
    m_save->setProperty(ThemeProperty::variant.data(), QStringLiteral("primary"));
    m_save->setCursor(Qt::PointingHandCursor);
    // Keeps the button from shrinking below this width when saving empties its text.
    m_save->setMinimumWidth(120);
    auto *inside = new QHBoxLayout(m_save);
    inside->setContentsMargins(0, 0, 0, 0);
    m_spinner = new ProgressSpinner(18, m_save);
    m_spinner->setObjectName(QStringLiteral("storeConfigSaveProgress"));
    inside->addWidget(m_spinner, 0, Qt::AlignCenter);
    connect(m_save, &QPushButton::clicked, this, [this] {
        // The page does not enter the saving state on a press. The owner calls setSaving(true)
        // from onSave or soon after; until then another press calls onSave again.
        if (!m_saving && m_onSave) m_onSave();
    });
    saveLayout->addStretch(1);
    saveLayout->addWidget(m_save);
    saveLayout->addStretch(0);
    listColumn->addWidget(m_saveRow);
    // Takes the spare height of a tall window, so the card and the button stay at the top.
    listColumn->addStretch(1);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);

    auto *frame = new SettingsPageFrame(content, std::nullopt, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);

    setSaving(m_saving);
    follow();
    retranslate();
    applyTheme();
}

// Blocks the switch's signals while it changes, so a value set by the owner does not come back
// through onEnabledChanged. Other listeners of the switch's signals hear nothing either.
void StoreConfigFormPage::setEnabledValue(bool enabled) {
    const QSignalBlocker quiet(m_switch);
    m_switch->setChecked(enabled);
}

void StoreConfigFormPage::setSaving(bool saving) {
    // Stored first, because retranslate below picks the button's text by it.
    m_saving = saving;
    m_save->setEnabled(!saving);
    m_spinner->setVisible(saving);
    retranslate();
}

void StoreConfigFormPage::setTitle(const QString &title) {
    m_header->setTitle(title);
    m_scroll->setAccessibleName(title);
}

void StoreConfigFormPage::setDescription(const QString &description) {
    m_description->setText(description);
    // The switch has no text of its own and is named by the description, so both change together.
    m_switch->setAccessibleName(description);
}

void StoreConfigFormPage::follow() {
    const bool mobile = SettingsViewport::of(this) == SettingsDeviceType::mobile;
    m_headerDivider->setVisible(mobile);
    // Centred on mobile, at the right otherwise: the stretch before the button is always there.
    auto *layout = static_cast<QHBoxLayout *>(m_saveRow->layout());
    // Item 2 is the stretch after the button, so adding an item before it in the constructor would
    // break this index. In a row 400 wide with a button of 120, the 280 left over split into 140
    // and 140 on mobile; otherwise all 280 go before the button.
    layout->setStretch(2, mobile ? 1 : 0);
}

void StoreConfigFormPage::retranslate() {
    const QString save = localizedText(this, texts::settings::kSave);
    // The spinner sits in the middle of the button, so the text gives way to it; the accessible
    // name still tells that saving is going on.
    m_save->setText(m_saving ? QString() : save);
    m_save->setAccessibleName(m_saving ? localizedText(this, texts::settings::kSaving) : save);
}

void StoreConfigFormPage::applyTheme() {
    const AppColors colors = AppThemeData(this).colors();
    paintDivider(m_headerDivider, colors);
    paintDivider(m_rowsDivider, colors);
    setTextColor(m_description, colors.textPrimary);
    m_switch->setOnColor(colors.primary);
    // The spinner is drawn on the primary-coloured button, so it takes the colour meant for
    // content on it.
    m_spinner->setColor(colors.onPrimary);
}

bool StoreConfigFormPage::event(QEvent *event) {
    // Needed on show too, as the page may have been built before it was in the window whose width
    // counts.
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show) follow();
    const bool handled = Refreshable<QWidget>::event(event);
    // A page moved to another frame when the window's width class changes takes that frame's colours.
    if (event->type() == QEvent::Show) applyTheme();
    return handled;
}

} // namespace qev
