/*
 * Paints an account as a disc holding its picture, its initials, or a spinner while the picture is
 * fetched. The constructor decides whether there is a picture to fetch, the first show starts the
 * fetch, and loadImage settles on picture or initials before it emits imageSettled. State changes
 * go through setShown, which keeps the spinner and the painting in step. Painting looks the theme
 * up each time, while the spinner has to be handed its colour by applyTheme.
 */
#include "common_widgets/account_avatar.h"

#include "common_widgets/network_image_cache.h"
#include "common_widgets/progress_spinner.h"
#include "core/providers/provider_container.h"
#include "core/theme/qt/theme_scope.h"
#include "core/theme/theme_data.h"
#include "core/utils/async.h"
#include "core/utils/lifetime_guard.h"

#include <QDebug>
#include <QPainter>
#include <QPainterPath>

namespace qev {

namespace {
constexpr int kRing = 2;
constexpr int kDot = 14;
const QColor kActiveGreen = QColor::fromRgba(0xFF4CAF50);

// An invalid QColor stands for a colour the theme leaves unset.
QColor orFallback(const QColor &color, const QColor &fallback) { return color.isValid() ? color : fallback; }
} // namespace

AccountAvatar::AccountAvatar(UserAccount account, bool isSelected, QWidget *parent)
    : Refreshable<QWidget>(parent), m_account(std::move(account)), m_selected(isSelected),
      m_spinner(new ProgressSpinner(20, this)) {
    setObjectName(QStringLiteral("accountAvatar"));
    setFixedSize(kSize, kSize);
    m_spinner->hide();
    m_spinner->move((kSize - m_spinner->sizeHint().width()) / 2, (kSize - m_spinner->sizeHint().height()) / 2);
    // A blank address counts as no picture. loadImage dereferences the avatar without testing it,
    // relying on the loading state being entered only here, after this check.
    const bool hasAvatar = m_account.avatar && !m_account.avatar->trimmed().isEmpty();
    if (hasAvatar) setShown(Shown::loading);
    applyTheme();
}

void AccountAvatar::setShown(Shown shown) {
    m_shown = shown;
    m_spinner->setVisible(shown == Shown::loading);
    update();
}

void AccountAvatar::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // The cache is found through the tree the widget sits in, known once it is shown.
    if (m_shown == Shown::loading && !m_loadStarted) {
        // Set before the task starts, so hiding and showing the widget again during the fetch does
        // not begin a second one.
        m_loadStarted = true;
        startDetached(loadImage(), QStringLiteral("account avatar"));
    }
}

QCoro::Task<void> AccountAvatar::loadImage() {
    // Taken before the first suspension, because the widget may be destroyed while the download is
    // awaited.
    const LifetimeGuard alive(this);
    std::shared_ptr<NetworkImageCache> cache;
    try {
        cache = ProviderContainer::of(this).read(networkImageCacheProvider);
    } catch (const std::exception &e) {
        qWarning().noquote() << QStringLiteral("❌ No image cache for the avatar: %1").arg(QString::fromUtf8(e.what()));
    }
    QImage image;
    if (cache) {
        // A picture already in the cache is used without suspending.
        if (std::optional<QImage> ready = cache->cachedImage(*m_account.avatar)) {
            image = *ready;
        } else {
            try {
                image = co_await cache->load(*m_account.avatar);
            } catch (const std::exception &e) {
                qWarning().noquote() << QStringLiteral("❌ Avatar not loaded: %1").arg(QString::fromUtf8(e.what()));
            }
        }
    }
    // No member may be touched past this point if the widget has gone.
    if (!alive) co_return;
    m_image = image;
    // A missing cache and a failed download both leave the image null, so either ends in initials.
    setShown(image.isNull() ? Shown::initials : Shown::image);
    Q_EMIT imageSettled();
}

void AccountAvatar::applyTheme() {
    const auto theme = ThemeScope::themeOf(this);
    m_spinner->setColor(orFallback(theme->colorScheme.onPrimaryContainer, theme->colorScheme.onPrimary));
    update();
}

void AccountAvatar::paintEvent(QPaintEvent *) {
    const auto theme = ThemeScope::themeOf(this);
    const ColorScheme &scheme = theme->colorScheme;
    const QColor container = orFallback(scheme.primaryContainer, scheme.primary);
    const QColor onContainer = orFallback(scheme.onPrimaryContainer, scheme.onPrimary);
    const QColor pageBackground = theme->scaffoldBackgroundColor.value_or(scheme.surface);

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(0, 0, kSize, kSize);

    if (m_shown == Shown::image) {
        QPainterPath clip;
        clip.addEllipse(circle);
        p.save();
        p.setClipPath(clip);
        // Fill the circle, cropping the longer side, as a cover-fitted picture does.
        const QSizeF scaled = QSizeF(m_image.size()).scaled(circle.size(), Qt::KeepAspectRatioByExpanding);
        // With a circle of side s, a 200x100 picture scales to 2s by s and starts at x = -s/2, so
        // the clip cuts s/2 from each side.
        const QRectF target(circle.center().x() - scaled.width() / 2, circle.center().y() - scaled.height() / 2,
                            scaled.width(), scaled.height());
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(target, m_image);
        // Drops the circular clip, which would otherwise cut the activity dot in the corner.
        p.restore();
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(container);
        p.drawEllipse(circle);
        if (m_shown == Shown::initials) {
            QFont font = this->font();
            font.setPixelSize(20);
            font.setBold(true);
            p.setFont(font);
            p.setPen(onContainer);
            p.drawText(circle, Qt::AlignCenter, initialsText());
        }
    }

    if (m_selected) {
        p.setPen(QPen(scheme.primary, kRing));
        p.setBrush(Qt::NoBrush);
        // A pen straddles its path, so the 2 px ring is inset by 1 px to stay inside the widget.
        p.drawEllipse(circle.adjusted(kRing / 2.0, kRing / 2.0, -kRing / 2.0, -kRing / 2.0));
    }

    if (m_account.isActive) {
        const QRectF dot(kSize - kDot, kSize - kDot, kDot, kDot);
        p.setPen(Qt::NoPen);
        // A 14 px disc in the page colour lies under a 10 px green one, leaving a 2 px rim that
        // parts the dot from the picture and ring.
        p.setBrush(pageBackground);
        p.drawEllipse(dot);
        p.setBrush(kActiveGreen);
        p.drawEllipse(dot.adjusted(kRing, kRing, -kRing, -kRing));
    }
}

} // namespace qev
