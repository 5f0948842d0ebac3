/*
 * Builds the dashboard's page of cards and keeps it in step with a snapshot and the chosen period.
 * rebuild() makes the whole page for the current width, theme and language and stores the widgets
 * that change in m_parts; refill() then writes the figures into them, adding or deleting rows only
 * where the data needs it. A new snapshot or a period change leads to refill(), a crossing of
 * kWideFrom to rebuild(). A rebuild asked for while another page covers this one only sets
 * m_stale, and showEvent() carries it out. Picking a tab changes the container's period, which
 * comes back through the listeners.
 */
#include "features/home/presentation/widgets/overview_desktop_dashboard.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/drawn_icon.h"
#include "common_widgets/elided_label.h"
#include "common_widgets/failure_line.h"
#include "core/exceptions/failure_text.h"
#include "core/providers/clock_provider.h"
#include "core/providers/provider_container.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/utils/async.h"
#include "core/utils/number_formatter.h"
#include "features/home/presentation/widgets/overview_dashboard_model.h"
#include "features/home/presentation/widgets/overview_date_filter.h"
#include "localization/is_vietnamese.h"
#include "localization/texts/layout_texts.h"
#include "localization/texts/overview_texts.h"

#include <QAbstractButton>
#include <QChildEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace qev {

namespace {

// Colours of the page, from the theme so that every theme reads well.
struct Palette {
    // The panels' fill, and the base that tint() mixes every tinted background from.
    QColor surface;
    QColor text;
    QColor muted;
    QColor border;
    QColor accent;
    // Fills the chart and the payment lines' share bars; on a dark surface paletteOf() puts the
    // primary colour here.
    QColor navy;
    QColor grid;
    QColor green;
    QColor blue;
    QColor amber;
};

// Reads the theme once into plain values, so widgets keep the colours they were built with until
// rebuild() makes new ones. A surface counts as dark when its lightness (0 to 255) is below 128: a
// grey of 30 is dark, white at 255 is not.
Palette paletteOf(const QWidget *w) {
    const AppColors c = AppThemeData(w).colors();
    const bool dark = c.surface.lightness() < 128;
    // The values go in by position and are all QColor, so reordering Palette's fields without
    // reordering this list would compile and swap colours.
    return {c.surface,
            c.textPrimary,
            c.textSecondary,
            c.borderVariant,
            c.primary,
            dark ? c.primary : QColor(0x1E, 0x29, 0x3B),
            dark ? c.borderVariant : QColor(0xE2, 0xE8, 0xF0),
            c.success,
            c.info,
            c.warning};
}

// `color` laid thinly over the surface, for a tinted background.
QColor tint(const QColor &color, const QColor &surface, double share) {
    // Mixes each channel on a straight line: share 0 gives the surface, 1 the colour. With a
    // surface red of 1.0, a colour red of 0.2 and a share of 0.1, the result is 1.0 + (0.2 - 1.0)
    // * 0.1 = 0.92. The result is opaque, since the alpha of both inputs is left out.
    return QColor::fromRgbF(surface.redF() + (color.redF() - surface.redF()) * share,
                            surface.greenF() + (color.greenF() - surface.greenF()) * share,
                            surface.blueF() + (color.blueF() - surface.blueF()) * share);
}

// The label belongs to `parent`, and the caller still has to put it in a layout. An empty
// `objectName` leaves it unnamed.
QLabel *label(const QString &text, QWidget *parent, int pixelSize, QFont::Weight weight, const QColor &color,
              const QString &objectName = {}) {
    auto *l = new QLabel(text, parent);
    if (!objectName.isEmpty()) l->setObjectName(objectName);
    QFont f = l->font();
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, color);
    l->setPalette(p);
    // The colour is in the style sheet as well as the palette. A caller that sets its own style
    // sheet afterwards, as the rank badge does, replaces this one and has to give the text colour
    // again.
    l->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(color.name()));
    return l;
}

// Each value has its drawing in IconBox::paintEvent(); a value without a case there would show the
// rounded square alone.
enum class Glyph { wallet, box, banknotes, card, gift, stars };

// A small line icon in a rounded square.
class IconBox : public QWidget {
public:
    IconBox(Glyph glyph, QColor background, QColor foreground, int size, QWidget *parent)
        : QWidget(parent), m_glyph(glyph), m_background(background), m_foreground(foreground) {
        setFixedSize(size, size);
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_background);
        // The corner radius follows the size: a box of 40 gets a radius of 10.
        p.drawRoundedRect(rect(), width() / 4.0, width() / 4.0);
        // 22 % is left free on each side, so a box of 40 keeps 40 - 2 * 8.8 = 22.4 pixels for its
        // glyph.
        const double inset = width() * 0.22;
        // The coordinates below are units of the icon grid, not pixels; the shapes stay between 2
        // and 22 on both axes whatever the size of the box.
        paintOnIconGrid(p, QRectF(rect()).adjusted(inset, inset, -inset, -inset), [&](QPainter &g) {
            g.setPen(QPen(m_foreground, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            g.setBrush(Qt::NoBrush);
            switch (m_glyph) {
            case Glyph::wallet:
                g.drawRoundedRect(QRectF(3, 6, 18, 14), 3, 3);
                g.drawRoundedRect(QRectF(14, 11, 7, 5), 1.5, 1.5);
                g.drawLine(QPointF(5, 6), QPointF(16, 3));
                break;
            case Glyph::box:
                // The top face comes first, then the outline of the two sides hanging from its
                // left and right corners, then the front edge down from its lowest corner.
                g.drawPolygon(QPolygonF({QPointF(12, 3), QPointF(21, 7.5), QPointF(12, 12), QPointF(3, 7.5)}));
                g.drawPolyline(
                    QPolygonF({QPointF(3, 7.5), QPointF(3, 17), QPointF(12, 21.5), QPointF(21, 17), QPointF(21, 7.5)}));
                g.drawLine(QPointF(12, 12), QPointF(12, 21.5));
                break;
            case Glyph::banknotes:
                g.drawRect(QRectF(2, 7, 20, 11));
                g.drawEllipse(QPointF(12, 12.5), 3, 3);
                g.drawLine(QPointF(4, 4), QPointF(20, 4));
                break;
            case Glyph::card:
                g.drawRoundedRect(QRectF(2, 5, 20, 14), 2, 2);
                g.drawLine(QPointF(2, 10), QPointF(22, 10));
                g.drawLine(QPointF(6, 15), QPointF(10, 15));
                break;
            case Glyph::gift:
                g.drawRect(QRectF(3, 8, 18, 5));
                g.drawRect(QRectF(5, 13, 14, 8));
                g.drawLine(QPointF(12, 8), QPointF(12, 21));
                // QPainter counts arc angles in sixteenths of a degree, so 180 * 16 is a half
                // turn: the upper halves of two circles side by side make the bow.
                g.drawArc(QRectF(7, 3, 5, 5), 0, 180 * 16);
                g.drawArc(QRectF(12, 3, 5, 5), 0, 180 * 16);
                break;
            case Glyph::stars:
                // Ten points around the centre, outer tips and inner corners in turn, starting at
                // the top.
                g.drawPolygon(QPolygonF({QPointF(12, 2), QPointF(14.9, 8.6), QPointF(22, 9.2), QPointF(16.6, 14),
                                         QPointF(18.2, 21), QPointF(12, 17.3), QPointF(5.8, 21), QPointF(7.4, 14),
                                         QPointF(2, 9.2), QPointF(9.1, 8.6)}));
                break;
            }
        });
    }

private:
    Glyph m_glyph;
    QColor m_background;
    QColor m_foreground;
};

// A rounded card: the panels (radius 20, white-ish surface, thin border) and the figure cards
// (tinted).
void paintCard(QWidget *w, const QColor &fill, const QColor &border, double radius, bool focused, const QColor &focus) {
    QPainter p(w);
    p.setRenderHint(QPainter::Antialiasing);
    // Focus swaps the border for a line in the focus colour, twice as thick, which is how a
    // keyboard user sees the card that is current.
    p.setPen(QPen(focused ? focus : border, focused ? 2 : 1));
    p.setBrush(fill);
    // The pen is centred on the outline, so half its width falls outside the rectangle. One pixel
    // of inset leaves room for the focus line of 2, which would otherwise be cut at the widget's
    // edge.
    p.drawRoundedRect(QRectF(w->rect()).adjusted(1, 1, -1, -1), radius, radius);
}

// A card of the dashboard; readers meet it as a group named by its title (the first label put in
// it).
class Panel : public QFrame {
public:
    // Installs the column that callers fill through column(). The colours are a copy, so a theme
    // change reaches the panel only by building a new one.
    Panel(const Palette &colors, const QString &objectName, QWidget *parent) : QFrame(parent), m_colors(colors) {
        setObjectName(objectName);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(18, 16, 18, 18);
        column->setSpacing(10);
    }
    // The cast holds because the constructor installs a QVBoxLayout; the panel must keep that
    // layout.
    QVBoxLayout *column() const { return static_cast<QVBoxLayout *>(layout()); }

protected:
    void paintEvent(QPaintEvent *) override { paintCard(this, m_colors.surface, m_colors.border, 20, false, {}); }
    void childEvent(QChildEvent *event) override {
        QFrame::childEvent(event);
        // A child made with the card as its parent is of its own kind only once polished.
        if (m_titled || !(event->added() || event->polished())) return;
        // Only direct children send this event, so the title has to be made with the panel itself
        // as its parent, and before the panel's other labels. Once one is found, m_titled ends the
        // search and later labels leave the name alone.
        if (auto *title = qobject_cast<QLabel *>(event->child())) {
            m_titled = true;
            setAccessibleRole(this, QAccessible::Grouping);
            nameAfter(this, title);
        }
    }

private:
    Palette m_colors;
    bool m_titled = false;
};

// A figure card; with a handler it is a button that takes clicks and the keyboard.
class MetricCard : public QAbstractButton {
public:
    MetricCard(const Palette &colors, QColor tone, bool tappable, QWidget *parent)
        : QAbstractButton(parent), m_colors(colors), m_tone(tone) {
        // The height of 168 is a floor, with or without a handler, so cards side by side look
        // alike even when their texts are short.
        setMinimumHeight(168);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
        if (tappable) {
            setCursor(Qt::PointingHandCursor);
            setFocusPolicy(Qt::StrongFocus);
        } else {
            // Without a handler this is still a QAbstractButton, which would take presses and
            // paint itself as held down. Letting mouse events through and refusing focus keep it
            // inert, and the role stops readers from announcing a button.
            setFocusPolicy(Qt::NoFocus);
            setAttribute(Qt::WA_TransparentForMouseEvents);
            setAccessibleRole(this, QAccessible::StaticText);
        }
    }
    // The layout's wish is raised to 200 by 168 on each axis apart: 180 by 190 becomes 200 by 190.
    QSize sizeHint() const override { return layout() ? layout()->sizeHint().expandedTo({200, 168}) : QSize(200, 168); }
    QSize minimumSizeHint() const override { return layout() ? layout()->minimumSize() : QSize(120, 168); }

protected:
    void paintEvent(QPaintEvent *) override {
        // The fill carries 10 % of the tone and 20 % while pressed; the border carries 35 %, so it
        // stands out from both.
        const QColor fill = tint(m_tone, m_colors.surface, isDown() ? 0.2 : 0.1);
        paintCard(this, fill, tint(m_tone, m_colors.surface, 0.35), 18, hasFocus(), m_colors.accent);
    }

private:
    Palette m_colors;
    QColor m_tone;
};

// A bar whose dark part covers `fraction` of it, fully rounded, 8 high.
class ShareBar : public QWidget {
public:
    // `fraction` is the covered share of the width, from 0 for none to 1 for the whole bar.
    ShareBar(double fraction, QColor track, QColor fill, QWidget *parent)
        : QWidget(parent), m_fraction(fraction), m_track(track), m_fill(fill) {
        setFixedHeight(8);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    double fraction() const { return m_fraction; }
    void setFraction(double fraction) {
        // An unchanged share asks for no repaint, as refill() sets every bar again on each
        // snapshot.
        if (fraction == m_fraction) return;
        m_fraction = fraction;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_track);
        // A radius of 4 is half the fixed height of 8, which makes the ends half circles; the two
        // must change together.
        p.drawRoundedRect(rect(), 4, 4);
        // A share of zero or less leaves the bare track instead of a rounded rectangle without
        // width.
        if (m_fraction <= 0) return;
        p.setBrush(m_fill);
        // The covered part starts at the left: 0.25 of a bar 200 wide paints 50 pixels.
        p.drawRoundedRect(QRectF(0, 0, width() * m_fraction, height()), 4, 4);
    }

private:
    double m_fraction;
    QColor m_track;
    QColor m_fill;
};

// The activity line's dot, and the connector below it unless it is the last.
class TimelineMark : public QWidget {
public:
    // The width is fixed so that the dots of all lines stand in one column, while the height
    // follows the text beside it and gives the connector its length.
    TimelineMark(bool last, QColor color, QWidget *parent) : QWidget(parent), m_last(last), m_color(color) {
        setFixedWidth(14);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
    // Lines are reused when the list changes, so one that was last may get a line below it, or
    // lose it.
    void setLast(bool last) {
        if (last == m_last) return;
        m_last = last;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_color);
        // The centre is at x 7, the middle of the width of 14. With a radius of 4.5 the dot spans
        // y 4.5 to 13.5, level with the first line of text, however tall the item grows.
        p.drawEllipse(QPointF(7, 9), 4.5, 4.5);
        if (!m_last) {
            QColor line = m_color;
            line.setAlphaF(0.35);
            // The connector runs from x 6.25 to 7.75, centred under the dot, and starts at 16,
            // which leaves a gap of 2.5 below the dot.
            p.fillRect(QRectF(6.25, 16, 1.5, height() - 16 + 10), line);
        }
    }

private:
    bool m_last;
    QColor m_color;
};

// The chart with its y labels in a fixed column and the plot in the rest of the card's width.
// The plot never scrolls: a label at a scrolled edge would be cut; on a narrow plot the hours'
// labels thin out instead.
class HourlyChartView : public QWidget {
public:
    // Makes two chart slots over the same data, the axis at a fixed width and the plot in what
    // remains. Both need to exist before setChart() runs at the end.
    HourlyChartView(const OverviewHourlyChart &chart, const ChartModuleHandle &charts, const Palette &colors,
                    int height, const QString &name, QWidget *parent)
        : QWidget(parent), m_chart(chart), m_colors(colors) {
        setObjectName(QStringLiteral("overviewHourlyChart"));
        // Readers meet the axis and the plot as one picture, named by its card's heading, carrying
        // the hours' figures.
        setAccessibleRole(this, QAccessible::Graphic);
        setAccessibleName(name);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        m_axis = new ChartSlot(charts, this);
        m_axis->setObjectName(QStringLiteral("overviewChartAxis"));
        // When the slot has no chart, the axis is hidden and gets no model, and the plot's slot
        // takes the full width.
        if (m_axis->hasChart()) {
            m_axis->setFixedSize(OverviewHourlyChart::kAxisWidth, height);
            row->addWidget(m_axis);
        } else {
            m_axis->hide();
        }
        m_plot = new ChartSlot(charts, this);
        m_plot->setObjectName(QStringLiteral("overviewChartPlot"));
        m_plot->setFixedHeight(height);
        // The plot's own size hint is ignored, so it takes the width left over and cannot push the
        // card wider.
        m_plot->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        row->addWidget(m_plot, 1);
        setFixedHeight(height);
        // The view can shrink to the axis and 60 pixels of plot; below that the page has to give
        // way elsewhere.
        setMinimumWidth(OverviewHourlyChart::kAxisWidth + 60);
        setChart(chart);
    }
    // Draws another snapshot's hours in the same widgets.
    void setChart(const OverviewHourlyChart &chart) {
        m_chart = chart;
        // Zero marks the plot as not drawn. Without the reset, new data with the same label step
        // as before would stop at the comparison in fitLabels() and leave the old hours on screen.
        m_step = 0;
        // The axis does not depend on the width, so it is drawn here only and not on a resize.
        if (m_axis->hasChart()) m_axis->setModel(chart.chartModel(true, m_colors.navy, m_colors.grid, m_colors.muted));
        fitLabels();
    }

protected:
    void resizeEvent(QResizeEvent *event) override {
        QWidget::resizeEvent(event);
        fitLabels();
    }

private:
    // The hours' labels for the plot's width, drawn again only when their step changes.
    void fitLabels() {
        // The plot's width as the layout is about to give it.
        const int axis = m_axis->isHidden() ? 0 : OverviewHourlyChart::kAxisWidth;
        // The axis is tested with isHidden(), not isVisible(): the page is filled before it is on
        // screen, when nothing is visible yet, and the axis's width would then be counted as plot.
        const int step = m_chart.labelStep(width() - axis);
        if (step == m_step) return;
        m_step = step;
        m_plot->setModel(m_chart.chartModel(false, m_colors.navy, m_colors.grid, m_colors.muted, step));
        // The description is copied up to the view, which stands for both slots. It has to follow
        // setModel(), so that it tells of the model just set.
        setAccessibleDescription(m_plot->accessibleDescription());
    }

    OverviewHourlyChart m_chart;
    Palette m_colors;
    ChartSlot *m_axis;
    ChartSlot *m_plot;
    // The label step the plot was last drawn with; 0 means it has to be drawn again.
    int m_step = 0;
};

// Short form for this file. Which of the pair's texts comes out is left to localizedText() and the
// context, in spite of the function's name.
QString vi(const QWidget *context, const LocalizedText &pair) { return localizedText(context, pair); }

// Takes every item out of `layout` from `from` on: widgets stay where they are (children of their
// parent, to be laid out again or deleted), spacers and stretches go.
void takeItemsFrom(QBoxLayout *layout, int from) {
    while (layout->count() > from) delete layout->takeAt(from);
}

// A figure card's changing parts.
struct CardParts {
    // The pointers in this struct and the row structs below own nothing: the widgets belong to the
    // page and go with it. Parts is replaced whenever the page is.
    QAbstractButton *card = nullptr;
    // Kept as text because show() needs it for each new accessible name; it is in the language of
    // the build.
    QString caption;
    QLabel *value = nullptr;
    QLabel *subtitle = nullptr;

    void show(const QString &valueText, const QString &subtitleText) const {
        value->setText(valueText);
        subtitle->setText(subtitleText);
        // Readers get the whole card in one name, put together again with each change: caption
        // "A", value "500" and subtitle "3 phiếu" read as "A: 500, 3 phiếu".
        card->setAccessibleName(caption + QStringLiteral(": ") + valueText + QStringLiteral(", ") + subtitleText);
    }
};

// One line of the activity timeline.
struct ActivityRow {
    // The parent of the line's other widgets: deleting it removes the whole line, so the other
    // pointers must not be used after that.
    QWidget *item = nullptr;
    QLabel *time = nullptr;
    TimelineMark *mark = nullptr;
    QLabel *action = nullptr;
    QLabel *detail = nullptr;

    // Makes the line without its texts, which show() fills and can fill again. `index` only goes
    // into the object name, and since a line keeps its place in the list the name stays true on
    // reuse.
    static ActivityRow make(int index, const Palette &colors, QWidget *items) {
        ActivityRow row;
        row.item = new QWidget(items);
        row.item->setObjectName(QStringLiteral("overviewActivity_%1").arg(index));
        auto *h = new QHBoxLayout(row.item);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(8);
        row.time = label(QString(), row.item, 12, QFont::DemiBold, colors.muted);
        row.time->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        // The column is as wide as "00:00" in its own font plus 4, so the dots line up whatever
        // the time says, also for "--:--".
        row.time->setFixedWidth(row.time->fontMetrics().horizontalAdvance(QStringLiteral("00:00")) + 4);
        h->addWidget(row.time);
        row.mark = new TimelineMark(false, colors.accent, row.item);
        h->addWidget(row.mark);
        auto *lines = new QVBoxLayout();
        lines->setSpacing(2);
        row.action = label(QString(), row.item, 13, QFont::Normal, colors.text);
        // The action and detail labels read their text as HTML, so whatever comes from the data
        // has to be escaped in show(), or a "<" in it would be taken for a tag.
        row.action->setTextFormat(Qt::RichText);
        row.action->setWordWrap(true);
        lines->addWidget(row.action);
        row.detail = label(QString(), row.item, 12, QFont::Normal, colors.muted);
        row.detail->setTextFormat(Qt::RichText);
        row.detail->setWordWrap(true);
        lines->addWidget(row.detail);
        h->addLayout(lines, 1);
        return row;
    }

    void show(const OverviewActivity &e, bool last, const Palette &colors) const {
        time->setText(e.time ? e.time->toString(QStringLiteral("HH:mm")) : QStringLiteral("--:--"));
        mark->setLast(last);
        // Both arguments are given in one arg() call, which replaces them in a single pass. In two
        // chained calls, a "%2" inside the first value would itself be replaced by the second.
        action->setText(QStringLiteral("<span style=\"color:%1\">Nhân viên</span> %2")
                            .arg(colors.accent.name(), e.action.toHtmlEscaped()));
        QString second = QStringLiteral("<i>%1</i>").arg(e.code.toHtmlEscaped());
        // The amount is added only for a payment that has one; other entries show the code alone.
        if (e.payment && e.amount)
            second += QStringLiteral(" số tiền <b>%1</b>").arg(overviewAmount(*e.amount).toHtmlEscaped());
        detail->setText(second);
    }
};

// One line of the payments card; its name, icon and tone follow its kind.
struct PaymentTile {
    // What the tile was made for. refill() compares it with the new line, because name, icon and
    // tone are fixed in make().
    OverviewPaymentLine::Kind kind = OverviewPaymentLine::Kind::cash;
    QWidget *tile = nullptr;
    QLabel *count = nullptr;
    QLabel *amount = nullptr;
    ShareBar *bar = nullptr;

    static PaymentTile make(const QWidget *context, int index, OverviewPaymentLine::Kind kind, const Palette &colors,
                            QWidget *panel) {
        QString name;
        // The starting values are those of cash, which is why its case below sets nothing but the
        // name.
        Glyph glyph = Glyph::wallet;
        QColor tone = colors.green;
        switch (kind) {
        case OverviewPaymentLine::Kind::cash: name = vi(context, texts::overview::kCashLine); break;
        case OverviewPaymentLine::Kind::card:
            name = vi(context, texts::overview::kCardLine) + QStringLiteral(" / Chuyển khoản");
            glyph = Glyph::card;
            tone = colors.blue;
            break;
        case OverviewPaymentLine::Kind::voucher:
            name = vi(context, texts::overview::kVoucherLine);
            glyph = Glyph::gift;
            tone = colors.amber;
            break;
        case OverviewPaymentLine::Kind::points:
            name = vi(context, texts::overview::kPointsLine);
            glyph = Glyph::stars;
            tone = colors.accent;
            break;
        }
        PaymentTile t;
        t.kind = kind;
        t.tile = new QWidget(panel);
        t.tile->setObjectName(QStringLiteral("overviewPaymentLine_%1").arg(index));
        auto *v = new QVBoxLayout(t.tile);
        v->setContentsMargins(0, 6, 0, 0);
        v->setSpacing(6);
        auto *h = new QHBoxLayout();
        h->setSpacing(10);
        h->addWidget(new IconBox(glyph, tint(tone, colors.surface, 0.18), tone, 34, t.tile));
        auto *texts = new QVBoxLayout();
        texts->setSpacing(0);
        texts->addWidget(label(name, t.tile, 13, QFont::DemiBold, colors.text));
        t.count = label(QString(), t.tile, 12, QFont::Normal, colors.muted);
        texts->addWidget(t.count);
        h->addLayout(texts, 1);
        t.amount = label(QString(), t.tile, 14, QFont::Bold, colors.text,
                         QStringLiteral("overviewPaymentAmount_%1").arg(index));
        h->addWidget(t.amount);
        v->addLayout(h);
        // The bar starts empty; show() gives it its share.
        t.bar = new ShareBar(0, tint(colors.navy, colors.surface, 0.1), colors.navy, t.tile);
        t.bar->setObjectName(QStringLiteral("overviewPaymentBar_%1").arg(index));
        v->addWidget(t.bar);
        return t;
    }

    // Changes the figures only, so it must be called with a line of the tile's own kind.
    void show(const OverviewPaymentLine &line) const {
        count->setText(QString::number(line.count) + QStringLiteral(" phiếu"));
        amount->setText(overviewAmount(line.amount));
        bar->setFraction(line.barFraction);
    }
};

// One best seller, its rank's colours fixed by its place.
struct TopProductRow {
    QWidget *row = nullptr;
    ElidedLabel *name = nullptr;
    QLabel *quantity = nullptr;
    QLabel *amount = nullptr;

    static TopProductRow make(int index, const Palette &colors, QWidget *panel) {
        // The colours of the first three places: index 2 takes the last of them, while index 3,
        // shown as rank 4, takes the border colour.
        static const QColor medals[] = {QColor(0xF5, 0xC5, 0x18), QColor(0xB8, 0xC0, 0xCC), QColor(0xCD, 0x7F, 0x32)};
        TopProductRow r;
        r.row = new QWidget(panel);
        r.row->setObjectName(QStringLiteral("overviewTopProduct_%1").arg(index));
        auto *h = new QHBoxLayout(r.row);
        h->setContentsMargins(0, 4, 0, 4);
        h->setSpacing(10);
        const QColor rankColor = index < 3 ? medals[index] : colors.border;
        // Dark on the light medals; the theme's text on the border colour of the others.
        const QColor rankText = index < 3 ? QColor(0x1C, 0x1B, 0x1F) : colors.text;
        QLabel *rank = label(QString::number(index + 1), r.row, 13, QFont::Bold, rankText);
        rank->setAlignment(Qt::AlignCenter);
        rank->setFixedSize(28, 28);
        // This replaces the style sheet that label() set, so the text colour is given again next
        // to the background.
        rank->setStyleSheet(
            QStringLiteral("background: %1; color: %2; border-radius: 8px;").arg(rankColor.name(), rankText.name()));
        h->addWidget(rank);
        auto *texts = new QVBoxLayout();
        texts->setSpacing(0);
        // Not made by label(), which returns a plain QLabel, so the font and colour are set by
        // hand to match its neighbours.
        r.name = new ElidedLabel(r.row);
        r.name->setObjectName(QStringLiteral("overviewTopProductName_%1").arg(index));
        QFont nameFont = r.name->font();
        nameFont.setPixelSize(13);
        nameFont.setWeight(QFont::DemiBold);
        r.name->setFont(nameFont);
        r.name->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colors.text.name()));
        texts->addWidget(r.name);
        r.quantity = label(QString(), r.row, 12, QFont::Normal, colors.muted);
        texts->addWidget(r.quantity);
        h->addLayout(texts, 1);
        r.amount = label(QString(), r.row, 14, QFont::Bold, colors.text);
        h->addWidget(r.amount);
        return r;
    }

    void show(const OverviewTopProduct &product) const {
        name->setText(product.name);
        quantity->setText(QStringLiteral("Đã bán ") + NumberFormatter::formatDecimalPattern(product.quantity));
        amount->setText(overviewAmount(product.amount));
    }
};

} // namespace

// The widgets of the page that change with the snapshot and the period.
struct OverviewDesktopDashboard::Parts {
    // The colours of this build. refill() uses them too, so a row added later matches those
    // already there until the next rebuild.
    Palette colors;
    // Kept so that setButtonRoom() can move the page's right margin without building the page
    // again.
    QBoxLayout *centring = nullptr;
    CardParts sales;
    CardParts orders;
    CardParts cash;
    QLabel *revenueTotalCaption = nullptr;
    QLabel *revenueTotal = nullptr;
    HourlyChartView *chart = nullptr;

    Panel *activity = nullptr;
    QLabel *activityPeriod = nullptr;
    // Either the line saying there is nothing, or the list with its lines and day headers.
    QLabel *activityEmpty = nullptr;
    QScrollArea *activityList = nullptr;
    // Lives inside activityList and is deleted with it, as are the rows and headers below; all of
    // them must be reset when the list goes.
    QVBoxLayout *activityItems = nullptr;
    // Row i shows entry i, so the lists grow and shrink at the end only.
    QList<ActivityRow> activityRows;
    QList<QLabel *> dayHeaders;

    Panel *payments = nullptr;
    QLabel *paymentsTotal = nullptr;
    // Tile i stands at index 1 + i of the panel's column, since the header is at 0.
    QList<PaymentTile> paymentTiles;

    Panel *top = nullptr;
    QLabel *topEmpty = nullptr;
    QList<TopProductRow> topRows;
};

// Builds what outlives every page, the failure band and the scroll area, then listens to the
// period and makes the first page. rebuild() comes last because it uses both. The width is not
// final here; resizeEvent() builds again if the real one lies on the other side of kWideFrom.
OverviewDesktopDashboard::OverviewDesktopDashboard(ProviderContainer &container, ChartModuleHandle charts,
                                                   Handlers handlers, QWidget *parent)
    : Refreshable<QWidget>(parent), m_container(&container), m_charts(std::move(charts)),
      m_handlers(std::move(handlers)) {
    setObjectName(QStringLiteral("overviewDashboard"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // Over the page, not in it: what failed stays in sight however far the page is scrolled.
    m_failureBand = new QWidget(this);
    auto *band = new QVBoxLayout(m_failureBand);
    m_failureLine = new FailureLine(QStringLiteral("overviewFailure"), m_failureBand);
    connect(m_failureLine, &FailureLine::retryRequested, this, [this] {
        // Calling an empty std::function throws, so a handler that was not given is skipped.
        if (m_handlers.onRetry) m_handlers.onRetry();
    });
    band->addWidget(m_failureLine);
    m_failureBand->hide();
    outer->addWidget(m_failureBand);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("overviewDashboardScroll"));
    nameForReaders(m_scroll, texts::layout::kOverview);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The page takes the viewport's width, so with the horizontal bar off its content has to fit
    // that width.
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    // The home screen's background shows through.
    m_scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(m_scroll);
    container.listen(overviewDateRangeProvider, this, [this] { refill(); });
    container.listen(overviewDatePresetProvider, this, [this] { refill(); });
    rebuild();
}

// Withdraws the tabs from the shared state. hideEvent() cannot do it here: once QWidget's
// destructor runs, this class's override is no longer called.
OverviewDesktopDashboard::~OverviewDesktopDashboard() {
    if (m_container) m_container->read(overviewPeriodTabsShownProvider)->setShown(false);
}

void OverviewDesktopDashboard::setSnapshot(const OverviewSnapshot &snapshot) {
    // An equal snapshot is dropped before any widget is touched.
    if (snapshot == m_snapshot) return;
    m_snapshot = snapshot;
    refill();
}

void OverviewDesktopDashboard::setLoadFailure(std::exception_ptr error) {
    // Two exception pointers are equal only when they refer to the same exception object, so a
    // second failure with the same text still counts as new. Only the band is updated; the figures
    // stay as they were.
    if (error == m_loadFailure) return;
    m_loadFailure = error;
    showFailures();
}

void OverviewDesktopDashboard::setButtonRoom(int pixels) {
    if (pixels == m_buttonRoom) return;
    m_buttonRoom = pixels;
    if (!m_parts) return rebuild();
    // The page and the failure band end at the same right margin, so both move together; nothing
    // is rebuilt for it.
    for (QLayout *layout : {static_cast<QLayout *>(m_parts->centring), m_failureBand->layout()}) {
        QMargins margins = layout->contentsMargins();
        margins.setRight(rightMargin());
        layout->setContentsMargins(margins);
    }
}

int OverviewDesktopDashboard::rightMargin() const {
    // With no room asked for, the margin is the plain side: 20 wide, 12 narrow. A room of 56 gives
    // max(20, 56 + 12) = 68 on a wide page; a room of 4 gives max(20, 16) = 20, so the margin does
    // not fall below the side.
    const int side = m_wide ? 20 : 12;
    // The band the button takes, and a gap as wide as the panels keep between them.
    return m_buttonRoom > 0 ? std::max(side, m_buttonRoom + 12) : side;
}

// Collects at most three sentences, one to a line, from the load failure and the snapshot's two
// own failures. It starts from nothing on each call, so a failure that is over disappears, and the
// band hides when none is left.
void OverviewDesktopDashboard::showFailures() {
    if (!m_container) return;
    const bool vietnamese = isVietnamese(this);
    QStringList sentences;
    if (m_loadFailure)
        sentences << failureSentence(vi(this, texts::overview::kLoadFailed), m_loadFailure, vietnamese);
    if (m_snapshot.openOrdersFailure)
        sentences << failureSentence(vi(this, texts::overview::kOrdersFailed), m_snapshot.openOrdersFailure,
                                     vietnamese);
    if (m_snapshot.topProductsFailure)
        sentences << failureSentence(vi(this, texts::overview::kTopProductsFailed), m_snapshot.topProductsFailure,
                                     vietnamese);
    m_failureLine->setFailure(sentences.join(QLatin1Char('\n')));
    m_failureBand->setVisible(!sentences.isEmpty());
}

void OverviewDesktopDashboard::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // Only crossing the limit changes the arrangement; within one side the layouts follow the
    // width by themselves. A width of exactly kWideFrom is wide.
    if ((width() >= kWideFrom) != m_wide) rebuild();
}

void OverviewDesktopDashboard::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // The widget already counts as visible when this event arrives, so rebuild() does not put the
    // work off again.
    if (m_stale) rebuild();
    tellTabsShown();
}

void OverviewDesktopDashboard::hideEvent(QHideEvent *event) {
    QWidget::hideEvent(event);
    tellTabsShown();
}

void OverviewDesktopDashboard::tellTabsShown() {
    // True only while this page shows its own tabs: a narrow page has none, and a hidden one shows
    // none.
    if (m_container) m_container->read(overviewPeriodTabsShownProvider)->setShown(m_wide && isVisible());
}

// A preset is applied at once, a custom range only after its dialog. The period goes to the
// container and the tabs follow through refill(), so a cancelled dialog leaves the period
// unchanged.
void OverviewDesktopDashboard::onSelectPreset(OverviewDatePreset preset) {
    if (!m_container) return;
    if (preset != OverviewDatePreset::custom) {
        applyOverviewDateFilter(*m_container, preset);
        return;
    }
    const OverviewDateRange range = m_container->read(overviewDateRangeProvider)->state();
    const QDate today = m_container->read(clockProvider)->now().date();
    // The coroutine gets its values as parameters, not captures. Parameters are copied into the
    // coroutine's frame, while captures stay in the lambda object, a temporary that is gone while
    // the dialog is still open.
    startDetached(
        [](QPointer<OverviewDesktopDashboard> self, OverviewDateRange range, QDate today) -> QCoro::Task<void> {
            const auto picked = co_await showOverviewCustomDateRangeDialog(self, range.from, range.to, today);
            // The dashboard may have been destroyed while the dialog was open. The QPointer is
            // then null, and the result is dropped.
            if (picked && self && self->m_container)
                applyOverviewDateFilter(*self->m_container, OverviewDatePreset::custom, *picked);
        }(this, range, today),
        QStringLiteral("overview custom range"));
}

// Makes a new page beside the old one, fills it and only then swaps them, so the old one stays in
// place until the new one is complete. The period, snapshot and scroll position carry over.
void OverviewDesktopDashboard::rebuild() {
    if (!m_container) return;
    // Under another page of a window on screen (settings open over the dashboard) the page is
    // built again only once it shows: a theme or language change or a width crossing would
    // otherwise rebuild every card where nobody sees them, some 80 ms each time.
    if (m_page && !isVisible() && window()->isVisible()) {
        // The first build is not put off, as there is no page to keep, nor is one in a window that
        // is not on screen. While the flag stands, refill() leads back here, so new data waits for
        // the same rebuild.
        m_stale = true;
        return;
    }
    m_stale = false;
    m_wide = width() >= kWideFrom;
    const Palette colors = paletteOf(this);
    const OverviewDatePreset preset = m_container->read(overviewDatePresetProvider)->state();
    // Read before the old page is taken out, because the bar's range goes with the page; it is put
    // back at the end.
    const int scrollValue = m_scroll->verticalScrollBar()->value();
    auto parts = std::make_unique<Parts>();
    parts->colors = colors;
    // Left and right margins are those of the page, so the failure line stands flush with the
    // cards.
    m_failureBand->layout()->setContentsMargins(m_wide ? 20 : 12, 12, rightMargin(), 0);

    auto *page = new QWidget();
    page->setObjectName(QStringLiteral("overviewDashboardPage"));
    // The selector limits the rule to the page itself; without it the transparent background would
    // pass down to the widgets inside.
    page->setStyleSheet(QStringLiteral("#overviewDashboardPage { background: transparent; }"));
    auto *centring = new QHBoxLayout(page);
    centring->setContentsMargins(m_wide ? 20 : 12, 16, rightMargin(), 24);
    parts->centring = centring;
    auto *body = new QWidget(page);
    // In a wider window the layout centres the body between the margins instead of stretching the
    // cards.
    body->setMaximumWidth(kMaxContentWidth);
    centring->addWidget(body);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(m_wide ? 14 : 12);

    // The old tabs go with the old page. A narrow page makes none, and refill() must find null
    // instead of a pointer to them.
    m_tabs = nullptr;
    if (m_wide) {
        auto *tabsRow = new QHBoxLayout();
        tabsRow->addStretch(1);
        m_tabs = new OverviewDateQuickFilter(
            preset, [this](OverviewDatePreset p) { onSelectPreset(p); }, body);
        tabsRow->addWidget(m_tabs);
        column->addLayout(tabsRow);
    }

    // The figure cards.
    const auto metricCard = [&](const char *name, const LocalizedText &caption, Glyph glyph, const QColor &tone,
                                const std::function<void()> &onTap) {
        CardParts card;
        // An empty handler makes the card inert, as for cash. The sales and orders cards are
        // buttons in any case and test the handler when clicked.
        card.card = new MetricCard(colors, tone, bool(onTap), body);
        card.card->setObjectName(QLatin1String(name));
        auto *v = new QVBoxLayout(card.card);
        v->setContentsMargins(18, 16, 18, 16);
        v->setSpacing(6);
        // darker() divides the brightness by its factor in percent, so a factor under 100
        // brightens: a value of 140 becomes 200 with 70, and about 108 with 130. The icon thus
        // stands out on dark and light surfaces alike.
        v->addWidget(new IconBox(glyph, tint(tone, colors.surface, 0.22),
                                 tone.darker(colors.surface.lightness() < 128 ? 70 : 130), 40, card.card));
        // The stretch holds the icon at the top and the figures at the bottom when the card is
        // taller than its content.
        v->addStretch(1);
        card.caption = vi(this, caption);
        v->addWidget(label(card.caption, card.card, 12, QFont::Bold, colors.muted,
                           QLatin1String(name) + QStringLiteral("Caption")));
        card.value = label(QString(), card.card, 26, QFont::Bold, colors.text,
                           QLatin1String(name) + QStringLiteral("Value"));
        card.value->setWordWrap(true);
        v->addWidget(card.value);
        card.subtitle = label(QString(), card.card, 13, QFont::Normal, colors.muted,
                              QLatin1String(name) + QStringLiteral("Subtitle"));
        card.subtitle->setWordWrap(true);
        v->addWidget(card.subtitle);
        if (onTap) QObject::connect(card.card, &QAbstractButton::clicked, card.card, onTap);
        return card;
    };
    parts->sales = metricCard("overviewSalesCard", texts::overview::kSales, Glyph::wallet, colors.green, [this] {
        if (m_handlers.onSales) m_handlers.onSales();
    });
    parts->orders = metricCard("overviewOrdersCard", texts::overview::kOrders, Glyph::box, colors.blue, [this] {
        if (m_handlers.onOpenOrders) m_handlers.onOpenOrders();
    });
    parts->cash = metricCard("overviewCashCard", texts::overview::kCash, Glyph::banknotes, colors.amber, {});
    // The order here is the order on the page, left to right when wide and top to bottom when
    // narrow.
    const QList<QWidget *> cards{parts->sales.card, parts->orders.card, parts->cash.card};
    if (m_wide) {
        auto *row = new QHBoxLayout();
        row->setSpacing(12);
        for (QWidget *card : cards) row->addWidget(card, 1);
        column->addLayout(row);
    } else {
        for (QWidget *card : cards) column->addWidget(card);
    }

    // Revenue by hour.
    auto *revenue = new Panel(colors, QStringLiteral("overviewRevenueCard"), body);
    {
        auto *header = new QHBoxLayout();
        auto *titles = new QVBoxLayout();
        titles->setSpacing(2);
        QLabel *heading = label(QStringLiteral("Doanh thu theo giờ"), revenue, 16, QFont::Bold, colors.text);
        titles->addWidget(heading);
        titles->addWidget(
            label(QStringLiteral("Cập nhật theo thời gian thực"), revenue, 12, QFont::Normal, colors.muted));
        header->addLayout(titles, 1);
        auto *totals = new QVBoxLayout();
        totals->setSpacing(2);
        parts->revenueTotalCaption = label(QString(), revenue, 12, QFont::Normal, colors.muted,
                                           QStringLiteral("overviewRevenueTotalLabel"));
        parts->revenueTotalCaption->setAlignment(Qt::AlignRight);
        parts->revenueTotal =
            label(QString(), revenue, 18, QFont::Bold, colors.text, QStringLiteral("overviewRevenueTotal"));
        parts->revenueTotal->setAlignment(Qt::AlignRight);
        totals->addWidget(parts->revenueTotalCaption);
        totals->addWidget(parts->revenueTotal);
        header->addLayout(totals);
        revenue->column()->addLayout(header);
        revenue->column()->addSpacing(10 - revenue->column()->spacing());
        // The heading must exist by now, as its text becomes the chart's accessible name. The
        // chart starts with the current snapshot, and refill() sets it again from the same data.
        parts->chart = new HourlyChartView(overviewHourlyChart(m_snapshot), m_charts, colors, m_wide ? 290 : 220,
                                               heading->text(), revenue);
        revenue->column()->addWidget(parts->chart);
    }

    // Activity; its list is filled by refill.
    parts->activity = new Panel(colors, QStringLiteral("overviewActivityCard"), body);
    {
        Panel *activity = parts->activity;
        activity->column()->addWidget(label(QStringLiteral("HOẠT ĐỘNG"), activity, 14, QFont::Bold, colors.text));
        parts->activityPeriod = label(QString(), activity, 12, QFont::Normal, colors.muted,
                                      QStringLiteral("overviewActivityPeriod"));
        activity->column()->addWidget(parts->activityPeriod);
        auto *divider = new QFrame(activity);
        divider->setFixedHeight(1);
        divider->setStyleSheet(QStringLiteral("background: %1;").arg(colors.border.name()));
        activity->column()->addWidget(divider);
    }

    // Payments; its lines are made by refill.
    parts->payments = new Panel(colors, QStringLiteral("overviewPaymentsCard"), body);
    {
        auto *header = new QHBoxLayout();
        header->addWidget(
            label(vi(this, texts::overview::kPayments), parts->payments, 14, QFont::Bold, colors.text), 1);
        parts->paymentsTotal = label(QString(), parts->payments, 12, QFont::Normal, colors.muted,
                                     QStringLiteral("overviewPaymentsTotal"));
        header->addWidget(parts->paymentsTotal);
        parts->payments->column()->addLayout(header);
        // This stretch stays last and takes the spare height. refill() inserts the tiles between
        // the header and it, counting from index 1.
        parts->payments->column()->addStretch(1);
    }

    // Best sellers; its rows are made by refill.
    parts->top = new Panel(colors, QStringLiteral("overviewTopProductsCard"), body);
    {
        auto *header = new QHBoxLayout();
        header->addWidget(label(vi(this, texts::overview::kTopProducts), parts->top, 14, QFont::Bold, colors.text),
                          1);
        header->addWidget(label(QStringLiteral("Xem tất cả"), parts->top, 12, QFont::Normal, colors.muted));
        parts->top->column()->addLayout(header);
    }

    if (m_wide) {
        auto *middle = new QHBoxLayout();
        middle->setSpacing(14);
        // Revenue gets two thirds of the width and activity one. Aligned to the top, each keeps
        // its own height, while the two panels below are stretched to equal heights.
        middle->addWidget(revenue, 2, Qt::AlignTop);
        middle->addWidget(parts->activity, 1, Qt::AlignTop);
        column->addLayout(middle);
        auto *bottom = new QHBoxLayout();
        bottom->setSpacing(14);
        bottom->addWidget(parts->payments, 1);
        bottom->addWidget(parts->top, 1);
        column->addLayout(bottom);
    } else {
        for (QWidget *panel : {static_cast<QWidget *>(revenue), static_cast<QWidget *>(parts->activity),
                               static_cast<QWidget *>(parts->payments), static_cast<QWidget *>(parts->top)})
            column->addWidget(panel);
    }
    column->addStretch(1);

    // The parts have to be in place, and m_stale cleared above, before refill() runs: it calls
    // rebuild() when either is missing, and the two would then call each other without end.
    m_parts = std::move(parts);
    refill();

    // setWidget() deletes the page it replaces at once, so the old one is taken out first and
    // deleted later. A widget on it whose event led here thus outlives its own handler.
    QWidget *old = m_scroll->takeWidget();
    m_scroll->setWidget(page);
    m_page = page;
    if (old) old->deleteLater();
    m_scroll->verticalScrollBar()->setValue(scrollValue);
    // The new page may have gained or lost the tabs, which no show or hide event would report.
    tellTabsShown();
}

// Writes the snapshot and period into the existing widgets. Each list is matched by position: a
// missing row is made, those in place are reused, and surplus ones are deleted from the end.
void OverviewDesktopDashboard::refill() {
    if (!m_container) return;
    if (!m_parts || m_stale) return rebuild();
    Parts &p = *m_parts;
    const Palette &colors = p.colors;
    const OverviewSnapshot &s = m_snapshot;
    const OverviewDateRange range = m_container->read(overviewDateRangeProvider)->state();
    const OverviewDatePreset preset = m_container->read(overviewDatePresetProvider)->state();
    if (m_tabs) m_tabs->setCurrent(preset);

    p.sales.show(overviewAmount(s.revenue), QString::number(s.invoiceCount) + QStringLiteral(" hoá đơn"));
    // Open orders that could not be asked for are unknown, not none.
    if (s.openOrdersAvailable)
        p.orders.show(overviewAmount(s.openOrderAmount), QString::number(s.openOrderCount) + QStringLiteral(" đơn hàng"));
    else
        p.orders.show(vi(this, texts::overview::kOrdersUnavailable), vi(this, texts::overview::kOrdersUnavailableNote));
    p.cash.show(overviewAmount(s.cashAmount), QString::number(s.cashCount) + QStringLiteral(" phiếu"));

    // The caption depends on the preset as well as the language, so it is set here and not fixed
    // at the build.
    p.revenueTotalCaption->setText(vi(this, revenueTotalLabel(preset)));
    p.revenueTotal->setText(overviewAmount(s.revenue));
    p.chart->setChart(overviewHourlyChart(s));

    // Activity: the list's rows and day headers are reused in their order.
    p.activityPeriod->setText(vi(this, texts::overview::kPeriodPrefix) + overviewBarDateSubtitle(range, locale()));
    const QList<OverviewActivity> entries = overviewActivities(s);
    if (entries.isEmpty()) {
        if (p.activityList) {
            // Deleting the list deletes the rows and headers inside it, so every pointer to them
            // has to be cleared, or the next entries would be written into deleted widgets.
            delete p.activityList;
            p.activityList = nullptr;
            p.activityItems = nullptr;
            p.activityRows.clear();
            p.dayHeaders.clear();
        }
        if (!p.activityEmpty) {
            p.activityEmpty = label(vi(this, texts::overview::kNoActivity), p.activity, 13, QFont::Normal,
                                    colors.muted, QStringLiteral("overviewActivityEmpty"));
            p.activityEmpty->setAlignment(Qt::AlignCenter);
            p.activityEmpty->setWordWrap(true);
            p.activityEmpty->setMinimumHeight(80);
            p.activity->column()->addWidget(p.activityEmpty, 1);
        }
    } else {
        // Deleting null does nothing, so this also holds when the list was already showing.
        delete p.activityEmpty;
        p.activityEmpty = nullptr;
        if (!p.activityList) {
            p.activityList = new QScrollArea(p.activity);
            p.activityList->setObjectName(QStringLiteral("overviewActivityList"));
            p.activityList->setAccessibleName(QStringLiteral("Hoạt động"));
            p.activityList->setFrameShape(QFrame::NoFrame);
            p.activityList->setWidgetResizable(true);
            // With a fixed height a long day scrolls inside the card instead of stretching the
            // page.
            p.activityList->setFixedHeight(m_wide ? 328 : 280);
            p.activityList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            p.activityList->setFocusPolicy(Qt::NoFocus);
            p.activityList->viewport()->setAutoFillBackground(false);
            auto *items = new QWidget();
            items->setObjectName(QStringLiteral("overviewActivityItems"));
            items->setStyleSheet(QStringLiteral("#overviewActivityItems { background: transparent; }"));
            p.activityItems = new QVBoxLayout(items);
            p.activityItems->setContentsMargins(0, 0, 4, 0);
            p.activityItems->setSpacing(10);
            // The scroll area takes over the widget here, and Qt asks for the layout to be set on
            // it before this call.
            p.activityList->setWidget(items);
            p.activity->column()->addWidget(p.activityList);
        }
        QWidget *items = p.activityList->widget();
        // Only the layout is emptied; rows and headers remain as children of the items widget. The
        // loop then adds them again in order, as a header may now belong between other rows.
        takeItemsFrom(p.activityItems, 0);
        // Counts the headers used so far; those beyond it are deleted after the loop.
        int headers = 0;
        QDate currentDay;
        for (int i = 0; i < entries.size(); ++i) {
            const OverviewActivity &e = entries.at(i);
            // currentDay starts as a null date, so the first dated entry always gets a header.
            // Entries dated 5 May, 5 May, none and 4 May get headers above the first and the
            // fourth; the one without a time stays under the day before it.
            if (e.time && e.time->date() != currentDay) {
                currentDay = e.time->date();
                if (headers == p.dayHeaders.size())
                    p.dayHeaders << label(QString(), items, 12, QFont::DemiBold, colors.muted);
                QLabel *header = p.dayHeaders.at(headers++);
                header->setText(QStringLiteral("Ngày - ") + currentDay.toString(QStringLiteral("dd/MM/yyyy")));
                p.activityItems->addWidget(header);
            }
            // `i` passes the end of the list by one at most, so a single append is enough for
            // at(i) to be valid.
            if (i == p.activityRows.size()) p.activityRows << ActivityRow::make(i, colors, items);
            p.activityRows.at(i).show(e, i == entries.size() - 1, colors);
            // A widget made under a parent already on screen starts hidden; adding it to the
            // layout is what has it shown.
            p.activityItems->addWidget(p.activityRows.at(i).item);
        }
        while (p.dayHeaders.size() > headers) delete p.dayHeaders.takeLast();
        while (p.activityRows.size() > entries.size()) delete p.activityRows.takeLast().item;
        p.activityItems->addStretch(1);
    }

    // Payments: a line is made again only where its kind changed.
    {
        const QList<OverviewPaymentLine> lines = overviewPaymentLines(s);
        Money sum;
        // The total in the header is the sum of the lines shown below it, so the two agree.
        for (const OverviewPaymentLine &line : lines) sum += line.amount;
        p.paymentsTotal->setText(overviewAmount(sum));
        QVBoxLayout *column = p.payments->column();
        for (int i = 0; i < lines.size(); ++i) {
            const OverviewPaymentLine &line = lines.at(i);
            // When lines go from cash and card to cash and voucher, only tile 1 is replaced.
            // Deleting it also takes it out of the layout, so the new one goes in at index 2, the
            // place just freed.
            if (i < p.paymentTiles.size() && p.paymentTiles.at(i).kind != line.kind) {
                delete p.paymentTiles.at(i).tile;
                p.paymentTiles[i] = PaymentTile::make(this, i, line.kind, colors, p.payments);
                column->insertWidget(1 + i, p.paymentTiles.at(i).tile);
            } else if (i == p.paymentTiles.size()) {
                // One line more than there are tiles: index 1 + i is then just before the closing
                // stretch.
                p.paymentTiles << PaymentTile::make(this, i, line.kind, colors, p.payments);
                column->insertWidget(1 + i, p.paymentTiles.at(i).tile);
            }
            p.paymentTiles.at(i).show(line);
        }
        while (p.paymentTiles.size() > lines.size()) delete p.paymentTiles.takeLast().tile;
    }

    // Best sellers.
    {
        QVBoxLayout *column = p.top->column();
        // The header at index 0 stays. Everything else comes out, the old stretch included, which
        // would otherwise pile up with each call.
        takeItemsFrom(column, 1);
        if (s.topProducts.isEmpty()) {
            while (!p.topRows.isEmpty()) delete p.topRows.takeLast().row;
            if (!p.topEmpty) {
                p.topEmpty = label(QString(), p.top, 13, QFont::Normal, colors.muted);
                p.topEmpty->setAlignment(Qt::AlignCenter);
                p.topEmpty->setWordWrap(true);
                p.topEmpty->setMinimumHeight(80);
            }
            // A report that failed is no period without sales.
            const bool failed = bool(s.topProductsFailure);
            // One label serves both cases, so its name and text are set each time: a report may
            // fail after an empty period, or the other way round.
            p.topEmpty->setObjectName(failed ? QStringLiteral("overviewTopProductsFailed")
                                             : QStringLiteral("overviewTopProductsEmpty"));
            p.topEmpty->setText(failed ? vi(this, texts::overview::kTopProductsFailed) + QLatin1Char('.')
                                       : QStringLiteral("Chưa có dữ liệu bán trong kỳ này."));
            column->addWidget(p.topEmpty, 1);
        } else {
            delete p.topEmpty;
            p.topEmpty = nullptr;
            for (int i = 0; i < s.topProducts.size(); ++i) {
                if (i == p.topRows.size()) p.topRows << TopProductRow::make(i, colors, p.top);
                p.topRows.at(i).show(s.topProducts.at(i));
                column->addWidget(p.topRows.at(i).row);
            }
            while (p.topRows.size() > s.topProducts.size()) delete p.topRows.takeLast().row;
            // Takes the height left over when the payments panel beside it is taller, so the rows
            // stay together at the top.
            column->addStretch(1);
        }
    }
    // The snapshot carries failures of its own, so the band is written again with the figures; a
    // load failure set earlier is kept and shown with them.
    showFailures();
}

} // namespace qev
