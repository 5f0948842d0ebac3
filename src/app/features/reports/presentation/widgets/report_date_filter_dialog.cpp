/*
 * Asks the user for a report's period and device scope in a modal dialog and hands the choice back
 * to the awaiting caller. showReportDateFilterDialog() builds the view, shows it and waits; the
 * view closes the dialog with a list of three values, which the function unpacks in the same
 * order. Inside the view, clicks change the fields for preset, custom days and scope, and
 * refreshChecks() then writes those fields back to the rows. A preset becomes actual days only
 * when the choice is applied, with the time taken from nowFor().
 */
#include "features/reports/presentation/widgets/report_date_filter_dialog.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/date_pickers.h"
#include "common_widgets/dialogs.h"
#include "common_widgets/drawn_icon.h"
#include "common_widgets/fitting_scroll_area.h"
#include "common_widgets/ui_refresh.h"
#include "core/providers/clock_provider.h"
#include "core/providers/provider_container.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/utils/async.h"

#include <QAbstractButton>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>
#include <utility>

namespace qev {

namespace {

// Day first with leading zeros: 9 March 2025 is shown as 09/03/2025.
const QString kDayPattern = QStringLiteral("dd/MM/yyyy");
constexpr int kMaxWidth = 420;
// Slightly less than the full list needs: eight rows of 48 pixels and seven dividers of 1 pixel
// make 391, so the presets can scroll by a few pixels.
constexpr int kMaxPresetListHeight = 380;
// The last day a custom date may take: 730 days of 86,400 seconds after now.
constexpr qint64 kPickerReachSeconds = 63'072'000;

// "Now" of the app instance that `context` belongs to.
QDateTime nowFor(const QWidget *context) {
    // The clock comes from the provider container, so the dialog follows the app's idea of the
    // time. Only ProviderStateError falls back to the system clock; another exception would pass
    // on to the caller.
    try {
        return ProviderContainer::of(context).read(clockProvider)->now();
    } catch (const ProviderStateError &) {
        return QDateTime::currentDateTime();
    }
}

// A row of the filter: a label, an optional value and, at its right end, a check mark (when
// checked) or a calendar icon.
class FilterRow : public Refreshable<QAbstractButton> {
public:
    // The kind decides more than the icon: check rows are checkable and keep a state, calendar
    // rows are plain buttons whose click opens the date picker.
    enum class Trailing { check, calendar };

    FilterRow(const QString &objectName, const QString &label, Trailing trailing, QWidget *parent)
        : Refreshable<QAbstractButton>(parent), m_trailing(trailing) {
        setObjectName(objectName);
        setText(label);
        setCheckable(trailing == Trailing::check);
        // A period or a scope is one chosen among the dialog's rows.
        if (trailing == Trailing::check) setAccessibleRole(this, QAccessible::RadioButton);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        updateName();
    }

    // Sets the text at the right of the row. The accessible name is rebuilt with it, so a screen
    // reader hears label and value together, as in "Từ ngày: 09/03/2025". An empty value leaves
    // the label alone.
    void setValue(const QString &value) {
        m_value = value;
        updateName();
        update();
    }
    QString value() const { return m_value; }

    // The vertical policy is Fixed, so this hint makes each row exactly 48 pixels high, whatever
    // its font.
    QSize sizeHint() const override { return {240, 48}; }
    QSize minimumSizeHint() const override { return {160, 48}; }

protected:
    // Runs when setChecked() is called outside a click, as refreshChecks() does for the rows that
    // lose their mark. The mark is painted by hand, so the row has to be repainted.
    void checkStateSet() override {
        QAbstractButton::checkStateSet();
        update();
    }
    // The default would toggle, and a second tap on the chosen row would leave nothing checked. On
    // calendar rows, which are not checkable, setChecked() changes nothing.
    void nextCheckState() override {
        // A tap chooses the row; the view unchecks the others.
        setChecked(true);
    }
    // Draws the value first, at the right, and then elides the label into the room left. In a row
    // 360 pixels wide the inner width is 328 and 300 remain beside the icon; a value 80 pixels
    // wide leaves 300 - 80 - 8 = 212 for the label.
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const AppColors colors = AppThemeData(this).colors();
        QFont f = font();
        f.setPixelSize(15);
        p.setFont(f);
        p.setPen(colors.textPrimary);
        const QRect inner = rect().adjusted(16, 0, -16, 0);
        const int iconSize = 20;
        // The icon's room is kept free even in an unchecked row, so the label does not move or
        // shorten when the mark appears.
        QRect textRect = inner.adjusted(0, 0, -(iconSize + 8), 0);
        if (!m_value.isEmpty()) {
            const int valueWidth = QFontMetrics(f).horizontalAdvance(m_value);
            p.drawText(textRect, Qt::AlignRight | Qt::AlignVCenter, m_value);
            textRect.setRight(textRect.right() - valueWidth - 8);
        }
        p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetrics(f).elidedText(text(), Qt::ElideRight, textRect.width()));
        // QRect::right() is the last pixel inside the rectangle, hence the + 1. With a width of
        // 360 it is 343, so the icon starts at 343 - 20 + 1 = 324 and ends at 344, 16 pixels
        // before the edge.
        const QRectF icon(inner.right() - iconSize + 1, inner.center().y() - iconSize / 2.0 + 1, iconSize, iconSize);
        if (m_trailing == Trailing::check && isChecked()) {
            paintDrawnIcon(p, DrawnIcon::check, icon, colors.primary);
        } else if (m_trailing == Trailing::calendar) {
            paintOnIconGrid(p, icon, [&](QPainter &g) {
                g.setPen(QPen(colors.textSecondary, 2));
                g.setBrush(Qt::NoBrush);
                g.drawRoundedRect(QRectF(3, 5, 18, 16), 2, 2);
                g.drawLine(QPointF(3, 10), QPointF(21, 10));
                g.drawLine(QPointF(8, 2), QPointF(8, 7));
                g.drawLine(QPointF(16, 2), QPointF(16, 7));
            });
        }
        // paintEvent() replaces the style's drawing altogether, so the keyboard focus has to be
        // drawn here too.
        if (hasFocus()) {
            p.setPen(QPen(colors.primary, 1, Qt::DotLine));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(rect()).adjusted(2.5, 2.5, -2.5, -2.5), 6, 6);
        }
    }

private:
    void updateName() { setAccessibleName(m_value.isEmpty() ? text() : text() + QStringLiteral(": ") + m_value); }

    Trailing m_trailing;
    QString m_value;
};

// The line's colour comes from the view's style sheet through the object name, which the dividers
// share. Renaming it here means changing the sheet as well.
QFrame *divider(QWidget *parent) {
    auto *line = new QFrame(parent);
    line->setObjectName(QStringLiteral("reportFilterDivider"));
    line->setFixedHeight(1);
    return line;
}

// The order here is the order on screen, and the first entry is the one without a divider above
// it.
constexpr std::array kPresets{ReportDatePreset::today,    ReportDatePreset::yesterday, ReportDatePreset::thisWeek,
                              ReportDatePreset::lastWeek, ReportDatePreset::thisMonth, ReportDatePreset::lastMonth,
                              ReportDatePreset::thisYear, ReportDatePreset::lastYear};
constexpr std::array kScopes{ReportDeviceFilterScope::allSalesDevices, ReportDeviceFilterScope::thisSalesDevice};

// Fixed object names, independent of the labels shown. The return after the switch is reached only
// by a value that none of the cases names.
const char *presetObjectName(ReportDatePreset preset) {
    switch (preset) {
    case ReportDatePreset::today: return "reportPresetToday";
    case ReportDatePreset::yesterday: return "reportPresetYesterday";
    case ReportDatePreset::thisWeek: return "reportPresetThisWeek";
    case ReportDatePreset::lastWeek: return "reportPresetLastWeek";
    case ReportDatePreset::thisMonth: return "reportPresetThisMonth";
    case ReportDatePreset::lastMonth: return "reportPresetLastMonth";
    case ReportDatePreset::thisYear: return "reportPresetThisYear";
    case ReportDatePreset::lastYear: return "reportPresetLastYear";
    }
    return "reportPreset";
}

// The filter's content: the header, the two tabs, the presets or the custom days, the device
// scope. It closes its dialog with [from, to, scope] on "Lọc".
class ReportDateFilterView : public Refreshable<QWidget> {
public:
    // Builds the header, the tabs, the two pages and the scope rows. The given days are kept as
    // the custom days even when they match a preset, so the custom tab starts from the period now
    // in use.
    ReportDateFilterView(QDate from, QDate to, ReportDeviceFilterScope scope, QDateTime now)
        : m_customFrom(from), m_customTo(to), m_deviceScope(scope) {
        setObjectName(QStringLiteral("reportDateFilterDialog"));
        setAccessibleName(QStringLiteral("Chọn ngày"));
        // Opens on the tab that describes the given period. If the days are those of a preset, its
        // row is checked and the preset tab shown; if not, the custom tab opens and "today" merely
        // waits as the checked preset.
        if (const auto match = firstMatchingPreset(from, to, now)) {
            m_selectedPreset = *match;
            m_presetTab = true;
        }

        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);

        auto *header = new QGridLayout();
        header->setContentsMargins(8, 8, 8, 8);
        m_close = dialogCloseButton(this, QStringLiteral("reportFilterClose"));
        auto *title = new QLabel(QStringLiteral("Chọn ngày"), this);
        title->setObjectName(QStringLiteral("reportFilterTitle"));
        title->setAlignment(Qt::AlignCenter);
        auto *apply = new QPushButton(QStringLiteral("Lọc"), this);
        apply->setObjectName(QStringLiteral("reportFilterApply"));
        apply->setCursor(Qt::PointingHandCursor);
        connect(apply, &QPushButton::clicked, this, [this] { applyChoice(); });
        // The title stays centred: the two sides share the room left equally.
        header->addWidget(m_close, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
        header->addWidget(title, 0, 1);
        header->addWidget(apply, 0, 2, Qt::AlignRight | Qt::AlignVCenter);
        header->setColumnStretch(0, 1);
        header->setColumnStretch(2, 1);
        column->addLayout(header);

        auto *tabs = new QHBoxLayout();
        tabs->setContentsMargins(16, 4, 16, 12);
        tabs->setSpacing(8);
        m_presetTabButton = tabButton(QStringLiteral("reportFilterPresetTab"), QStringLiteral("Lọc sẵn"));
        m_customTabButton = tabButton(QStringLiteral("reportFilterCustomTab"), QStringLiteral("Khác"));
        connect(m_presetTabButton, &QPushButton::clicked, this, [this] { showTab(true); });
        connect(m_customTabButton, &QPushButton::clicked, this, [this] { showTab(false); });
        tabs->addWidget(m_presetTabButton, 1);
        tabs->addWidget(m_customTabButton, 1);
        column->addLayout(tabs);

        m_pages = new QStackedWidget(this);
        m_pages->setObjectName(QStringLiteral("reportFilterPages"));
        // showTab() addresses the pages by index, so the presets must be added first (0) and the
        // custom days second (1).
        m_pages->addWidget(presetPage());
        m_pages->addWidget(customPage());
        column->addWidget(m_pages);

        column->addWidget(divider(this));
        auto *scopes = new QWidget(this);
        scopes->setObjectName(QStringLiteral("reportFilterScopes"));
        auto *scopeColumn = new QVBoxLayout(scopes);
        scopeColumn->setContentsMargins(0, 4, 0, 8);
        scopeColumn->setSpacing(0);
        // The scope rows stand outside the stack, so they stay in view and apply to whichever tab
        // is used.
        for (const ReportDeviceFilterScope s : kScopes) {
            auto *row = new FilterRow(s == ReportDeviceFilterScope::allSalesDevices
                                          ? QStringLiteral("reportScopeAll")
                                          : QStringLiteral("reportScopeThis"),
                                      reportDeviceScopeLabel(s), FilterRow::Trailing::check, scopes);
            connect(row, &QAbstractButton::clicked, this, [this, s] {
                m_deviceScope = s;
                refreshChecks();
            });
            m_scopeRows.push_back({s, row});
            scopeColumn->addWidget(row);
        }
        column->addWidget(scopes);

        // The three calls need the finished widgets: refreshChecks() writes to the rows of both
        // pages, showTab() sizes the stack and applyTheme() sets the close button's icon.
        refreshChecks();
        showTab(m_presetTab);
        applyTheme();
    }

    // Asks for the dialog's full width rather than the narrower one its contents might suggest;
    // the height is still the layout's.
    QSize sizeHint() const override { return {kMaxWidth, QWidget::sizeHint().height()}; }

protected:
    // One sheet on the view colours its children by object name or by the filterTab property, so a
    // theme change only has to set it again. The numbered places may repeat: %2, the primary
    // colour, serves the apply button and the checked tab. The close icon is a drawn picture and
    // must be made anew.
    void applyTheme() override {
        const AppColors c = AppThemeData(this).colors();
        m_close->setIcon(drawnIcon(DrawnIcon::close, c.textPrimary, 20));
        setStyleSheet(
            QStringLiteral(
                "#reportFilterTitle { color: %1; font-size: 17px; font-weight: bold; background: transparent; }"
                "QPushButton#reportFilterApply { color: %2; background: transparent; border: none;"
                " font-size: 15px; font-weight: bold; padding: 6px 12px; min-height: 24px; }"
                "QPushButton#reportFilterApply:focus { border: 1px dotted %2; border-radius: 6px; }"
                "QPushButton[filterTab=\"true\"] { min-height: 22px; padding: 6px 8px; border-radius: 8px;"
                " font-size: 14px; font-weight: 600; }"
                "QPushButton[filterTab=\"true\"]:checked { background: %2; color: %3; border: 1px solid %2; }"
                "QPushButton[filterTab=\"true\"]:!checked { background: %4; color: %1; border: 1px solid %5; }"
                "QPushButton[filterTab=\"true\"]:focus { border: 2px solid %1; }"
                "#reportFilterDivider { background: %6; border: none; }"
                "#reportFilterScopes { background: %7; }"
                "#reportFilterPresetScroll, #reportFilterPresetList, #reportFilterPages,"
                " #reportFilterCustomPage { background: transparent; }")
                .arg(c.textPrimary.name(), c.primary.name(), c.onPrimary.name(),
                     c.surface.name(), c.border.name(), c.divider.name(), c.scaffoldBackground.name()));
    }

private:
    QPushButton *tabButton(const QString &objectName, const QString &text) {
        auto *button = new QPushButton(text, this);
        button->setObjectName(objectName);
        // The sheet selects the two tab buttons by this property, since their object names differ.
        button->setProperty("filterTab", true);
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::StrongFocus);
        return button;
    }

    QWidget *presetPage() {
        auto *scroll = new FittingScrollArea();
        scroll->setObjectName(QStringLiteral("reportFilterPresetScroll"));
        scroll->setAccessibleName(QStringLiteral("Lọc sẵn"));
        // The rows take the keyboard focus themselves; the area would only be an extra stop for
        // the Tab key.
        scroll->setFocusPolicy(Qt::NoFocus);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setMaximumHeight(kMaxPresetListHeight);
        auto *list = new QWidget;
        list->setObjectName(QStringLiteral("reportFilterPresetList"));
        auto *rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(0);
        for (const ReportDatePreset preset : kPresets) {
            if (preset != kPresets.front()) rows->addWidget(divider(list));
            auto *row = new FilterRow(QLatin1String(presetObjectName(preset)), reportDatePresetLabel(preset),
                                      FilterRow::Trailing::check, list);
            // A click only notes the preset and moves the mark. The dialog stays open until the
            // choice is applied.
            connect(row, &QAbstractButton::clicked, this, [this, preset] {
                m_selectedPreset = preset;
                refreshChecks();
            });
            m_presetRows.push_back({preset, row});
            rows->addWidget(row);
        }
        scroll->setWidget(list);
        return scroll;
    }

    QWidget *customPage() {
        auto *page = new QWidget;
        page->setObjectName(QStringLiteral("reportFilterCustomPage"));
        auto *rows = new QVBoxLayout(page);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(0);
        m_fromRow = new FilterRow(QStringLiteral("reportFilterFrom"), QStringLiteral("Từ ngày"),
                                  FilterRow::Trailing::calendar, page);
        m_toRow = new FilterRow(QStringLiteral("reportFilterTo"), QStringLiteral("Đến ngày"),
                                FilterRow::Trailing::calendar, page);
        rows->addWidget(m_fromRow);
        rows->addWidget(divider(page));
        rows->addWidget(m_toRow);
        // Takes the spare height, so the two rows stay together at the top of the page.
        rows->addStretch(1);
        connect(m_fromRow, &QAbstractButton::clicked, this, [this] { pickCustomDate(true); });
        connect(m_toRow, &QAbstractButton::clicked, this, [this] { pickCustomDate(false); });
        return page;
    }

    // Switches the page and records which tab counts when the choice is applied. Both buttons are
    // set explicitly because a click toggles a checkable button: a second click on the current tab
    // would otherwise uncheck it. The height follows the page because a stacked layout asks for
    // its largest page, and a page with an Ignored height counts as zero.
    void showTab(bool presets) {
        m_presetTab = presets;
        m_presetTabButton->setChecked(presets);
        m_customTabButton->setChecked(!presets);
        m_pages->setCurrentIndex(presets ? 0 : 1);
        // The stack is as tall as the page shown.
        for (int i = 0; i < m_pages->count(); ++i)
            m_pages->widget(i)->setSizePolicy(QSizePolicy::Preferred,
                                              i == m_pages->currentIndex() ? QSizePolicy::Preferred
                                                                           : QSizePolicy::Ignored);
        m_pages->adjustSize();
        m_pages->updateGeometry();
    }

    // Brings the rows in line with the fields, which hold the real state. A tapped row has already
    // checked itself, so this mainly clears the mark of the former one. setChecked() does not emit
    // clicked(), so the row handlers are not entered again. An invalid day formats as an empty
    // text and its row then shows no value.
    void refreshChecks() {
        for (const auto &[preset, row] : m_presetRows) row->setChecked(preset == m_selectedPreset);
        for (const auto &[scope, row] : m_scopeRows) row->setChecked(scope == m_deviceScope);
        m_fromRow->setValue(m_customFrom.toString(kDayPattern));
        m_toRow->setValue(m_customTo.toString(kDayPattern));
    }

    // Lets the user pick one end of the custom period. The picker is awaited in a detached
    // coroutine, so this method returns while it is open; the view may be gone by the time the
    // answer comes, which is why guarded pointers are passed.
    void pickCustomDate(bool start) {
        const QPointer<ReportDateFilterView> self(this);
        FilterRow *row = start ? m_fromRow : m_toRow;
        const QDate initial = start ? m_customFrom : m_customTo;
        // The reach counts from the present moment, not from the period shown: at noon on 9 March
        // 2025 the last day offered is 9 March 2027.
        const QDate last = nowFor(this).addSecs(kPickerReachSeconds).date();
        // The lambda captures nothing on purpose. Parameters are copied into the coroutine's
        // frame, whereas captures would live in the temporary lambda object, which is destroyed
        // long before the picker answers.
        startDetached(
            [](QPointer<ReportDateFilterView> view, QPointer<FilterRow> row, QDate initial, QDate last,
               bool start) -> QCoro::Task<void> {
                // Read before the first co_await, while the row that was just clicked still
                // exists.
                const QString heading = row->text();
                const auto picked = co_await showDatePicker(row, initial, QDate(2020, 1, 1), last, heading);
                // Without a picked day, or with the view destroyed meanwhile, nothing may be
                // touched. The check comes before the first use of the view after the wait.
                if (!picked || !view) co_return;
                (start ? view->m_customFrom : view->m_customTo) = *picked;
                view->refreshChecks();
                view->showTab(false);
            }(self, QPointer<FilterRow>(row), initial, last, start),
            QStringLiteral("report date filter day"));
    }

    // Only the visible tab counts: a preset chosen earlier is ignored when the custom tab is
    // shown, and custom days are ignored on the preset tab.
    void applyChoice() {
        QDate from = m_customFrom;
        QDate to = m_customTo;
        if (m_presetTab) {
            // The preset's days as of this moment: after midnight they are the new day's.
            const ReportDateRange range = reportRangeForPreset(m_selectedPreset, nowFor(this));
            from = range.from;
            to = range.to;
        } else if (from > to) {
            // The two days can be picked in either order, as nothing compares them earlier: 20/03
            // to 05/03 is returned as 05/03 to 20/03. Equal days stay as they are and mean a
            // single day.
            std::swap(from, to);
        }
        // The order and types of this list are a contract with showReportDateFilterDialog(), which
        // reads first day, last day and scope by position.
        closeModal(this, QVariantList{from, to, int(m_deviceScope)});
    }

    // The tab shown, and with it the source of the period: the selected preset when true, the
    // custom days when false.
    bool m_presetTab = false;
    ReportDatePreset m_selectedPreset = ReportDatePreset::today;
    // The custom days as picked, possibly with the first after the last until applyChoice() orders
    // them.
    QDate m_customFrom;
    QDate m_customTo;
    ReportDeviceFilterScope m_deviceScope;

    QToolButton *m_close = nullptr;
    QPushButton *m_presetTabButton = nullptr;
    QPushButton *m_customTabButton = nullptr;
    QStackedWidget *m_pages = nullptr;
    FilterRow *m_fromRow = nullptr;
    FilterRow *m_toRow = nullptr;
    // Each row with the value it stands for, so refreshChecks() can compare without asking the
    // widget. The pointers do not own the rows; their parent widgets do.
    std::vector<std::pair<ReportDatePreset, FilterRow *>> m_presetRows;
    std::vector<std::pair<ReportDeviceFilterScope, FilterRow *>> m_scopeRows;
};

} // namespace

QCoro::Task<std::optional<ReportDateFilterResult>> showReportDateFilterDialog(QWidget *context, QDate from,
                                                                              QDate to,
                                                                              ReportDeviceFilterScope scope)
{
    auto *view = new ReportDateFilterView(from, to, scope, nowFor(context));
    DialogOptions options;
    options.maxWidth = kMaxWidth;
    // The view brings its own margins, so that its dividers and the scope area can reach the
    // dialog's edges.
    options.padding = 0;
    QCoro::Task<QVariant> shown = showDialog(context, view, options);
    const QVariant result = co_await std::move(shown);
    // An invalid result means the dialog ended without a choice. The caller gets an empty
    // optional, which differs from choosing the same period again.
    if (!result.isValid()) co_return std::nullopt;
    const QVariantList values = result.toList();
    ReportDateFilterResult chosen;
    // Both days become their first moment, so a period ending on 20/03 carries the start of 20/03,
    // not its end. Code that uses the result has to count that last day in full.
    chosen.from = values.at(0).toDate().startOfDay();
    chosen.to = values.at(1).toDate().startOfDay();
    // The scope travelled as an int inside the variant list and is turned back into the enum here.
    chosen.deviceScope = ReportDeviceFilterScope(values.at(2).toInt());
    co_return chosen;
}

} // namespace qev
