#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

namespace qev {

// The look the parts of AccountManagementSettingsScreen share (its screen, sync, list and removal
// files): the page's fixed hues and its label helpers. Owns nothing; every helper builds a child
// of the widget it is given.
namespace accountpage {

extern const QColor kGreen;
extern const QColor kGrey;

QColor tinted(const QColor &color, double opacity, const QColor &on);
void setTextColor(QWidget *label, const QColor &color);
QFont withWeight(QFont font, QFont::Weight weight, int pixelSize = 0);
QLabel *label(const QString &text, QWidget *parent, const char *name = nullptr);
// One label-value row of the session card and the details dialog: the label bold, 100 wide.
QWidget *infoRow(QWidget *parent, const QString &caption, QLabel *&value, const QString &name);

} // namespace accountpage

} // namespace qev
