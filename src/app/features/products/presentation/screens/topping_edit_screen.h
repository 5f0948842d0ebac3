#pragma once

#include "features/products/presentation/screens/catalog_edit_screen.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qev {

class ToppingAppliedProductsRow;
class ToppingOptionLines;
class ToppingSaveControl;

// One topping of the current store: its name, its option lines and the products that offer it,
// loaded from the back office when the page is first shown and again after each good save, with a
// delete that asks first. The page closes through the router: with true after a delete, with
// nothing by its back control.
//
// It shows the first that applies: a progress indicator while loading; without a session and
// store only a back control and the reason; after a failed load (a topping whose options cannot
// all be read included) a back control over "Không tải được topping: <why>" and "Thử lại", which
// loads again; the form otherwise. A topping without options opens with one line named for the
// default, priced 0.
//
// The products that offer the topping are those the back office lists for it when the page
// loads (none when that read fails, so a save then only adds). Save updates the topping (its
// description, which the page does not show, is sent back as loaded) and then brings the
// products' topping lists in line with the choice. When either fails, the input and the products
// as loaded stay, so the next Save sends the update again and repeats the whole link change.
// Deleting the topping leaves the products' topping lists as they are. A save left running when
// the page closes still runs to its end, link change included (see CatalogEditScreen).
class ToppingEditScreen : public CatalogEditScreen {
    Q_OBJECT
public:
    explicit ToppingEditScreen(QString toppingId, QWidget *parent = nullptr);
    ~ToppingEditScreen() override;

    const QString &toppingId() const { return m_toppingId; }
    // The products linked at the last load, and those chosen now.
    const QStringList &idsBefore() const { return m_idsBefore; }
    QStringList idsAfter() const;
    ToppingOptionLines *optionLines() const { return m_options; }

protected:
    void retranslate() override;
    void applyTheme() override;
    QCoro::Task<void> load() override;
    void showSaving(bool saving) override;
    QCoro::Task<void> save() override;
    std::function<QCoro::Task<bool>(CatalogScope)> removal() const override;

private:
    QString m_toppingId;
    // Never shown: the loaded description, sent back with every save.
    QString m_description;
    QStringList m_idsBefore;

    ToppingSaveControl *m_save;
    QLineEdit *m_name;
    ToppingAppliedProductsRow *m_applied;
    QLabel *m_optionsLabel;
    ToppingOptionLines *m_options;
    QPushButton *m_delete;
};

} // namespace qev
