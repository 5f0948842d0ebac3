#pragma once

#include <QAbstractButton>
#include <QString>

namespace qev {

// A full-width row of the areas and tables lists: the title, an optional detail in small
// secondary text at the right (at most 200 wide, two lines, cut with an ellipsis) and a chevron;
// a thin divider under it.
class SettingsListRow : public QAbstractButton {
    Q_OBJECT
public:
    explicit SettingsListRow(QWidget *parent = nullptr);

    void setDetail(const QString &detail);
    QString detail() const { return m_detail; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_detail;
};

} // namespace qev
