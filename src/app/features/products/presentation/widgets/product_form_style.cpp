#include "features/products/presentation/widgets/product_form_style.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/catalog_icons.h"
#include "common_widgets/elided_label.h"
#include "common_widgets/layout_intent.h"
#include "common_widgets/progress_spinner.h"
#include "common_widgets/snack_bar.h"
#include "core/platform/image_picker.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_palette.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "core/theme/tokens/theme_lerp.h"
#include "core/utils/lifetime_guard.h"
#include "features/products/presentation/utils/product_number_reading.h"
#include "localization/texts/product_form_texts.h"

#include <QBoxLayout>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>

namespace qev {

namespace {

// Roles the form's one style sheet (ProductFormView::applyTheme) colours from the theme.
constexpr const char *kRoleProperty = "productFormRole";

// The colour of an icon of `tone` ("ink", "accent", "danger", "onAccent") under `colors`.
QColor toneColor(const AppColors &colors, const QString &tone) {
    if (tone == QLatin1String("accent")) return colors.primary;
    if (tone == QLatin1String("danger")) return colors.error;
    if (tone == QLatin1String("onAccent")) return colors.onPrimary;
    return colors.textPrimary;
}

} // namespace

namespace productform {

QString text(const QObject *context, const LocalizedText &pair) { return localizedText(context, pair); }

void setRole(QWidget *widget, const char *role) { widget->setProperty(kRoleProperty, QLatin1String(role)); }
// An icon button whose icon is drawn in the theme's colours by the form (see tintIcons).
QToolButton *iconButton(QWidget *parent, CatalogIcon icon, const char *tone, int iconSize, const char *name) {
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setProperty("productFormIcon", int(icon));
    button->setProperty("productFormIconTone", QLatin1String(tone));
    button->setIconSize(QSize(iconSize, iconSize));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

QFrame *divider(QWidget *parent) {
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::NoFrame);
    line->setFixedHeight(1);
    setRole(line, "rule");
    return line;
}

// Draws the icons of the form's icon buttons under `root` (itself included) in the theme's colours.
void tintProductFormIcons(QWidget *root) {
    const AppColors colors = AppThemeData(root).colors();
    QList<QToolButton *> buttons = root->findChildren<QToolButton *>();
    if (auto *self = qobject_cast<QToolButton *>(root)) buttons << self;
    for (QToolButton *button : std::as_const(buttons)) {
        const QVariant icon = button->property("productFormIcon");
        if (!icon.isValid()) continue;
        const QColor color = toneColor(colors, button->property("productFormIconTone").toString());
        button->setIcon(catalogIcon(CatalogIcon(icon.toInt()), color, button->iconSize().width()));
    }
}

// A section title in blue over a 2-pixel blue underline as wide as the title; the box is what
// goes into the layout, the label what shows the text.
QLabel *sectionTab(QWidget *parent, const QString &name, QWidget **box) {
    *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(*box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto *label = new QLabel(*box);
    label->setObjectName(name);
    setRole(label, "section");
    auto *underline = new QWidget(*box);
    underline->setFixedHeight(2);
    underline->setAttribute(Qt::WA_StyledBackground);
    setRole(underline, "underline");
    hideFromAccessibility(underline);
    layout->addWidget(label);
    layout->addWidget(underline);
    (*box)->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return label;
}

} // namespace productform

} // namespace qev
