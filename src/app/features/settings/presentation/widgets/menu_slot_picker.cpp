/*
 * Lets the user choose a product or a discount for one slot of the favourite menu, or empty the
 * slot. The picker asks a shared catalog for the row indexes matching the current kind and search
 * text, and a small model exposes those rows to a list view whose delegate paints them. Each way
 * out ends in closeModal() with a different value: an item, the number -1, or nothing.
 * pickSlotItem() awaits that value and turns it into its optional outcome.
 */
#include "features/settings/presentation/widgets/menu_slot_picker.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/dialogs.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "features/settings/domain/favourite_menu_slots.h"
#include "features/settings/presentation/shared/settings_colors.h"
#include "localization/texts/store_setup_texts.h"

#include <QAbstractListModel>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace qev {

// The rows the picker shows now: indexes into the catalog's rows of one kind.
class SlotPickerModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    // Rows and indexes are swapped inside one model reset, so the view never combines old indexes
    // with new rows. The rows are borrowed, not copied: they belong to the catalog, which the
    // picker keeps alive through its shared pointer.
    void show(const std::vector<SlotPickerRow> *rows, std::vector<int> indexes) {
        beginResetModel();
        m_rows = rows;
        m_indexes = std::move(indexes);
        endResetModel();
    }
    // Maps a visible row to its catalog row: with indexes {4, 7}, row 1 is catalog row 7. It
    // returns null before the first show() and for an index out of range, including the -1 of an
    // invalid QModelIndex.
    const SlotPickerRow *row(int index) const {
        if (!m_rows || index < 0 || index >= int(m_indexes.size())) return nullptr;
        return &(*m_rows)[size_t(m_indexes[size_t(index)])];
    }
    // A flat list has no children, so a valid parent has zero rows.
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_indexes.size()); }
    QVariant data(const QModelIndex &index, int role) const override {
        const SlotPickerRow *r = row(index.row());
        if (!r) return {};
        // The delegate paints straight from the row, so this text serves other readers of the
        // model, such as screen readers. Name "Tea" with detail "Hot" gives "Tea, Hot", and an
        // empty detail leaves the name alone.
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return r->detail.isEmpty() ? r->name : r->name + QStringLiteral(", ") + r->detail;
        return {};
    }

private:
    const std::vector<SlotPickerRow> *m_rows = nullptr;
    std::vector<int> m_indexes;
};

namespace {

// Less the 6 pixel margins above and below, 40 pixels remain, 20 for each of the two text lines.
// Larger fonts in paint() need a larger value here.
constexpr int kRowHeight = 52;

// A row as a name over a smaller secondary line.
class SlotPickerDelegate : public QStyledItemDelegate {
public:
    // The view is the delegate's parent and so deletes it; it is also kept to look up the theme
    // colours while painting.
    SlotPickerDelegate(const SlotPickerModel *model, QWidget *view)
        : QStyledItemDelegate(view), m_model(model), m_view(view) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override {
        return {option.rect.width(), kRowHeight};
    }
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        const SlotPickerRow *row = m_model->row(index.row());
        if (!row) return;
        const AppColors colors = AppThemeData(m_view).colors();
        // The same painter goes on to other rows, so its font and pen must be restored at the end.
        p->save();
        const QRect box = option.rect;
        if (option.state & (QStyle::State_Selected | QStyle::State_MouseOver)) {
            QColor veil = colors.primary;
            // A selected row gets the stronger veil even while the pointer is over it.
            veil.setAlphaF(option.state & QStyle::State_Selected ? 0.12 : 0.06);
            p->fillRect(box, veil);
        }
        QFont name = option.font;
        name.setPixelSize(15);
        name.setWeight(QFont::Medium);
        QFont detail = option.font;
        detail.setPixelSize(13);
        const QRect text = box.adjusted(16, 6, -16, -6);
        p->setFont(name);
        p->setPen(colors.textPrimary);
        // Long names are cut with an ellipsis, since the list has its horizontal scroll bar turned
        // off.
        p->drawText(QRect(text.left(), text.top(), text.width(), text.height() / 2), Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(name).elidedText(row->name, Qt::ElideRight, text.width()));
        p->setFont(detail);
        p->setPen(colors.textSecondary);
        p->drawText(QRect(text.left(), text.top() + text.height() / 2, text.width(), text.height() / 2),
                    Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(detail).elidedText(row->detail, Qt::ElideRight, text.width()));
        // The divider fills the row's last pixel line: bottom() of a 52 pixel row starting at 0 is
        // 51. It is indented on the left like the text but runs to the right edge.
        p->fillRect(QRect(box.left() + 16, box.bottom(), box.width() - 16, 1), colors.divider);
        p->restore();
    }

private:
    const SlotPickerModel *m_model;
    QWidget *m_view;
};

QPushButton *chip(const QString &name, QWidget *parent) {
    auto *button = new QPushButton(parent);
    button->setObjectName(name);
    // Checked by the picker only, and both reachable by Tab (an exclusive group lets Tab reach
    // only its checked member).
    button->setCheckable(true);
    // The pair of chips switches the list between two kinds, so it is presented to screen readers
    // as tabs.
    setAccessibleRole(button, QAccessible::PageTab);
    button->setCursor(Qt::PointingHandCursor);
    button->setProperty(ThemeProperty::variant.latin1(), QStringLiteral("outline"));
    button->setProperty(ThemeProperty::size.latin1(), QStringLiteral("small"));
    pressOnEnter(button);
    return button;
}

} // namespace

MenuSlotPicker::MenuSlotPicker(std::shared_ptr<const SlotPickerCatalog> catalog, int slot, bool slotHoldsItem,
                               QWidget *parent)
    : Refreshable<QWidget>(parent), m_catalog(std::move(catalog)), m_slot(slot) {
    setObjectName(QStringLiteral("menuSlotPicker"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("menuSlotPickerTitle"));
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(18);
    titleFont.setWeight(QFont::DemiBold);
    m_title->setFont(titleFont);
    column->addWidget(m_title);
    auto *chips = new QHBoxLayout;
    chips->setSpacing(8);
    m_productsChip = chip(QStringLiteral("slotPickerProducts"), this);
    m_discountsChip = chip(QStringLiteral("slotPickerDiscounts"), this);
    m_productsChip->setChecked(true);
    chips->addWidget(m_productsChip);
    chips->addWidget(m_discountsChip);
    chips->addStretch(1);
    column->addLayout(chips);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("slotPickerSearch"));
    m_search->setClearButtonEnabled(true);
    column->addWidget(m_search);
    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("slotPickerList"));
    m_list->setUniformItemSizes(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Pointer moves are reported without a pressed button, for the hover veil of the delegate.
    m_list->setMouseTracking(true);
    // The list is the parent of the model, so both go away together with the picker.
    m_model = new SlotPickerModel(m_list);
    m_list->setModel(m_model);
    m_list->setItemDelegate(new SlotPickerDelegate(m_model, m_list));
    column->addWidget(m_list, 1);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    // Clear is offered only for a slot that holds something; otherwise m_clear stays null and
    // later uses must check it.
    if (slotHoldsItem) {
        m_clear = new QPushButton(this);
        m_clear->setObjectName(QStringLiteral("slotPickerClear"));
        m_clear->setProperty(ThemeProperty::variant.latin1(), QStringLiteral("ghost"));
        m_clear->setCursor(Qt::PointingHandCursor);
        pressOnEnter(m_clear);
        // The int -1 is the agreed sign for emptying the slot, and pickSlotItem() tests for both
        // the type and the value.
        connect(m_clear, &QPushButton::clicked, this, [this] { closeModal(this, QVariant::fromValue(-1)); });
        buttons->addWidget(m_clear);
    }
    buttons->addStretch(1);
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("slotPickerCancel"));
    m_cancel->setProperty(ThemeProperty::variant.latin1(), QStringLiteral("ghost"));
    m_cancel->setCursor(Qt::PointingHandCursor);
    pressOnEnter(m_cancel);
    // Closing without a value yields an invalid QVariant, which pickSlotItem() reports as no
    // choice.
    connect(m_cancel, &QPushButton::clicked, this, [this] { closeModal(this); });
    buttons->addWidget(m_cancel);
    column->addLayout(buttons);

    // A checkable button toggles itself on each click. showDiscounts() then sets both states
    // outright, so clicking the chip that is already checked does not leave both unchecked.
    connect(m_productsChip, &QPushButton::clicked, this, [this] { showDiscounts(false); });
    connect(m_discountsChip, &QPushButton::clicked, this, [this] { showDiscounts(true); });
    connect(m_search, &QLineEdit::textChanged, this, [this] { refilter(); });
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) { pick(index.row()); });
    // Covers choosing the current row with Enter, next to the plain click above.
    connect(m_list, &QListView::activated, this, [this](const QModelIndex &index) { pick(index.row()); });
    // Fills the list for the first time, and needs the model, the search field and the catalog to
    // be in place.
    refilter();
    retranslate();
    applyTheme();
}

// setChecked() emits no clicked signal, so the handlers do not call each other. The search text is
// kept and applied to the newly chosen kind.
void MenuSlotPicker::showDiscounts(bool discounts) {
    m_discounts = discounts;
    m_productsChip->setChecked(!discounts);
    m_discountsChip->setChecked(discounts);
    refilter();
}

void MenuSlotPicker::refilter() {
    // Both calls must use the same m_discounts, because the indexes that filter() returns have
    // meaning only within the rows of that kind.
    m_model->show(&m_catalog->rows(m_discounts), m_catalog->filter(m_discounts, m_search->text()));
}

// Turns the visible row into a new menu item for m_slot. A row that no longer exists is ignored
// and the picker stays open.
void MenuSlotPicker::pick(int row) {
    const SlotPickerRow *picked = m_model->row(row);
    if (!picked) return;
    // The item is built completely before the picker closes, and has to arrive as a JSON object,
    // since pickSlotItem() reads it back with toJsonObject().
    closeModal(this, favouritemenu::newItem(picked->id, picked->discount, m_slot, picked->name));
}

void MenuSlotPicker::retranslate() {
    nameClearButton(m_search);
    const auto t = [this](const LocalizedText &pair) { return localizedText(this, pair); };
    m_title->setText(t(texts::storesetup::kPickSlotItem));
    m_productsChip->setText(t(texts::storesetup::kProductsChip));
    m_discountsChip->setText(t(texts::storesetup::kDiscountsChip));
    m_search->setPlaceholderText(t(texts::storesetup::kFilter));
    m_search->setAccessibleName(t(texts::storesetup::kFilter));
    m_list->setAccessibleName(t(texts::storesetup::kPickSlotItem));
    if (m_clear) m_clear->setText(t(texts::storesetup::kClearSlot));
    m_cancel->setText(t(texts::storesetup::kCancel));
}

void MenuSlotPicker::applyTheme() {
    const AppColors colors = AppThemeData(this).colors();
    QPalette palette = m_title->palette();
    palette.setColor(QPalette::WindowText, colors.textPrimary);
    m_title->setPalette(palette);
    // The error colour goes through readableOn() with the surface colour before use, as it serves
    // as text here and not as a fill.
    if (m_clear)
        m_clear->setStyleSheet(QStringLiteral("QPushButton#slotPickerClear { color: %1; font-weight: 600; }")
                                   .arg(cssColor(readableOn(colors.error, colors.surface))));
    m_list->setStyleSheet(QStringLiteral("QListView#slotPickerList { background: transparent; }"));
}

// The catalog is shared with the picker and not copied, so repeated openings can use the same
// rows.
QCoro::Task<std::optional<SlotPickerOutcome>> pickSlotItem(QWidget *context,
                                                           std::shared_ptr<const SlotPickerCatalog> catalog, int slot,
                                                           bool slotHoldsItem) {
    auto *picker = new MenuSlotPicker(std::move(catalog), slot, slotHoldsItem);
    DialogOptions options;
    options.maxWidth = 560 + 48;
    options.widthFactor = 1.0;
    options.heightFactor = 1.0;
    options.maxHeight = 420 + 48;
    QCoro::Task<QVariant> shown = showDialog(context, picker, options);
    // After this point only the answer is used and never the picker, which may be gone once the
    // dialog has closed.
    const QVariant answer = co_await std::move(shown);
    // An invalid answer means that nothing was chosen, so the caller should leave the slot as it
    // is; this differs from an outcome with clear set.
    if (!answer.isValid()) co_return std::nullopt;
    SlotPickerOutcome outcome;
    // The type is tested before the value, so a JSON item can never be taken for the clear sign.
    if (answer.typeId() == QMetaType::Int && answer.toInt() == -1) {
        outcome.clear = true;
    } else {
        outcome.item = answer.toJsonObject();
    }
    co_return outcome;
}

} // namespace qev
