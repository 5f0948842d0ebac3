#pragma once

#include "common_widgets/ui_refresh.h"
#include "localization/app_localizations.h"

#include <QStackedWidget>

#include <exception>
#include <functional>

class QLabel;
class QToolButton;

namespace qev {

class CatalogFormHeader;
class ListLoadFailure;
class ProgressSpinner;

// The faces of a catalog edit page (a discount, a topping), one at a time: a progress indicator
// over the whole page while it loads; after a failed load a control to leave and the reason in the
// theme's error colour, nothing to retry with unless the page offers a retry (offerRetry: then
// the failure's sentence with "Thử lại", as a list shows it); and the form, a header row (a control at
// the left, the title, a control at the right) over the fields, which scroll, all centred and at
// most 720 wide.
//
// Names its parts "<prefix>Pages", "<prefix>Loading", "<prefix>Error", "<prefix>ErrorText",
// "<prefix>Form", "<prefix>Header", "<prefix>Title", "<prefix>Scroll" and "<prefix>Scrolled"; with
// a retry, "<prefix>LoadError" and "<prefix>LoadRetry" (ListLoadFailure).
class CatalogEditPages : public Refreshable<QStackedWidget> {
    Q_OBJECT
public:
    // Takes over the header's two controls, the fields and the error page's control.
    CatalogEditPages(const QString &prefix, QWidget *leading, QWidget *trailing, QWidget *fields,
                     QToolButton *errorControl, QWidget *parent = nullptr);

    CatalogFormHeader *header() const { return m_header; }
    void showLoading();
    void showError(const QString &text);
    // Lets a failed load be tried again: showFailure words it as "could not load <record>: why"
    // under the control to leave, with a "Thử lại" button that emits retryRequested.
    void offerRetry(LocalizedText record);
    // A failed load, with its retry (offerRetry first).
    void showFailure(std::exception_ptr failure);
    void showForm();
    // Runs `load` once, after the first frame in which the pages were shown.
    void loadWhenFirstShown(std::function<void()> load);

Q_SIGNALS:
    void retryRequested();

protected:
    void applyTheme() override;
    void showEvent(QShowEvent *event) override;

private:
    std::function<void()> m_firstLoad;
    bool m_firstLoadStarted = false;
    QWidget *m_loadingPage;
    ProgressSpinner *m_spinner;
    QWidget *m_errorPage;
    QWidget *m_reason;
    QLabel *m_errorText;
    ListLoadFailure *m_failure = nullptr;
    QString m_prefix;
    QWidget *m_formPage;
    CatalogFormHeader *m_header;
};

// The round icon control of a catalog page's header (close, back), 40 by 40.
QToolButton *catalogHeaderControl(const QString &name, QWidget *parent = nullptr);

} // namespace qev
