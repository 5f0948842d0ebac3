/*
 * Makes an empty frame, owned by its parent, that the theme styles through its card property.
 */
#include "common_widgets/message_card.h"

#include "core/theme/qt/theme_style_sheet.h"

#include <QFrame>

namespace qev {

QFrame *messageCard(QWidget *parent) {
    auto *card = new QFrame(parent);
    card->setProperty(ThemeProperty::card.data(), true);
    card->setMaximumWidth(420);
    return card;
}

} // namespace qev
