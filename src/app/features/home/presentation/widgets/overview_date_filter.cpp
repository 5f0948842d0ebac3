/*
 * Lets the user choose the dashboard's period in three ways: a bottom sheet, a dialog with two
 * date fields, and a strip of tabs. The sheet applies a choice itself through
 * applyOverviewDateFilter, while the dialog returns a range and the strip reports a preset,
 * leaving their callers to act. The sheet and dialog are coroutines that wait for a modal to
 * close, and the value given to closeModal decides how they go on. As windows can vanish during
 * such a wait, what is needed afterwards is held in guarded pointers or in the modal's result.
 */
#include "features/home/presentation/widgets/overview_date_filter.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/date_pickers.h"
#include "common_widgets/dialogs.h"
#include "common_widgets/drawn_icon.h"
#include "core/providers/clock_provider.h"
#include "core/providers/provider_container.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/utils/async.h"
#include "localization/texts/overview_texts.h"

#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace qev {

namespace {

// One row of a choice table; the object name is set on the button or tab built from it.
struct PeriodChoice {
    const char *objectName;
    LocalizedText label;
    OverviewDatePreset preset;
};

// The custom range is left out because its button closes the sheet with a result instead of
// applying a preset.
const PeriodChoice kSheetChoices[] = {
    {"periodToday", texts::overview::kToday, OverviewDatePreset::today},
    {"periodYesterday", texts::overview::kYesterday, OverviewDatePreset::yesterday},
    {"periodThisWeek", texts::overview::kThisWeek, OverviewDatePreset::thisWeek},
    {"periodThisMonth", texts::overview::kThisMonth, OverviewDatePreset::thisMonth},
};

// The tabs, in the order of the presets.
const PeriodChoice kTabChoices[] = {
    {"periodTabYesterday", texts::overview::kYesterday, OverviewDatePreset::yesterday},
    {"periodTabToday", texts::overview::kToday, OverviewDatePreset::today},
    {"periodTabThisWeek", texts::overview::kThisWeek, OverviewDatePreset::thisWeek},
    {"periodTabThisMonth", texts::overview::kThisMonth, OverviewDatePreset::thisMonth},
    {"periodTabOther", texts::overview::kOtherTab, OverviewDatePreset::custom},
};

const QString kDayPattern = QStringLiteral("dd/MM/yyyy");

// Takes the day from the instance's clock and not from the system, so the picker's limits follow
// the same clock as the periods.
QDate today(ProviderContainer &container) { return container.read(clockProvider)->now().date(); }

// Opens the range picker over `context` for the current period and applies what is picked.
QCoro::Task<void> pickCustomRange(QPointer<QWidget> context, QPointer<ProviderContainer> owner) {
    // Both pointers are guarded and checked twice, here and after the wait, because either object
    // can be destroyed while the picker is open.
    if (!context || !owner) co_return;
    const auto [first, last] = overviewRangePickerBounds(today(*owner));
    const OverviewDateRange current = owner->read(overviewDateRangeProvider)->state();
    const QString heading = localizedText(context, texts::overview::kCustomRange);
    const auto picked = co_await showDateRangePicker(context, current.from, current.to, first, last, heading);
    // The bar that opened the sheet may have gone with its window meanwhile.
    if (!picked || !context || !owner) co_return;
    // The preset and its range are passed together, so the dashboard never holds `custom` with the
    // range of another preset from here.
    applyOverviewDateFilter(*owner, OverviewDatePreset::custom, OverviewDateRange{picked->first, picked->second});
}

// One of the dialog's two date fields: its caption above a framed box with the day and a
// calendar icon; a click opens the date picker.
class OverviewDateField : public Refreshable<QAbstractButton> {
public:
    OverviewDateField(const QString &objectName, LocalizedText caption, QDate day, QWidget *parent)
        : Refreshable<QAbstractButton>(parent), m_caption(caption), m_day(day) {
        setObjectName(objectName);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setMinimumHeight(68);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        retranslate();
    }
    QDate day() const { return m_day; }
    // Takes the day as it is, without comparing it with the other field; the dialog puts the two
    // in order when it is applied.
    void setDay(QDate day) {
        m_day = day;
        retranslate();
        update();
    }
    QString captionText() const { return localizedText(this, m_caption); }
    QSize sizeHint() const override { return {180, 68}; }

protected:
    // The button's text is the formatted day that paintEvent draws, so a new day and a new
    // language both have to pass through here.
    void retranslate() override {
        setText(m_day.toString(kDayPattern));
        setAccessibleName(captionText() + QStringLiteral(": ") + m_day.toString(kDayPattern));
    }
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const AppColors colors = AppThemeData(this).colors();
        QFont small = font();
        small.setPixelSize(12);
        p.setFont(small);
        p.setPen(colors.textSecondary);
        p.drawText(QRect(0, 0, width(), 20), Qt::AlignLeft | Qt::AlignVCenter, captionText());
        // The half pixel puts a 1 px outline on whole pixels. At the usual height of 68 the
        // caption has the top 20 and the box is 43 high.
        const QRectF box(0.5, 24.5, width() - 1, height() - 25);
        p.setPen(QPen(hasFocus() ? colors.primary : colors.border, hasFocus() ? 2 : 1));
        p.setBrush(colors.surface);
        p.drawRoundedRect(box, 10, 10);
        QFont body = font();
        body.setPixelSize(14);
        p.setFont(body);
        p.setPen(colors.textPrimary);
        // The 36 px kept free on the right hold the icon, which starts 30 px from the edge, is 18
        // wide and so leaves a margin of 12.
        p.drawText(box.adjusted(12, 0, -36, 0), Qt::AlignLeft | Qt::AlignVCenter, text());
        const QRectF icon(box.right() - 30, box.center().y() - 9, 18, 18);
        // The calendar is drawn in the icon grid's units, which is why its coordinates reach 21
        // although the target is only 18 wide.
        paintOnIconGrid(p, icon, [&](QPainter &g) {
            g.setPen(QPen(colors.textSecondary, 2));
            g.setBrush(Qt::NoBrush);
            g.drawRoundedRect(QRectF(3, 5, 18, 16), 2, 2);
            g.drawLine(QPointF(3, 10), QPointF(21, 10));
            g.drawLine(QPointF(8, 2), QPointF(8, 7));
            g.drawLine(QPointF(16, 2), QPointF(16, 7));
        });
    }

private:
    LocalizedText m_caption;
    QDate m_day;
};

} // namespace

// A period of one day is written once, as 05/03/2024; a longer one as 05/03/2024 – 07/03/2024.
QString overviewBarDateSubtitle(const OverviewDateRange &range, const QLocale &locale) {
    const QString from = locale.toString(range.from, kDayPattern);
    const QString to = locale.toString(range.to, kDayPattern);
    return from == to ? from : from + QStringLiteral(" – ") + to;
}

// Whole calendar years around today: any day in 2024 gives 1 January 2022 to 31 December 2025.
std::pair<QDate, QDate> overviewRangePickerBounds(QDate today) {
    return {QDate(today.year() - 2, 1, 1), QDate(today.year() + 1, 12, 31)};
}

// Unlike the range picker's limits, the start is fixed and the end moves on by one day each day.
std::pair<QDate, QDate> overviewDateFieldBounds(QDate today) { return {QDate(2020, 1, 1), today.addDays(730)}; }

// Waits for the sheet, then opens the range picker if that was asked for. The arguments may be
// gone by then, so guarded pointers are taken before the first wait and only those are used after
// it.
QCoro::Task<void> showOverviewPeriodSheet(QWidget *context, ProviderContainer &container) {
    QPointer<ProviderContainer> owner(&container);
    QPointer<QWidget> opener(context);
    auto *content = new QWidget();
    content->setObjectName(QStringLiteral("overviewPeriodSheet"));
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(20, 8, 20, 20);
    layout->setSpacing(8);
    auto *title = new QLabel(localizedText(context, texts::overview::kPeriodTitle), content);
    title->setProperty("textStyle", QStringLiteral("titleMedium"));
    QFont font = title->font();
    font.setBold(true);
    title->setFont(font);
    layout->addWidget(title);
    for (const PeriodChoice &choice : kSheetChoices) {
        auto *button = new QPushButton(localizedText(context, choice.label), content);
        button->setObjectName(QLatin1String(choice.objectName));
        button->setProperty("variant", QStringLiteral("ghost"));
        // Applies the preset while the sheet is still open, then closes it without a result, so
        // the check after the wait reads false and no picker follows.
        QObject::connect(button, &QPushButton::clicked, content, [content, owner, preset = choice.preset] {
            if (owner) applyOverviewDateFilter(*owner, preset);
            closeModal(content);
        });
        layout->addWidget(button);
    }
    auto *custom = new QPushButton(localizedText(context, texts::overview::kCustomRange), content);
    custom->setObjectName(QStringLiteral("periodCustomRange"));
    custom->setProperty("variant", QStringLiteral("ghost"));
    // The result `true` is the only sign that the custom range was chosen.
    QObject::connect(custom, &QPushButton::clicked, content, [content] { closeModal(content, true); });
    layout->addWidget(custom);
    const QVariant chosen = co_await showBottomSheet(context, content);
    // The picker opens over the widget that opened the sheet, because the sheet itself has closed
    // by now.
    if (chosen.toBool()) co_await pickCustomRange(opener, owner);
}

// Only asks: the range is returned in order and nothing is applied here. Closing without applying
// gives no range.
QCoro::Task<std::optional<OverviewDateRange>> showOverviewCustomDateRangeDialog(QWidget *context, QDate from, QDate to,
                                                                                QDate today) {
    // These limits bind the date pickers only; the days passed in are shown as they are, even
    // outside the limits.
    const auto [first, last] = overviewDateFieldBounds(today);

    auto *content = new QWidget();
    content->setObjectName(QStringLiteral("overviewRangeDialog"));
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    auto *header = new QHBoxLayout();
    auto *close = new QToolButton(content);
    close->setObjectName(QStringLiteral("overviewRangeClose"));
    close->setIcon(drawnIcon(DrawnIcon::close, AppThemeData(context).colors().textPrimary, 20));
    close->setToolTip(localizedText(context, texts::overview::kClose));
    close->setAccessibleName(close->toolTip());
    close->setAutoRaise(true);
    header->addWidget(close);
    auto *title = new QLabel(localizedText(context, texts::overview::kSelectRange), content);
    title->setObjectName(QStringLiteral("overviewRangeTitle"));
    title->setAlignment(Qt::AlignCenter);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    titleFont.setPixelSize(16);
    title->setFont(titleFont);
    header->addWidget(title, 1);
    auto *applyTop = new QPushButton(localizedText(context, texts::overview::kApply), content);
    applyTop->setObjectName(QStringLiteral("overviewRangeApplyTop"));
    applyTop->setProperty("variant", QStringLiteral("text"));
    header->addWidget(applyTop);
    layout->addLayout(header);
    auto *divider = new QFrame(content);
    divider->setFrameShape(QFrame::HLine);
    layout->addWidget(divider);

    auto *hint = new QLabel(localizedText(context, texts::overview::kRangeHint), content);
    hint->setObjectName(QStringLiteral("overviewRangeHint"));
    hint->setWordWrap(true);
    layout->addWidget(hint);
    auto *fields = new QHBoxLayout();
    fields->setSpacing(12);
    auto *fromField = new OverviewDateField(QStringLiteral("overviewRangeFrom"), texts::overview::kFrom, from, content);
    auto *toField = new OverviewDateField(QStringLiteral("overviewRangeTo"), texts::overview::kTo, to, content);
    fields->addWidget(fromField);
    fields->addWidget(toField);
    layout->addLayout(fields);

    auto *footer = new QHBoxLayout();
    footer->addStretch(1);
    auto *cancel = new QPushButton(localizedText(context, texts::overview::kCancel), content);
    cancel->setObjectName(QStringLiteral("overviewRangeCancel"));
    cancel->setProperty("variant", QStringLiteral("outlined"));
    auto *apply = new QPushButton(localizedText(context, texts::overview::kApplyFilter), content);
    apply->setObjectName(QStringLiteral("overviewRangeApply"));
    footer->addWidget(cancel);
    footer->addWidget(apply);
    layout->addLayout(footer);

    for (OverviewDateField *field : {fromField, toField}) {
        // The field is also the connection's context, so the handler goes away with it. The limits
        // are copied because the picker runs as a task of its own.
        QObject::connect(field, &QAbstractButton::clicked, field, [field, first = first, last = last] {
            const QPointer<OverviewDateField> alive(field);
            // The coroutine lambda captures nothing and gets its values as parameters, which are
            // kept in its frame; captures would die with the temporary lambda at the first wait.
            startDetached(
                [](QPointer<OverviewDateField> f, QDate first, QDate last) -> QCoro::Task<void> {
                    const auto picked = co_await showDatePicker(f, f->day(), first, last, f->captionText());
                    // The dialog may have closed while the picker was open; the field is then null
                    // and the picked day is dropped.
                    if (picked && f) f->setDay(*picked);
                }(alive, first, last),
                QStringLiteral("overview date field"));
        });
    }
    // The fields can be set in any order, so the days are sorted here: from 10 March and to 5
    // March returns 5 to 10 March.
    const auto applyRange = [content, fromField, toField] {
        QDate a = fromField->day();
        QDate b = toField->day();
        if (a > b) std::swap(a, b);
        // The first element is the start and the second the end; the code after the wait reads
        // them back by position.
        closeModal(content, QVariantList{a, b});
    };
    QObject::connect(apply, &QPushButton::clicked, content, applyRange);
    QObject::connect(applyTop, &QPushButton::clicked, content, applyRange);
    QObject::connect(cancel, &QPushButton::clicked, content, [content] { closeModal(content); });
    QObject::connect(close, &QToolButton::clicked, content, [content] { closeModal(content); });

    DialogOptions options;
    options.maxWidth = 460;
    options.padding = 20;
    const QVariant result = co_await showDialog(context, content, options);
    // Cancel and the close button give no result. This has to be tested before the list is read,
    // as an empty list has no element 0.
    if (!result.isValid()) co_return std::nullopt;
    const QVariantList days = result.toList();
    co_return OverviewDateRange{days.at(0).toDate(), days.at(1).toDate()};
}

// The underline starts and ends at width 0, so a new tab counts as unselected until setSelected
// gives it a target.
OverviewPeriodTab::OverviewPeriodTab(OverviewDatePreset preset, LocalizedText label, QWidget *parent)
    : Refreshable<QAbstractButton>(parent), m_preset(preset), m_label(label), m_underline(new QVariantAnimation(this)) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleRole(this, QAccessible::PageTab);
    m_underline->setDuration(180);
    m_underline->setStartValue(0.0);
    m_underline->setEndValue(0.0);
    connect(m_underline, &QVariantAnimation::valueChanged, this, [this] { update(); });
    retranslate();
}

// The width is estimated from the number of characters, not measured: a label of 5 gives 5 * 7 + 8
// = 43, and an unselected tab gives 0.
int OverviewPeriodTab::underlineTarget() const { return isChecked() ? int(text().size()) * 7 + 8 : 0; }

void OverviewPeriodTab::setSelected(bool selected) {
    // The checked state alone is not enough: a click toggles a checkable button before `clicked`
    // is sent, so the state may already match while the underline still aims at its old width.
    if (selected == isChecked() && m_underline->endValue().toDouble() == underlineTarget()) return;
    setChecked(selected);
    m_underline->stop();
    // Starts from the width reached so far, so a change in the middle of an animation goes on from
    // there instead of jumping.
    m_underline->setStartValue(m_underline->currentValue().isValid() ? m_underline->currentValue() : QVariant(0.0));
    m_underline->setEndValue(double(underlineTarget()));
    // Offscreen or hidden, there is nothing to animate.
    if (isVisible()) m_underline->start();
    else m_underline->setCurrentTime(m_underline->duration());
    update();
}

// Measured in the heavier weight of a selected label, so selecting a tab does not change its
// width. The underline's width is the lower limit, and 24 px of padding are added: a label of 5
// characters gets at least 67.
QSize OverviewPeriodTab::sizeHint() const {
    QFont f = font();
    f.setPixelSize(14);
    f.setWeight(QFont::DemiBold);
    const QFontMetrics metrics(f);
    return {std::max(metrics.horizontalAdvance(text()), int(text().size()) * 7 + 8) + 24, 40};
}

// The text must be set first, since underlineTarget counts its characters; a selected tab then
// gets the right underline for the new language.
void OverviewPeriodTab::retranslate() {
    setText(localizedText(this, m_label));
    setAccessibleName(text());
    m_underline->setEndValue(double(underlineTarget()));
    updateGeometry();
}

void OverviewPeriodTab::applyTheme() {
    const AppColors colors = AppThemeData(this).colors();
    // The selected label stays in the text colour (an accent colour on the strip may not stand
    // out in every theme); the underline carries the accent.
    m_accent = colors.primary;
    m_selectedText = colors.textPrimary;
    m_text = colors.textSecondary;
    update();
}

void OverviewPeriodTab::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f = font();
    f.setPixelSize(14);
    f.setWeight(isChecked() ? QFont::DemiBold : QFont::Medium);
    p.setFont(f);
    p.setPen(isChecked() ? m_selectedText : m_text);
    p.drawText(rect().adjusted(0, 0, 0, -6), Qt::AlignCenter, text());
    // Outside an animation the target is used directly, so the underline is right even if no
    // animation has run. A tab losing its selection still draws its line while it shrinks to 0.
    const double width = m_underline->state() == QAbstractAnimation::Running ? m_underline->currentValue().toDouble()
                                                                             : double(underlineTarget());
    if (width > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(m_accent);
        // Centred, 3 px high and starting 5 px above the bottom edge; the label's area ends 6 px
        // above that edge, so the two do not meet.
        p.drawRoundedRect(QRectF((this->width() - width) / 2, height() - 5, width, 3), 1.5, 1.5);
    }
    // The custom painting replaces the style's own focus frame, so keyboard focus has to be drawn
    // here.
    if (hasFocus()) {
        p.setPen(QPen(m_accent, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 6, 6);
    }
}

// Each tab's connection holds its own copy of `onSelect`. A click only reports the preset; the
// strip does not call setCurrent itself, so its owner has to do that when the period changes.
OverviewDateQuickFilter::OverviewDateQuickFilter(OverviewDatePreset current,
                                                 std::function<void(OverviewDatePreset)> onSelect, QWidget *parent)
    : Refreshable<QWidget>(parent) {
    setObjectName(QStringLiteral("overviewPeriodTabs"));
    setAccessibleRole(this, QAccessible::PageTabList);
    // A QWidget subclass does not draw a style sheet background by itself; without this attribute
    // the strip set up in applyTheme would have no fill.
    setAttribute(Qt::WA_StyledBackground, true);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(6, 2, 6, 2);
    row->setSpacing(2);
    for (const PeriodChoice &choice : kTabChoices) {
        auto *tab = new OverviewPeriodTab(choice.preset, choice.label, this);
        tab->setObjectName(QLatin1String(choice.objectName));
        connect(tab, &QAbstractButton::clicked, this, [onSelect, preset = choice.preset] { onSelect(preset); });
        row->addWidget(tab);
        m_tabs << tab;
    }
    // The strip may shrink but does not grow past its size hint, so its background ends at the
    // last tab in a wide row.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // Has to come after the loop, as it works on the tabs gathered there.
    setCurrent(current);
    retranslate();
}

// The table has each preset exactly once, so one tab is selected and the others are cleared in the
// same pass.
void OverviewDateQuickFilter::setCurrent(OverviewDatePreset preset) {
    for (OverviewPeriodTab *tab : m_tabs) tab->setSelected(tab->preset() == preset);
}

// Null is returned only for a value that is in no row of the table, so callers that pass one of
// the five presets get a tab.
OverviewPeriodTab *OverviewDateQuickFilter::tab(OverviewDatePreset preset) const {
    for (OverviewPeriodTab *tab : m_tabs)
        if (tab->preset() == preset) return tab;
    return nullptr;
}

void OverviewDateQuickFilter::retranslate() { setAccessibleName(localizedText(this, texts::overview::kPeriodTabs)); }

void OverviewDateQuickFilter::applyTheme() {
    const AppColors colors = AppThemeData(this).colors();
    // The colour is written with its alpha, which the plain name() would drop, so a translucent
    // theme colour stays translucent. The selector must match the object name set in the
    // constructor.
    setStyleSheet(QStringLiteral("#overviewPeriodTabs { background: %1; border-radius: 12px; }")
                      .arg(colors.surfaceVariant.name(QColor::HexArgb)));
}

} // namespace qev
