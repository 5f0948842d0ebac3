#pragma once

#include "core/theme/tokens/app_colors.h"
#include "features/pos/presentation/widgets/pos_icons.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QVariant>

class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

namespace qev {

// Pieces the sale screen's dialogs share, so that they look and read alike.
namespace orderdialog {

// The close icon, the icons and the footer buttons take the colours of the theme the dialog shows,
// and follow it when it changes.

// The close icon of a dialog's header ("Đóng"); it closes the dialog without an answer.
QToolButton *closeButton(QWidget *parent, const QString &name = QStringLiteral("dialogCloseButton"));
// A dialog's title in bold type.
QLabel *title(const QString &text, QWidget *parent, int pointSize = 18);
// A section title ("Phần trăm", "Tiền mặt").
QLabel *sectionTitle(const QString &text, QWidget *parent);
// A small icon drawn in the theme's `color` (`&AppColors::primary`).
QLabel *iconLabel(PosIcon icon, QColor AppColors::*color, int size, QWidget *parent);
// A footer button: filled in the theme's primary colour when `primary`, else a text button;
// `destructive` draws its text in the theme's error colour.
QPushButton *button(const QString &text, const QString &name, QWidget *parent, bool primary = false,
                    bool destructive = false);

// The style of a bordered field or chip matched by `selector`: a thin border that turns the
// theme's primary colour and thicker with the focus.
QString borderedStyle(const QString &selector, const QWidget *themed, int radius = 10,
                      const QString &padding = QStringLiteral("4px"));

// Shows `content` as a dialog as wide as `maxWidth` where the window allows, with the keyboard on
// `focus` (else on its first control); gives what it closed with (invalid when dismissed).
QCoro::Task<QVariant> show(QWidget *context, QWidget *content, int maxWidth, QWidget *focus = nullptr);

} // namespace orderdialog

} // namespace qev
