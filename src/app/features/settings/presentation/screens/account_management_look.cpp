/*
 * Mixes opaque colours, writes them into palettes and assembles caption-value rows from plain
 * labels. infoRow builds on label and withWeight, and hands its still empty value label back
 * through a reference, so the caller can fill in the text later.
 */
#include "features/settings/presentation/screens/account_management_look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QWidget>

namespace qev::accountpage {

// Fixed hues of the page, made readable on whatever they sit on.
extern const QColor kGreen = QColor::fromRgb(0x4C, 0xAF, 0x50);
extern const QColor kGrey = QColor::fromRgb(0x9E, 0x9E, 0x9E);

// Blends each channel as if color lay over on, but the result is opaque, so a readable ink can be
// worked out against it. With opacity 0.25, a channel of 100 over 200 gives 25 + 150 = 175.
QColor tinted(const QColor &color, double opacity, const QColor &on) {
    return QColor::fromRgbF(color.redF() * opacity + on.redF() * (1 - opacity),
                            color.greenF() * opacity + on.greenF() * (1 - opacity),
                            color.blueF() * opacity + on.blueF() * (1 - opacity));
}

// Labels draw their text with WindowText and buttons with ButtonText, so setting both serves
// either kind of widget.
void setTextColor(QWidget *label, const QColor &color) {
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    label->setPalette(palette);
}

QFont withWeight(QFont font, QFont::Weight weight, int pixelSize) {
    font.setWeight(weight);
    // QFont takes only positive pixel sizes; zero, the default, keeps the size the font came with.
    if (pixelSize > 0) font.setPixelSize(pixelSize);
    return font;
}

QLabel *label(const QString &text, QWidget *parent, const char *name) {
    auto *l = new QLabel(text, parent);
    if (name) l->setObjectName(QLatin1String(name));
    return l;
}

// One label-value row of the session card and the details dialog: the label bold, 100 wide.
QWidget *infoRow(QWidget *parent, const QString &caption, QLabel *&value, const QString &name) {
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *key = label(caption, row);
    key->setObjectName(name + QStringLiteral("Label"));
    key->setFixedWidth(100);
    key->setWordWrap(true);
    key->setFont(withWeight(key->font(), QFont::DemiBold));
    value = label(QString(), row);
    value->setObjectName(name);
    value->setWordWrap(true);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(key, 0, Qt::AlignTop);
    layout->addWidget(value, 1);
    return row;
}

} // namespace qev::accountpage
