#pragma once

#include "common_widgets/catalog_icons.h"
#include "localization/app_localizations.h"

#include <QString>

class QFrame;
class QLabel;
class QObject;
class QToolButton;
class QWidget;

namespace qev {

// The look the parts of the product form share: the style-sheet roles ProductFormView::applyTheme
// colours, the icon buttons it tints, dividers and section titles. Owns nothing; every helper
// builds a child of the widget it is given.
namespace productform {

QString text(const QObject *context, const LocalizedText &pair);
void setRole(QWidget *widget, const char *role);
QToolButton *iconButton(QWidget *parent, CatalogIcon icon, const char *tone, int iconSize, const char *name);
QFrame *divider(QWidget *parent);
void tintProductFormIcons(QWidget *root);
QLabel *sectionTab(QWidget *parent, const QString &name, QWidget **box);

} // namespace productform

} // namespace qev
