#pragma once

#include "common_widgets/ui_refresh.h"
#include "features/products/presentation/utils/product_menu_image_picker.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace qev {

class MenuImportResultStep;
class MenuImportReviewStep;
class MenuImportUploadStep;
class ProductMenuImageImportController;
class ProgressSpinner;

// The menu import wizard: title bar with its close control, the step chips, the step's body and
// the footer's buttons. The state and the requests live in the controller, which the wizard
// shares with the flows it starts; the wizard detaches it when it goes.
class ProductMenuImageImportScreen : public Refreshable<QWidget> {
    Q_OBJECT
public:
    explicit ProductMenuImageImportScreen(std::shared_ptr<ProductMenuImageImportController> controller,
                                          QWidget *parent = nullptr);
    ~ProductMenuImageImportScreen() override;

    ProductMenuImageImportController *controller() const { return m_controller.get(); }
    MenuImportUploadStep *uploadStep() const { return m_upload; }
    MenuImportReviewStep *reviewStep() const { return m_review; }
    MenuImportResultStep *resultStep() const { return m_result; }

protected:
    void retranslate() override { render(); }
    void applyTheme() override;
    void showEvent(QShowEvent *event) override;

private:
    void render();
    bool vietnamese() const;

    std::shared_ptr<ProductMenuImageImportController> m_controller;
    bool m_started = false;
    QToolButton *m_close;
    QLabel *m_title;
    QList<QLabel *> m_chips;
    QStackedWidget *m_body;
    MenuImportUploadStep *m_upload;
    QWidget *m_unitsWait;
    MenuImportReviewStep *m_review;
    MenuImportResultStep *m_result;
    QPushButton *m_cancel;
    QPushButton *m_analyze;
    ProgressSpinner *m_analyzeSpinner;
    QPushButton *m_back;
    QPushButton *m_import;
    QPushButton *m_done;
};

// Opens the wizard with `photos` over the window of `context`, as a dialog that a click beside
// it does not close; gives true when Close ended an import that created a product, false when it
// created none, none when the wizard was closed or cancelled.
QCoro::Task<std::optional<bool>> showProductMenuImageImportScreen(QWidget *context, QList<PickedMenuImage> photos);

} // namespace qev
