#pragma once

#include <QImage>
#include <QWidget>

namespace qev {

// The picture box: the picked picture, else the picture at the product's address, else an image
// icon; a broken-image icon when the address gave no picture.
class ProductPicturePreview : public QWidget {
    Q_OBJECT
public:
    enum class Shown { none, image, broken };
    explicit ProductPicturePreview(QWidget *parent = nullptr);
    void setImage(const QImage &image);
    void setBroken();
    void clear();
    Shown shown() const { return m_shown; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage m_image;
    Shown m_shown = Shown::none;
};

} // namespace qev
