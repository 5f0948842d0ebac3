#pragma once

#include "common_widgets/ui_refresh.h"
#include "features/products/presentation/utils/topping_values.h"

#include <QAbstractButton>
#include <QCoro/QCoroTask>
#include <QFrame>
#include <QList>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedLayout;
class QToolButton;
class QVBoxLayout;

namespace qev {

class ProgressSpinner;

// The option lines of a topping as the create sheet and the edit screen show them, in a card: per
// line the option's name (three fifths of the width) and its price (two fifths, right-aligned) and
// a remove control, enabled only while there are two lines or more; under them "Add option" with
// the price column's caption at its right. A line keeps the stored option's id it was given.
//
// Parts are named "toppingOptionName_<i>", "toppingOptionPrice_<i>", "toppingOptionRemove_<i>"
// by their line's place, and "toppingOptionAdd".
class ToppingOptionLines : public Refreshable<QFrame> {
    Q_OBJECT
public:
    explicit ToppingOptionLines(QWidget *parent = nullptr);
    ~ToppingOptionLines() override;

    // Replaces every line (none gives none; callers start with one).
    void setLines(const QList<toppingvalues::OptionLine> &lines);
    // A new line at the end: by default no name, the price "0" and no option id.
    void addLine(const toppingvalues::OptionLine &line = {std::nullopt, QString(), QStringLiteral("0")});
    // Removes the line at `index` unless it is the only one.
    void removeLine(int index);
    QList<toppingvalues::OptionLine> lines() const;
    int count() const { return int(m_lines.size()); }
    QLineEdit *nameField(int index) const;
    QLineEdit *priceField(int index) const;
    QPushButton *addButton() const { return m_add; }

protected:
    void retranslate() override;
    void applyTheme() override;

private:
    struct Line;
    void renumber();

    QList<Line *> m_lines;
    QVBoxLayout *m_column;
    QPushButton *m_add;
    QLabel *m_priceCaption;
};

// The products a topping applies to, as one row: "Applied products" with the number chosen
// ("3 Sản phẩm" / "3 products") and a chevron. A click, Space or Enter opens the product picker
// with the ids chosen; what it answers becomes the choice (each id once, in its order). Disabled,
// it opens nothing.
class ToppingAppliedProductsRow : public Refreshable<QAbstractButton> {
    Q_OBJECT
public:
    explicit ToppingAppliedProductsRow(QWidget *parent = nullptr);

    const QStringList &ids() const { return m_ids; }
    void setIds(const QStringList &ids);
    // The count as shown, in the current language.
    QString countText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // After the picker closed (with a choice or without), for whoever waits on it.
    void pickEnded();

protected:
    void retranslate() override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QCoro::Task<void> pick();
    QFont labelFont() const;

    QStringList m_ids;
};

// "Save" of a topping form, which gives way to a small progress ring while a save runs.
class ToppingSaveControl : public QWidget {
    Q_OBJECT
public:
    // The button is named `name`.
    explicit ToppingSaveControl(const QString &name, QWidget *parent = nullptr);

    QPushButton *button() const { return m_button; }
    void setSaving(bool saving);
    void setColor(const QColor &color);

private:
    QPushButton *m_button;
    ProgressSpinner *m_spinner;
    QStackedLayout *m_stack;
};

// A thin line between the parts of a card, in the theme's divider colour once
// styleToppingDividers() ran over a widget that holds it (the owner's applyTheme()).
QFrame *toppingDivider(QWidget *parent = nullptr);
void styleToppingDividers(QWidget *root);

} // namespace qev
