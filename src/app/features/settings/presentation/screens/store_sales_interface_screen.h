#pragma once

#include "common_widgets/ui_refresh.h"
#include "features/pos/data/store_sales_interface_storage.h"
#include "features/settings/presentation/screens/store_setup_screen.h"

#include <QCoro/QCoroTask>
#include <QWidget>

class QPushButton;
class QGridLayout;

namespace qev {

class ProgressSpinner;
class ProviderContainer;
class SetupHeaderBar;

// A choice of the sales interface page: a card at least 170 high that fills its width; the chosen
// one has a light blue fill and a round blue badge with a white check in its top-right corner.
// Assistive technologies meet it as a radio button.
class SalesInterfaceCard : public StoreSetupCard {
    Q_OBJECT
public:
    SalesInterfaceCard(StoreSalesInterfaceType type, StoreSetupIcon icon, QWidget *parent = nullptr);

    StoreSalesInterfaceType type() const { return m_type; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void nextCheckState() override {}
    QColor fill() const override;
    QColor ink() const override;

private:
    StoreSalesInterfaceType m_type;
};

// The account's sales interface: restaurant and café, or fashion and retail. It shows the
// account's own choice (never the store's parameter); a tap on a card only chooses, "Xác nhận
// thay đổi" stores the choice, refreshes storeSalesInterfaceProvider, says so and closes the page.
// The two cards stand side by side from 820 logical pixels of width, else one over the other.
class StoreSalesInterfaceScreen : public Refreshable<QWidget> {
    Q_OBJECT
public:
    static constexpr int kSideBySideMinWidth = 820;
    static constexpr int kMaxContentWidth = 1040;

    explicit StoreSalesInterfaceScreen(ProviderContainer &container, QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    StoreSalesInterfaceType selected() const { return m_selected; }
    // Whether the cards stand side by side now.
    bool cardsSideBySide() const { return m_sideBySide; }
    // The width the cards have to stand in.
    int cardsWidth() const;
    SalesInterfaceCard *card(StoreSalesInterfaceType type) const;
    QPushButton *confirmButton() const { return m_confirm; }

protected:
    void retranslate() override;
    void applyTheme() override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadSelection();
    QCoro::Task<void> saveSelection();
    void select(StoreSalesInterfaceType type);
    void arrangeCards();

    ProviderContainer &m_container;
    bool m_loading = true;
    bool m_started = false;
    bool m_saving = false;
    bool m_sideBySide = false;
    StoreSalesInterfaceType m_selected = StoreSalesInterfaceType::restaurantCafe;
    SetupHeaderBar *m_header;
    ProgressSpinner *m_spinner;
    QWidget *m_body;
    QWidget *m_cardsBox;
    QGridLayout *m_cardsGrid;
    SalesInterfaceCard *m_restaurant;
    SalesInterfaceCard *m_retail;
    QPushButton *m_confirm;
};

} // namespace qev
