/*
 * Draws an on/off switch and builds from it the choice between a percentage and an amount. The
 * switch's checked state is the only record of the choice: on means percentage. A toggle by the
 * user recolours the two labels and is passed on as percentToggled, while setPercent changes the
 * state silently. A change of theme sets the switch's colour and the label colours again.
 */
#include "features/products/presentation/widgets/discount_type_switch.h"

#include "common_widgets/accessibility.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "localization/texts/discount_texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>

namespace qev {

namespace {
constexpr int kTrackWidth = 46;
constexpr int kTrackHeight = 26;
} // namespace

ToggleSwitch::ToggleSwitch(QWidget *parent) : QAbstractButton(parent), m_onColor(QColor::fromRgba(0xFF0055FF)) {
    // A switch reads as what it is: on or off, as a check box.
    setAccessibleRole(this, QAccessible::CheckBox);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// The 4 extra pixels leave 2 on each side of the track, room for the focus outline, which reaches
// 1 beyond it.
QSize ToggleSwitch::sizeHint() const { return {kTrackWidth + 4, kTrackHeight + 4}; }

void ToggleSwitch::setOnColor(const QColor &color) {
    m_onColor = color;
    update();
}

void ToggleSwitch::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track(QPointF((width() - kTrackWidth) / 2.0, (height() - kTrackHeight) / 2.0),
                       QSizeF(kTrackWidth, kTrackHeight));
    QColor fill = isChecked() ? m_onColor : QColor::fromRgba(0xFFBDBDBD);
    // Only the track fades when disabled; the knob stays solid white, so its position can still be
    // read.
    if (!isEnabled()) fill.setAlphaF(0.4);
    QPainterPath path;
    path.addRoundedRect(track, kTrackHeight / 2.0, kTrackHeight / 2.0);
    p.fillPath(path, fill);
    if (hasFocus()) {
        p.setPen(QPen(m_onColor.darker(130), 2));
        p.drawPath(path);
    }
    // The knob is 26 - 6 = 20 across, 3 from the track's edge. In a widget 50 wide the track runs
    // from 2 to 48, so the knob starts at 48 - 3 - 20 = 25 when on and at 2 + 3 = 5 when off.
    const double d = kTrackHeight - 6;
    const double x = isChecked() ? track.right() - 3 - d : track.left() + 3;
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(x, track.top() + 3, d, d));
}

DiscountTypeSwitch::DiscountTypeSwitch(QWidget *parent) : Refreshable<QGroupBox>(parent) {
    setObjectName(QStringLiteral("discountTypeSwitch"));
    setFlat(true);
    // A group for assistive technologies only: no frame and no title of its own.
    setStyleSheet(QStringLiteral("QGroupBox#discountTypeSwitch { border: none; margin: 0; padding: 0; }"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    m_percentLabel = new QLabel(QStringLiteral("%"), this);
    m_percentLabel->setObjectName(QStringLiteral("discountTypePercentLabel"));
    m_switch = new ToggleSwitch(this);
    m_switch->setObjectName(QStringLiteral("discountTypeToggle"));
    // Set before the connection below, so the starting state is not announced as a change.
    m_switch->setChecked(true);
    m_amountLabel = new QLabel(this);
    m_amountLabel->setObjectName(QStringLiteral("discountTypeAmountLabel"));
    for (QLabel *label : {m_percentLabel, m_amountLabel}) {
        QFont font = label->font();
        font.setPixelSize(15);
        font.setWeight(QFont::DemiBold);
        label->setFont(font);
    }
    row->addWidget(m_percentLabel);
    row->addWidget(m_switch);
    row->addWidget(m_amountLabel);
    connect(m_switch, &ToggleSwitch::toggled, this, [this](bool percent) {
        colourLabels();
        Q_EMIT percentToggled(percent);
    });
    retranslate();
    applyTheme();
}

bool DiscountTypeSwitch::isPercent() const { return m_switch->isChecked(); }

void DiscountTypeSwitch::setPercent(bool percent) {
    // Blocking the switch's signals keeps percentToggled from being emitted for a change made by
    // code. The connected handler does not run either, so the labels have to be recoloured here.
    const QSignalBlocker quiet(m_switch);
    m_switch->setChecked(percent);
    colourLabels();
}

void DiscountTypeSwitch::retranslate() {
    setAccessibleName(localizedText(this, texts::discounts::kDiscountType));
    // Named after the percentage because checked means just that: a screen reader then says
    // whether "percentage" is on or off.
    m_switch->setAccessibleName(localizedText(this, texts::discounts::kPercentage));
    m_amountLabel->setText(localizedText(this, texts::discounts::kAmountUnit));
}

void DiscountTypeSwitch::applyTheme() {
    m_switch->setOnColor(AppThemeData(this).colors().primary);
    colourLabels();
}

// Reads the state from the switch, so it has to run after the state has changed, not before.
void DiscountTypeSwitch::colourLabels() {
    const AppColors colors = AppThemeData(this).colors();
    const bool percent = isPercent();
    const auto colour = [&](QLabel *label, bool chosen) {
        // The other kind stays readable: it is a choice, not a disabled control.
        label->setStyleSheet(
            QStringLiteral("color: %1;").arg(cssColor(chosen ? colors.primary : colors.textSecondary)));
    };
    colour(m_percentLabel, percent);
    colour(m_amountLabel, !percent);
}

} // namespace qev
