/*
 * Builds the six report pages and the widgets each shows once its data has arrived. A page listens
 * to the provider for its report, account, store and days, and switches one stack between a
 * spinner, a failure with a retry button, and a scrolled view. The view comes from a builder
 * function chosen per report, which turns the result into figures and lays them out as cards,
 * charts and a table. Picking new days does not change the page in place: it navigates to a route
 * with the new period. The whole page body is built once and handed from form to form as the
 * window width changes.
 */
#include "features/reports/presentation/screens/report_page_screens.h"

#include "common_widgets/chart_slot.h"
#include "common_widgets/drawn_icon.h"
#include "common_widgets/load_failure_parts.h"
#include "common_widgets/progress_spinner.h"
#include "common_widgets/ui_refresh.h"
#include "core/navigation/router.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_scope.h"
#include "core/utils/async.h"
#include "core/utils/number_formatter.h"
#include "features/reports/domain/models/report_menu_item.h"
#include "features/reports/domain/services/report_page_figures.h"
#include "features/reports/presentation/providers/report_providers.h"
#include "features/reports/presentation/widgets/report_date_filter_dialog.h"
#include "features/reports/presentation/widgets/report_hub_shell.h"
#include "features/reports/presentation/widgets/report_lookup_tab.h"
#include "features/reports/presentation/widgets/report_page_parts.h"
#include "features/reports/presentation/widgets/reports_layout.h"
#include "features/reports/presentation/widgets/reports_texts.h"
#include "localization/is_vietnamese.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace qev {

using namespace reportfigures;

namespace {

// A widget that restyles itself with `apply` on every change of theme.
template<typename Base>
class Themed : public Refreshable<Base> {
public:
    // Just stores the callback and does not run it, so a caller may pass a lambda that uses
    // widgets it has yet to create, as the page's stack does.
    explicit Themed(std::function<void(Base *)> apply) : m_apply(std::move(apply)) {}

protected:
    // The callback gets the widget itself, so it can look up the theme from where the widget
    // stands. It runs again on later changes, so it must set styles outright and not add to the
    // ones before.
    void applyTheme() override { m_apply(this); }

private:
    std::function<void(Base *)> m_apply;
};

// Counts: whole numbers as they are, anything else with its decimals.
QString number(double value) { return NumberFormatter::formatDecimalPattern(value); }
// Quantities (0,5 kg) with their decimals, in the window's language.
QString quantityText(const ReportLoadedContext &ctx, double value) {
    // The language comes from the context, which is filled when the view is built; the text is
    // then plain cell content and does not follow a later change of language.
    return NumberFormatter::formatQuantity(value, ctx.vietnamese);
}
QString money(Money value) { return NumberFormatter::formatNumber(value); }

// The loaded view's column: the summary card and the table card, 12 apart.
struct LoadedColumn {
    QWidget *view;
    ReportSectionCard *summary;
    ReportSectionCard *table;
};

// The cards are children of the view, but the view itself has no parent. The caller has to hand it
// on, here by returning it to onLoad, which puts it in the scroll area.
LoadedColumn loadedColumn(const QString &name) {
    auto *view = new QWidget;
    view->setObjectName(name);
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    auto *summary = new ReportSectionCard(view);
    summary->setObjectName(QStringLiteral("reportSummaryCard"));
    auto *table = new ReportSectionCard(view);
    table->setObjectName(QStringLiteral("reportTableCard"));
    column->addWidget(summary);
    column->addWidget(table);
    // Takes up the spare height, so that short cards stay at the top at their own size when the
    // scroll area stretches the view to fill the viewport.
    column->addStretch(1);
    return {view, summary, table};
}

// The parent is set after construction because the themed wrapper's constructor takes nothing but
// the callback. The colour goes through the palette, and reading the current palette first keeps
// its other roles as they are.
QLabel *rangeLine(const QString &text, QWidget *parent) {
    auto *label = new Themed<QLabel>([](QLabel *l) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, AppThemeData(l).colors().textSecondary);
        ThemePaletteSetter::set(l, p);
    });
    label->setParent(parent);
    label->setText(text);
    label->setObjectName(QStringLiteral("reportRangeLabel"));
    return label;
}

// Turns a zero-based row index into the number shown to the user: index 0 gives "1", index 9 gives
// "10".
QString position(qsizetype index) { return QString::number(index + 1); }

// ---- The six loaded views --------------------------------------------------------------------

QWidget *customersView(const ReportLoadedContext &ctx) {
    // Both the tiles and the table read from this one set of figures, computed once per load. The
    // table keeps the order in which the figures list the customers, and the numbering follows
    // that order.
    const CustomersFigures f = customersFigures(ctx.result.rows, ctx.result.subTotals);
    LoadedColumn col = loadedColumn(QStringLiteral("customersReportLoaded"));
    col.summary->column()->addWidget(new ReportPageHeader(QStringLiteral("Tổng quan"), QStringLiteral("Lọc ngày"),
                                                          QStringLiteral("Xuất Excel"), ctx.openDateFilter));
    col.summary->column()->addWidget(
        new ReportMetricRow({{QStringLiteral("Doanh số"), f.revenue.toDouble(), Accent::green},
                             {QStringLiteral("Số khách hàng"), f.customerCount, Accent::blue},
                             {QStringLiteral("Doanh số trung bình"), f.averageRevenue.toDouble(), Accent::purple}}));
    QList<QStringList> rows;
    // Each row must have as many cells as the table below has columns, in the same order: number,
    // name, invoice count, amount. Adding a column means changing both places.
    for (qsizetype i = 0; i < f.rows.size(); ++i)
        rows << QStringList{position(i), f.rows.at(i).name, number(f.rows.at(i).invoiceCount),
                            money(f.rows.at(i).amount)};
    col.table->column()->addWidget(new ReportTable(ctx.title,
                                                   {{QStringLiteral("STT"), 36, Qt::AlignLeft},
                                                    {QStringLiteral("Tên khách hàng"), 0, Qt::AlignLeft},
                                                    {QStringLiteral("Số hóa đơn"), 100, Qt::AlignHCenter},
                                                    {QStringLiteral("Giá trị"), 130, Qt::AlignRight}},
                                                   rows, QStringLiteral("Chưa có khách hàng nào được thống kê")));
    return col.view;
}

QWidget *paymentMethodsView(const ReportLoadedContext &ctx) {
    // This view uses the rows alone, without the subtotals, and has no metric tiles. It therefore
    // builds its single card by hand, with the same 16 margins as the shared two-card column, and
    // puts the header on the table card.
    const QList<PaymentMethodRow> methods = paymentMethodRows(ctx.result.rows);
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("paymentMethodsReportLoaded"));
    auto *column = new QVBoxLayout(view);
    column->setContentsMargins(16, 16, 16, 16);
    auto *card = new ReportSectionCard(view);
    card->setObjectName(QStringLiteral("reportTableCard"));
    card->column()->addWidget(new ReportPageHeader(QStringLiteral("Tổng quan"), QStringLiteral("Lọc ngày"),
                                                   QStringLiteral("Xuất Excel"), ctx.openDateFilter));
    QList<QStringList> rows;
    for (qsizetype i = 0; i < methods.size(); ++i)
        rows << QStringList{position(i), methods.at(i).label, number(methods.at(i).invoiceCount),
                            money(methods.at(i).amount)};
    card->column()->addWidget(new ReportTable(ctx.title,
                                              {{QStringLiteral("STT"), 36, Qt::AlignLeft},
                                               {QStringLiteral("Phương thức"), 0, Qt::AlignLeft},
                                               {QStringLiteral("Số hóa đơn"), 100, Qt::AlignHCenter},
                                               {QStringLiteral("Giá trị"), 130, Qt::AlignRight}},
                                              rows, QString()));
    column->addWidget(card);
    column->addStretch(1);
    return view;
}

QWidget *productView(const ReportLoadedContext &ctx) {
    // Besides rows and subtotals, the figures take the result's day and hour chart data and the
    // chosen days, since this view draws one chart along the days and another along the hours.
    const ProductFigures f = productFigures(ctx.result.rows, ctx.result.subTotals, ctx.result.chartByDay,
                                            ctx.result.chartByHour, ctx.from, ctx.to);
    LoadedColumn col = loadedColumn(QStringLiteral("productReportLoaded"));
    col.summary->column()->addWidget(new ReportPageHeader(QStringLiteral("Tong quan"), QStringLiteral("Loc ngay"),
                                                          QStringLiteral("Xuat Excel"), ctx.openDateFilter));
    col.summary->column()->addWidget(rangeLine(f.rangeLabel, col.summary));
    // The two double(...) conversions are needed for integer counts, as braces refuse an implicit
    // conversion from an integer variable to double. The extra true is set on the quantity entry
    // alone, the one figure here that can be a fraction, such as 0,5 kg.
    col.summary->column()->addWidget(
        new ReportMetricRow({{QStringLiteral("Doanh so"), f.revenue.toDouble(), Accent::green},
                             {QStringLiteral("So luong ban"), f.quantitySold, Accent::blue, true},
                             {QStringLiteral("SP co hoa don"), double(f.productsWithInvoices), Accent::purple},
                             {QStringLiteral("SP ban cham"), double(f.slowSellers), Accent::red}}));
    QVBoxLayout *table = col.table->column();
    table->addWidget(reportHeading(QStringLiteral("Top 5 san pham ban chay"), col.table));
    // One legend stands above both charts and is made from the day series. It reads right for the
    // hour chart only as long as the hour series hold the same products in the same colours.
    table->addWidget(new ReportChartLegend(f.daySeries));
    table->addWidget(
        new ReportLineChart(ctx.charts, {QStringLiteral("San pham ban theo ngay"), f.dayLabels, f.daySeries}));
    table->addWidget(
        new ReportLineChart(ctx.charts, {QStringLiteral("San pham ban theo gio"), f.hourLabels, f.hourSeries}));
    QList<QStringList> rows;
    for (qsizetype i = 0; i < f.products.size(); ++i)
        rows << QStringList{position(i), f.products.at(i).name, quantityText(ctx, f.products.at(i).quantity),
                            money(f.products.at(i).amount)};
    table->addWidget(new ReportTable(ctx.title,
                                     {{QStringLiteral("STT"), 36, Qt::AlignLeft},
                                      {QStringLiteral("Ten san pham"), 0, Qt::AlignLeft},
                                      {QStringLiteral("SL"), 90, Qt::AlignHCenter},
                                      {QStringLiteral("Gia tri"), 130, Qt::AlignRight}},
                                     rows, QString()));
    return col.view;
}

QWidget *staffView(const ReportLoadedContext &ctx) {
    // The tiles, both charts and the table share these figures. The two charts use the same
    // labels, so a given index must mean the same employee in the amount series and in the count
    // series.
    const StaffFigures f = staffFigures(ctx.result.rows, ctx.result.subTotals);
    LoadedColumn col = loadedColumn(QStringLiteral("staffReportLoaded"));
    col.summary->column()->addWidget(new ReportPageHeader(QStringLiteral("Tổng quan"), QStringLiteral("Lọc ngày"),
                                                          QStringLiteral("Xuất Excel"), ctx.openDateFilter));
    col.summary->column()->addWidget(
        new ReportMetricRow({{QStringLiteral("Doanh số"), f.revenue.toDouble(), Accent::green},
                             {QStringLiteral("Số nhân viên"), f.staffCount, Accent::blue},
                             {QStringLiteral("Doanh số trung bình"), f.averageRevenue.toDouble(), Accent::purple}}));
    QVBoxLayout *table = col.table->column();
    table->addWidget(reportHeading(QStringLiteral("Top 1 nhân viên bán hàng theo doanh số"), col.table));
    // This legend entry carries a name and a colour but no points: it exists to name the best
    // seller. The series drawn in the charts below are left unnamed in turn, and blue ties the
    // entry to the amount chart.
    table->addWidget(new ReportChartLegend({ChartSeries{f.bestSeller, Accent::blue, {}}}));
    table->addWidget(new ReportLineChart(ctx.charts, {QStringLiteral("Doanh số nhân viên theo doanh số"),
                                                      f.labels,
                                                      {ChartSeries{QString(), Accent::blue, f.amountSeries}}}));
    table->addWidget(new ReportLineChart(ctx.charts, {QStringLiteral("Doanh số nhân viên theo số hóa đơn"),
                                                      f.labels,
                                                      {ChartSeries{QString(), Accent::green, f.countSeries}}}));
    QList<QStringList> rows;
    for (qsizetype i = 0; i < f.staff.size(); ++i)
        rows << QStringList{position(i), f.staff.at(i).name, number(f.staff.at(i).invoiceCount),
                            money(f.staff.at(i).amount)};
    table->addWidget(new ReportTable(ctx.title,
                                     {{QStringLiteral("STT"), 36, Qt::AlignLeft},
                                      {QStringLiteral("Tên nhân viên"), 0, Qt::AlignLeft},
                                      {QStringLiteral("Số hóa đơn"), 100, Qt::AlignHCenter},
                                      {QStringLiteral("Giá trị"), 130, Qt::AlignRight}},
                                     rows, QStringLiteral("Chưa có nhân viên nào được thống kê")));
    return col.view;
}

QWidget *taxView(const ReportLoadedContext &ctx) {
    const TaxFigures f = taxFigures(ctx.result.rows, ctx.result.subTotals);
    LoadedColumn col = loadedColumn(QStringLiteral("taxReportLoaded"));
    // The tax header is given no export text, whereas the other five views pass one. The date
    // filter works as it does there.
    col.summary->column()->addWidget(
        new ReportPageHeader(QStringLiteral("Tổng quan"), QStringLiteral("Lọc ngày"), QString(), ctx.openDateFilter));
    col.summary->column()->addWidget(
        new ReportMetricRow({{QStringLiteral("Thu nhập chịu thuế"), f.taxableIncome.toDouble(), Accent::green},
                             {QStringLiteral("Giá trị thuế"), f.tax.toDouble(), Accent::red},
                             {QStringLiteral("Doanh số"), f.revenue.toDouble(), Accent::blue}}));
    QList<QStringList> rows;
    for (qsizetype i = 0; i < f.groups.size(); ++i)
        rows << QStringList{position(i), f.groups.at(i).label, money(f.groups.at(i).taxableAmount),
                            money(f.groups.at(i).taxAmount)};
    col.table->column()->addWidget(new ReportTable(ctx.title,
                                                   {{QStringLiteral("STT"), 36, Qt::AlignLeft},
                                                    {QStringLiteral("Loại thuế"), 0, Qt::AlignLeft},
                                                    {QStringLiteral("Thu nhập chịu thuế"), 130, Qt::AlignHCenter},
                                                    {QStringLiteral("Giá trị thuế"), 140, Qt::AlignRight}},
                                                   rows, QStringLiteral("Không có dữ liệu")));
    return col.view;
}

QWidget *toppingView(const ReportLoadedContext &ctx) {
    // Toppings are charted by hour only, so the result's day chart is not passed on; the chosen
    // days still go in along with the rows.
    const ToppingFigures f = toppingFigures(ctx.result.rows, ctx.result.subTotals, ctx.result.chartByHour, ctx.from,
                                            ctx.to);
    LoadedColumn col = loadedColumn(QStringLiteral("toppingReportLoaded"));
    col.summary->column()->addWidget(new ReportPageHeader(QStringLiteral("Tổng quan topping"),
                                                          QStringLiteral("Lọc ngày"), QStringLiteral("Xuất Excel"),
                                                          ctx.openDateFilter));
    col.summary->column()->addWidget(rangeLine(f.rangeLabel, col.summary));
    col.summary->column()->addWidget(
        new ReportMetricRow({{QStringLiteral("Giá trị"), f.value.toDouble(), Accent::green},
                             {QStringLiteral("Số topping"), f.toppingCount, Accent::blue},
                             {QStringLiteral("Số lượng bán"), f.quantitySold, Accent::purple, true}}));
    QVBoxLayout *table = col.table->column();
    table->addWidget(reportHeading(QStringLiteral("Top 5 topping bán chạy"), col.table));
    table->addWidget(new ReportChartLegend(f.hourSeries));
    QStringList hours;
    // Pads the hour to two digits, so 7 becomes "07:00", and the labels run from "00:00" to
    // "23:00". The hour series must have its points in that same order, starting at midnight, for
    // the labels to match them.
    for (int h = 0; h < 24; ++h) hours << QStringLiteral("%1:00").arg(h, 2, 10, QLatin1Char('0'));
    table->addWidget(
        new ReportLineChart(ctx.charts, {QStringLiteral("Số lượng bán theo giờ"), hours, f.hourSeries, true}));
    QList<QStringList> rows;
    // The number shown comes from the row itself and not from the loop as in the other tables, so
    // reordering the toppings here would leave the numbers out of sequence.
    for (const ToppingRow &t : f.toppings)
        rows << QStringList{QString::number(t.position), t.tableName, quantityText(ctx, t.quantity), money(t.amount)};
    table->addWidget(new ReportTable(ctx.title,
                                     {{QStringLiteral("STT"), 36, Qt::AlignLeft},
                                      {QStringLiteral("Tên topping"), 0, Qt::AlignLeft},
                                      {QStringLiteral("SL"), 90, Qt::AlignHCenter},
                                      {QStringLiteral("Giá trị"), 130, Qt::AlignRight}},
                                     rows, QStringLiteral("Chưa có topping nào được thống kê")));
    return col.view;
}

// Names the load that a page waits for. The page uses one such value to listen, read and
// invalidate, and the lookup tabs are configured from one built the same way, so the fields must
// be filled alike in both.
ReportScreenParams paramsOf(const QString &reportId, const ReportPageInputs &inputs) {
    return {reportId, inputs.accountKey, inputs.locationId, inputs.from, inputs.to};
}

// A widget holding `child` and nothing else, for the forms of the page.
QWidget *holding(QWidget *child) {
    // Adding the child to the layout moves it under the holder, which then owns it: a child still
    // inside when the holder is deleted goes with it. The explicit show() is needed because the
    // page hides its body at first, and a widget hidden that way stays hidden even when its new
    // parent appears.
    auto *holder = new QWidget;
    holder->setObjectName(QStringLiteral("reportPageForm"));
    auto *layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    child->show();
    return holder;
}

} // namespace

// ---- The page --------------------------------------------------------------------------------

ReportPageScreen::ReportPageScreen(ProviderContainer &container, QString reportId, const QString &defaultTitle,
                                   ReportPageInputs inputs, LoadedViewBuilder buildLoaded,
                                   std::optional<ReportLookupTabConfig> lookup, QWidget *parent)
    : AdaptiveScreen(parent), m_container(container), m_reportId(std::move(reportId)), m_inputs(std::move(inputs)),
      m_params(paramsOf(m_reportId, m_inputs)), m_buildLoaded(std::move(buildLoaded)) {
    // The parameters above are made from the members, since the arguments have been moved from by
    // then. Members are initialised in the order the class declares them, so the report id and the
    // inputs must be declared before the parameters. The name set here is replaced by each of the
    // six subclasses.
    setObjectName(QStringLiteral("ReportPageScreen"));

    // The callback restyles the error label, the retry button and the spinner, all created further
    // down. It must not run before they exist, so nothing between here and there may trigger a
    // theme pass.
    m_states = new Themed<QStackedWidget>([this](QStackedWidget *states) {
        const AppColors c = AppThemeData(states).colors();
        m_error->setStyleSheet(QStringLiteral("QLabel { color: %1; font-size: 15px; }").arg(c.textPrimary.name()));
        m_retry->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 20px;"
                           " padding: 10px 24px; font-size: 14px; font-weight: 600; }"
                           "QPushButton:focus { border: 2px solid %3; }")
                .arg(c.secondaryContainer.name(), c.onSecondaryContainer.name(), c.primary.name()));
        m_spinner->setColor(c.primary);
    });
    m_states->setObjectName(QStringLiteral("reportStates"));
    m_loadingPage = new QWidget(m_states);
    auto *loading = new QVBoxLayout(m_loadingPage);
    m_spinner = new ProgressSpinner(36, m_loadingPage);
    m_spinner->setObjectName(QStringLiteral("reportSpinner"));
    m_spinner->setAccessibleName(QStringLiteral("Đang tải"));
    loading->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_errorPage = new QWidget(m_states);
    auto *errorColumn = new QVBoxLayout(m_errorPage);
    errorColumn->setContentsMargins(24, 24, 24, 24);
    errorColumn->addStretch(1);
    m_error = new FailureSentenceLabel(QStringLiteral("reportError"), m_errorPage);
    m_error->setAlignment(Qt::AlignCenter);
    errorColumn->addWidget(m_error);
    m_retry = new RetryButton(QStringLiteral("reportRetry"), m_errorPage);
    connect(m_retry, &QPushButton::clicked, this, [this] { retry(); });
    errorColumn->addWidget(m_retry, 0, Qt::AlignHCenter);
    errorColumn->addStretch(1);
    m_scroll = new QScrollArea(m_states);
    m_scroll->setObjectName(QStringLiteral("reportScroll"));
    // The view follows the width of the viewport. With the horizontal bar switched off, anything
    // wider than that is cut off with no bar to reach it, so the views have to fit narrow windows.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setAccessibleName(QStringLiteral("Báo cáo"));
    // The selector reaches the viewport and the view directly inside it, and no deeper. The page
    // background shows through both, while the cards, one level further down, are left to their
    // own styling.
    m_scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    // The first widget added to a stack becomes its current one, so the spinner page is current
    // before any value has been handled. onLoad compares against the current page, which makes
    // this order matter.
    m_states->addWidget(m_loadingPage);
    m_states->addWidget(m_errorPage);
    m_states->addWidget(m_scroll);

    // The dialog is a coroutine, and a click handler cannot await it, so it is started detached.
    // The same starter serves the tab bar or the tune button, whichever this page gets.
    const auto openFilter = [this] { startDetached(openDateFilter(), QStringLiteral("report date filter")); };
    QWidget *content = m_states;
    QWidget *trailing = nullptr;
    // With a lookup, the states become one tab beside it and the tabs offer the date filter.
    // Without one, as for toppings, the states fill the page and the filter is opened from a
    // button in the title bar. The lookup and tab members are set in the first case only.
    if (lookup) {
        m_lookup = new ReportGroupedLookupTab(container, *lookup, m_inputs.openInvoice);
        m_tabs = new ReportHubWithTabs(m_states, m_lookup, openFilter);
        content = m_tabs;
    } else {
        auto *tune = new Themed<QToolButton>([](QToolButton *button) {
            button->setIcon(drawnIcon(DrawnIcon::tune, AppThemeData(button).colors().textPrimary, 24));
        });
        tune->setObjectName(QStringLiteral("reportTuneButton"));
        tune->setAutoRaise(true);
        tune->setIconSize(QSize(24, 24));
        tune->setFixedSize(48, 48);
        tune->setCursor(Qt::PointingHandCursor);
        tune->setFocusPolicy(Qt::StrongFocus);
        tune->setToolTip(QStringLiteral("Lọc ngày"));
        tune->setAccessibleName(QStringLiteral("Lọc ngày"));
        connect(tune, &QToolButton::clicked, this, openFilter);
        trailing = tune;
    }
    const std::optional<ReportMenuItem> item = findReportMenuItem(m_reportId);
    // The menu's title wins; the default is used just when the id is not in the menu. The shell's
    // title is read back when a loaded view is built, so the shell must exist before the first
    // value is handled.
    m_shell = new ReportHubScreenShell(item ? item->title : defaultTitle, content, trailing);
    m_body = m_shell;
    // Parenting the body to the screen keeps it owned until a form takes it over. It is hidden
    // meanwhile, so that it does not appear loose on the screen outside any form.
    m_body->setParent(this);
    m_body->hide();

    // Comes last because handling a value touches the stack, the scroll area and the shell. The
    // listener covers later changes, and the read after it handles the state as it is now, so a
    // result that is already there is shown at once.
    const auto entry = reportInvoicesProvider(m_params);
    container.listen(entry, this, [this](const AsyncValue<ReportApiResult> &value) { onLoad(value); });
    onLoad(container.read(entry));
}

// The page must be one of the stack's own: for any other widget the stack would keep its current
// page, and the loop would then hide them all.
void ReportPageScreen::show(QWidget *page) {
    m_states->setCurrentWidget(page);
    for (int i = 0; i < m_states->count(); ++i) m_states->widget(i)->setVisible(m_states->widget(i) == page);
}

void ReportPageScreen::onLoad(const AsyncValue<ReportApiResult> &value) {
    // On a first load the retry flag is off and the spinner shows. After a failure and a click on
    // retry, the flag is on and the error page is current, so this returns without switching.
    // Several loading values in a row change nothing, as the flag is cleared only by a result.
    if (value.isLoading()) {
        // A retry keeps the failure on screen until its result comes.
        if (!(m_retrying && m_states->currentWidget() != m_loadingPage)) show(m_loadingPage);
        return;
    }
    // Cleared for success and failure alike, so that the next load not started by the retry button
    // shows the spinner again.
    m_retrying = false;
    if (value.hasError()) {
        m_error->setFailure(texts::reports::kLoadFailed, value.error());
        show(m_errorPage);
        return;
    }
    const ChartModuleHandle charts = *m_container.read(chartModuleProvider);
    // The context is a temporary that ends with this statement, so a builder must copy whatever
    // its widgets need later, such as the filter callback. That callback holds this screen, which
    // is sound while the view lives inside the screen. Language and title are taken as they are at
    // this moment.
    QWidget *view = m_buildLoaded({value.value(), m_inputs.from, m_inputs.to, charts,
                                   [this] { startDetached(openDateFilter(), QStringLiteral("report date filter")); },
                                   isVietnamese(this), m_shell->title()});
    // The scroll area takes ownership of the view and deletes the one it held before. Pointers
    // into the old view are invalid from here on, which is why the member is updated right after.
    m_scroll->setWidget(view);
    m_loaded = view;
    show(m_scroll);
}

void ReportPageScreen::retry() {
    // Set before the invalidation, so that a loading value reported during that call already finds
    // the flag and leaves the failure on screen. The new result arrives through the listener set
    // up in the constructor.
    m_retrying = true;
    m_container.invalidate(reportInvoicesProvider(m_params));
}

QCoro::Task<void> ReportPageScreen::openDateFilter() {
    // The screen can be destroyed while the dialog is open, for instance by a navigation. The
    // guarded pointer tells afterwards whether it still exists, and the id is copied beforehand so
    // that it lives in the coroutine and not in the screen.
    QPointer<ReportPageScreen> self(this);
    const QString reportId = m_reportId;
    std::optional<ReportDateFilterResult> chosen = co_await showReportDateFilterDialog(this, m_inputs.from, m_inputs.to,
                                                                                       m_inputs.deviceScope);
    // Ends quietly when the screen is gone or the dialog was closed without a choice. No member
    // may be used between the await and this test.
    if (!self || !chosen) co_return;
    // The current inputs stay untouched; the choice takes effect through the route, for example
    // "/reports/tax" with the chosen period and device scope. Without a router above the screen,
    // the choice has no effect.
    if (Router *router = Router::of(self.data()))
        router->go(reportPeriodLocation(QStringLiteral("/reports/") + reportId, *chosen));
}

// Both forms wrap the same body, so the loaded data, the scroll position and the open tab are not
// rebuilt on a resize. The body has one parent at a time: building a form takes it out of the one
// before, so the old form must not be deleted until that has happened.
QWidget *ReportPageScreen::buildForm(WidthClass widthClass) {
    if (widthClass == WidthClass::desktop) {
        m_body->show();
        return new DesktopReportsSplitLayout(m_body, m_reportId);
    }
    return holding(m_body);
}

// ---- The six pages ---------------------------------------------------------------------------

CustomersReportScreen::CustomersReportScreen(ProviderContainer &container, ReportPageInputs inputs, QWidget *parent)
    : ReportPageScreen(container, QStringLiteral("customers"), QStringLiteral("Khách hàng"), inputs, &customersView,
                       customerLookupTab(paramsOf(QStringLiteral("customers"), inputs)), parent) {
    // The inputs go to the base as a copy and are not moved, because the lookup argument reads
    // them in the same call and the order in which arguments are evaluated is not fixed.
    setObjectName(QStringLiteral("CustomersReportScreen"));
}

// The report id appears twice in the call below, once for the page and once for the lookup's
// parameters. Both must be the same, or the two tabs would work with different reports.
PaymentMethodsReportScreen::PaymentMethodsReportScreen(ProviderContainer &container, ReportPageInputs inputs,
                                                       QWidget *parent)
    : ReportPageScreen(container, QStringLiteral("payment-methods"), QStringLiteral("Phương thức thanh toán"), inputs,
                       &paymentMethodsView, paymentLookupTab(paramsOf(QStringLiteral("payment-methods"), inputs)),
                       parent) {
    setObjectName(QStringLiteral("PaymentMethodsReportScreen"));
}

ProductReportScreen::ProductReportScreen(ProviderContainer &container, ReportPageInputs inputs, QWidget *parent)
    : ReportPageScreen(container, QStringLiteral("products"), QStringLiteral("Sản phẩm"), inputs, &productView,
                       productLookupTab(paramsOf(QStringLiteral("products"), inputs)), parent) {
    setObjectName(QStringLiteral("ProductReportScreen"));
}

StaffReportScreen::StaffReportScreen(ProviderContainer &container, ReportPageInputs inputs, QWidget *parent)
    : ReportPageScreen(container, QStringLiteral("staff"), QStringLiteral("Nhân viên"), inputs, &staffView,
                       employeeLookupTab(paramsOf(QStringLiteral("staff"), inputs)), parent) {
    setObjectName(QStringLiteral("StaffReportScreen"));
}

TaxReportScreen::TaxReportScreen(ProviderContainer &container, ReportPageInputs inputs, QWidget *parent)
    : ReportPageScreen(container, QStringLiteral("tax"), QStringLiteral("Thuế"), inputs, &taxView,
                       taxLookupTab(paramsOf(QStringLiteral("tax"), inputs)), parent) {
    setObjectName(QStringLiteral("TaxReportScreen"));
}

ToppingReportScreen::ToppingReportScreen(ProviderContainer &container, ReportPageInputs inputs, QWidget *parent)
    : ReportPageScreen(container, QStringLiteral("topping"), QStringLiteral("Topping"), inputs, &toppingView,
                       std::nullopt, parent) {
    // This is the one page that passes no lookup, so it has no tabs and gets the date filter
    // button in its title bar.
    setObjectName(QStringLiteral("ToppingReportScreen"));
}

// Ids are compared exactly, so "Tax" is not "tax". Any id but these six gives null, including
// "invoices" and "unpaid-orders", which are shown by other pages, and the caller must check for
// it. The page is created without a parent, so the caller has to place it in one or delete it.
ReportPageScreen *createReportPage(ProviderContainer &container, const QString &reportId, ReportPageInputs inputs) {
    if (reportId == QLatin1String("customers")) return new CustomersReportScreen(container, inputs);
    if (reportId == QLatin1String("payment-methods")) return new PaymentMethodsReportScreen(container, inputs);
    if (reportId == QLatin1String("products")) return new ProductReportScreen(container, inputs);
    if (reportId == QLatin1String("staff")) return new StaffReportScreen(container, inputs);
    if (reportId == QLatin1String("tax")) return new TaxReportScreen(container, inputs);
    if (reportId == QLatin1String("topping")) return new ToppingReportScreen(container, inputs);
    return nullptr;
}

} // namespace qev
