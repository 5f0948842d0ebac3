#pragma once

#include <QColor>
#include <QWidget>

namespace qev {

// A small drawn status symbol (no icon font or image needed): a cross in a circle for a failure,
// a check mark for a success, an "i" in a circle for information, "!" for a warning.
class StatusIcon : public QWidget {
    Q_OBJECT
public:
    enum class Kind { error, check, info, warning };

    explicit StatusIcon(Kind kind, int size = 20, QWidget *parent = nullptr);

    void setKind(Kind kind);
    Kind kind() const { return m_kind; }
    void setColor(const QColor &color);
    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Kind m_kind;
    int m_size;
    QColor m_color = Qt::white;
};

} // namespace qev
