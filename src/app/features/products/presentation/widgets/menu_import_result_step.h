#pragma once

#include "common_widgets/ui_refresh.h"
#include "features/products/presentation/menu_image_import/menu_image_import_logic.h"

class QLabel;

namespace qev {

class StatusIcon;

// The wizard's third step: what a finished import did (all, some or none of the rows) and the
// line of each row that failed, as the user reads it.
class MenuImportResultStep : public Refreshable<QWidget> {
    Q_OBJECT
public:
    explicit MenuImportResultStep(QWidget *parent = nullptr);
    void setResult(const MenuImageImportResult &result);

protected:
    void retranslate() override { render(); }
    void applyTheme() override { render(); }

private:
    void render();

    MenuImageImportResult m_result;
    StatusIcon *m_icon;
    QLabel *m_title;
    QLabel *m_summary;
    QLabel *m_errorsHeading;
    QLabel *m_errors;
};

} // namespace qev
