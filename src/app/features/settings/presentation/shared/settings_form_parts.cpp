/*
 * Builds the parts that settings pages share: a title bar, a button with a busy state, a card of
 * form rows, a failure view, and a stack that switches between loading, failure and content. The
 * refreshable widgets keep LocalizedText rather than finished strings, so retranslate can set
 * their texts again, and applyTheme does the same for colours. Both also run at the end of a
 * constructor or after a part is added, so the children they touch must exist by then. Pages drive
 * the stack through SettingsLoadFaces::follow, which passes an error's text on to
 * SettingsFailureView.
 */
#include "features/settings/presentation/shared/settings_form_parts.h"

#include "common_widgets/accessibility.h"

#include "common_widgets/back_keys.h"
#include "common_widgets/drawn_icon.h"
#include "common_widgets/elided_label.h"
#include "common_widgets/progress_spinner.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "localization/texts/settings_texts.h"
#include "localization/texts/staff_texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace qev {

namespace {

// Sets both roles because a QLabel paints its text with WindowText and entry widgets use Text.
// Starting from the widget's own palette leaves its other roles as they are.
void setTextColor(QWidget *widget, const QColor &color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

// The line has no colour yet: its owner keeps the pointer and passes it to paintDividerLine from
// applyTheme.
QFrame *dividerLine(QWidget *parent) {
    auto *line = new QFrame(parent);
    line->setFixedHeight(1);
    return line;
}

void paintDividerLine(QFrame *line, const AppColors &colors) {
    line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(cssColor(colors.divider)));
}

} // namespace

SettingsTopBar::SettingsTopBar(LocalizedText title, std::function<void()> onBack, QWidget *parent)
    : Refreshable<QWidget>(parent), m_title(title), m_onBack(std::move(onBack)) {
    setObjectName(QStringLiteral("settingsTopBar"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new QWidget(this);
    bar->setFixedHeight(kHeight);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 4, 8, 4);
    row->setSpacing(8);
    m_back = new QToolButton(bar);
    m_back->setObjectName(QStringLiteral("settingsTopBarBack"));
    m_back->setAutoRaise(true);
    m_back->setFixedSize(40, 40);
    m_back->setIconSize(QSize(22, 22));
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setFocusPolicy(Qt::StrongFocus);
    // Calling an empty std::function would throw, so a bar built without onBack ignores the press.
    connect(m_back, &QToolButton::clicked, this, [this] {
        if (m_onBack) m_onBack();
    });
    // Visibility is checked at the moment of the key press, so setBackVisible(false) switches the
    // keys off together with the control.
    new BackKeys(this, [this] {
        if (m_onBack && m_back->isVisible()) m_onBack();
    });
    // The title is centred over the whole bar: the slots at both ends are equally wide.
    m_titleLabel = new ElidedLabel(bar);
    m_titleLabel->setObjectName(QStringLiteral("settingsTopBarTitle"));
    m_titleLabel->setAlignment(Qt::AlignCenter);
    QFont font = m_titleLabel->font();
    font.setPixelSize(17);
    font.setWeight(QFont::DemiBold);
    m_titleLabel->setFont(font);
    m_trailingSlot = new QWidget(bar);
    auto *trailing = new QHBoxLayout(m_trailingSlot);
    trailing->setContentsMargins(0, 0, 0, 0);
    // The stretch goes in first, so whatever setTrailing adds later ends up at the right edge.
    trailing->addStretch(1);
    // The back control sits in a slot of its own: hiding it leaves the slot in place, and the
    // title does not shift.
    auto *leading = new QWidget(bar);
    auto *leadingRow = new QHBoxLayout(leading);
    leadingRow->setContentsMargins(0, 0, 0, 0);
    leadingRow->addWidget(m_back);
    leadingRow->addStretch(1);
    // The slots share the width 1:3:1. In a bar 528 wide, 12 of margins and 16 of spacing leave
    // 500, split into 100, 300 and 100 as long as the minimum widths allow it.
    row->addWidget(leading, 1);
    row->addWidget(m_titleLabel, 3);
    row->addWidget(m_trailingSlot, 1);
    leading->setMinimumWidth(40);
    column->addWidget(bar);
    m_divider = dividerLine(this);
    column->addWidget(m_divider);
    // These come last because they use the label, the button and the divider created above. Inside
    // a constructor the calls reach this class's own versions.
    retranslate();
    applyTheme();
}

void SettingsTopBar::setBackVisible(bool visible) { m_back->setVisible(visible); }

// The bar owns the control from here on, so callers must not delete it themselves. Null just
// removes the current one.
void SettingsTopBar::setTrailing(QWidget *trailing) {
    // Without this check, passing the current control again would delete it and then add the dead
    // pointer.
    if (m_trailing == trailing) return;
    delete m_trailing;
    m_trailing = trailing;
    // The cast relies on the constructor having given the slot a QHBoxLayout.
    if (trailing) static_cast<QHBoxLayout *>(m_trailingSlot->layout())->addWidget(trailing);
}

QString SettingsTopBar::title() const { return m_titleLabel->text(); }

void SettingsTopBar::retranslate() {
    m_titleLabel->setText(localizedText(this, m_title));
    const QString back = localizedText(this, texts::settings::kBack);
    m_back->setToolTip(back);
    m_back->setAccessibleName(back);
}

void SettingsTopBar::applyTheme() {
    const AppColors colors = AppThemeData(this).colors();
    m_back->setIcon(drawnIcon(DrawnIcon::arrowBack, colors.textPrimary, 22));
    setTextColor(m_titleLabel, colors.textPrimary);
    paintDividerLine(m_divider, colors);
}

SettingsBusyButton::SettingsBusyButton(LocalizedText label, LocalizedText busyLabel, QWidget *parent)
    : Refreshable<QPushButton>(parent), m_label(label), m_busyLabel(busyLabel) {
    setProperty(ThemeProperty::variant.data(), QStringLiteral("outline"));
    setProperty(ThemeProperty::size.data(), QStringLiteral("small"));
    setCursor(Qt::PointingHandCursor);
    // While busy the text is empty and the button's size hint shrinks; the minimum keeps it from
    // collapsing around the spinner.
    setMinimumWidth(72);
    auto *inside = new QHBoxLayout(this);
    inside->setContentsMargins(0, 0, 0, 0);
    m_spinner = new ProgressSpinner(18, this);
    m_spinner->setObjectName(objectName() + QStringLiteral("Progress"));
    m_spinner->hide();
    inside->addWidget(m_spinner, 0, Qt::AlignCenter);
    retranslate();
    applyTheme();
}

// m_busy has to change before retranslate runs, since retranslate picks the text and the
// accessible name from it.
void SettingsBusyButton::setBusy(bool busy) {
    m_busy = busy;
    setEnabled(!busy);
    m_spinner->setVisible(busy);
    retranslate();
}

// Also runs on a language change, so it must respect the busy state: the visible text stays empty
// under the spinner, while the accessible name says what is going on.
void SettingsBusyButton::retranslate() {
    const QString label = localizedText(this, m_label);
    setText(m_busy ? QString() : label);
    setAccessibleName(m_busy ? localizedText(this, m_busyLabel) : label);
}

void SettingsBusyButton::applyTheme() { m_spinner->setColor(AppThemeData(this).colors().primary); }

SettingsFieldCard::SettingsFieldCard(QWidget *parent) : Refreshable<QFrame>(parent) {
    setProperty(ThemeProperty::card.data(), true);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
}

// Takes over a field that has no parent yet. The row is recorded before the refresh at the end,
// because retranslate and applyTheme find captions and fields only through m_rows.
void SettingsFieldCard::addRow(const QString &name, LocalizedText label, QWidget *field) {
    // The divider belongs to the row below it, so the first row gets none and no line is left at
    // the bottom. Field, field, band, field gives row, line, row, band, row. Notes neither count
    // as rows nor clear m_afterBand, so a row after a band and a note still has no divider.
    if (!m_rows.isEmpty() && !m_afterBand) {
        QFrame *line = dividerLine(this);
        m_dividers.append(line);
        m_column->addWidget(line);
    }
    m_afterBand = false;
    auto *row = new QWidget(this);
    auto *column = new QVBoxLayout(row);
    column->setContentsMargins(16, 8, 16, 8);
    column->setSpacing(2);
    auto *caption = new QLabel(row);
    caption->setObjectName(name + QStringLiteral("Label"));
    caption->setProperty(ThemeProperty::textStyle.data(), QStringLiteral("caption"));
    field->setParent(row);
    field->setObjectName(name);
    caption->setBuddy(field);
    column->addWidget(caption);
    column->addWidget(field);
    m_column->addWidget(row);
    m_rows.append({caption, field, label});
    retranslate();
    applyTheme();
}

QLineEdit *SettingsFieldCard::addField(const QString &name, LocalizedText label) {
    auto *field = new QLineEdit;
    field->setFrame(false);
    field->setMinimumHeight(32);
    addRow(name, label, field);
    return field;
}

QPlainTextEdit *SettingsFieldCard::addTextArea(const QString &name, LocalizedText label, int lines) {
    auto *field = new QPlainTextEdit;
    field->setFrameShape(QFrame::NoFrame);
    // Tab moves on to the next field instead of typing a tab character, which would trap keyboard
    // users here.
    field->setTabChangesFocus(true);
    // The 16 is added once for the whole area, not per line: with a line spacing of 18, three
    // lines give 18 * 3 + 16 = 70.
    field->setFixedHeight(field->fontMetrics().lineSpacing() * lines + 16);
    addRow(name, label, field);
    return field;
}

// The label belongs to the card; the returned pointer is for further adjustment only. The text is
// kept in m_notes, so a text set directly on the label is overwritten by the next retranslate.
QLabel *SettingsFieldCard::addNote(const QString &name, LocalizedText text) {
    auto *note = new QLabel(this);
    note->setObjectName(name);
    note->setWordWrap(true);
    note->setContentsMargins(16, 8, 16, 8);
    m_column->addWidget(note);
    m_notes.append({note, text});
    retranslate();
    applyTheme();
    return note;
}

void SettingsFieldCard::addBand() {
    auto *band = new QFrame(this);
    band->setFixedHeight(8);
    m_bands.append(band);
    m_column->addWidget(band);
    // Tells the next addRow that the separation is already there.
    m_afterBand = true;
    applyTheme();
}

void SettingsFieldCard::retranslate() {
    for (const Row &row : std::as_const(m_rows)) {
        const QString label = localizedText(this, row.text);
        row.label->setText(label);
        // The caption is a separate label, so the field needs the same words as its own accessible
        // name.
        row.field->setAccessibleName(label);
    }
    for (const auto &[note, text] : std::as_const(m_notes)) note->setText(localizedText(this, text));
}

// Runs after each addition as well as on a theme change, and repaints all recorded parts, so it
// must stay repeatable.
void SettingsFieldCard::applyTheme() {
    const AppColors colors = AppThemeData(this).colors();
    for (QFrame *line : std::as_const(m_dividers)) paintDividerLine(line, colors);
    for (QFrame *band : std::as_const(m_bands))
        band->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(cssColor(colors.background)));
    for (const auto &note : std::as_const(m_notes)) setTextColor(note.first, colors.textSecondary);
    for (const Row &row : std::as_const(m_rows)) {
        setTextColor(row.label, colors.textSecondary);
        // The selector names the two field types this card creates; another type passed to addRow
        // would need adding here to be styled.
        row.field->setStyleSheet(QStringLiteral("QLineEdit, QPlainTextEdit { background: transparent; border: none; "
                                                "color: %1; padding: 4px 0; }")
                                     .arg(cssColor(colors.textPrimary)));
    }
}

// The prefix names the view and its children: "staff" gives staffError, staffErrorTitle,
// staffErrorText and staffRetry. The stretches above and below keep the group in the middle.
SettingsFailureView::SettingsFailureView(const QString &prefix, LocalizedText title, std::function<void()> onRetry,
                                         QWidget *parent)
    : Refreshable<QWidget>(parent), m_title(title) {
    setObjectName(prefix + QStringLiteral("Error"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);
    column->addStretch(1);
    m_titleLabel = new QLabel(this);
    m_titleLabel->setObjectName(prefix + QStringLiteral("ErrorTitle"));
    m_titleLabel->setProperty(ThemeProperty::textStyle.data(), QStringLiteral("titleMedium"));
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setWordWrap(true);
    column->addWidget(m_titleLabel);
    m_detail = new QLabel(this);
    m_detail->setObjectName(prefix + QStringLiteral("ErrorText"));
    m_detail->setAlignment(Qt::AlignCenter);
    m_detail->setWordWrap(true);
    // Lets the user select the failure text and copy it.
    m_detail->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_detail);
    m_retry = new QPushButton(this);
    m_retry->setObjectName(prefix + QStringLiteral("Retry"));
    m_retry->setProperty(ThemeProperty::variant.data(), QStringLiteral("primary"));
    m_retry->setCursor(Qt::PointingHandCursor);
    connect(m_retry, &QPushButton::clicked, this, [onRetry = std::move(onRetry)] {
        if (onRetry) onRetry();
    });
    column->addWidget(m_retry, 0, Qt::AlignHCenter);
    column->addStretch(1);
    retranslate();
    applyTheme();
}

// The detail arrives already worded and retranslate leaves it alone, so after a language change
// the owner has to set it again.
void SettingsFailureView::setDetail(const QString &detail) { m_detail->setText(detail); }

QString SettingsFailureView::detail() const { return m_detail->text(); }

void SettingsFailureView::retranslate() {
    m_titleLabel->setText(localizedText(this, m_title));
    m_retry->setText(localizedText(this, texts::staff::kRetry));
}

void SettingsFailureView::applyTheme() {
    const AppColors colors = AppThemeData(this).colors();
    setTextColor(m_titleLabel, colors.textPrimary);
    setTextColor(m_detail, colors.textSecondary);
}

QWidget *settingsLoadingView(const QString &name, QWidget *parent) {
    auto *page = new QWidget(parent);
    page->setObjectName(name);
    auto *layout = new QVBoxLayout(page);
    auto *spinner = new ProgressSpinner(32, page);
    layout->addWidget(spinner, 0, Qt::AlignCenter);
    return page;
}

// Adding the three faces to the stack makes it their parent, so the content stays alive while
// another face is shown. The loading face is current until the first call of follow.
SettingsLoadFaces::SettingsLoadFaces(const QString &prefix, LocalizedText failureTitle, std::function<void()> onRetry,
                                     QWidget *content, QWidget *parent)
    : QStackedWidget(parent), m_content(content) {
    m_loading = settingsLoadingView(prefix + QStringLiteral("Loading"), this);
    addWidget(m_loading);
    m_error = new SettingsFailureView(prefix, failureTitle, std::move(onRetry), this);
    addWidget(m_error);
    addWidget(content);
    setCurrentWidget(m_loading);
}

// Loading is tested before the error, so a retry shows the spinner even if the caller still holds
// the previous failure. The result tells the caller whether the content is on screen.
bool SettingsLoadFaces::follow(bool loading, const std::optional<QString> &error) {
    if (loading) {
        setCurrentWidget(m_loading);
        return false;
    }
    // Tests whether there is an error, not its text: an empty string still shows the failure face.
    if (error) {
        m_error->setDetail(*error);
        setCurrentWidget(m_error);
        return false;
    }
    setCurrentWidget(m_content);
    return true;
}

QScrollArea *settingsScrollingList(const QString &name, LocalizedText holds, QWidget *list, QWidget *parent) {
    auto *scroll = new QScrollArea(parent);
    scroll->setObjectName(name + QStringLiteral("Scroll"));
    nameForReaders(scroll, holds);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Keeps the scroll area itself out of the Tab order.
    scroll->setFocusPolicy(Qt::NoFocus);
    list->setObjectName(name + QStringLiteral("List"));
    // The rules match by object name: "staff" gives QScrollArea#staffScroll and QWidget#staffList.
    // The name must therefore be usable as a style sheet id. The list needs its own rule because
    // setWidget turns on its background filling.
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea#%1Scroll, QWidget#%1List { background: transparent; }").arg(name));
    scroll->setWidget(list);
    return scroll;
}

} // namespace qev
