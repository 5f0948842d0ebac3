#include "text_contrast.h"

#include <QAbstractButton>
#include <QColor>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QWidget>

#include <cmath>
#include <functional>

namespace qev::testsupport {

namespace {

double channel(int value) {
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const QColor &c) {
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

// Takes the widget's text away and gives a way to put it back; none for widgets without text.
std::function<void()> takeTextAway(QWidget *w) {
    if (auto *label = qobject_cast<QLabel *>(w)) {
        if (label->text().trimmed().isEmpty() || (!label->pixmap().isNull())) return {};
        const QString text = label->text();
        label->setText(QString());
        return [label, text] { label->setText(text); };
    }
    if (auto *button = qobject_cast<QAbstractButton *>(w)) {
        if (button->text().trimmed().isEmpty()) return {};
        const QString text = button->text();
        button->setText(QString());
        return [button, text] { button->setText(text); };
    }
    if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        if (edit->text().isEmpty()) return {};
        const QString text = edit->text();
        const QString placeholder = edit->placeholderText();
        const bool blocked = edit->blockSignals(true);
        edit->setPlaceholderText(QString());
        edit->setText(QString());
        edit->blockSignals(blocked);
        return [edit, text, placeholder] {
            const bool wasBlocked = edit->blockSignals(true);
            edit->setText(text);
            edit->setPlaceholderText(placeholder);
            edit->blockSignals(wasBlocked);
        };
    }
    return {};
}

QString shownText(const QWidget *w) {
    if (auto *label = qobject_cast<const QLabel *>(w)) return label->text();
    if (auto *button = qobject_cast<const QAbstractButton *>(w)) return button->text();
    if (auto *edit = qobject_cast<const QLineEdit *>(w)) return edit->displayText();
    return {};
}

bool isLargeText(const QWidget *w) {
    const QFont font = w->font();
    const double px = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * 96.0 / 72.0;
    return px >= 24 || (font.weight() >= QFont::Bold && px >= 18.66);
}

bool shownInWindow(const QWidget *w, const QWidget *window) {
    for (const QWidget *p = w; p && p != window; p = p->parentWidget())
        if (!p->isVisible()) return false;
    return w->isEnabled() && !w->visibleRegion().isEmpty();
}

bool inside(const QWidget *w, const QWidget *within) {
    for (const QWidget *p = w; p; p = p->parentWidget())
        if (p == within) return true;
    return false;
}

} // namespace

double contrastRatio(const QColor &a, const QColor &b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QStringList lowContrastTexts(QWidget *window, const QWidget *within) {
    QStringList problems;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (within && !inside(w, within)) continue;
        if (!shownInWindow(w, window)) continue;
        const QString text = shownText(w).simplified();
        const QRect area = QRect(w->mapTo(window, w->visibleRegion().boundingRect().topLeft()),
                                 w->visibleRegion().boundingRect().size())
                               .intersected(window->rect());
        if (area.isEmpty()) continue;
        const QImage with = window->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
        const std::function<void()> restore = takeTextAway(w);
        if (!restore) continue;
        const QImage without = window->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
        restore();
        double best = 1.0;
        QColor fg, bg;
        const int width = std::min(with.width(), without.width());
        const int height = std::min(with.height(), without.height());
        for (int y = 0; y < height; ++y) {
            const auto *a = reinterpret_cast<const QRgb *>(with.constScanLine(y));
            const auto *b = reinterpret_cast<const QRgb *>(without.constScanLine(y));
            for (int x = 0; x < width; ++x) {
                if (a[x] == b[x]) continue;
                const double ratio = contrastRatio(QColor(a[x]), QColor(b[x]));
                if (ratio > best) {
                    best = ratio;
                    fg = QColor(a[x]);
                    bg = QColor(b[x]);
                }
            }
        }
        // A text that draws nothing where it sits (scrolled away, clipped) is not seen.
        if (best == 1.0) continue;
        const double needed = isLargeText(w) ? 3.0 : 4.5;
        if (best >= needed) continue;
        QString name = QString::fromLatin1(w->metaObject()->className());
        if (!w->objectName().isEmpty()) name += QLatin1Char('#') + w->objectName();
        problems << QStringLiteral("%1 \"%2\": %3:1 (%4 on %5)")
                        .arg(name, text.left(40), QString::number(best, 'f', 2), fg.name(), bg.name());
    }
    return problems;
}

} // namespace qev::testsupport
