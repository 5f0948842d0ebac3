/*
 * Builds the form on which a product is entered, and the helpers that place it on a screen, add
 * its footer buttons and pick its picture. The constructor creates the fixed widgets once; price
 * rows come later through setRows. The row editors themselves hold the typed values, so adding or
 * removing a row reads them all with rows() and rebuilds the list. retranslate, applyTheme and
 * arrange only refresh the texts, colours and sizes of widgets that already exist. Clicks on
 * close, pick and remove picture go out as signals and change nothing here.
 */
#include "features/products/presentation/widgets/product_form_parts.h"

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
#include "features/products/presentation/widgets/product_form_style.h"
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

using namespace productform;

namespace {

constexpr int kLabelColumn = 120;
constexpr int kLeftColumn = 230;
// Two columns at this width leave 720 - 230 - 16 = 474 pixels for the name and description, and
// 474 - 120 - 8 = 346 for the fields beside their labels, when no scroll bar takes space.
constexpr int kTwoColumnWidth = 720;
// Compared with the width of the window, not of the form, so a narrow form in a large window keeps
// the large header.
constexpr int kCompactWindow = 600;

} // namespace

// The widget pointers have no initial values, so everything retranslate() and arrange() touch must
// be created before the two calls at the end. No price row exists yet after construction: rows()
// is empty until setRows, addRow or clearInputs runs.
ProductFormView::ProductFormView(Options options, QWidget *parent) : Refreshable<QWidget>(parent), m_options(options) {
    setObjectName(QStringLiteral("productFormView"));
    setAttribute(Qt::WA_StyledBackground);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // Header.
    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("productFormHeader"));
    auto *header = new QHBoxLayout(m_header);
    m_title = new ElidedLabel(m_header);
    m_title->setObjectName(QStringLiteral("productFormTitle"));
    m_close = iconButton(m_header, CatalogIcon::close, "ink", 24, "productFormClose");
    header->addWidget(m_title, 1);
    header->addWidget(m_close);
    outer->addWidget(m_header);
    m_notice = new QLabel(this);
    m_notice->setObjectName(QStringLiteral("productFormNotice"));
    m_notice->setWordWrap(true);
    m_notice->setContentsMargins(16, 0, 16, 8);
    setRole(m_notice, "error");
    // A hidden widget takes no room in the layout, so without a notice the header sits right above
    // the divider.
    m_notice->hide();
    outer->addWidget(m_notice);
    outer->addWidget(divider(this));

    // Body.
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("productFormScroll"));
    // The controls inside take the focus; the area only scrolls the focused one into view.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    // The body takes the width of the viewport, and with the horizontal bar off there is no
    // sideways scrolling; the content has to fit by stacking in arrange().
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Created without a parent; m_scroll->setWidget() below takes ownership of it once it is
    // filled.
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("productFormBody"));
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(12, 12, 12, 12);
    bodyLayout->setSpacing(16);

    // Top section: the picture column beside (or above) the name and description.
    m_top = new QWidget(body);
    // The top section follows the body's width (see arrange()), never the other way round: its
    // two-column minimum must not keep the form from narrowing to the width that stacks it.
    m_top->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_topLayout = new QBoxLayout(QBoxLayout::LeftToRight, m_top);
    m_topLayout->setContentsMargins(0, 0, 0, 0);
    m_topLayout->setSpacing(16);
    m_left = new QWidget(m_top);
    auto *left = new QVBoxLayout(m_left);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(8);
    m_preview = new ProductPicturePreview(m_left);
    // A child of the preview but in none of its layouts here, so it floats over the picture and is
    // placed by hand in arrange() and setPictureRemovable().
    m_removePicture = new QToolButton(m_preview);
    m_removePicture->setObjectName(QStringLiteral("productRemovePicture"));
    // Drawn in white once and given no productFormIcon property, so tintProductFormIcons passes it
    // over: the cross must stay readable on its dark disc under every theme.
    m_removePicture->setIcon(catalogIcon(CatalogIcon::close, Qt::white, 14));
    m_removePicture->setIconSize(QSize(14, 14));
    // A side of 22 with the 11-pixel corner radius below makes a full circle; change the two
    // together.
    m_removePicture->setFixedSize(22, 22);
    m_removePicture->setCursor(Qt::PointingHandCursor);
    m_removePicture->setFocusPolicy(Qt::StrongFocus);
    m_removePicture->setStyleSheet(
        QStringLiteral("QToolButton { background: rgba(0, 0, 0, 160); border: none; border-radius: 11px; }"));
    m_removePicture->hide();
    left->addWidget(m_preview);
    auto *pickRow = new QHBoxLayout;
    pickRow->setSpacing(4);
    // Decoration with fixed colours outside the theme; the squares are hidden from accessibility
    // because they carry no meaning and react to nothing.
    for (const char *colour : {"#F44336", "#9C27B0", "#3F51B5", "#03A9F4", "#009688"}) {
        auto *square = new QWidget(m_left);
        hideFromAccessibility(square);
        square->setFixedSize(16, 16);
        square->setAttribute(Qt::WA_StyledBackground);
        square->setStyleSheet(QStringLiteral("background: %1; border-radius: 3px;").arg(QLatin1String(colour)));
        pickRow->addWidget(square);
    }
    pickRow->addStretch(1);
    m_pick = new QPushButton(m_left);
    m_pick->setObjectName(QStringLiteral("productPickPicture"));
    m_pick->setCursor(Qt::PointingHandCursor);
    pickRow->addWidget(m_pick);
    left->addLayout(pickRow);
    m_fileName = new ElidedLabel(m_left);
    m_fileName->setObjectName(QStringLiteral("productPictureFileName"));
    setRole(m_fileName, "caption");
    m_fileName->hide();
    left->addWidget(m_fileName);
    // Takes the spare height when the right side is taller, so the picture and the pick button
    // stay at the top.
    left->addStretch(1);

    auto *right = new QWidget(m_top);
    auto *fields = new QGridLayout(right);
    fields->setContentsMargins(0, 0, 0, 0);
    fields->setHorizontalSpacing(8);
    fields->setVerticalSpacing(12);
    fields->setColumnMinimumWidth(0, kLabelColumn);
    m_nameLabel = new QLabel(right);
    m_name = new QLineEdit(right);
    m_name->setObjectName(QStringLiteral("productNameField"));
    // A long name scrolls within the field.
    layoutintent::markElided(m_name);
    m_descriptionLabel = new QLabel(right);
    m_description = new QPlainTextEdit(right);
    m_description->setObjectName(QStringLiteral("productDescriptionField"));
    // Tab moves on to the next control instead of typing a tab character, so the keyboard can
    // leave the field.
    m_description->setTabChangesFocus(true);
    const int lineHeight = m_description->fontMetrics().lineSpacing();
    // Room for about three lines, more text scrolls: a line spacing of 16 gives 3 * 16 + 18 = 66
    // pixels.
    m_description->setFixedHeight(3 * lineHeight + 18);
    m_nameLabel->setFixedWidth(kLabelColumn);
    m_descriptionLabel->setFixedWidth(kLabelColumn);
    m_nameLabel->setWordWrap(true);
    m_descriptionLabel->setWordWrap(true);
    m_nameLabel->setBuddy(m_name);
    m_descriptionLabel->setBuddy(m_description);
    fields->addWidget(m_nameLabel, 0, 0);
    fields->addWidget(m_name, 0, 1);
    fields->addWidget(m_descriptionLabel, 1, 0, Qt::AlignTop);
    fields->addWidget(m_description, 1, 1);
    // The empty third row takes the spare height, which keeps the name and the description
    // together at the top.
    fields->setRowStretch(2, 1);
    m_topLayout->addWidget(m_left);
    m_topLayout->addWidget(right, 1);
    bodyLayout->addWidget(m_top);

    // Price section.
    auto *priceHead = new QHBoxLayout;
    QWidget *priceTab = nullptr;
    // sectionTab gives back two widgets: the label, kept for retranslate(), and through priceTab
    // the box with the underline, which is what goes into the layout.
    m_priceTitle = sectionTab(body, QStringLiteral("priceSectionTitle"), &priceTab);
    m_addRow = new QPushButton(body);
    m_addRow->setObjectName(QStringLiteral("priceRowAdd"));
    m_addRow->setCursor(Qt::PointingHandCursor);
    priceHead->addWidget(priceTab, 0, Qt::AlignBottom);
    priceHead->addStretch(1);
    priceHead->addWidget(m_addRow);
    auto *prices = new QVBoxLayout;
    prices->setSpacing(8);
    prices->addLayout(priceHead);
    // A layout of its own for the price rows, so setRows can add and remove editors without
    // touching the heading above or the sections below.
    m_rowsLayout = new QVBoxLayout;
    m_rowsLayout->setSpacing(8);
    prices->addLayout(m_rowsLayout);
    bodyLayout->addLayout(prices);

    m_toppings = new ProductSwitchSection(QStringLiteral("topping"), texts::productform::kToppingSection, body);
    m_menus = new ProductSwitchSection(QStringLiteral("menu"), texts::productform::kMenuSection, body);
    bodyLayout->addWidget(m_toppings);
    bodyLayout->addWidget(m_menus);
    // Keeps the sections at the top when the body is shorter than the viewport.
    bodyLayout->addStretch(1);
    m_scroll->setWidget(body);
    outer->addWidget(m_scroll, 1);

    // Footer.
    outer->addWidget(divider(this));
    m_footerBar = new QWidget(this);
    m_footerBar->setObjectName(QStringLiteral("productFormFooter"));
    m_footer = new QHBoxLayout(m_footerBar);
    m_footer->setContentsMargins(12, 10, 12, 12);
    m_footer->setSpacing(8);
    // The stretch comes first, so buttons added to the footer later gather at the right in the
    // order they are added.
    m_footer->addStretch(1);
    outer->addWidget(m_footerBar);

    connect(m_close, &QToolButton::clicked, this, &ProductFormView::closeClicked);
    connect(m_pick, &QPushButton::clicked, this, &ProductFormView::pickClicked);
    connect(m_removePicture, &QToolButton::clicked, this, &ProductFormView::removePictureClicked);
    connect(m_addRow, &QPushButton::clicked, this, &ProductFormView::addRow);
    // Texts go in before the layout is arranged. arrange() also draws the close icon for the first
    // time, as iconButton only stores which icon to draw.
    retranslate();
    arrange();
}

// Looks every fixed text up again from its LocalizedText, which is why m_options keeps the pair
// and not a finished string. The notice and the file name are left alone: they arrive as plain
// strings from outside.
void ProductFormView::retranslate() {
    m_title->setText(text(this, m_options.title));
    // Reads the title back from the label, so it has to follow the line that sets it; the tool
    // tips below take their accessible names in the same way.
    m_scroll->setAccessibleName(m_title->text());
    m_close->setAccessibleName(text(this, texts::productform::kClose));
    m_close->setToolTip(m_close->accessibleName());
    m_pick->setText(text(this, texts::productform::kPickPicture));
    m_removePicture->setAccessibleName(text(this, texts::productform::kRemovePicture));
    m_removePicture->setToolTip(m_removePicture->accessibleName());
    m_preview->setAccessibleName(text(this, texts::productform::kPicture));
    m_nameLabel->setText(text(this, texts::productform::kName));
    m_name->setAccessibleName(text(this, texts::productform::kName));
    m_descriptionLabel->setText(text(this, texts::productform::kDescription));
    m_description->setAccessibleName(text(this, texts::productform::kDescription));
    m_priceTitle->setText(text(this, texts::productform::kPriceSection));
    m_addRow->setText(text(this, texts::productform::kAddPrice));
}

// The sheet is built in two halves, each with its own numbering from %1. One arg() call takes at
// most nine strings and replaces them in a single pass, so %10 and %11 are left for a second call:
// the divider colour in the first half, the variant border and the primary text in the second. A
// new colour must keep number and position in step.
void ProductFormView::applyTheme() {
    const AppColors c = AppThemeData(this).colors();
    const QString accent = cssColor(c.primary);
    // A read-only field is told apart by a light tint only: its text keeps the primary colour, as
    // Qt draws the placeholder in the text colour at half strength, which must still read on it.
    const QColor readOnlyGround = compositeColor(c.surface, themelerp::withOpacity(c.surfaceVariant, 0.5));
    // One sheet for the whole form, its parts found by their roles: a sheet per widget is parsed
    // per widget.
    setStyleSheet(
        QStringLiteral(
            "QWidget#productFormView, QWidget#productFormBody, QScrollArea#productFormScroll { background: %1; }"
            "QWidget#productFormView QLabel { color: %2; }"
            "QWidget#productFormView QLabel#productFormTitle { color: %3; }"
            "QWidget#productFormView QLineEdit, QWidget#productFormView QPlainTextEdit { background: %4; color: %3;"
            " border: 1px solid %5; border-radius: 6px; padding: 4px 6px; }"
            "QWidget#productFormView QLineEdit:focus, QWidget#productFormView QPlainTextEdit:focus {"
            " border: 1px solid %6; }"
            "QWidget#productFormView QLineEdit:read-only, QWidget#productFormView QPlainTextEdit:read-only {"
            " background: %7; color: %8; }"
            "QWidget#productFormView QPushButton#productPickPicture, QWidget#productFormView QPushButton#priceRowAdd {"
            " color: %6; border: 1px solid %5; border-radius: 6px; padding: 4px 10px; background: %4; }"
            "QWidget#productFormView QPushButton#productPickPicture:disabled,"
            " QWidget#productFormView QPushButton#priceRowAdd:disabled { color: %9; border-color: %10; }")
            .arg(cssColor(c.scaffoldBackground), cssColor(c.textSecondary), cssColor(c.textPrimary),
                 cssColor(c.surface), cssColor(c.borderVariant), accent, cssColor(readOnlyGround),
                 cssColor(c.textPrimary), cssColor(c.textDisabled))
            .arg(cssColor(c.divider)) +
        QStringLiteral(
            "QWidget#productFormView [productFormRole=\"rule\"] { background: %1; border: none; }"
            "QWidget#productFormView QLabel[productFormRole=\"section\"] { color: %2; font-weight: 500; }"
            "QWidget#productFormView [productFormRole=\"underline\"] { background: %2; }"
            "QWidget#productFormView QLabel[productFormRole=\"caption\"] { color: %3; font-size: 11px; }"
            "QWidget#productFormView QLabel[productFormRole=\"error\"] { color: %4; }"
            "QWidget#productFormView [productFormRole=\"box\"] { background: %5; border: 1px solid %1;"
            " border-radius: 8px; }"
            "QWidget#productFormView QPushButton[productFormRole=\"save\"] { background: %2; color: %6; border: none;"
            " border-top-left-radius: 6px; border-bottom-left-radius: 6px; padding: 8px 0; min-width: 90px;"
            " max-width: 90px; font-weight: 600; }"
            "QWidget#productFormView QToolButton[productFormRole=\"saveArrow\"] { background: %2; border: none;"
            " border-left: 1px solid %6;"
            " border-top-right-radius: 6px; border-bottom-right-radius: 6px; padding: 6px 6px; }"
            "QWidget#productFormView QPushButton[productFormRole=\"save\"]:focus,"
            " QWidget#productFormView QToolButton[productFormRole=\"saveArrow\"]:focus {"
            " background: %7; }"
            "QWidget#productFormView QPushButton[productFormRole=\"save\"]:disabled,"
            " QWidget#productFormView QToolButton[productFormRole=\"saveArrow\"]:disabled {"
            " background: %8; color: %9; }"
            "QWidget#productFormView QPushButton[productFormRole=\"neutral\"],"
            " QWidget#productFormView QPushButton[productFormRole=\"danger\"] {"
            " border: 1px solid %10; border-radius: 6px; padding: 8px 14px; background: %5; color: %11; }"
            "QWidget#productFormView QPushButton[productFormRole=\"danger\"] { color: %4; border-color: %4; }"
            "QWidget#productFormView QPushButton[productFormRole=\"neutral\"]:focus { border-color: %11; }"
            "QWidget#productFormView QPushButton[productFormRole=\"neutral\"]:disabled,"
            " QWidget#productFormView QPushButton[productFormRole=\"danger\"]:disabled {"
            " color: %9; border-color: %1; }")
            .arg(cssColor(c.divider), accent, cssColor(c.textSecondary), cssColor(c.error), cssColor(c.surface),
                 cssColor(c.onPrimary), cssColor(c.primary.darker(115)), cssColor(c.surfaceVariant),
                 cssColor(c.textDisabled))
            .arg(cssColor(c.borderVariant), cssColor(c.textPrimary)));
    // Icons are finished pixmaps that a style sheet cannot recolour, so they are drawn again after
    // each theme change, for the buttons that carry productFormIcon.
    tintProductFormIcons(this);
}

void ProductFormView::resizeEvent(QResizeEvent *event) {
    Refreshable<QWidget>::resizeEvent(event);
    arrange();
}

// Runs on every resize and must give the same result when repeated. The 24 is the body's left and
// right margin of 12 each: a form 744 wide leaves 720 and gets two columns, one 743 wide stacks
// them.
void ProductFormView::arrange() {
    // The body's width less its padding decides between two columns and one.
    const bool wide = width() - 24 >= kTwoColumnWidth;
    m_topLayout->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    if (wide) {
        m_left->setFixedWidth(kLeftColumn);
    } else {
        // setFixedWidth sets both the minimum and the maximum, so both are undone here; otherwise
        // the stacked picture column would stay 230 pixels wide.
        m_left->setMinimumWidth(0);
        m_left->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    // A window 599 wide gets the 16-pixel title and 22-pixel icon, one 600 wide the 18 and 24.
    const bool compact = window() && window()->width() < kCompactWindow;
    QFont font = m_title->font();
    font.setBold(true);
    font.setPixelSize(compact ? 16 : 18);
    m_title->setFont(font);
    const int icon = compact ? 22 : 24;
    // Skips the redraw while a resize changes nothing. The null check covers the first call in a
    // large window, where the size is already 24 but no icon has been drawn.
    if (m_close->iconSize().width() != icon || m_close->icon().isNull()) {
        // The size is set first because tintProductFormIcons draws the icon at the button's
        // current icon size.
        m_close->setIconSize(QSize(icon, icon));
        tintProductFormIcons(m_close);
    }
    m_header->layout()->setContentsMargins(compact ? QMargins(12, 6, 6, 6) : QMargins(16, 12, 10, 12));
    // Keeps the button 4 pixels from the top and right edges: on a preview 230 wide, x is 230 - 22
    // - 4 = 204.
    m_removePicture->move(m_preview->width() - m_removePicture->width() - 4, 4);
}

void ProductFormView::setNotice(const QString &notice) {
    m_notice->setText(notice);
    m_notice->setVisible(!notice.isEmpty());
}

void ProductFormView::setPictureFileName(const QString &fileName) {
    m_fileName->setText(fileName);
    m_fileName->setVisible(!fileName.isEmpty());
}

// Read-only wins over `on`: the control stays hidden while m_readOnly is set, whatever the caller
// asks for.
void ProductFormView::setPictureRemovable(bool on) {
    m_removePicture->setVisible(on && !m_readOnly);
    // No layout moves the button, so it is put back in its corner here in case the preview's width
    // has changed since the last arrange().
    m_removePicture->move(m_preview->width() - m_removePicture->width() - 4, 4);
    m_removePicture->raise();
}

// Reads the live editors from top to bottom, so the result includes what the user has typed since
// the last setRows.
QList<PriceRowValue> ProductFormView::rows() const {
    QList<PriceRowValue> values;
    for (const PriceRowEditor *row : m_rowEditors) values << row->value();
    return values;
}

// Replaces all editors, so text typed in the old ones is lost unless the caller collected it with
// rows() first, as addRow and removeRow do. An empty list leaves no row at all.
void ProductFormView::setRows(const QList<PriceRowValue> &rows) {
    for (PriceRowEditor *row : m_rowEditors) {
        m_rowsLayout->removeWidget(row);
        // Deletion waits for the event loop, because this can run inside the removeClicked signal
        // of one of these very rows. Until then the row is hidden, or it would linger on screen.
        row->hide();
        row->deleteLater();
    }
    m_rowEditors.clear();
    for (const PriceRowValue &value : rows) {
        // The index is the number of editors made so far, so it runs from 0 without gaps: when row
        // 1 of 0, 1, 2 goes, the old row 2 is rebuilt as row 1.
        auto *row = new PriceRowEditor(int(m_rowEditors.size()), value, m_options.sizeHint, this);
        // With removableDefaultRows the control of a default row looks active, yet removeRow still
        // refuses to drop the row.
        row->setRemovable(!value.isDefault || m_options.removableDefaultRows);
        // Rows built while the form is read-only must start that way, as setInputsReadOnly only
        // reaches the editors that exist when it is called.
        row->setReadOnly(m_readOnly);
        connect(row, &PriceRowEditor::removeClicked, this, [this, row] { removeRow(row); });
        m_rowsLayout->addWidget(row);
        // Adding the row to the layout moves it from the form into the scrolled body, and Qt hides
        // a widget when its parent changes, so it is shown after that.
        row->show();
        m_rowEditors << row;
    }
}

// Goes through setRows with the current values plus an empty row that is not a default one, so
// what was typed stays and the new row can be removed again.
void ProductFormView::addRow() {
    QList<PriceRowValue> values = rows();
    values << PriceRowValue{QString(), QString(), QStringLiteral("0"), false, std::nullopt, true};
    setRows(values);
    // Looked up only now, since setRows has just replaced every editor; last() is the row just
    // added.
    m_rowEditors.last()->sizeField()->setFocus();
}

void ProductFormView::removeRow(PriceRowEditor *row) {
    const qsizetype index = m_rowEditors.indexOf(row);
    // A row that setRows has already dropped but not yet deleted is no longer in the list and
    // gives -1.
    if (index < 0 || m_readOnly) return;
    QList<PriceRowValue> values = rows();
    // A default row stays.
    if (values[index].isDefault) return;
    values.removeAt(index);
    setRows(values);
}

// Stores the state as well as applying it, because setRows and setPictureRemovable read m_readOnly
// later. Closing and the footer buttons are not affected.
void ProductFormView::setInputsReadOnly(bool on) {
    m_readOnly = on;
    m_name->setReadOnly(on);
    m_description->setReadOnly(on);
    m_pick->setEnabled(!on);
    m_addRow->setEnabled(!on);
    for (PriceRowEditor *row : m_rowEditors) row->setReadOnly(on);
    m_toppings->setReadOnly(on);
    m_menus->setReadOnly(on);
    // Switching read-only off does not bring the control back; setPictureRemovable(true) does, as
    // the form does not remember whether the picture was removable.
    if (on) m_removePicture->hide();
}

// Leaves the picture, its file name, the notice and the topping and menu switches as they are; a
// caller that wants a blank form resets those itself.
void ProductFormView::clearInputs() {
    m_name->clear();
    m_description->clear();
    setRows({PriceRowValue{QString(), QString(), QStringLiteral("0"), true, std::nullopt, true}});
}

// Zero spacing puts the two buttons edge to edge, and the style sheet rounds only their outer
// corners, so they read as one. Neither is connected here; the caller wires the returned pair.
SaveButtons addSaveButtons(QHBoxLayout *footer, QWidget *parent, const QString &arrowName) {
    auto *joined = new QHBoxLayout;
    joined->setSpacing(0);
    auto *save = new QPushButton(parent);
    save->setObjectName(QStringLiteral("productFormSave"));
    save->setCursor(Qt::PointingHandCursor);
    setRole(save, "save");
    auto *arrow = new QToolButton(parent);
    arrow->setObjectName(arrowName);
    arrow->setProperty("productFormIcon", int(CatalogIcon::dropDown));
    arrow->setProperty("productFormIconTone", QStringLiteral("onAccent"));
    arrow->setIconSize(QSize(20, 20));
    // Drawn at once, since the button may be added after the form's last applyTheme(). The icon,
    // tone and size must be set before, as the drawing reads all three.
    tintProductFormIcons(arrow);
    arrow->setCursor(Qt::PointingHandCursor);
    arrow->setFocusPolicy(Qt::StrongFocus);
    setRole(arrow, "saveArrow");
    joined->addWidget(save);
    joined->addWidget(arrow);
    footer->addLayout(joined);
    // As high as "Lưu" beside it.
    arrow->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    save->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    return SaveButtons{save, arrow};
}

// `screen` must not have a layout yet, because Qt does not replace an existing one. It becomes the
// parent of the form and so deletes it.
ProductFormView *installProductForm(QWidget *screen, ProductFormView::Options options) {
    auto *form = new ProductFormView(options, screen);
    auto *layout = new QVBoxLayout(screen);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);
    return form;
}

// The button joins the end of the footer, so the order of calls is the order on screen. Being a
// child of the form, it is styled by the form's one sheet.
QPushButton *addOutlinedButton(ProductFormView *form, const QString &objectName, bool danger) {
    auto *button = new QPushButton(form);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    // setRole only stores a property and does not restyle the widget, so the role is given before
    // the button is first shown.
    setRole(button, danger ? "danger" : "neutral");
    form->footer()->addWidget(button);
    return button;
}

void showProductFormMessage(QWidget *context, const QString &message) {
    SnackBarOptions options;
    options.text = message;
    options.duration = std::chrono::seconds(4);
    showSnackBar(context, std::move(options));
}

// A coroutine that outlives the call: `picker` and `apply` are taken by value so that they last
// while the dialog is open, but `form` is a bare pointer and may be destroyed in the meantime.
QCoro::Task<void> pickProductPicture(QWidget *form, std::shared_ptr<ImagePicker> picker,
                                     std::function<void(PickedPicture)> apply) {
    static const char *const kPicking = "productPicturePicking";
    // The mark sits on the form as a dynamic property, so every call for the same form sees it; a
    // form that never had it reads as false.
    if (!form || !picker || form->property(kPicking).toBool()) co_return;
    // Set up before the wait, while the form is surely there, so that its destruction is noticed.
    const LifetimeGuard alive(form);
    form->setProperty(kPicking, true);
    ImagePickOptions options;
    options.title = text(form, texts::productform::kPickPicture);
    options.filterName = text(form, texts::productform::kPictureFiles);
    options.extensions = {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("gif")};
    QCoro::Task<std::optional<PickedFile>> picking = picker->pickImage(form, std::move(options));
    const std::optional<PickedFile> picked = co_await std::move(picking);
    // The form is gone, so neither it nor `apply` may be touched; the mark went with it.
    if (!alive) co_return;
    // Cleared after a cancel too, and before `apply` runs, so the next pick is possible from there
    // on.
    form->setProperty(kPicking, false);
    // An empty file leaves the picture as it was.
    if (picked && !picked->bytes.isEmpty()) apply(PickedPicture{picked->bytes, picked->fileName});
}

} // namespace qev
