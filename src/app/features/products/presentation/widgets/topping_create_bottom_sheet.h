#pragma once

#include "common_widgets/ui_refresh.h"

#include <QCoro/QCoroTask>
#include <QStringList>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace qev {

class CatalogFormHeader;
class ToppingAppliedProductsRow;
class ToppingOptionLines;
class ToppingSaveControl;

// Opens the sheet for a new topping over `context`'s window. Completes with true once a topping
// was created, with none when the sheet was closed any other way.
QCoro::Task<std::optional<bool>> showToppingCreateBottomSheet(QWidget *context);

// The sheet's content: the close control, the title and "Save" in a header row; the name, the
// description, the products the topping applies to and its option lines, which start as one line
// named for the default (in the language the sheet opened in) priced "0".
//
// Save checks what was typed (toppingvalues::checkInput) and the session, then creates the
// topping; a failure keeps the sheet open with what was typed. When products were chosen they
// are then linked to the new topping. A back office that does not name the new topping's id has
// it looked up by its name: only a topping of exactly that name (case aside) is taken, since
// linking another would hand the products a topping nobody chose; without one nothing is linked.
// A link that fails says "Could not save" before "Topping added": the topping exists either way
// and the sheet closes. Owned by the sheet that shows it.
class ToppingCreateSheetBody : public Refreshable<QWidget> {
    Q_OBJECT
public:
    explicit ToppingCreateSheetBody(QString defaultOptionName, QWidget *parent = nullptr);
    ~ToppingCreateSheetBody() override;

    bool isSaving() const { return m_saving; }
    ToppingOptionLines *optionLines() const { return m_options; }

Q_SIGNALS:
    // After each Save that ended (refused, failed or done), for whoever waits on it.
    void submitEnded();

protected:
    void retranslate() override;
    void applyTheme() override;

private:
    QCoro::Task<void> submit();
    // Links the chosen products to the topping just created; false when that failed anywhere.
    QCoro::Task<bool> linkProducts(std::optional<QString> createdId, QString name);
    // Whether a save that waited may go on, once its guard said the sheet exists: the sheet was not
    // closed meanwhile.
    bool stillShown();
    void setSaving(bool saving);

    bool m_saving = false;
    QToolButton *m_close;
    ToppingSaveControl *m_save;
    CatalogFormHeader *m_header;
    QLabel *m_nameLabel;
    QLineEdit *m_name;
    QLabel *m_descriptionLabel;
    QPlainTextEdit *m_description;
    ToppingAppliedProductsRow *m_applied;
    QLabel *m_optionsLabel;
    ToppingOptionLines *m_options;
};

} // namespace qev
