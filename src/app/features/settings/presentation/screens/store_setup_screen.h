#pragma once

#include "common_widgets/ui_refresh.h"
#include "features/settings/presentation/widgets/store_setup_icons.h"
#include "localization/app_localizations.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>

namespace qev {

class SetupHeaderBar;

// One entry of the store setup hub: a 280 × 170 card in the card colour with a thin border and
// rounded corners, a large icon over its centred title. Also the base of the sales interface
// choices, which add a selected look (see SalesInterfaceCard).
class StoreSetupCard : public QAbstractButton {
    Q_OBJECT
public:
    StoreSetupCard(StoreSetupIcon icon, QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    // Colours of the card's fill and ink.
    virtual QColor fill() const;
    virtual QColor ink() const;

    StoreSetupIcon m_icon;
};

// The store setup hub: the table layout, the sale screen's quick menus and the sales interface,
// as cards in a wrapping row; a card pushes its page on top of the hub.
class StoreSetupScreen : public Refreshable<QWidget> {
    Q_OBJECT
public:
    explicit StoreSetupScreen(QWidget *parent = nullptr);

    const QList<StoreSetupCard *> &cards() const { return m_cards; }

protected:
    void retranslate() override;
    void applyTheme() override;

private:
    SetupHeaderBar *m_header;
    QWidget *m_page;
    QList<StoreSetupCard *> m_cards;
    QList<LocalizedText> m_titles;
};

} // namespace qev
