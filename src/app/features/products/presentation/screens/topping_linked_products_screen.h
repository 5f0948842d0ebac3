#pragma once

#include "common_widgets/ui_refresh.h"
#include "core/utils/latest_load.h"
#include "features/products/data/models/topping_records.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace qev {

class CatalogFormHeader;
class ListLoadFailure;
class ProgressSpinner;
class PullToRefresh;

// The products the back office lists as offering one topping, read-only, loaded when the page is
// first shown and again when the list is pulled. Every load shows only its progress until it
// ends; then the failure (what failed and why, in the page's language, with a "Thử lại" / "Retry"
// button that loads again; a refused or unreadable reply is a failure, never "No linked
// products"), "No linked products" (also when the back office answers 404, its way of saying no
// product offers it), or the products' names in the order received.
// Its back control closes the page through the router.
class ToppingLinkedProductsScreen : public Refreshable<QWidget> {
    Q_OBJECT
public:
    explicit ToppingLinkedProductsScreen(QString toppingId, QWidget *parent = nullptr);
    ~ToppingLinkedProductsScreen() override;

    const QString &toppingId() const { return m_toppingId; }
    bool isLoading() const { return m_loading; }
    const std::optional<QString> &errorText() const { return m_error; }
    const QList<ToppingLinkedProductRow> &rows() const { return m_rows; }
    // The names as shown, in order.
    QStringList shownNames() const;

    QCoro::Task<void> load();

Q_SIGNALS:
    // After every load that ended (or was skipped for want of a session).
    void loadEnded();

protected:
    void retranslate() override;
    void applyTheme() override;
    void showEvent(QShowEvent *event) override;

private:
    void render();

    QString m_toppingId;
    QList<ToppingLinkedProductRow> m_rows;
    std::optional<QString> m_error;
    bool m_loading = true;
    bool m_firstLoadStarted = false;
    LatestLoad m_loads;

    QToolButton *m_back;
    CatalogFormHeader *m_header;
    QStackedWidget *m_states;
    ProgressSpinner *m_spinner;
    ListLoadFailure *m_failure;
    QLabel *m_emptyText;
    QScrollArea *m_scroll;
    QWidget *m_listHost;
    QVBoxLayout *m_list;
    PullToRefresh *m_pull;
};

} // namespace qev
