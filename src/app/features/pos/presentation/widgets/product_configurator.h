#pragma once

#include "common_widgets/ui_refresh.h"
#include "features/pos/presentation/controllers/order_item_edit.h"
#include "features/pos/presentation/widgets/product_configurator_state.h"

#include <QCoro/QCoroTask>
#include <QRadioButton>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QGridLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace qev {

class ProviderContainer;

// A card that can be chosen: a title of at most two lines over a one-line trailing text; the
// chosen card has the accent border and fill, a round check mark and bold texts. It is a radio
// button, checked while chosen; only setSelected changes that, not a click. The cards of a one-of
// choice (a unit, a topping group's options) share a QButtonGroup: arrow keys move among them, and
// each stays in the Tab order. A card that is no one of a set is made a check box by its owner.
class ChoiceCard : public Refreshable<QRadioButton> {
    Q_OBJECT
public:
    ChoiceCard(QString title, QString trailing, bool selected, QWidget *parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    QString title() const { return m_title; }
    QString trailing() const { return m_trailing; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void nextCheckState() override {}
    // The whole card takes the press, not only a radio button's mark and text.
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }

private:
    QString m_title;
    QString m_trailing;
    bool m_selected = false;
};

// The product configurator: turns a catalog product into an order line (unit, toppings, discounts,
// quantity, note), or changes a line of the order. It answers through `onDone` and changes nothing
// itself; closing it any other way gives no line. `compact` is the narrow form of the mobile sale
// screen (two unit cards a row, the full width).
class ProductConfigurator : public Refreshable<QWidget> {
    Q_OBJECT
public:
    struct Answer {
        std::optional<PosOrderItem> item; // the line made; none for a deletion
        bool deleted = false;
    };

    struct Options {
        bool compact = false;
        bool showDelete = false;
        bool vietnamese = true; // the language of the texts given in both
    };

    // `onDone` gets the answer just before the configurator closes its dialog or sheet.
    ProductConfigurator(ProviderContainer &container, PosProduct product, std::optional<PosOrderItem> initialItem,
                        Options options, std::function<void(Answer)> onDone, QWidget *parent = nullptr);

    const ProductConfiguratorState &state() const { return *m_state; }
    bool isCompact() const { return m_compact; }

    QSize sizeHint() const override;

protected:
    void retranslate() override;
    void applyTheme() override;

private:
    void buildHeader(QVBoxLayout *body);
    void buildUnits(QVBoxLayout *body);
    void buildToppings(QVBoxLayout *body);
    void buildDiscountSection(QVBoxLayout *body);
    void buildNote(QVBoxLayout *body);
    QWidget *buildBottomBar();
    void showDiscounts();
    void finish(Answer answer);
    // Everything that follows from the state: selections, quantity, totals.
    void refresh();
    QCoro::Task<void> save();
    QString bilingual(const char *vi, const char *en) const;

    ProviderContainer &m_container;
    std::unique_ptr<ProductConfiguratorState> m_state;
    bool m_compact;
    bool m_showDelete;
    bool m_vietnamese;
    std::function<void(Answer)> m_onDone;
    bool m_saving = false;

    QScrollArea *m_scroll;
    QLabel *m_basePrice;
    QList<ChoiceCard *> m_unitCards;
    QList<std::pair<ChoiceCard *, QString>> m_optionCards; // by option id
    QLabel *m_discountTitle = nullptr;
    QWidget *m_discountBody = nullptr;
    QGridLayout *m_discountGrid = nullptr;
    QList<std::pair<ChoiceCard *, QString>> m_discountCards; // by discount id
    QPlainTextEdit *m_note;
    QLabel *m_quantity;
    QPushButton *m_action;
    QLabel *m_actionLabel;
    QLabel *m_beforeDiscount;
    QLabel *m_finalTotal;
};

// Opens the configurator for adding `product`: a dialog of up to 1080 px, or in the mobile width
// class a sheet over the bottom of the window. Gives the line, or nothing when it was closed.
// `onAdded`, when given, gets the line at once as the cashier accepts it, before the dialog
// closes, so that the line and the closed dialog show in the same frame; it must check that
// what it touches still exists.
QCoro::Task<std::optional<PosOrderItem>> openProductConfigurator(
    QWidget *context, PosProduct product, std::function<void(const PosOrderItem &)> onAdded = {});
// Opens it on a line of the order, with "Lưu thay đổi" and "Xóa món". Gives the changed line, the
// deletion, or nothing when it was closed.
QCoro::Task<std::optional<OrderItemEditResult>> openProductConfiguratorForEdit(QWidget *context, PosOrderItem item,
                                                                               PosProduct product);

} // namespace qev
