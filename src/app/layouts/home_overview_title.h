#pragma once

#include "common_widgets/ui_refresh.h"

#include <QPointer>
#include <QWidget>

class QLabel;

namespace qev {

class ProviderContainer;

// The app bar's title on the dashboard: "Overview" above the dashboard's period, which it follows.
class HomeOverviewTitle : public Refreshable<QWidget> {
    Q_OBJECT
public:
    explicit HomeOverviewTitle(ProviderContainer &container, QWidget *parent = nullptr);

    void setForeground(const QColor &color);
    QString headingText() const;
    QString subtitleText() const;

Q_SIGNALS:
    // The texts changed, and with them the room the title needs.
    void textsChanged();

protected:
    void retranslate() override;
    void changeEvent(QEvent *event) override;

private:
    void updateSubtitle();
    void applyColors();

    QPointer<ProviderContainer> m_container;
    QLabel *m_heading;
    QLabel *m_subtitle;
    QColor m_foreground;
};

} // namespace qev
