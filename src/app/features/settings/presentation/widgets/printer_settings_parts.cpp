/*
 * Builds the shared widgets of the printer settings screens: section headers, cards of rows,
 * switches, radio lists, styled buttons and the frame of a bottom sheet. The themed parts read
 * their colours from where they sit and remake style sheets and icons in applyTheme(), which their
 * constructors also run once. User input leaves as signals, while values come in through setters
 * that do not emit those signals, so the caller keeps the state. A sheet is filled through the
 * frame from buildPrinterSheetFrame() and awaited in showPrinterSheet(); runPrinterTest() drives a
 * PrinterTestButton around an awaited send.
 */
#include "features/settings/presentation/widgets/printer_settings_parts.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/catalog_icons.h"
#include "common_widgets/dialogs.h"
#include "common_widgets/drawn_icon.h"
#include "common_widgets/elided_label.h"
#include "common_widgets/fitting_scroll_area.h"
#include "common_widgets/progress_spinner.h"
#include "common_widgets/snack_bar.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_palette.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "core/theme/tokens/theme_lerp.h"
#include "core/utils/lifetime_guard.h"
#include "features/products/presentation/widgets/catalog_form_header.h"
#include "features/products/presentation/widgets/discount_type_switch.h"
#include "localization/texts/printer_settings_texts.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStyleOption>
#include <QToolButton>
#include <QVBoxLayout>

namespace qev {

namespace {

using themelerp::withOpacity;

// A widget whose style sheet is made from the theme's colours where it sits, made again when the
// theme changes: the parts below are built before they join their page.
template<typename Base>
class ThemedSheet : public Refreshable<Base> {
public:
    using Sheet = std::function<QString(const AppColors &colors, const QColor &accent)>;
    // The base class is built before m_sheet exists, so the first style sheet can be made only
    // here, once the function is stored. A virtual call in a constructor stops at this class, so a
    // subclass's applyTheme() would not run.
    ThemedSheet(QWidget *parent, Sheet sheet) : Refreshable<Base>(parent), m_sheet(std::move(sheet)) { applyTheme(); }

protected:
    // Colours are looked up on each call instead of being kept, since the widget may have moved to
    // another parent with another theme since the last one.
    void applyTheme() override { this->setStyleSheet(m_sheet(AppThemeData(this).colors(), printerAccent(this))); }

private:
    // Called again at each theme change, so whatever it captures must live as long as the widget;
    // the callers below capture an id by value or nothing.
    Sheet m_sheet;
};

void line(QPainter &p, double x1, double y1, double x2, double y2) { p.drawLine(QPointF(x1, y1), QPointF(x2, y2)); }

// Draws outlines only, with coordinates between 2.5 and 21.5; printerIcon() scales them to the
// wanted size through paintOnIconGrid(). A new icon should keep to the same range to match the
// others in size.
void paintPrinterIcon(QPainter &p, PrinterIcon icon, const QColor &color) {
    p.setPen(QPen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    switch (icon) {
    case PrinterIcon::bluetooth:
        // One stroke through six points: from upper left down to the right, to the foot, up the
        // spine, to the upper right and down to the left. Drawing it as a single polyline gives
        // each corner the pen's round join.
        p.drawPolyline(QPolygonF({QPointF(7, 7.5), QPointF(16.5, 16), QPointF(12, 20.5), QPointF(12, 3.5),
                                  QPointF(16.5, 8), QPointF(7, 16.5)}));
        break;
    case PrinterIcon::network:
        p.drawRoundedRect(QRectF(9, 3.5, 6, 5), 1, 1);
        line(p, 12, 8.5, 12, 13);
        line(p, 5, 13, 19, 13);
        line(p, 5, 13, 5, 15.5);
        line(p, 19, 13, 19, 15.5);
        p.drawRoundedRect(QRectF(2.5, 15.5, 5, 4.5), 1, 1);
        p.drawRoundedRect(QRectF(16.5, 15.5, 5, 4.5), 1, 1);
        break;
    case PrinterIcon::system:
        p.drawRect(QRectF(7, 3.5, 10, 5));
        p.drawRoundedRect(QRectF(3.5, 8.5, 17, 8.5), 2, 2);
        // With no brush set, this sheet of paper does not cover the body behind it: the body ends
        // at 17, the paper runs from 13.5 to 20.5, and both outlines show where they cross.
        p.drawRect(QRectF(7, 13.5, 10, 7));
        line(p, 9.5, 16.5, 14.5, 16.5);
        break;
    case PrinterIcon::minus: line(p, 6, 12, 18, 12); break;
    case PrinterIcon::plus:
        line(p, 6, 12, 18, 12);
        line(p, 12, 6, 12, 18);
        break;
    }
}

// The chosen mark: a circle filled with the accent and a check in the colour on it; otherwise an
// empty ring.
QPixmap markPixmap(bool chosen, const QColor &fill, const QColor &check, const QColor &ring, int size) {
    const QIcon icon = paintedIcon(size, [&](QPainter &p) {
        p.setRenderHint(QPainter::Antialiasing);
        // The inset leaves room for the ring's pen, which paints half its width outside the path.
        // At size 24 the circle runs from 1.5 to 22.5, and the 1.6 pen reaches out to 0.7, still
        // inside the pixmap.
        const QRectF circle(1.5, 1.5, size - 3, size - 3);
        if (chosen) {
            // Without a pen the disc ends exactly at the circle; the check sets its own pen
            // afterwards.
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            p.drawEllipse(circle);
            p.setPen(QPen(check, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            // The check's points are given for a 24 px mark and scaled to the real size: at size
            // 12 the factor is 0.5 and (7, 12.5) becomes (3.5, 6.25). The pen widths and the inset
            // are not scaled.
            const double s = size / 24.0;
            p.drawPolyline(QPolygonF({QPointF(7 * s, 12.5 * s), QPointF(10.5 * s, 16 * s), QPointF(17 * s, 8.5 * s)}));
        } else {
            p.setPen(QPen(ring, 1.6));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(circle);
        }
    });
    return icon.pixmap(size, size);
}

} // namespace

// Read afresh from the theme around the widget, so the result should not be kept across a theme
// change. PrinterRow's chosen mark takes the primary colour directly, so a different accent here
// would not reach it.
QColor printerAccent(const QWidget *context) { return AppThemeData(context).colors().primary; }

// The colour is painted into the icon, so a caller has to ask for a new one when the theme
// changes, as PrinterRow::refreshIcons() does.
QIcon printerIcon(PrinterIcon icon, const QColor &color, int size) {
    return paintedIcon(size, [&](QPainter &p) {
        paintOnIconGrid(p, QRectF(0, 0, size, size), [&](QPainter &grid) { paintPrinterIcon(grid, icon, color); });
    });
}

QLabel *printerSectionHeader(QWidget *parent, const char *name) {
    // The sheet function ignores the accent; it takes the parameter because ThemedSheet passes
    // both to each function.
    auto *header = new ThemedSheet<QLabel>(parent, [](const AppColors &colors, const QColor &) {
        return QStringLiteral("font-size: 13px; font-weight: 600; color: %1;").arg(cssColor(colors.textSecondary));
    });
    header->setObjectName(QLatin1String(name));
    header->setWordWrap(true);
    header->setContentsMargins(16, 16, 16, 6);
    return header;
}

// The capitals go into the label's text itself, so text() returns them too. A caller that changes
// the text directly on the label would lose them.
void setSectionHeaderText(QLabel *header, const QString &text) { header->setText(text.toUpper()); }

PrinterCard::PrinterCard(QWidget *parent, const char *name) : Refreshable<QFrame>(parent) {
    setObjectName(QLatin1String(name));
    // Set as a dynamic property so that a style sheet can select cards by it, without naming each
    // one.
    setProperty(ThemeProperty::card.data(), true);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 4, 0, 4);
    m_layout->setSpacing(0);
}

void PrinterCard::addRow(QWidget *row) {
    // A rule goes before each row but the first, so three rows get two rules and none hangs above
    // the first or below the last.
    if (!m_rows.isEmpty()) {
        auto *rule = new QFrame(this);
        rule->setFixedHeight(1);
        rule->setObjectName(QStringLiteral("printerCardRule"));
        rule->setStyleSheet(
            QStringLiteral("background: %1; margin-left: 16px;").arg(cssColor(AppThemeData(this).colors().divider)));
        m_layout->addWidget(rule);
        rule->show();
        m_lines << rule;
    }
    // The card owns the row from here on, and clear() deletes it; a caller must not keep using its
    // pointer after that.
    row->setParent(this);
    m_layout->addWidget(row);
    // A new parent hides a widget; rows added to a card on screen show at once.
    row->show();
    m_rows << row;
}

void PrinterCard::clear() {
    // A row may be the one whose click led here: it goes once that click is over.
    QList<QWidget *> gone = m_rows;
    // The rules leave together with the rows; one left behind would stand above the first row
    // added next.
    for (QFrame *rule : std::as_const(m_lines)) gone << rule;
    for (QWidget *widget : gone) {
        m_layout->removeWidget(widget);
        // The old widgets remain children until the event loop deletes them. Without their names,
        // a search by object name finds the rows added in their place and not these.
        widget->setObjectName(QString());
        widget->hide();
        widget->deleteLater();
    }
    // Emptied at once, not when the widgets die: the next addRow() then counts as the first and
    // draws no rule, and applyTheme() cannot reach a deleted rule.
    m_rows.clear();
    m_lines.clear();
}

void PrinterCard::applyTheme() {
    const QString css = QStringLiteral("background: %1;").arg(cssColor(AppThemeData(this).colors().divider));
    for (QFrame *rule : std::as_const(m_lines)) rule->setStyleSheet(css);
}

// The child names are built from the row's own: a row named "beep" gets "beepTitle", "beepLine"
// and "beepSwitch".
PrinterSwitchRow::PrinterSwitchRow(QWidget *parent, const QString &name) : Refreshable<QWidget>(parent) {
    setObjectName(name);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 12, 10);
    row->setSpacing(12);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title = new QLabel(this);
    m_title->setObjectName(name + QStringLiteral("Title"));
    m_title->setWordWrap(true);
    m_line = new QLabel(this);
    m_line->setObjectName(name + QStringLiteral("Line"));
    m_line->setWordWrap(true);
    texts->addWidget(m_title);
    texts->addWidget(m_line);
    row->addLayout(texts, 1);
    m_switch = new ToggleSwitch(this);
    m_switch->setObjectName(name + QStringLiteral("Switch"));
    // A fixed, opaque green: it is set once here and applyTheme() leaves it alone, so it is the
    // same in each theme.
    m_switch->setOnColor(QColor::fromRgba(0xFF34C759));
    row->addWidget(m_switch, 0, Qt::AlignVCenter);
    // Listens to clicked, not toggled, because clicked comes only from a user's action. The
    // setChecked() calls here and in setShownValue() therefore do not emit turned again. Example:
    // the switch shows off, a tap makes it on, the handler puts it back to off and emits
    // turned(true).
    connect(m_switch, &QAbstractButton::clicked, this, [this](bool checked) {
        // The switch shows the stored value: it moves once the caller has saved the new one.
        m_switch->setChecked(!checked);
        Q_EMIT turned(checked);
    });
    applyTheme();
}

void PrinterSwitchRow::setTexts(const QString &title, const QString &line) {
    m_title->setText(title);
    m_line->setText(line);
    // A hidden label takes no space in the layout, so a row without a second line shows its title
    // alone, centred beside the switch.
    m_line->setVisible(!line.isEmpty());
    m_switch->setAccessibleName(title);
}

// The caller has to call this after a successful save, since a tap alone leaves the old value
// showing. It emits no turned, so calling it from a turned handler does not loop.
void PrinterSwitchRow::setShownValue(bool on) { m_switch->setChecked(on); }

void PrinterSwitchRow::applyTheme() {
    const AppColors colors = AppThemeData(this).colors();
    m_title->setStyleSheet(QStringLiteral("font-size: 15px; color: %1;").arg(cssColor(colors.textPrimary)));
    m_line->setStyleSheet(QStringLiteral("font-size: 13px; color: %1;").arg(cssColor(colors.textSecondary)));
}

PrinterRow::PrinterRow(QWidget *parent, const QString &name) : Refreshable<QAbstractButton>(parent) {
    setObjectName(name);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // The printer in use is one chosen among those listed.
    setAccessibleRole(this, QAccessible::RadioButton);
    setCheckable(true);
    // Fixed height makes the layout follow sizeHint(), so rows keep their height when the card has
    // room to spare.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 8, 8);
    row->setSpacing(12);
    m_mark = new QLabel(this);
    hideFromAccessibility(m_mark); // the row says it is checked
    m_mark->setFixedSize(24, 24);
    m_kind = new QLabel(this);
    hideFromAccessibility(m_kind);
    m_kind->setFixedSize(22, 22);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    m_title = new ElidedLabel(this);
    m_title->setObjectName(name + QStringLiteral("Title"));
    m_subtitle = new ElidedLabel(this);
    m_subtitle->setObjectName(name + QStringLiteral("Subtitle"));
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    m_chevron = new QToolButton(this);
    m_chevron->setObjectName(name + QStringLiteral("Chevron"));
    m_chevron->setAutoRaise(true);
    m_chevron->setFixedSize(36, 36);
    m_chevron->setIconSize(QSize(20, 20));
    m_chevron->setCursor(Qt::PointingHandCursor);
    m_chevron->setFocusPolicy(Qt::StrongFocus);
    row->addWidget(m_mark);
    row->addWidget(m_kind);
    row->addLayout(texts, 1);
    row->addWidget(m_chevron);
    // The chevron is a button of its own and takes the mouse press itself, so a tap on it emits
    // chevronClicked without also clicking the row.
    connect(m_chevron, &QToolButton::clicked, this, &PrinterRow::chevronClicked);
    applyTheme();
}

void PrinterRow::set(PrinterIcon icon, const QString &title, const QString &subtitle, bool chosen) {
    m_icon = icon;
    // Kept so that refreshIcons() can draw the mark again after a theme change, when no new values
    // are passed in.
    m_chosen = chosen;
    setChecked(chosen);
    m_title->setText(title);
    m_subtitle->setText(subtitle);
    m_subtitle->setVisible(!subtitle.isEmpty());
    setAccessibleName(title);
    refreshIcons();
}

void PrinterRow::setChevronName(const QString &accessibleName) {
    m_chevron->setAccessibleName(accessibleName);
    m_chevron->setToolTip(accessibleName);
}

QString PrinterRow::title() const { return m_title->text(); }
QString PrinterRow::subtitle() const { return m_subtitle->text(); }

// At least 56 px high, more when the texts need it. The 36 px chevron with its 8 px margins needs
// 52, so short texts give 56; texts 50 px high need 66, and the row grows to that.
QSize PrinterRow::sizeHint() const { return {320, qMax(56, layout()->sizeHint().height())}; }

// Paints only the tint behind the child labels, which draw themselves. Focus wins over hover: a
// focused row gets alpha 22 of 255 whether or not the pointer is on it, a row only hovered gets
// 12.
void PrinterRow::paintEvent(QPaintEvent *) {
    if (!underMouse() && !hasFocus()) return;
    QPainter p(this);
    QColor tint = AppThemeData(this).colors().textPrimary;
    tint.setAlpha(hasFocus() ? 22 : 12);
    p.fillRect(rect(), tint);
}

// Return and Enter go through click(), so they emit the same signals as a tap; other keys, Space
// among them, are left to the base class.
void PrinterRow::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    Refreshable<QAbstractButton>::keyPressEvent(event);
}

void PrinterRow::applyTheme() {
    const AppColors colors = AppThemeData(this).colors();
    m_title->setStyleSheet(QStringLiteral("font-size: 15px; color: %1;").arg(cssColor(colors.textPrimary)));
    m_subtitle->setStyleSheet(QStringLiteral("font-size: 12px; color: %1;").arg(cssColor(colors.textSecondary)));
    m_chevron->setIcon(catalogIcon(CatalogIcon::chevronRight, colors.textSecondary, 20));
    refreshIcons();
}

// The pixmaps have their colours painted in, unlike the labels' style sheets, so both set() and
// applyTheme() must come through here.
void PrinterRow::refreshIcons() {
    const AppColors colors = AppThemeData(this).colors();
    // The empty ring in the border colour: a control's outline, which stands out from the card.
    m_mark->setPixmap(markPixmap(m_chosen, colors.primary, colors.onPrimary, colors.border, 24));
    m_kind->setPixmap(printerIcon(m_icon, colors.textSecondary, 22).pixmap(22, 22));
}

QPushButton *printerActionRow(QWidget *parent, const char *name) {
    const QString id = QLatin1String(name);
    // The id is captured because the first sheet is made inside the constructor, before the button
    // has its object name. Its rules select by that id, so they do not reach other buttons.
    auto *button = new ThemedSheet<QPushButton>(parent, [id](const AppColors &colors, const QColor &accent) {
        return QStringLiteral("QPushButton#%1 { text-align: left; border: none; padding: 14px 16px;"
                              " font-size: 15px; color: %2; background: transparent; }"
                              "QPushButton#%1:focus { background: %3; }"
                              "QPushButton#%1:disabled { color: %4; }")
            .arg(id, cssColor(accent), cssColor(withOpacity(accent, 0.08)), cssColor(colors.textDisabled));
    });
    // Must be the same id the sheet was made with, or none of its rules would match.
    button->setObjectName(id);
    button->setCursor(Qt::PointingHandCursor);
    button->setFlat(true);
    return button;
}

// A value's place in the list is also its button's place in m_buttons and its id in the group; the
// other methods rely on these three staying equal. The order of the values must not change after
// this.
PrinterRadioList::PrinterRadioList(QWidget *parent, const QString &name, const QStringList &values)
    : Refreshable<QWidget>(parent), m_values(values) {
    setObjectName(name);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 4, 16, 4);
    column->setSpacing(0);
    m_group = new QButtonGroup(this);
    for (int i = 0; i < values.size(); ++i) {
        // The raw value serves as the text until setLabels() gives a readable one.
        auto *button = new QRadioButton(values[i], this);
        button->setObjectName(name + QLatin1Char('_') + values[i]);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QStringLiteral("QRadioButton { padding: 10px 0; font-size: 15px; }"));
        m_group->addButton(button, i);
        column->addWidget(button);
        m_buttons << button;
    }
    // Some button is checked from the start, so value() has an answer before the user picks. With
    // an empty list nothing is checked, and value() returns an empty string.
    if (!m_buttons.isEmpty()) m_buttons.first()->setChecked(true);
    // idClicked comes from user clicks only, so setValue() does not emit chosen. A click on the
    // button already checked does emit it, with the same value.
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) { Q_EMIT chosen(m_values.value(id)); });
}

// Labels are matched by position, in the order of the values given to the constructor. With three
// buttons and two labels the third keeps its text. The values that value() and chosen report stay
// as they were.
void PrinterRadioList::setLabels(const QStringList &labels) {
    for (int i = 0; i < m_buttons.size() && i < labels.size(); ++i) m_buttons[i]->setText(labels[i]);
}

QString PrinterRadioList::value() const { return m_values.value(m_group->checkedId()); }

// An unknown value leaves the current choice as it is. The group is exclusive, so checking one
// button unchecks the one before it.
void PrinterRadioList::setValue(const QString &value) {
    const qsizetype index = m_values.indexOf(value);
    if (index >= 0) m_buttons[index]->setChecked(true);
}

// Returns null for a value that is not in the list, so callers must check unless they know it is
// there.
QRadioButton *PrinterRadioList::button(const QString &value) const {
    const qsizetype index = m_values.indexOf(value);
    return index >= 0 ? m_buttons[index] : nullptr;
}

PrinterTestButton::PrinterTestButton(QWidget *parent, const char *name) : Refreshable<QPushButton>(parent) {
    // Comes before applyTheme(), which writes the object name into the style sheet's selectors.
    setObjectName(QLatin1String(name));
    setCursor(Qt::PointingHandCursor);
    setFlat(true);
    // Keeps the button from shrinking to almost nothing when setBusy() takes its text away.
    setMinimumWidth(120);
    m_spinner = new ProgressSpinner(18, this);
    m_spinner->setObjectName(QLatin1String(name) + QStringLiteral("Progress"));
    m_spinner->hide();
    applyTheme();
}

void PrinterTestButton::setBusy(bool busy) {
    // A second setBusy(true) would otherwise save the already emptied text over m_text, and the
    // label could not be brought back.
    if (busy == m_busy) return;
    m_busy = busy;
    if (busy) {
        // The text stays the button's name for assistive technologies while the circle shows.
        m_text = text();
        setAccessibleName(m_text);
        setText(QString());
    } else {
        setText(m_text);
    }
    m_spinner->setVisible(busy);
    // The spinner is in no layout, so it is centred by hand: in a button 120 px wide, an 18 px
    // circle starts at x = 51.
    m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
}

// Removing or restoring the text can change the button's width after setBusy() has placed the
// circle, so it is centred again at each new size.
void PrinterTestButton::resizeEvent(QResizeEvent *event) {
    QPushButton::resizeEvent(event);
    m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
}

void PrinterTestButton::applyTheme() {
    const QColor accent = printerAccent(this);
    m_spinner->setColor(accent);
    setStyleSheet(QStringLiteral("QPushButton#%1 { border: none; padding: 10px 20px; font-size: 15px;"
                                 " font-weight: 600; color: %2; background: transparent; }"
                                 "QPushButton#%1:focus { background: %3; border-radius: 8px; }"
                                 "QPushButton#%1:disabled { color: %4; }")
                      .arg(objectName(), cssColor(accent), cssColor(withOpacity(accent, 0.08)),
                           cssColor(AppThemeData(this).colors().textDisabled)));
}

// A plain QLineEdit does not restyle itself: the caller has to run this again when the theme
// changes. The field needs its object name first, since the rules select by it. The transparent
// bottom border holds its pixel at all times, so gaining focus colours the line without moving the
// text.
void stylePrinterField(QLineEdit *field) {
    const AppColors colors = AppThemeData(field).colors();
    field->setStyleSheet(
        QStringLiteral("QLineEdit#%1 { border: none; border-bottom: 1px solid transparent; background: "
                       "transparent; padding: 10px 16px; font-size: 15px; color: %2; }"
                       "QLineEdit#%1:focus { border-bottom-color: %3; }"
                       "QLineEdit#%1:read-only { color: %4; }")
            .arg(field->objectName(), cssColor(colors.textPrimary), cssColor(printerAccent(field)),
                 cssColor(colors.textSecondary)));
}

// Limits which characters can be typed, not whether they form an address: "1..2" and "999" both
// pass, as does an empty field, which lets the user clear it. The field owns the validator. The
// input hint only chooses the on-screen keyboard.
void restrictToIpCharacters(QLineEdit *field) {
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), field));
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
}

// Expects a sheet without a layout. Only the close button is connected here; the caller sets the
// texts and icons, connects save and adds its fields to frame.column. The prefix keeps names
// apart: "lan" gives "lanClose", "lanSave" and "lanContent".
PrinterSheetFrame buildPrinterSheetFrame(QWidget *sheet, const QString &prefix) {
    PrinterSheetFrame frame;
    auto *outer = new QVBoxLayout(sheet);
    outer->setContentsMargins(8, 0, 8, 12);
    outer->setSpacing(8);
    frame.close = printerHeaderButton(nullptr, qPrintable(prefix + QStringLiteral("Close")));
    frame.save = printerSaveButton(nullptr, qPrintable(prefix + QStringLiteral("Save")));
    frame.header = new CatalogFormHeader(frame.close, frame.save, 17, sheet);
    frame.header->titleLabel()->setObjectName(prefix + QStringLiteral("Title"));
    outer->addWidget(frame.header);
    auto *scroll = new FittingScrollArea(sheet);
    scroll->setObjectName(prefix + QStringLiteral("Scroll"));
    nameAfter(scroll, frame.header->titleLabel());
    // The content takes the width of the view, so with the horizontal bar off the fields still fit
    // and only the height scrolls.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab then goes from the header straight to the fields, with no stop on the scroll area
    // itself.
    scroll->setFocusPolicy(Qt::NoFocus);
    frame.content = new QWidget;
    frame.content->setObjectName(prefix + QStringLiteral("Content"));
    frame.column = new QVBoxLayout(frame.content);
    frame.column->setContentsMargins(4, 4, 4, 4);
    frame.column->setSpacing(4);
    // The scroll area takes ownership of the content. The layout is set on it before this call, so
    // that the area can size it. The call also makes the content fill its background, which the
    // transparent rule below undoes.
    scroll->setWidget(frame.content);
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea#%1Scroll, QWidget#%1Content { background: transparent; }").arg(prefix));
    outer->addWidget(scroll, 1);
    QObject::connect(frame.close, &QToolButton::clicked, sheet, [sheet] { closeModal(sheet); });
    return frame;
}

// The answer is either true or nothing, and never an optional holding false, so has_value() is
// enough to tell a confirmed sheet. A result that is missing or false, such as after a dismissal,
// becomes nullopt.
QCoro::Task<std::optional<bool>> showPrinterSheet(QWidget *context, QWidget *body) {
    BottomSheetOptions sheet;
    sheet.maxWidth = 640;
    sheet.maxHeightFactor = 0.92;
    QCoro::Task<QVariant> shown = showBottomSheet(context, body, sheet);
    const QVariant result = co_await std::move(shown);
    if (result.isValid() && result.toBool()) co_return true;
    co_return std::nullopt;
}

// The sending task and the ended function are taken by value, so they live in the coroutine while
// it waits. The button must live as long as the form, because only the form is checked afterwards.
// QCoro tasks start when created, so the send may already be under way on entry.
QCoro::Task<void> runPrinterTest(QWidget *form, PrinterTestButton *button, QCoro::Task<bool> sending,
                                 std::function<void()> ended) {
    const LifetimeGuard alive(form);
    button->setBusy(true);
    showSnackBar(form, localizedText(form, texts::printers::kSendingTest));
    const bool sent = co_await std::move(sending);
    // The form can be closed while the send is still running; the button may be gone with it, so
    // nothing more is touched and ended() is not called.
    if (!alive) co_return;
    button->setBusy(false);
    hideCurrentSnackBar(form);
    showSnackBar(form, localizedText(form, sent ? texts::printers::kTestSent : texts::printers::kTestFailed));
    // Runs after success and failure alike, once the button is free again. An empty function would
    // throw here, so callers must pass a real one.
    ended();
}

// Adds two things to the column, a divider and the centred button under it, so call it after the
// fields it should follow. It uses the error colour where the other buttons use the accent; the
// caller sets the text and connects the click.
QPushButton *printerDeleteButton(QWidget *parent, QVBoxLayout *column, const char *name) {
    auto *rule = new ThemedSheet<QFrame>(parent, [](const AppColors &colors, const QColor &) {
        return QStringLiteral("background: %1;").arg(cssColor(colors.divider));
    });
    rule->setFixedHeight(1);
    column->addWidget(rule);
    const QString id = QLatin1String(name);
    auto *button = new ThemedSheet<QPushButton>(parent, [id](const AppColors &colors, const QColor &) {
        return QStringLiteral("QPushButton#%1 { color: %2; font-size: 15px; font-weight: 600; border: none;"
                              " padding: 10px 20px; background: transparent; }"
                              "QPushButton#%1:focus { background: %3; border-radius: 8px; }")
            .arg(id, cssColor(colors.error), cssColor(withOpacity(colors.error, 0.08)));
    });
    button->setObjectName(id);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    column->addWidget(button, 0, Qt::AlignHCenter);
    return button;
}

// Made without an icon or accessible name, and it does not follow the theme: the caller sets both
// and replaces the icon when the colours change.
QToolButton *printerHeaderButton(QWidget *parent, const char *name) {
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoRaise(true);
    button->setFixedSize(40, 40);
    button->setIconSize(QSize(22, 22));
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

QPushButton *printerSaveButton(QWidget *parent, const char *name) {
    const QString id = QLatin1String(name);
    // Text and border share one colour in each state, so a disabled button greys as a whole. As in
    // printerActionRow(), the id is captured because the sheet is first made before the name is
    // set.
    auto *save = new ThemedSheet<QPushButton>(parent, [id](const AppColors &colors, const QColor &accent) {
        return QStringLiteral("QPushButton#%1 { color: %2; border: 1px solid %2; border-radius: 8px;"
                              " padding: 6px 16px; font-weight: 600; background: transparent; }"
                              "QPushButton#%1:focus { background: %3; }"
                              "QPushButton#%1:disabled { color: %4; border-color: %4; }")
            .arg(id, cssColor(accent), cssColor(withOpacity(accent, 0.08)), cssColor(colors.textDisabled));
    });
    save->setObjectName(id);
    save->setCursor(Qt::PointingHandCursor);
    return save;
}

} // namespace qev
