#pragma once

#include "common_widgets/ui_refresh.h"

#include <QAbstractButton>
#include <QGroupBox>

class QLabel;

namespace qev {

// An on/off switch drawn as a track with a round thumb; checked is on. Space toggles it.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    void setOnColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_onColor;
};

// The choice between a percentage and an amount of a discount: the label "%", a switch that is
// on for a percentage, and the label "VNĐ"; the label of the chosen type is in the accent
// colour, the other in the hint colour. Assistive technologies meet it as one group named
// "Discount type".
class DiscountTypeSwitch : public Refreshable<QGroupBox> {
    Q_OBJECT
public:
    explicit DiscountTypeSwitch(QWidget *parent = nullptr);

    bool isPercent() const;
    // Sets the type without telling percentToggled (a loaded discount, not the user's choice).
    void setPercent(bool percent);
    ToggleSwitch *toggle() const { return m_switch; }

Q_SIGNALS:
    // The user switched the type.
    void percentToggled(bool percent);

protected:
    void retranslate() override;
    void applyTheme() override;

private:
    void colourLabels();

    QLabel *m_percentLabel;
    ToggleSwitch *m_switch;
    QLabel *m_amountLabel;
};

} // namespace qev
