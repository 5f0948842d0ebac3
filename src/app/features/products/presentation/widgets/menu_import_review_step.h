#pragma once

#include "common_widgets/ui_refresh.h"
#include "features/products/presentation/menu_image_import/menu_image_import_logic.h"

#include <QFrame>
#include <QHash>
#include <QList>
#include <QPointer>

class QBoxLayout;
class QGridLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace qev {

class ElidedLabel;
class ProductMenuImageImportController;

// The window-wide measures the review lays itself out by (the window's width, not the dialog's).
struct MenuImportReviewLayout {
    int windowWidth = 0;
    bool compact() const { return windowWidth < 600; }
    bool categoryBesideNote() const { return windowWidth >= 520; }
    bool sizeBesidePrice() const { return windowWidth >= 400; }
};

// One row's card: header (position, name, expand arrow, copy, delete) and, while expanded, the
// name, the price lines, the category and the note. Its fields carry identities made of their
// kind and the row's id ("name-<id>", "unit-<id>-<line>", ...), and are kept by them, so a card
// that moves keeps its fields' text and cursor. Edits go to the controller at once.
class MenuImportReviewCard : public QFrame {
    Q_OBJECT
public:
    MenuImportReviewCard(QString rowId, ProductMenuImageImportController *controller, QWidget *parent = nullptr);

    void render(int index, const MenuImageImportRow &row, bool importing, MenuImportReviewLayout layout);
    const QString &rowId() const { return m_rowId; }
    bool isExpanded() const { return m_expanded; }
    QLineEdit *field(const QString &identity) const { return m_fields.value(identity); }
    QString title() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct PriceLine {
        QWidget *box = nullptr;
        QGridLayout *grid = nullptr;
        QLabel *sizeLabel = nullptr;
        QLineEdit *size = nullptr;
        QLabel *priceLabel = nullptr;
        QLineEdit *price = nullptr;
        QLabel *currency = nullptr;
        QToolButton *remove = nullptr;
        int arrangement = -1;
    };

    QLineEdit *addField(const QString &identity, QWidget *parent, bool dropDown = false);
    PriceLine makeLine(int line);
    void arrange(PriceLine &line, bool showSize, bool besides);
    void toggle();
    void updateArrow();
    static void sync(QLineEdit *field, const QString &text);

    QString m_rowId;
    ProductMenuImageImportController *m_controller;
    int m_index = 0;
    bool m_expanded = true;
    bool m_importing = false;
    QHash<QString, QLineEdit *> m_fields;

    QWidget *m_header;
    QLabel *m_badge;
    ElidedLabel *m_title;
    QToolButton *m_arrow;
    QToolButton *m_copy;
    QToolButton *m_delete;
    QWidget *m_body;
    QLabel *m_nameLabel;
    QLineEdit *m_name;
    QLabel *m_nameMissing;
    QLabel *m_pricesTitle;
    QPushButton *m_addSize;
    QVBoxLayout *m_linesLayout;
    QList<PriceLine> m_lines;
    QBoxLayout *m_extras;
    QLabel *m_categoryLabel;
    QLineEdit *m_category;
    QLabel *m_noteLabel;
    QLineEdit *m_note;
};

// The wizard's second step: the counts, the tip, the import's progress, the unit list's failure
// with its retry, and one card per row (an empty state without rows). Scrolls as a whole.
class MenuImportReviewStep : public Refreshable<QWidget> {
    Q_OBJECT
public:
    explicit MenuImportReviewStep(ProductMenuImageImportController *controller, QWidget *parent = nullptr);

    void render();
    QList<MenuImportReviewCard *> cards() const;
    // The field of that identity in any card, else null.
    QLineEdit *field(const QString &identity) const;

protected:
    void retranslate() override { render(); }
    void applyTheme() override { render(); }
    void resizeEvent(QResizeEvent *event) override;

private:
    ProductMenuImageImportController *m_controller;
    QVBoxLayout *m_content;
    QBoxLayout *m_top;
    QLabel *m_count;
    QLabel *m_validChip;
    QLabel *m_missingChip;
    QPushButton *m_addRow;
    QLabel *m_tip;
    QWidget *m_unitsBox;
    QLabel *m_unitsText;
    QPushButton *m_unitsRetry;
    QWidget *m_progressBox;
    QProgressBar *m_progress;
    QLabel *m_progressText;
    QVBoxLayout *m_cardsLayout;
    QLabel *m_empty;
    QHash<QString, MenuImportReviewCard *> m_cards;
    QList<MenuImportReviewCard *> m_order;
    int m_renderedWidth = -1;
};

} // namespace qev
