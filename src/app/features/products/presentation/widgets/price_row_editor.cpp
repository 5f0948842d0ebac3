/*
 * Edits one price row and shows beneath the price how its text will be read. The row keeps the
 * value it was given and overlays the three field texts when value() is asked, so the fields hold
 * the edits and m_value the rest. Each change of the price text refreshes the echo, and each
 * resize may switch the grid between a one-line and a two-line arrangement. Removal is only
 * announced by a signal; the owner has to act on it.
 */
#include "features/products/presentation/widgets/price_row_editor.h"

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

// The index serves only to make the object names unique, for example "priceRowPrice_2"; the row
// does not follow later changes of its position. The value parameter has been moved from, so the
// body reads m_value.
PriceRowEditor::PriceRowEditor(int index, PriceRowValue value, LocalizedText sizeHint, QWidget *parent)
    : Refreshable<QWidget>(parent), m_value(std::move(value)), m_sizeHint(sizeHint) {
    setObjectName(QStringLiteral("priceRow_%1").arg(index));
    const auto field = [this, index](const char *name, const QString &content) {
        auto *edit = new QLineEdit(content, this);
        edit->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(index));
        edit->setMinimumWidth(40);
        // The cursor would otherwise stand at the end, and a text longer than the field would show
        // its tail instead of its beginning.
        edit->setCursorPosition(0);
        return edit;
    };
    m_size = field("priceRowSize", m_value.sizeName);
    m_code = field("priceRowCode", m_value.code);
    m_price = field("priceRowPrice", m_value.price);
    m_price->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_echo = new QLabel(this);
    m_echo->setObjectName(QStringLiteral("priceRowEcho_%1").arg(index));
    setRole(m_echo, "caption");
    m_check = iconButton(this, CatalogIcon::check, "accent", 20, "");
    m_check->setObjectName(QStringLiteral("priceRowCheck_%1").arg(index));
    m_remove = iconButton(this, CatalogIcon::refresh, "danger", 20, "");
    m_remove->setObjectName(QStringLiteral("priceRowRemove_%1").arg(index));

    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(6);
    m_grid->setVerticalSpacing(2);
    m_grid->setColumnStretch(0, 3);
    m_grid->setColumnStretch(1, 2);
    m_grid->setColumnStretch(2, 3);
    // Starts on one line; the first resizeEvent() corrects this if the row turns out narrow.
    place(false);

    connect(m_remove, &QToolButton::clicked, this, &PriceRowEditor::removeClicked);
    connect(m_price, &QLineEdit::textChanged, this, &PriceRowEditor::updateEcho);
    m_size->setReadOnly(!m_value.sizeEditable);
    tintProductFormIcons(this);
    // Called explicitly because a base class constructor cannot reach this override.
    retranslate();
    updateEcho();
}

// Moves the same widgets to other cells, so their text, focus and connections survive. m_narrow
// starts empty, which lets the first call through whichever way it goes; later calls with an
// unchanged arrangement return at once, so dragging a window edge does not rebuild the grid each
// time.
void PriceRowEditor::place(bool narrow) {
    if (m_narrow == narrow) return;
    m_narrow = narrow;
    for (QWidget *w :
         {static_cast<QWidget *>(m_size), static_cast<QWidget *>(m_code), static_cast<QWidget *>(m_price),
          static_cast<QWidget *>(m_check), static_cast<QWidget *>(m_remove), static_cast<QWidget *>(m_echo)})
        m_grid->removeWidget(w);
    // Both arrangements share five columns. Here size spans columns 0 and 1 and code 2 to 4; below
    // them price spans 0 to 2, with the controls in 3 and 4 and the echo across the full width.
    if (narrow) {
        m_grid->addWidget(m_size, 0, 0, 1, 2);
        m_grid->addWidget(m_code, 0, 2, 1, 3);
        m_grid->addWidget(m_price, 1, 0, 1, 3);
        m_grid->addWidget(m_check, 1, 3);
        m_grid->addWidget(m_remove, 1, 4);
        m_grid->addWidget(m_echo, 2, 0, 1, 5);
    } else {
        m_grid->addWidget(m_size, 0, 0);
        m_grid->addWidget(m_code, 0, 1);
        m_grid->addWidget(m_price, 0, 2);
        m_grid->addWidget(m_check, 0, 3);
        m_grid->addWidget(m_remove, 0, 4);
        // Begins in the price column, so the echo stands directly under the price, and runs on
        // beneath the two controls for more room.
        m_grid->addWidget(m_echo, 1, 2, 1, 3);
    }
}

void PriceRowEditor::resizeEvent(QResizeEvent *event) {
    Refreshable<QWidget>::resizeEvent(event);
    // Below this the three fields on one line are too narrow to read a code or a size.
    place(width() < 420);
}

PriceRowValue PriceRowEditor::value() const {
    // Starting from the stored value carries along what has no field here, such as isDefault and
    // sizeEditable. The texts are returned as typed, neither trimmed nor checked.
    PriceRowValue value = m_value;
    value.sizeName = m_size->text();
    value.code = m_code->text();
    value.price = m_price->text();
    return value;
}

void PriceRowEditor::setRemovable(bool on) { m_remove->setEnabled(on); }

// A size name that is not editable stays locked even when the row is made writable again. The
// controls are hidden rather than disabled, so the enabled state set by setRemovable() is kept for
// when they return.
void PriceRowEditor::setReadOnly(bool on) {
    m_readOnly = on;
    m_size->setReadOnly(on || !m_value.sizeEditable);
    m_code->setReadOnly(on);
    m_price->setReadOnly(on);
    m_remove->setVisible(!on);
    m_check->setVisible(!on);
}

void PriceRowEditor::retranslate() {
    m_size->setPlaceholderText(text(this, m_sizeHint));
    m_size->setAccessibleName(text(this, m_sizeHint));
    m_code->setPlaceholderText(text(this, texts::productform::kCode));
    m_code->setAccessibleName(text(this, texts::productform::kCode));
    m_price->setPlaceholderText(text(this, texts::productform::kSellingPrice));
    m_price->setAccessibleName(text(this, texts::productform::kSellingPrice));
    m_check->setAccessibleName(text(this, texts::productform::kConfirmRow));
    m_check->setToolTip(m_check->accessibleName());
    m_remove->setAccessibleName(text(this, texts::productform::kRemoveRow));
    m_remove->setToolTip(m_remove->accessibleName());
    // The echo can hold a translated message, so it has to be built again in the new language.
    updateEcho();
}

// Shows the reading of the current price text, or hides the label when there is nothing to show.
// The wording for an unreadable price is chosen here because it depends on the row, not on the
// text.
void PriceRowEditor::updateEcho() {
    // The first row's price must be a number; a further row's bad price is saved as 0.
    const QString unreadable = m_value.isDefault ? text(this, texts::productform::kNotANumber)
                                                 : QStringLiteral("= 0 đ");
    const std::optional<QString> echo = productnumbers::echo(m_price->text(), unreadable);
    m_echo->setText(echo.value_or(QString()));
    m_echo->setVisible(echo.has_value());
}

} // namespace qev
