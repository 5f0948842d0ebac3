#pragma once

#include <QStringList>

class QWidget;

namespace qev::testsupport {

// The contrast ratio of two colours as WCAG 2 defines it: 1 (the same) to 21 (black on white).
double contrastRatio(const QColor &a, const QColor &b);

// Every visible, enabled text of `window` (labels, buttons, a line edit's own text) that does not
// stand out enough from what is drawn behind it: 4.5:1 for body text, 3:1 for large text (24 px,
// or 18.67 px bold). Each text is measured as drawn: the window is rendered with and without it,
// and the strongest pixel of the text is compared with the same pixel without it, so a text in
// the wrong colour, on the wrong background or under a veil fails. Only texts inside `within`
// (the whole window when null) are read. Placeholders are not read: their dimmed colour is the
// theme's hint colour. One line per text: "QLabel#storeTitle "Chọn cửa hàng": 1.18:1 (#1c1b1f on
// #151521)".
QStringList lowContrastTexts(QWidget *window, const QWidget *within = nullptr);

} // namespace qev::testsupport
