#pragma once

#include "common_widgets/ui_refresh.h"

#include <QFrame>

class QLabel;

namespace qev {

// The row over a product catalog while the order has no table: an information mark, "Vui lòng
// chọn bàn trước khi chọn hoặc thêm sản phẩm." and the text button "Chọn bàn". Its parts are
// named after `namePrefix` ("<prefix>HintRow", "<prefix>HintIcon", "<prefix>HintText",
// "<prefix>HintChooseTable").
class ChooseTableHint : public Refreshable<QFrame> {
    Q_OBJECT
public:
    explicit ChooseTableHint(const QString &namePrefix, QWidget *parent = nullptr);

Q_SIGNALS:
    // "Chọn bàn".
    void chooseTableRequested();

protected:
    void applyTheme() override;

private:
    QLabel *m_icon;
};

} // namespace qev
