#pragma once

#include <QWidget>

class QGridLayout;

namespace qev {

class ElidedLabel;

// The header row of a catalog form or sheet: a control at the left, a bold title, a control at
// the right. The title stays in the middle of the row (both sides are as wide as the wider
// control) and is cut with an ellipsis when the row is narrow.
class CatalogFormHeader : public QWidget {
    Q_OBJECT
public:
    // Takes over both controls.
    CatalogFormHeader(QWidget *leading, QWidget *trailing, int titlePixelSize, QWidget *parent = nullptr);

    ElidedLabel *titleLabel() const { return m_title; }
    void setTitle(const QString &title);
    // Widens the sides again for the controls' texts (after a change of language).
    void balance();

private:
    QWidget *m_leading;
    QWidget *m_trailing;
    ElidedLabel *m_title;
    QGridLayout *m_row;
};

} // namespace qev
