#pragma once

#include <QLabel>

namespace qev {

// A wrapping label of at most `maxLines` lines, the last one cut with an ellipsis when the text
// goes on. fullText() is the text given; text() is what it shows at its width.
class ClampedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClampedLabel(int maxLines, QWidget *parent = nullptr);

    void setFullText(const QString &text);
    const QString &fullText() const { return m_full; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void fit();

    int m_maxLines;
    QString m_full;
};

} // namespace qev
