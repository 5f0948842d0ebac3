/*
 * Shows the rows of a menu import as editable cards under a summary of counts, a tip, a units
 * error and a progress bar. The controller owns the data: edits and button clicks go to it, and
 * render reads its state back into the widgets. The step matches cards to rows by row id, puts
 * them in row order and passes each its index, its row, the import state and the layout chosen
 * from the window width. A card keeps that index for its later calls to the controller, so a
 * change to the rows must be followed by a render before the next edit.
 */
#include "features/products/presentation/widgets/menu_import_review_step.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/catalog_icons.h"
#include "common_widgets/drawn_icon.h"
#include "common_widgets/elided_label.h"
#include "common_widgets/layout_intent.h"
#include "common_widgets/wrap_layout.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_palette.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "core/theme/tokens/theme_lerp.h"
#include "core/utils/async.h"
#include "features/products/presentation/controllers/product_menu_image_import_controller.h"
#include "localization/texts/menu_import_texts.h"

#include <QAction>
#include <QBoxLayout>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>

namespace qev {

namespace {

using themelerp::withOpacity;

using RowField = ProductMenuImageImportController::RowField;
using PriceField = ProductMenuImageImportController::PriceField;

// A free text field that shows a down arrow at its end, drawn, so screen readers meet the field
// alone.
class DropDownLineEdit : public QLineEdit {
public:
    // The right margin keeps typed text from running under most of the arrow, which is painted
    // over the field and is not a layout item.
    explicit DropDownLineEdit(QWidget *parent) : QLineEdit(parent) { setTextMargins(0, 0, 22, 0); }

protected:
    void paintEvent(QPaintEvent *event) override {
        QLineEdit::paintEvent(event);
        QPainter painter(this);
        // The arrow is centred in height and ends 10 pixels before the right edge: a field 200
        // wide and 34 high gets it from x 172 to 190 and from y 8 to 26.
        const QRectF arrow(width() - 28, (height() - 18) / 2.0, 18, 18);
        const AppColors colors = AppThemeData(this).colors();
        paintCatalogIcon(painter, CatalogIcon::dropDown, arrow,
                         isEnabled() ? colors.onSurfaceVariant : colors.textDisabled);
    }
};

// Two overlapping sheets: copy.
QIcon copyIcon(const QColor &colour) {
    return paintedIcon(18, [colour](QPainter &painter) {
        paintOnIconGrid(painter, QRectF(0, 0, 18, 18), [colour](QPainter &p) {
            p.setPen(QPen(colour, 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(8, 8, 12, 12), 2, 2);
            // The back sheet is an open line that stops where the front sheet begins, so no edge
            // shows through the unfilled front one.
            p.drawPolyline(QPolygonF({QPointF(5, 15), QPointF(4, 15), QPointF(4, 4), QPointF(15, 4), QPointF(15, 5)}));
        });
    });
}

// A field's caption; its colour comes with the card's (MenuImportReviewCard::render).
QLabel *fieldLabel(QWidget *parent, bool small) {
    auto *label = new QLabel(parent);
    // The card's style sheet selects captions by this property, so a label made without it would
    // take the general QLabel colour instead.
    label->setProperty("menuImportFieldLabel", true);
    QFont font = label->font();
    font.setPixelSize(small ? 12 : 13);
    label->setFont(font);
    return label;
}

QToolButton *iconButton(QWidget *parent, const QString &name) {
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setFixedSize(32, 32);
    button->setIconSize(QSize(18, 18));
    button->setCursor(Qt::PointingHandCursor);
    // QToolButton takes the focus by Tab alone unless told otherwise; this adds focus by click.
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

// A count chip: an icon and a text on a light tint of a state colour (see colourChip).
QLabel *chip(QWidget *parent, const QString &name, QLayout *into) {
    // The three names belong together: colourChip finds the icon by the text label's name plus
    // "Icon", and styles the box by its own name. The text label is returned, and its parent is
    // the box, which is what has to be hidden to hide the whole chip.
    auto *box = new QFrame(parent);
    box->setObjectName(name + QStringLiteral("Box"));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(8, 3, 10, 3);
    row->setSpacing(4);
    auto *mark = new QLabel(box);
    mark->setObjectName(name + QStringLiteral("Icon"));
    hideFromAccessibility(mark);
    row->addWidget(mark);
    auto *text = new QLabel(box);
    text->setObjectName(name);
    row->addWidget(text);
    into->addWidget(box);
    return text;
}

// The chip of `text` in `color` of the theme, on `surface`: the colour is deepened (or lightened)
// where the theme's shade would not read on its own tint.
void colourChip(QLabel *text, CatalogIcon icon, const QColor &color, const QColor &surface) {
    QWidget *box = text->parentWidget();
    // The 12 percent tint is blended into the surface first, so the text colour is judged against
    // the opaque colour that is really seen behind it.
    const QColor tint = compositeColor(surface, withOpacity(color, 0.12));
    const QColor ink = readableOn(color, tint);
    // The rule names the box by its id because QLabel is itself a QFrame: a plain QFrame rule
    // would also give the icon and the text a background and round corners.
    box->setStyleSheet(
        QStringLiteral("QFrame#%1 { background: %2; border-radius: 11px; }").arg(box->objectName(), cssColor(tint)));
    if (auto *mark = box->findChild<QLabel *>(text->objectName() + QStringLiteral("Icon")))
        mark->setPixmap(catalogIcon(icon, ink, 14).pixmap(14, 14));
    text->setStyleSheet(QStringLiteral("QLabel { color: %1; font-weight: 600; }").arg(cssColor(ink)));
}

} // namespace

// ---- card -------------------------------------------------------------------------------------

MenuImportReviewCard::MenuImportReviewCard(QString rowId, ProductMenuImageImportController *controller, QWidget *parent)
    : QFrame(parent), m_rowId(std::move(rowId)), m_controller(controller) {
    // The constructor only builds and connects. Texts, colours, the price lines and m_index come
    // from render, so a card is not ready for use until its first render. This name is also the
    // one the card's style sheet selects.
    setObjectName(QStringLiteral("menuImportCard"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 12);
    layout->setSpacing(10);

    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("menuImportCardHeader"));
    m_header->setCursor(Qt::PointingHandCursor);
    // A plain QWidget has no click signal, so the card watches the header's mouse events in
    // eventFilter to make the whole strip a toggle.
    m_header->installEventFilter(this);
    auto *header = new QHBoxLayout(m_header);
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(8);
    m_badge = new QLabel(m_header);
    m_badge->setObjectName(QStringLiteral("menuImportCardBadge"));
    m_badge->setFixedSize(26, 26);
    m_badge->setAlignment(Qt::AlignCenter);
    header->addWidget(m_badge);
    m_title = new ElidedLabel(m_header);
    m_title->setObjectName(QStringLiteral("menuImportCardTitle"));
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    titleFont.setPixelSize(15);
    m_title->setFont(titleFont);
    // The ignored width lets the title shrink below its full text; otherwise a long product name
    // would widen the card and push the buttons out.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    header->addWidget(m_title, 1);
    m_arrow = iconButton(m_header, QStringLiteral("menuImportCardArrow"));
    connect(m_arrow, &QToolButton::clicked, this, &MenuImportReviewCard::toggle);
    header->addWidget(m_arrow);
    m_copy = iconButton(m_header, QStringLiteral("menuImportCardCopy"));
    // The index is read when the button is clicked, not when it is connected, so the call follows
    // a card that has moved to another place since.
    connect(m_copy, &QToolButton::clicked, this, [this] { m_controller->cloneRow(m_index); });
    header->addWidget(m_copy);
    m_delete = iconButton(m_header, QStringLiteral("menuImportCardDelete"));
    connect(m_delete, &QToolButton::clicked, this, [this] { m_controller->removeRow(m_index); });
    header->addWidget(m_delete);
    layout->addWidget(m_header);

    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("menuImportCardBody"));
    auto *body = new QVBoxLayout(m_body);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(6);
    m_nameLabel = fieldLabel(m_body, false);
    body->addWidget(m_nameLabel);
    // Field identities carry the row id and not the index, so they stay the same when rows above
    // are added or removed.
    m_name = addField(QStringLiteral("name-") + m_rowId, m_body);
    // textEdited fires for the user's typing but not for setText, so the values that render writes
    // through sync do not travel back to the controller as edits.
    connect(m_name, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_controller->setRowField(m_index, RowField::name, text); });
    body->addWidget(m_name);
    m_nameMissing = new QLabel(m_body);
    m_nameMissing->setObjectName(QStringLiteral("menuImportNameMissing"));
    m_nameMissing->setWordWrap(true);
    body->addWidget(m_nameMissing);

    auto *prices = new QFrame(m_body);
    prices->setObjectName(QStringLiteral("menuImportPricesBox"));
    auto *pricesLayout = new QVBoxLayout(prices);
    pricesLayout->setContentsMargins(10, 8, 10, 10);
    pricesLayout->setSpacing(6);
    auto *pricesHeader = new QHBoxLayout;
    m_pricesTitle = new QLabel(prices);
    m_pricesTitle->setObjectName(QStringLiteral("menuImportPricesTitle"));
    QFont pricesFont = m_pricesTitle->font();
    pricesFont.setBold(true);
    m_pricesTitle->setFont(pricesFont);
    pricesHeader->addWidget(m_pricesTitle, 1);
    m_addSize = new QPushButton(prices);
    m_addSize->setObjectName(QStringLiteral("menuImportAddSize"));
    m_addSize->setFlat(true);
    m_addSize->setCursor(Qt::PointingHandCursor);
    connect(m_addSize, &QPushButton::clicked, this, [this] { m_controller->addPrice(m_index); });
    pricesHeader->addWidget(m_addSize);
    pricesLayout->addLayout(pricesHeader);
    // Starts empty; render adds and removes the price lines to match the row.
    m_linesLayout = new QVBoxLayout;
    m_linesLayout->setSpacing(8);
    pricesLayout->addLayout(m_linesLayout);
    body->addWidget(prices);

    // A plain QBoxLayout, since render changes its direction to put the note beside the category
    // or below it.
    m_extras = new QBoxLayout(QBoxLayout::LeftToRight);
    m_extras->setSpacing(10);
    auto *category = new QVBoxLayout;
    category->setSpacing(4);
    m_categoryLabel = fieldLabel(m_body, false);
    category->addWidget(m_categoryLabel);
    m_category = addField(QStringLiteral("cat-") + m_rowId, m_body, true);
    connect(m_category, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_controller->setRowField(m_index, RowField::category, text); });
    category->addWidget(m_category);
    m_extras->addLayout(category, 1);
    auto *note = new QVBoxLayout;
    note->setSpacing(4);
    m_noteLabel = fieldLabel(m_body, false);
    note->addWidget(m_noteLabel);
    m_note = addField(QStringLiteral("note-") + m_rowId, m_body);
    connect(m_note, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_controller->setRowField(m_index, RowField::note, text); });
    note->addWidget(m_note);
    m_extras->addLayout(note, 1);
    body->addLayout(m_extras);
    layout->addWidget(m_body);
}

QLineEdit *MenuImportReviewCard::addField(const QString &identity, QWidget *parent, bool dropDown) {
    QLineEdit *field = dropDown ? new DropDownLineEdit(parent) : new QLineEdit(parent);
    field->setObjectName(identity);
    field->setMinimumHeight(34);
    // A long name or note scrolls inside its field.
    layoutintent::markElided(field);
    // The map holds plain pointers. The three fields of the card body stay for its lifetime, while
    // render must take out those of a price line before it deletes the line.
    m_fields.insert(identity, field);
    return field;
}

MenuImportReviewCard::PriceLine MenuImportReviewCard::makeLine(int line) {
    // The line number is fixed for the life of the widgets, which works because render adds and
    // drops lines at the end only. If the middle one of three prices is removed, the third line's
    // widgets go and the second line is given the third price's text by sync.
    PriceLine l;
    l.box = new QWidget(m_body);
    l.box->setObjectName(QStringLiteral("menuImportPriceLine"));
    l.grid = new QGridLayout(l.box);
    l.grid->setContentsMargins(0, 0, 0, 0);
    l.grid->setHorizontalSpacing(8);
    l.grid->setVerticalSpacing(4);
    l.sizeLabel = fieldLabel(l.box, true);
    l.size = addField(QStringLiteral("unit-%1-%2").arg(m_rowId).arg(line), l.box);
    connect(l.size, &QLineEdit::textEdited, this, [this, line](const QString &text) {
        m_controller->setPriceField(m_index, line, PriceField::unitName, text);
    });
    l.priceLabel = fieldLabel(l.box, true);
    l.price = addField(QStringLiteral("price-%1-%2").arg(m_rowId).arg(line), l.box);
    // This only advises an input method which keyboard to offer; the text still reaches the
    // controller as typed.
    l.price->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    connect(l.price, &QLineEdit::textEdited, this,
            [this, line](const QString &text) { m_controller->setPriceField(m_index, line, PriceField::price, text); });
    l.currency = new QLabel(QStringLiteral("đ"), l.box);
    l.remove = iconButton(l.box, QStringLiteral("menuImportRemovePrice"));
    connect(l.remove, &QToolButton::clicked, this, [this, line] { m_controller->removePrice(m_index, line); });
    return l;
}

void MenuImportReviewCard::arrange(PriceLine &l, bool showSize, bool besides) {
    // 0 is the price alone, 1 is size and price side by side, 2 is size above price. When the size
    // is hidden, besides has no effect.
    const int arrangement = !showSize ? 0 : besides ? 1 : 2;
    // Placing is skipped when nothing changed, as render calls this each time. A new PriceLine
    // therefore has to start with a value other than 0, 1 or 2 to be placed at all.
    if (arrangement == l.arrangement) return;
    l.arrangement = arrangement;
    // The widgets only leave the grid here; they remain children of the box and are placed again
    // below. Without this they would keep their old cells as well.
    for (QWidget *w :
         {static_cast<QWidget *>(l.sizeLabel), static_cast<QWidget *>(l.size), static_cast<QWidget *>(l.priceLabel),
          static_cast<QWidget *>(l.price), static_cast<QWidget *>(l.currency), static_cast<QWidget *>(l.remove)})
        l.grid->removeWidget(w);
    // Column stretches outlive the widgets in them, so those of the former arrangement are
    // cleared: going from side by side to stacked would otherwise leave column 1, now the
    // currency, with a stretch of 3.
    for (int c = 0; c < 5; ++c) l.grid->setColumnStretch(c, 0);
    // In the price-only arrangement the size widgets are in no cell, so they must be hidden or
    // they would stay drawn at their last position.
    l.sizeLabel->setVisible(showSize);
    l.size->setVisible(showSize);
    if (arrangement == 0) {
        // The price alone (with its currency) and the delete control.
        l.grid->addWidget(l.priceLabel, 0, 0);
        l.grid->addWidget(l.price, 1, 0);
        l.grid->addWidget(l.currency, 1, 1);
        l.grid->addWidget(l.remove, 1, 2);
        l.grid->setColumnStretch(0, 1);
    } else if (arrangement == 1) {
        // Size two fifths, price three fifths, on one line.
        l.grid->addWidget(l.sizeLabel, 0, 0);
        l.grid->addWidget(l.size, 1, 0);
        l.grid->addWidget(l.priceLabel, 0, 1);
        l.grid->addWidget(l.price, 1, 1);
        l.grid->addWidget(l.currency, 1, 2);
        l.grid->addWidget(l.remove, 1, 3);
        l.grid->setColumnStretch(0, 2);
        l.grid->setColumnStretch(1, 3);
    } else {
        // The size on its own line above the price.
        l.grid->addWidget(l.sizeLabel, 0, 0, 1, 3);
        l.grid->addWidget(l.size, 1, 0, 1, 3);
        l.grid->addWidget(l.priceLabel, 2, 0);
        l.grid->addWidget(l.price, 3, 0);
        l.grid->addWidget(l.currency, 3, 1);
        l.grid->addWidget(l.remove, 3, 2);
        l.grid->setColumnStretch(0, 1);
    }
}

void MenuImportReviewCard::sync(QLineEdit *field, const QString &text) {
    // Only a change from elsewhere is written back: the field being typed in keeps its cursor.
    if (field->text() != text) field->setText(text);
}

// Gives the text set by render, so a row without a name answers with the localized text for a new
// product.
QString MenuImportReviewCard::title() const { return m_title->text(); }

void MenuImportReviewCard::toggle() {
    // During an import the card stays as it was, open or closed. The open state lives in the card
    // alone and the controller is not told of it.
    if (m_importing) return;
    m_expanded = !m_expanded;
    m_body->setVisible(m_expanded);
    updateArrow();
}

// Shared by toggle and render, because the arrow depends on the open state, the import state, the
// theme and the language. It reads m_expanded and m_importing, so both must be set before the
// call.
void MenuImportReviewCard::updateArrow() {
    const AppColors colors = AppThemeData(this).colors();
    const QColor colour = m_importing ? colors.textDisabled : colors.onSurfaceVariant;
    // The chevron turned up while expanded, down while collapsed.
    m_arrow->setIcon(QIcon(catalogIcon(CatalogIcon::chevronRight, colour, 18)
                               .pixmap(18, 18)
                               .transformed(QTransform().rotate(m_expanded ? -90 : 90))));
    m_arrow->setAccessibleName(
        localizedText(this, m_expanded ? texts::menuimport::kCollapse : texts::menuimport::kExpand));
    m_arrow->setToolTip(m_arrow->accessibleName());
}

// Toggles on the release of the left button anywhere on the header that no child handles itself.
// The labels let mouse events through to the header, while a click on the arrow, copy or delete
// button is taken by that button, so the arrow does not toggle twice. Other events go on to the
// base class.
bool MenuImportReviewCard::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_header && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        toggle();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

void MenuImportReviewCard::render(int index, const MenuImageImportRow &row, bool importing,
                                  MenuImportReviewLayout layout) {
    // Stored before anything else because the handlers connected in the constructor and in
    // makeLine send this index to the controller.
    m_index = index;
    m_importing = importing;
    const bool valid = row.hasValidName();
    m_badge->setText(QString::number(index + 1));
    const QString name = row.productName.trimmed();
    // A name of nothing but spaces is empty after trimming and gets the text for a new product;
    // the field below still shows the name as typed.
    m_title->setText(name.isEmpty() ? localizedText(this, texts::menuimport::kNewProduct) : name);
    // One sheet for the card and what it holds, from the theme in force.
    const AppColors colors = AppThemeData(this).colors();
    const QColor danger = readableOn(colors.error, colors.surface);
    const QColor box = compositeColor(colors.surface, withOpacity(colors.onSurface, 0.04));
    // The first arg call fills %1 to %9 together, so its colours must stay in the order of the
    // placeholders; the button rules form a second string with its own numbering. Rules with an id
    // or a property outrank the plain QLabel rule. A row without a valid name gets a border in the
    // error colour at 45 percent and a title in the danger colour.
    setStyleSheet(QStringLiteral("QFrame#menuImportCard { background: %1; border: 1px solid %2; border-radius: 12px; }"
                                 "QLabel { color: %3; }"
                                 "QLabel[menuImportFieldLabel=\"true\"] { color: %4; }"
                                 "QLabel#menuImportCardTitle { color: %5; }"
                                 "QLabel#menuImportNameMissing { color: %6; }"
                                 "QLabel#menuImportCardBadge { background: %7; color: %8; border-radius: 13px; "
                                 "font-weight: 600; }"
                                 "QFrame#menuImportPricesBox { background: %9; border-radius: 10px; }")
                      .arg(cssColor(colors.surface),
                           cssColor(valid ? colors.borderVariant : withOpacity(colors.error, 0.45)),
                           cssColor(colors.textPrimary), cssColor(colors.textSecondary),
                           cssColor(valid ? colors.textPrimary : danger), cssColor(danger),
                           cssColor(colors.primaryContainer), cssColor(colors.onPrimaryContainer), cssColor(box)) +
                  QStringLiteral("QPushButton#menuImportAddSize { color: %1; border: none; padding: 4px 6px; "
                                 "background: transparent; }"
                                 "QPushButton#menuImportAddSize:disabled { color: %2; }"
                                 "QPushButton#menuImportAddSize:focus { text-decoration: underline; }")
                      .arg(cssColor(readableOn(colors.primary, box)), cssColor(colors.textDisabled)));
    // Disabling the header disables its arrow, copy and delete buttons too, so they are not
    // switched one by one; their icons are only painted fainter below.
    m_header->setEnabled(!importing);
    const QColor faint = importing ? colors.textDisabled : colors.onSurfaceVariant;
    m_copy->setIcon(copyIcon(faint));
    m_copy->setAccessibleName(localizedText(this, texts::menuimport::kCopyRow));
    m_copy->setToolTip(m_copy->accessibleName());
    m_delete->setIcon(catalogIcon(CatalogIcon::close, importing ? faint : danger, 18));
    m_delete->setAccessibleName(localizedText(this, texts::menuimport::kDeleteRow));
    m_delete->setToolTip(m_delete->accessibleName());
    updateArrow();
    // The open state survives a render, so an edit elsewhere does not open or close the card.
    m_body->setVisible(m_expanded);

    m_nameLabel->setText(localizedText(this, texts::menuimport::kProductName));
    sync(m_name, row.productName);
    m_name->setAccessibleName(m_nameLabel->text());
    m_nameMissing->setText(localizedText(this, texts::menuimport::kNameRequired));
    m_nameMissing->setVisible(!valid);
    m_pricesTitle->setText(QStringLiteral("$ ") + localizedText(this, texts::menuimport::kPrice));
    m_addSize->setText(localizedText(this, texts::menuimport::kAddSize));
    m_addSize->setEnabled(!importing);

    // Surplus lines are dropped from the end and their fields leave m_fields first, so no lookup
    // finds a deleted field. deleteLater keeps the box alive until the event loop runs again,
    // which matters when this render is reached from a click on that line's own delete button.
    while (m_lines.size() > row.prices.size()) {
        const PriceLine gone = m_lines.takeLast();
        m_fields.remove(gone.size->objectName());
        m_fields.remove(gone.price->objectName());
        m_linesLayout->removeWidget(gone.box);
        gone.box->deleteLater();
    }
    while (m_lines.size() < row.prices.size()) {
        // The current size is the position the new line will have: with two lines present the new
        // one is number 2, counted from 0.
        m_lines.append(makeLine(int(m_lines.size())));
        m_linesLayout->addWidget(m_lines.last().box);
    }
    // One decision for all lines of the card, so they look alike. A single price with a blank size
    // name shows no size field; a single price named "L" does, and so do two prices even if both
    // names are blank.
    bool showSize = row.prices.size() >= 2;
    for (const MenuImagePriceRow &line : row.prices) showSize = showSize || !line.unitName.trimmed().isEmpty();
    // The two loops above have made the counts equal, so i is a valid index into both m_lines and
    // row.prices.
    for (int i = 0; i < m_lines.size(); ++i) {
        PriceLine &l = m_lines[i];
        arrange(l, showSize, layout.sizeBesidePrice());
        l.sizeLabel->setText(localizedText(this, texts::menuimport::kSizeName));
        l.priceLabel->setText(localizedText(this, texts::menuimport::kPrice));
        // The number sets apart fields that share a caption, for example the second line's size
        // from the first one's; it counts from 1.
        l.size->setAccessibleName(QStringLiteral("%1 %2").arg(l.sizeLabel->text()).arg(i + 1));
        l.price->setAccessibleName(QStringLiteral("%1 %2").arg(l.priceLabel->text()).arg(i + 1));
        sync(l.size, row.prices[i].unitName);
        sync(l.price, row.prices[i].price);
        l.size->setEnabled(!importing);
        l.price->setEnabled(!importing);
        l.remove->setIcon(catalogIcon(CatalogIcon::close, importing ? faint : readableOn(colors.error, box, 3), 18));
        // The last remaining price offers no delete control, so a row cannot lose its only price
        // from here.
        l.remove->setVisible(row.prices.size() > 1);
        l.remove->setEnabled(!importing);
        l.remove->setAccessibleName(localizedText(this, texts::menuimport::kDeletePrice) +
                                    QStringLiteral(" %1").arg(i + 1));
        l.remove->setToolTip(l.remove->accessibleName());
    }

    m_extras->setDirection(layout.categoryBesideNote() ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_categoryLabel->setText(localizedText(this, texts::menuimport::kCategory));
    m_category->setAccessibleName(m_categoryLabel->text());
    sync(m_category, row.categoryName);
    m_noteLabel->setText(localizedText(this, texts::menuimport::kNote));
    m_note->setAccessibleName(m_noteLabel->text());
    m_note->setPlaceholderText(localizedText(this, texts::menuimport::kNoteHint));
    sync(m_note, row.note);
    // The size and price fields are not in this list because the loop over the lines has already
    // set them.
    for (QLineEdit *field : {m_name, m_category, m_note}) field->setEnabled(!importing);
    const int gap = layout.compact() ? 8 : 10;
    // The parameter named layout hides QWidget::layout(), so the member function has to be called
    // through this.
    this->layout()->setSpacing(gap);
}

// ---- step -------------------------------------------------------------------------------------

MenuImportReviewStep::MenuImportReviewStep(ProductMenuImageImportController *controller, QWidget *parent)
    : Refreshable<QWidget>(parent), m_controller(controller) {
    // Builds the fixed parts once, from top to bottom; the cards are made in render as rows
    // appear.
    setObjectName(QStringLiteral("menuImportReviewStep"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("menuImportReviewScroll"));
    scroll->setWidgetResizable(true);
    // The controls inside take the focus; the area only scrolls the focused one into view.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    // The dialog's own face shows through.
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    auto *content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("menuImportReviewContent"));
    scroll->setWidget(content);
    // Must come after setWidget, which turns the background fill on for the widget it takes over.
    content->setAutoFillBackground(false);
    m_content = new QVBoxLayout(content);
    m_content->setContentsMargins(0, 0, 4, 0);
    m_content->setSpacing(12);

    // Its direction is changed by render, so it is a plain QBoxLayout.
    m_top = new QBoxLayout(QBoxLayout::LeftToRight);
    m_top->setSpacing(8);
    auto *counts = new QVBoxLayout;
    counts->setSpacing(6);
    m_count = new QLabel(content);
    m_count->setObjectName(QStringLiteral("menuImportRowCount"));
    QFont countFont = m_count->font();
    countFont.setBold(true);
    countFont.setPixelSize(17);
    m_count->setFont(countFont);
    counts->addWidget(m_count);
    auto *chipBox = new QWidget(content);
    auto *chips = new WrapLayout(chipBox, 6);
    m_validChip = chip(chipBox, QStringLiteral("menuImportValidChip"), chips);
    m_missingChip = chip(chipBox, QStringLiteral("menuImportMissingChip"), chips);
    counts->addWidget(chipBox);
    m_top->addLayout(counts, 1);
    m_addRow = new QPushButton(content);
    m_addRow->setObjectName(QStringLiteral("menuImportAddRow"));
    m_addRow->setMinimumHeight(36);
    m_addRow->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    connect(m_addRow, &QPushButton::clicked, this, [this] { m_controller->addRow(); });
    m_top->addWidget(m_addRow, 0, Qt::AlignTop | Qt::AlignLeft);
    m_content->addLayout(m_top);

    m_tip = new QLabel(content);
    m_tip->setObjectName(QStringLiteral("menuImportTip"));
    m_tip->setWordWrap(true);
    m_content->addWidget(m_tip);

    m_unitsBox = new QFrame(content);
    m_unitsBox->setObjectName(QStringLiteral("menuImportUnitsFailed"));
    auto *units = new QHBoxLayout(m_unitsBox);
    units->setContentsMargins(0, 0, 0, 0);
    m_unitsText = new QLabel(m_unitsBox);
    m_unitsText->setObjectName(QStringLiteral("menuImportUnitsError"));
    m_unitsText->setWordWrap(true);
    m_unitsText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    units->addWidget(m_unitsText, 1);
    m_unitsRetry = new QPushButton(m_unitsBox);
    m_unitsRetry->setObjectName(QStringLiteral("menuImportUnitsRetry"));
    // The click starts the load and does not wait for it. The outcome reaches the page through
    // unitsLoading and unitsError when render next reads them.
    connect(m_unitsRetry, &QPushButton::clicked, this,
            [this] { startDetached(m_controller->loadUnits(), QStringLiteral("Loading the product units again")); });
    units->addWidget(m_unitsRetry, 0, Qt::AlignTop);
    m_content->addWidget(m_unitsBox);

    m_progressBox = new QWidget(content);
    auto *progress = new QVBoxLayout(m_progressBox);
    progress->setContentsMargins(0, 0, 0, 0);
    progress->setSpacing(4);
    m_progress = new QProgressBar(m_progressBox);
    m_progress->setObjectName(QStringLiteral("menuImportProgress"));
    m_progress->setRange(0, 100);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(6);
    progress->addWidget(m_progress);
    m_progressText = new QLabel(m_progressBox);
    m_progressText->setObjectName(QStringLiteral("menuImportProgressText"));
    progress->addWidget(m_progressText);
    m_content->addWidget(m_progressBox);

    // The cards have a layout of their own, so a card's position in it equals its row index;
    // render depends on that when it puts them in order.
    m_cardsLayout = new QVBoxLayout;
    m_cardsLayout->setSpacing(10);
    m_content->addLayout(m_cardsLayout);
    m_empty = new QLabel(content);
    m_empty->setObjectName(QStringLiteral("menuImportEmptyRows"));
    m_empty->setWordWrap(true);
    m_empty->setAlignment(Qt::AlignCenter);
    m_content->addWidget(m_empty);
    m_content->addStretch(1);
    // Comes last because render touches the widgets made above and uses the parent of m_empty as
    // the parent of new cards.
    render();
}

QList<MenuImportReviewCard *> MenuImportReviewStep::cards() const { return m_order; }

// Asks the cards in row order and returns the first match, or null when no card has a field of
// that identity, for example "price-", the row id and "-0" for a row's first price.
QLineEdit *MenuImportReviewStep::field(const QString &identity) const {
    for (MenuImportReviewCard *card : m_order)
        if (QLineEdit *found = card->field(identity)) return found;
    return nullptr;
}

void MenuImportReviewStep::resizeEvent(QResizeEvent *event) {
    Refreshable<QWidget>::resizeEvent(event);
    // The width of the window, not of this widget, picks the layout, so a change of height alone
    // costs nothing. render records the width it used, so a resize caused by its own changes does
    // not start another render.
    if (window()->width() != m_renderedWidth) render();
}

void MenuImportReviewStep::render() {
    // Rebuilds the whole page from the controller's present state and writes nothing back to it,
    // so it can be called again at any time. It also serves resizes, when only the arrangement may
    // differ.
    if (auto *scroll = findChild<QScrollArea *>(QStringLiteral("menuImportReviewScroll")))
        scroll->setAccessibleName(localizedText(this, texts::menuimport::kStepReview));
    const ProductMenuImageImportController &c = *m_controller;
    const MenuImportReviewLayout layout{window()->width()};
    m_renderedWidth = layout.windowWidth;
    const bool importing = c.importing();
    const int rows = int(c.rows().size());
    const int valid = c.validCount();
    const AppColors colors = ThemeGroupedX::theme(this).colors();
    colourChip(m_validChip, CatalogIcon::check, colors.success, colors.surface);
    colourChip(m_missingChip, CatalogIcon::error, colors.error, colors.surface);
    m_addRow->setIcon(catalogIcon(CatalogIcon::add, colors.primary, 18));
    m_progress->setStyleSheet(QStringLiteral("QProgressBar { background: %1; border: none; border-radius: 3px; }"
                                             "QProgressBar::chunk { background: %2; border-radius: 3px; }")
                                  .arg(cssColor(colors.surfaceVariant), cssColor(colors.primary)));
    // The tip keeps its warm note look: a light tint of the warning colour, the text readable on it.
    const QColor tipGround = compositeColor(colors.surface, withOpacity(colors.warning, 0.14));
    m_tip->setStyleSheet(QStringLiteral("QLabel#menuImportTip { background: %1; color: %2; "
                                        "border-radius: 8px; padding: 8px 10px; }")
                             .arg(cssColor(tipGround), cssColor(readableOn(colors.textPrimary, tipGround))));
    m_empty->setStyleSheet(QStringLiteral("QLabel#menuImportEmptyRows { color: %1; background: %2; "
                                          "border-radius: 12px; padding: 24px; }")
                               .arg(cssColor(colors.textSecondary),
                                    cssColor(compositeColor(colors.surface, withOpacity(colors.onSurface, 0.04)))));
    m_count->setText(QString::number(rows) + localizedText(this, texts::menuimport::kProductsCount));
    m_validChip->setText(QString::number(valid) + localizedText(this, texts::menuimport::kValidCount));
    // A row is either valid or lacks a name: 7 rows with 5 valid ones give 2 here, and at 0 the
    // chip is hidden through its box.
    m_missingChip->setText(QString::number(rows - valid) + localizedText(this, texts::menuimport::kMissingNameCount));
    m_missingChip->parentWidget()->setVisible(rows - valid > 0);
    m_addRow->setText(localizedText(this, texts::menuimport::kAddRow));
    m_addRow->setEnabled(!importing);
    m_tip->setText(localizedText(this, texts::menuimport::kTip));

    // An earlier error is hidden while the units load again and returns only if an error is still
    // set after that.
    m_unitsBox->setVisible(!c.unitsLoading() && c.unitsError().has_value());
    // The text is set even while the box is hidden, so the absent error has to be turned into an
    // empty string here.
    m_unitsText->setText(localizedText(this, texts::menuimport::kUnitsFailed) + QLatin1Char('\n') +
                         c.unitsError().value_or(QString()));
    m_unitsText->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(cssColor(colors.error)));
    m_unitsRetry->setText(localizedText(this, texts::menuimport::kRetry));
    m_unitsRetry->setEnabled(c.canRetryUnits());

    m_progressBox->setVisible(importing);
    m_progress->setValue(c.importProgress());
    m_progressText->setText(localizedText(this, texts::menuimport::kImporting) +
                            QStringLiteral(" %1%").arg(c.importProgress()));

    // Cards by row id: a card whose row moved keeps its fields (and their text and cursor).
    QHash<QString, MenuImportReviewCard *> kept;
    QList<MenuImportReviewCard *> order;
    for (int i = 0; i < rows; ++i) {
        const MenuImageImportRow &row = c.rows()[i];
        // take moves a card out of m_cards, so what is left there after the loop belongs to rows
        // that no longer exist. This needs unique row ids: a second row with the same id would get
        // a new card and replace the first in kept.
        MenuImportReviewCard *card = m_cards.take(row.id);
        if (!card) card = new MenuImportReviewCard(row.id, m_controller, m_empty->parentWidget());
        kept.insert(row.id, card);
        order << card;
    }
    // Deletion is put off until the event loop runs again, since the render may have been reached
    // from a click on the delete button of the very card that goes.
    for (MenuImportReviewCard *gone : std::as_const(m_cards)) {
        m_cardsLayout->removeWidget(gone);
        gone->deleteLater();
    }
    m_cards = kept;
    for (int i = 0; i < order.size(); ++i) {
        // A new card has index -1 and is inserted as well. After step i the first i + 1 places are
        // right: from A, B, C to A, C, B, step 1 moves C to place 1 and step 2 finds B already at
        // 2. Cards in the right place are not touched, which spares the field being typed in.
        if (m_cardsLayout->indexOf(order[i]) != i) {
            m_cardsLayout->removeWidget(order[i]);
            m_cardsLayout->insertWidget(i, order[i]);
        }
        // Cards that did not move are rendered too, as their row's content, the import state, the
        // theme or the language may have changed.
        order[i]->render(i, c.rows()[i], importing, layout);
        // A card created after the page is on screen starts hidden, so it is shown once render has
        // filled it.
        order[i]->show();
    }
    // From here cards() and field() no longer reach the cards that were handed to deleteLater
    // above.
    m_order = order;
    m_empty->setVisible(rows == 0);
    m_empty->setText(localizedText(this, texts::menuimport::kEmptyRows));
    m_content->setSpacing(layout.compact() ? 8 : 12);
    // In a narrow window "Add row" goes under the counts.
    m_top->setDirection(layout.compact() ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
}

} // namespace qev
