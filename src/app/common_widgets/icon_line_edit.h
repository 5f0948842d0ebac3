#pragma once

#include <QIcon>
#include <QLineEdit>

class QAbstractButton;

namespace qev {

// A text field with a decorative icon at its start and, optionally, a button at its end (a
// show-password eye). The field paints the icon itself, so screen readers meet the field alone
// and no nameless button; the end button is a real button inside the field, which Tab reaches
// right after the field's text.
class IconLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit IconLineEdit(QWidget *parent = nullptr);

    void setLeadingIcon(const QIcon &icon, int size);
    // Puts `button` at the field's end (the field takes it over); null removes none.
    void setTrailingButton(QAbstractButton *button);
    QAbstractButton *trailingButton() const { return m_trailing; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The field's inner area, inside its frame and padding, before any text margin.
    QRect innerRect() const;
    void placeSides();

    QIcon m_leading;
    int m_leadingSize = 0;
    QAbstractButton *m_trailing = nullptr;
};

} // namespace qev
