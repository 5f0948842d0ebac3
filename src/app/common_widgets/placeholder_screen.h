#pragma once

#include "common_widgets/ui_refresh.h"

#include <QVariantMap>
#include <QWidget>

class QLabel;

namespace qev {

class RouteState;

// PLACEHOLDER: stands in for a screen of a feature that is not built yet. It shows the screen's
// name, its location and the arguments its route gave it; each feature replaces it with the real
// screen in the route table (app_routes.cpp).
class PlaceholderScreen : public Refreshable<QWidget> {
    Q_OBJECT
public:
    // `arguments`: argument name to value as the real screen would get it (a text, a map, or a null
    // QVariant for none).
    PlaceholderScreen(QString screenName, const RouteState &state, QVariantMap arguments = {},
                      QWidget *parent = nullptr);

    QString screenName() const { return m_screenName; }
    QString location() const { return m_location; }
    QVariantMap arguments() const { return m_arguments; }

protected:
    void retranslate() override;

private:
    QString m_screenName;
    QString m_location;
    QVariantMap m_arguments;
    QLabel *m_note;
    QLabel *m_details;
};

} // namespace qev
