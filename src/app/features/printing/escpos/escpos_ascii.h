#pragma once

#include <QString>

namespace qev::escpos {

// Text for the printer's single-byte font: every precomposed Vietnamese letter becomes its base
// Latin letter of the same case (đ/Đ become d/D), then every character outside printable ASCII
// (0x20..0x7E: line feeds, tabs, other accented letters, combining marks, symbols) becomes "?".
// One character in, one character out, so no text can carry a control byte to the printer.
QString vn(const QString &text);

// Label text: the same letters folded, but characters outside printable ASCII are dropped rather
// than replaced, runs of blanks become one blank and the ends are trimmed ("a\nb" gives "ab").
QString toEscPosSafeText(const QString &text);

} // namespace qev::escpos
