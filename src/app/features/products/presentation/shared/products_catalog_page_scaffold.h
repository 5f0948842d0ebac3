#pragma once

#include "common_widgets/icon_line_edit.h"
#include "common_widgets/ui_refresh.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

class QBoxLayout;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace qev {

class ElidedLabel;
class ProductsPageFrame;

// The page of a catalog list (products, toppings, discounts) inside a ProductsPageFrame: a header,
// a search field, and the list's body taking the rest of the height.
//
// The header, on mobile: a bar 40 high with a back arrow at the left when there is a back action,
// the title centred, and a blue "+" whose tooltip is the add label. On tablet and desktop: the back
// control, the title in a large bold style taking the free width, and a filled "+" button with the
// add label. A title blank after trimming is not shown; a blank search hint shows no search field.
class ProductsCatalogPageScaffold : public Refreshable<QWidget> {
    Q_OBJECT
public:
    struct Settings {
        QString title;                    // trimmed; shown when not empty
        QWidget *body = nullptr;          // taken over
        QString searchHint;               // no search field when blank
        std::function<void()> backAction; // no back control when empty
        std::function<void()> addAction;
        QString addLabel;
    };

    explicit ProductsCatalogPageScaffold(Settings settings, QWidget *parent = nullptr);

    // The search field (the list reads and follows its text).
    QLineEdit *searchField() const { return m_search; }
    QWidget *body() const { return m_body; }

    // For the owner's retranslate().
    void setTitle(const QString &title);
    void setSearchHint(const QString &hint);
    void setAddLabel(const QString &label);

protected:
    void retranslate() override;
    void applyTheme() override;
    bool event(QEvent *event) override;

private:
    void follow();

    std::function<void()> m_backAction;
    std::function<void()> m_addAction;
    QString m_title;
    QString m_addLabel;
    QWidget *m_body;
    ProductsPageFrame *m_frame;
    QVBoxLayout *m_column;
    QWidget *m_header;
    QBoxLayout *m_headerRow;
    QToolButton *m_back;
    QWidget *m_backSpacer;
    ElidedLabel *m_titleLabel;
    QWidget *m_titleGap;
    QPushButton *m_addButton;
    QToolButton *m_addIcon;
    QWidget *m_searchRow;
    IconLineEdit *m_search;
    bool m_mobile = false;
};

} // namespace qev
