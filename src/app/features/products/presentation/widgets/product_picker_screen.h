#pragma once

#include "common_widgets/ui_refresh.h"
#include "core/navigation/pop_answering.h"
#include "core/utils/latest_load.h"
#include "features/pos/data/models/product_dto.h"
#include "localization/app_localizations.h"

#include <QAbstractButton>
#include <QCoro/QCoroTask>
#include <QImage>
#include <QSet>
#include <QStringList>
#include <QWidget>

#include <chrono>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTimer;
class QToolButton;
class QVBoxLayout;

namespace qev {

class CatalogFormHeader;
class IconLineEdit;
class ListLoadFailure;
class ProgressSpinner;
class PullToRefresh;

// What a caller of the product picker sets: the title, and whether each row shows its price.
struct ProductPickerSettings {
    LocalizedText title;
    bool showPrice = true;
};

// The thumbnail's initials of a product name: "?" for a blank name; the first two characters of
// a single word; the first characters of the first two words otherwise; in capitals. Characters
// are UTF-16 code units, and half of a surrogate pair shows as "?".
QString productPickerInitials(const QString &name);

// Opens the picker as a page over the whole window, starting with `preselected` (a repeated id
// once), and completes with the chosen ids in the order they were chosen when it closes; none
// only when it was removed without a pop (the window closed, the router went elsewhere). A sheet
// it is opened from steps aside while it is shown.
QCoro::Task<std::optional<QStringList>> showProductPicker(QWidget *context, QStringList preselected,
                                                          ProductPickerSettings settings);

// One product of the picker: thumbnail (the picture, else the initials), the name in at most two
// lines, the price when the picker shows prices, and the selection mark. Click, Space or Enter
// toggles it.
class ProductPickerRow : public QAbstractButton {
    Q_OBJECT
public:
    ProductPickerRow(const ProductDto &product, bool showPrice, QWidget *parent = nullptr);

    QString productId() const { return m_id; }
    QString name() const { return m_name; }
    QString priceText() const { return m_price; }
    QString initials() const { return m_initials; }
    bool showsPicture() const { return !m_picture.isNull(); }
    void setPicture(const QImage &picture);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QString m_id;
    QString m_name;
    QString m_price;
    QString m_initials;
    QImage m_picture;
};

// The picker page. The selection keeps the order of choosing and may hold ids that are not listed
// (given ones, or chosen under another search); they stay chosen and are returned. Rows list the
// loaded products that have an id; "Select all" chooses every listed product (or, when all are
// chosen, leaves them all), never touching the others. The search loads 350 ms after the typing
// pauses, with the trimmed text; when loads overlap only the newest one's outcome shows, and a
// failure shows only while nothing is listed: where the products would be, what failed and why in
// the page's language, with a "Thử lại" / "Retry" button that loads again (never "No products").
//
// Every way out hands back the selection: the back control, Escape, and a pop from anywhere else
// (the page answers the router's pop itself). Owned by the router while shown.
class ProductPickerScreen : public Refreshable<QWidget>, public PopAnswering {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kSearchDebounce{350};

    ProductPickerScreen(QStringList preselected, ProductPickerSettings settings, QWidget *parent = nullptr);
    ~ProductPickerScreen() override;

    QStringList selectedIds() const { return m_selected; }
    bool isLoading() const { return !m_firstLoadEnded || m_loads.isLoading(); }
    const std::optional<QString> &errorText() const { return m_error; }
    // The loaded products that have an id, in the order received.
    QList<ProductDto> visibleItems() const;
    QList<ProductPickerRow *> rows() const { return m_rows; }

    QVariant answerPop(const QVariant &requested) override;

Q_SIGNALS:
    // After every load that ended (or was skipped for want of a session), shown or not.
    void loadEnded();

protected:
    void retranslate() override;
    void applyTheme() override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<void> load(QString searchText);
    QCoro::Task<void> loadPicture(ProductPickerRow *row, QString url);
    void toggleProduct(const QString &id);
    bool allVisibleSelected() const;
    void toggleSelectAllVisible();
    void closeWithResult();
    void render();
    void rebuildRows();

    ProductPickerSettings m_settings;
    QStringList m_selected;
    QList<ProductDto> m_products;
    std::optional<QString> m_error;
    LatestLoad m_loads;
    bool m_firstLoadStarted = false;
    bool m_firstLoadEnded = false;
    bool m_rowsStale = true;

    QVBoxLayout *m_outer;
    QToolButton *m_back;
    QPushButton *m_selectAll;
    CatalogFormHeader *m_header;
    IconLineEdit *m_search;
    QTimer *m_debounce;
    QStackedWidget *m_states;
    ProgressSpinner *m_spinner;
    ListLoadFailure *m_failure;
    QLabel *m_emptyText;
    QScrollArea *m_scroll;
    QWidget *m_listHost;
    QVBoxLayout *m_list;
    PullToRefresh *m_pull;
    QList<ProductPickerRow *> m_rows;
};

} // namespace qev
