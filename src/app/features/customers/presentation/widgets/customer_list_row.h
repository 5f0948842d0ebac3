#pragma once

#include <QAbstractButton>
#include <QString>

namespace qev {

// One flush row of a customers list: the title in a medium bold style and, under it when not
// empty, a subtitle in a small dimmed style; at the end an optional dimmed text (at most 120 wide)
// and an optional chevron. The start is indented by `indent`. Texts that do not fit end with an
// ellipsis. A click, Space or Enter opens the row; a row without an action takes no focus.
class CustomerListRow : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kTrailingMaxWidth = 120;

    struct Content {
        QString title;
        QString subtitle;
        QString trailing;
        int indent = 16;
        bool chevron = false;
        bool actionable = true;
    };

    explicit CustomerListRow(Content content, QWidget *parent = nullptr);

    const Content &content() const { return m_content; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QFont titleFont() const;
    QFont smallFont() const;

    Content m_content;
};

} // namespace qev
