#pragma once

#include "common_widgets/ui_refresh.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace qev {

class CatalogEditPages;
class ToppingAppliedProductsRow;
class ToppingOptionLines;
class ToppingSaveControl;

// One topping of the current store: its name, its option lines and the products that offer it,
// loaded from the back office when the page is first shown and again after each good save, with a
// delete that asks first. The page closes through the router: with true after a delete, with
// nothing by its back control.
//
// It shows the first that applies: a progress indicator while loading; after a failed load (or
// without a session and store) only a back control and the reason, with no way to retry; the
// form otherwise. A topping without options opens with one line named for the default, priced 0.
//
// The products that offer the topping are those the back office lists for it when the page
// loads (none when that read fails, so a save then only adds). Save updates the topping (its
// description, which the page does not show, is sent back as loaded) and then brings the
// products' topping lists in line with the choice. When either fails, the input and the products
// as loaded stay, so the next Save sends the update again and repeats the whole link change.
// Deleting the topping leaves the products' topping lists as they are.
class ToppingEditScreen : public Refreshable<QWidget> {
    Q_OBJECT
public:
    explicit ToppingEditScreen(QString toppingId, QWidget *parent = nullptr);
    ~ToppingEditScreen() override;

    const QString &toppingId() const { return m_toppingId; }
    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }
    // A failure's text form, or sessionMarker.
    const std::optional<QString> &errorText() const { return m_error; }
    static inline const QString sessionMarker = QStringLiteral("session");
    // The products linked at the last load, and those chosen now.
    const QStringList &idsBefore() const { return m_idsBefore; }
    QStringList idsAfter() const;
    ToppingOptionLines *optionLines() const { return m_options; }

Q_SIGNALS:
    // After each load, save and delete that ended (or stopped before asking anything).
    void loadEnded();
    void saveEnded();
    void deleteEnded();

protected:
    void retranslate() override;
    void applyTheme() override;

private:
    QCoro::Task<void> load();
    QCoro::Task<void> save();
    QCoro::Task<void> confirmDelete();
    // Whether a flow that waited may go on, once its guard said the page exists: the page was not
    // closed meanwhile.
    bool stillShown() const;
    void setSaving(bool saving);
    void render();
    void closePage(const QVariant &result = {});

    QString m_toppingId;
    std::optional<QString> m_error;
    bool m_loading = true;
    bool m_saving = false;
    // Never shown: the loaded description, sent back with every save.
    QString m_description;
    QStringList m_idsBefore;

    CatalogEditPages *m_pages;
    QToolButton *m_errorBack;
    QToolButton *m_back;
    ToppingSaveControl *m_save;
    QLineEdit *m_name;
    ToppingAppliedProductsRow *m_applied;
    QLabel *m_optionsLabel;
    ToppingOptionLines *m_options;
    QPushButton *m_delete;
};

} // namespace qev
