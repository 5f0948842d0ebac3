#pragma once

#include "common_widgets/catalog_icons.h"

#include <QColor>
#include <QWidget>

class QLabel;

namespace qev {

// What a catalog list shows instead of rows (no rows, a failed load): an icon in a rounded square
// with a text centred below it, at most 420 wide, in the middle of the list's place.
class CatalogStateView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 420;

    explicit CatalogStateView(QWidget *parent = nullptr);

    // The icon and the text in `color`; the icon's square is a light tint of it.
    void set(CatalogIcon icon, const QString &text, const QColor &color);
    QString text() const;

private:
    QLabel *m_icon;
    QLabel *m_text;
};

} // namespace qev
