#pragma once

#include "common_widgets/ui_refresh.h"
#include "features/products/presentation/controllers/product_form_values.h"
#include "features/products/presentation/widgets/discount_type_switch.h"
#include "localization/app_localizations.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QStackedWidget;
class QVBoxLayout;

namespace qev {

class ProgressSpinner;

// The topping or menu switches: a spinner while they load, the failure in red, "Chưa có dữ liệu"
// for none, else a box with a line per item.
class ProductSwitchSection : public Refreshable<QWidget> {
    Q_OBJECT
public:
    ProductSwitchSection(const QString &objectPrefix, LocalizedText title, QWidget *parent = nullptr);

    void present(bool loading, const std::optional<QString> &error, const QList<SwitchItem> &items);
    void setReadOnly(bool on);
    QList<ToggleSwitch *> switches() const { return m_switches; }

Q_SIGNALS:
    void toggled(int index, bool on);

protected:
    void retranslate() override;

private:
    void rebuild(const QList<SwitchItem> &items);

    QString m_prefix;
    LocalizedText m_title;
    QLabel *m_titleLabel;
    QStackedWidget *m_states;
    ProgressSpinner *m_spinner;
    QLabel *m_error;
    QLabel *m_empty;
    QWidget *m_box;
    QVBoxLayout *m_boxLayout;
    QList<ToggleSwitch *> m_switches;
    QList<SwitchItem> m_items;
    bool m_readOnly = false;
};

} // namespace qev
