/*
 * Turns a LayoutText into a QString by decoding its UTF-8 `vi` member.
 */
#include "layouts/layout_texts.h"

QString layoutText(const QObject *, const LayoutText &text) {
    return QString::fromUtf8(text.vi);
}
