/*
 * Runs the product picker, a page where several products are ticked and whose chosen ids go back
 * to the awaiting caller. showProductPicker() pushes the page on the router and waits for its pop;
 * the first show starts a load, and typing, pulling or retrying goes through load() again. A load
 * leaves its products in m_products or its failure in m_failure, and render() brings the rows,
 * their ticks and the visible state page in line with that. m_selected is the record of the
 * choice, which the rows mirror. Code that changes what the rows are built from sets m_rowsStale
 * before it calls render().
 */
#include "features/products/presentation/widgets/product_picker_screen.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/catalog_icons.h"
#include "common_widgets/elided_label.h"
#include "common_widgets/icon_line_edit.h"
#include "common_widgets/list_load_failure.h"
#include "common_widgets/modal_overlay.h"
#include "common_widgets/network_image_cache.h"
#include "common_widgets/progress_spinner.h"
#include "common_widgets/pull_to_refresh.h"
#include "core/exceptions/plain_error.h"
#include "core/navigation/router.h"
#include "core/providers/provider_container.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "core/utils/async.h"
#include "core/utils/lifetime_guard.h"
#include "core/utils/number_formatter.h"
#include "features/pos/data/datasources/product_remote_data_source.h"
#include "features/pos/presentation/providers/pos_data_providers.h"
#include "features/products/presentation/utils/catalog_session_scope.h"
#include "features/products/presentation/widgets/catalog_form_header.h"
#include "localization/texts/printer_settings_texts.h"
#include "localization/texts/products_texts.h"

#include <QAction>
#include <QDebug>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qev {

namespace {

// Pixels. A 68 high row leaves 12 above and below the 44 thumbnail and 22 above and below the 24
// selection mark.
constexpr int kRowHeight = 68;
constexpr int kColumnWidth = 760;
constexpr int kThumb = 44;
constexpr int kMark = 24;

// The form of an id that rows, ticks and "Select all" compare. A missing id and a blank one both
// become the empty string, which the callers take as "cannot be chosen".
QString trimmedId(const ProductDto &product) { return product.id.value_or(QString()).trimmed(); }

} // namespace

// Takes up to two code units from the first one or two words, then repairs what the cut may have
// split. "iced tea" gives "IT" and "coffee" gives "CO".
QString productPickerInitials(const QString &name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) return QStringLiteral("?");
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList words = trimmed.split(blanks, Qt::SkipEmptyParts);
    // The trimmed name is not empty, so there is at least one word, and words[1] is read only when
    // there are two or more.
    const QString raw = words.size() == 1 ? words.first().left(2) : words[0].left(1) + words[1].left(1);
    // Half of a surrogate pair is no character: it shows as "?".
    QString out;
    // A single-word emoji keeps both halves through left(2) and is copied whole here. An emoji
    // that starts one of two words was cut to its first half by left(1), so "😀 tea" gives "?T".
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar ch = raw[i];
        if (ch.isHighSurrogate() && i + 1 < raw.size() && raw[i + 1].isLowSurrogate()) {
            out += raw.mid(i, 2);
            ++i;
        } else if (ch.isSurrogate()) {
            out += QLatin1Char('?');
        } else {
            out += ch;
        }
    }
    return out.toUpper();
}

// Without a router it answers nullopt before any overlay has been touched. The arguments are taken
// by value because the coroutine outlives the caller's expression while the page is open.
QCoro::Task<std::optional<QStringList>> showProductPicker(QWidget *context, QStringList preselected,
                                                          ProductPickerSettings settings) {
    Router *router = Router::of(context);
    if (!router) co_return std::nullopt;
    // The picker is a page of the router, which lies beneath any sheet or dialog over the window;
    // they step aside while it is shown and come back after.
    QList<QPointer<ModalOverlay>> setAside;
    if (QWidget *window = context->window()) {
        for (ModalOverlay *overlay : window->findChildren<ModalOverlay *>(Qt::FindDirectChildrenOnly)) {
            // An overlay that was already hidden is left out, or it would be shown by mistake once
            // the picker closes.
            if (!overlay->isVisible()) continue;
            // Held as QPointer because an overlay can be deleted while the coroutine waits for the
            // page.
            setAside << overlay;
            overlay->hide();
        }
    }
    auto *page = new ProductPickerScreen(std::move(preselected), settings);
    QCoro::Task<QVariant> shown = router->pushPage(page);
    const QVariant result = co_await std::move(shown);
    // Raised in the order they were collected, so the last one ends on top.
    for (const QPointer<ModalOverlay> &overlay : std::as_const(setAside)) {
        if (!overlay) continue;
        overlay->show();
        overlay->raise();
    }
    // An empty selection is still a QStringList and comes back as an empty list, so a caller can
    // tell "chose nothing" from nullopt, "no answer".
    if (result.typeId() != QMetaType::QStringList) co_return std::nullopt;
    co_return result.toStringList();
}

// The initials are read from m_name, so m_name has to stay declared before m_initials in the
// class. With prices off m_price is empty, and that emptiness is what painting and the accessible
// name test.
ProductPickerRow::ProductPickerRow(const ProductDto &product, bool showPrice, QWidget *parent)
    : QAbstractButton(parent), m_id(trimmedId(product)), m_name(product.name.value_or(QString())),
      m_price(showPrice ? NumberFormatter::formatDecimalPattern(product.price) : QString()),
      m_initials(productPickerInitials(m_name)) {
    // One of several products ticked together.
    setAccessibleRole(this, QAccessible::CheckBox);
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(m_price.isEmpty() ? m_name : m_name + QStringLiteral(", ") + m_price);
}

// A null picture brings the initials back, since painting tests only whether m_picture is null.
void ProductPickerRow::setPicture(const QImage &picture) {
    m_picture = picture;
    update();
}

QSize ProductPickerRow::sizeHint() const { return {360, kRowHeight}; }
QSize ProductPickerRow::minimumSizeHint() const { return {160, kRowHeight}; }

// Paints from the outside in: tint, thumbnail at the left, mark at the right, then the text in
// what is left between them. In a row 360 wide the text starts at 16 + 44 + 12 = 72 and the mark
// at 360 - 16 - 24 = 320, so the text gets 320 - 12 - 72 = 236. Colours are read at each paint and
// not stored in the row.
void ProductPickerRow::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const AppColors colors = AppThemeData(this).colors();
    if (hasFocus() || underMouse()) {
        QColor tint = colors.textPrimary;
        // Focus gets the stronger tint, also when the pointer is over the row, so keyboard users
        // can find their place.
        tint.setAlpha(hasFocus() ? 22 : 12);
        p.fillRect(rect(), tint);
    }
    // Thumbnail.
    const QRectF thumb(16, (height() - kThumb) / 2.0, kThumb, kThumb);
    QPainterPath rounded;
    rounded.addRoundedRect(thumb, 8, 8);
    p.fillPath(rounded, colors.surfaceVariant);
    if (!m_picture.isNull()) {
        p.save();
        p.setClipPath(rounded);
        // Scaled to cover the square, with the overflow cut by the clip path: a 100 x 50 picture
        // becomes 88 x 44 and loses 22 on the left and on the right.
        const QSizeF scaled = QSizeF(m_picture.size()).scaled(thumb.size(), Qt::KeepAspectRatioByExpanding);
        p.drawImage(QRectF(thumb.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled), m_picture);
        p.restore();
    } else {
        QFont initialsFont = font();
        initialsFont.setPixelSize(13);
        initialsFont.setWeight(QFont::DemiBold);
        p.setFont(initialsFont);
        p.setPen(colors.onSurfaceVariant);
        p.drawText(thumb, Qt::AlignCenter, m_initials);
    }
    // Selection mark.
    const QRectF mark(width() - 16 - kMark, (height() - kMark) / 2.0, kMark, kMark);
    if (isChecked()) {
        p.setPen(Qt::NoPen);
        p.setBrush(colors.primary);
        p.drawEllipse(mark.adjusted(1, 1, -1, -1));
        p.setPen(QPen(colors.onPrimary, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        const QPointF o = mark.topLeft();
        // The tick's three points are offsets inside the 24 pixel mark, so they have to be changed
        // along with kMark.
        p.drawPolyline(QPolygonF({o + QPointF(7, 12.5), o + QPointF(10.5, 16), o + QPointF(17, 8.5)}));
    } else {
        p.setPen(QPen(colors.border, 1.6));
        p.setBrush(Qt::NoBrush);
        // Drawn one pixel inside the mark's box, which keeps the outer half of the 1.6 pen (0.8)
        // within it.
        p.drawEllipse(mark.adjusted(1, 1, -1, -1));
    }
    // Name (two lines at most) and price.
    const double left = thumb.right() + 12;
    const double textWidth = mark.left() - 12 - left;
    QFont nameFont = font();
    nameFont.setPixelSize(15);
    QFont priceFont = font();
    priceFont.setPixelSize(13);
    const QFontMetricsF nameMetrics(nameFont);
    const QFontMetricsF priceMetrics(priceFont);
    const QStringList lines = elidedLines(m_name, nameFont, textWidth, 2);
    // Name lines and price are centred as one block. With one name line of 18 and a price of 16,
    // the block is 18 + 16 + 2 = 36 high, so the name starts at (68 - 36) / 2 = 16 and the price
    // at 16 + 18 + 2 = 36.
    const double blockHeight = lines.size() * nameMetrics.height() +
                               (m_price.isEmpty() ? 0 : priceMetrics.height() + 2);
    double y = (height() - blockHeight) / 2.0;
    p.setFont(nameFont);
    p.setPen(colors.textPrimary);
    for (const QString &line : lines) {
        p.drawText(QRectF(left, y, textWidth, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += nameMetrics.height();
    }
    if (!m_price.isEmpty()) {
        p.setFont(priceFont);
        p.setPen(colors.textSecondary);
        p.drawText(QRectF(left, y + 2, textWidth, priceMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   priceMetrics.elidedText(m_price, Qt::ElideRight, textWidth));
    }
}

// QAbstractButton handles Space itself. Return and Enter are sent through click(), so they emit
// the same clicked signal that the page listens to.
void ProductPickerRow::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

// Builds the widgets first, then connects them, and only then calls retranslate(), applyTheme()
// and render(), which touch nearly all of them. No products are requested here; showEvent() does
// that.
ProductPickerScreen::ProductPickerScreen(QStringList preselected, ProductPickerSettings settings, QWidget *parent)
    : Refreshable<QWidget>(parent), m_settings(settings) {
    setObjectName(QStringLiteral("productPicker"));
    setAutoFillBackground(true);
    // A repeated id keeps its first place.
    for (const QString &id : preselected)
        if (!m_selected.contains(id)) m_selected << id;

    m_outer = new QVBoxLayout(this);
    QVBoxLayout *outer = m_outer;
    outer->setContentsMargins(0, 8, 0, 0);
    outer->setSpacing(8);
    m_back = new QToolButton;
    m_back->setObjectName(QStringLiteral("productPickerBack"));
    m_back->setAutoRaise(true);
    m_back->setFixedSize(40, 40);
    m_back->setIconSize(QSize(22, 22));
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setFocusPolicy(Qt::StrongFocus);
    m_selectAll = new QPushButton;
    m_selectAll->setObjectName(QStringLiteral("productPickerSelectAll"));
    m_selectAll->setFlat(true);
    m_selectAll->setCursor(Qt::PointingHandCursor);
    m_header = new CatalogFormHeader(m_back, m_selectAll, 17, this);
    m_header->titleLabel()->setObjectName(QStringLiteral("productPickerTitle"));
    auto *headerRow = new QHBoxLayout;
    headerRow->setContentsMargins(8, 0, 8, 0);
    headerRow->addWidget(m_header);
    outer->addLayout(headerRow);

    m_search = new IconLineEdit(this);
    m_search->setObjectName(QStringLiteral("productPickerSearch"));
    m_search->setClearButtonEnabled(true);
    auto *searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(16, 0, 16, 0);
    searchRow->addWidget(m_search);
    outer->addLayout(searchRow);

    m_states = new QStackedWidget(this);
    auto *loadingPage = new QWidget(m_states);
    auto *loading = new QVBoxLayout(loadingPage);
    m_spinner = new ProgressSpinner(32, loadingPage);
    m_spinner->setObjectName(QStringLiteral("productPickerLoading"));
    loading->addStretch(1);
    loading->addWidget(m_spinner, 0, Qt::AlignCenter);
    loading->addStretch(1);
    // render() picks pages by number, so the order of adding matters: 0 is the spinner, 1 the
    // failure, 2 the empty text and 3 the list. A page added in between shifts the numbers there.
    m_states->addWidget(loadingPage);
    // Adds its page to m_states as a side effect, so the place of the call decides the page's
    // number. The stretches of 1 above and 2 below put the text a little above the middle.
    const auto centredText = [this](const char *name) {
        auto *page = new QWidget(m_states);
        auto *layout = new QVBoxLayout(page);
        layout->setContentsMargins(24, 24, 24, 24);
        auto *label = new QLabel(page);
        label->setObjectName(QLatin1String(name));
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        layout->addStretch(1);
        layout->addWidget(label);
        layout->addStretch(2);
        m_states->addWidget(page);
        return label;
    };
    // A failed load says so where the products would be, with a retry.
    m_failure = new ListLoadFailure(QStringLiteral("productPicker"), texts::products::kProductList, m_states);
    connect(m_failure, &ListLoadFailure::retryRequested, this,
            [this] { startDetached(load(m_search->text().trimmed()), QStringLiteral("Product picker retry")); });
    m_states->addWidget(m_failure);
    m_emptyText = centredText("productPickerEmpty");
    m_scroll = new QScrollArea(m_states);
    m_scroll->setObjectName(QStringLiteral("productPickerScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_listHost = new QWidget;
    m_listHost->setObjectName(QStringLiteral("productPickerList"));
    m_list = new QVBoxLayout(m_listHost);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(0);
    m_scroll->setWidget(m_listHost);
    // Viewport, scroll area and list host are kept unpainted, so the surface colour that
    // applyTheme() gives the page shows through behind the rows.
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea#productPickerScroll, QWidget#productPickerList "
                                           "{ background: transparent; }"));
    m_states->addWidget(m_scroll);
    outer->addWidget(m_states, 1);
    // The list can always be pulled, however short it is.
    m_pull = new PullToRefresh(
        m_scroll, [this]() -> QCoro::Task<void> { return load(m_search->text().trimmed()); }, this);

    m_debounce = new QTimer(this);
    m_debounce->setSingleShot(true);
    m_debounce->setInterval(kSearchDebounce);
    // Each change of the text restarts the single-shot timer, so a burst of typing ends in one
    // load. The text is read when the timer fires, not when it was started.
    connect(m_search, &QLineEdit::textChanged, m_debounce, qOverload<>(&QTimer::start));
    connect(m_debounce, &QTimer::timeout, this,
            [this] { startDetached(load(m_search->text().trimmed()), QStringLiteral("Product picker search")); });
    connect(m_back, &QToolButton::clicked, this, [this] { closeWithResult(); });
    connect(m_selectAll, &QPushButton::clicked, this, [this] { toggleSelectAllVisible(); });
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Escape closes the picker only while the focus is on the page or inside it.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, [this] { closeWithResult(); });

    retranslate();
    applyTheme();
    render();
}

// The timer is a child, so it outlives this class's own members, which its handler would use; it
// is stopped before they go.
ProductPickerScreen::~ProductPickerScreen() { m_debounce->stop(); }

// Ignores the value the pop asked for and answers with the current selection, so leaving by
// another route loses no ticks.
QVariant ProductPickerScreen::answerPop(const QVariant &) { return QVariant(m_selected); }

// Products without an id are dropped because the id is the key of the selection: such a row could
// be neither ticked nor returned.
QList<ProductDto> ProductPickerScreen::visibleItems() const {
    QList<ProductDto> visible;
    for (const ProductDto &product : m_products)
        if (!trimmedId(product).isEmpty()) visible << product;
    return visible;
}

void ProductPickerScreen::showEvent(QShowEvent *event) {
    Refreshable<QWidget>::showEvent(event);
    // A page can be shown more than once; only the first show loads and takes the focus.
    if (m_firstLoadStarted) return;
    m_firstLoadStarted = true;
    m_search->setFocus();
    // The first load starts once the first frame is up.
    QTimer::singleShot(0, this, [this] { startDetached(load(QString()), QStringLiteral("Product picker load")); });
}

void ProductPickerScreen::resizeEvent(QResizeEvent *event) {
    Refreshable<QWidget>::resizeEvent(event);
    // On a wide window the header, the search and the rows keep to a readable column.
    const int side = qMax(0, (width() - kColumnWidth) / 2);
    m_outer->setContentsMargins(side, 8, side, 0);
}

// Takes the search text by value because the coroutine is suspended while the request runs. Both
// ways through it reach render() before loadEnded is emitted.
QCoro::Task<void> ProductPickerScreen::load(QString searchText) {
    const LifetimeGuard alive(this);
    const std::optional<CatalogScope> scope = catalogScopeOf(this, true);
    if (!scope) {
        // Without a session and store there is nothing to list, and nothing to say about it.
        m_loads.abandon();
        // Set although nothing was requested: isLoading() stays true until the first load has
        // ended, and render() would keep the spinner up.
        m_firstLoadEnded = true;
        m_products.clear();
        m_error.reset();
        m_failure->setFailure(nullptr);
        m_rowsStale = true;
        render();
        Q_EMIT loadEnded();
        co_return;
    }
    // Begun before render(), which asks isLoading(): with nothing listed the spinner takes the
    // place of an earlier failure, while products already listed stay in view.
    const LatestLoad::Ticket ticket = m_loads.begin();
    m_error.reset();
    m_failure->setFailure(nullptr);
    render();
    const auto source = ProviderContainer::of(this).read(productRemoteDataSourceProvider);
    QCoro::Task<QList<ProductDto>> fetch = source->searchProductsCatalog(scope->accountKey, *scope->accountId,
                                                                         scope->locationId, searchText);
    QCoro::Task<void> applied = applyIfLatest<QList<ProductDto>, ProductPickerScreen>(
        this, m_loads, ticket, std::move(fetch), [this](LoadOutcome<QList<ProductDto>> outcome) {
            m_firstLoadEnded = true;
            if (outcome.error) {
                // Products already listed stay; the failure shows only over an empty list.
                m_failure->setFailure(outcome.error);
                m_error = m_failure->text();
            } else {
                m_products = std::move(*outcome.value);
                // Only new products make the rows stale. After a failure the same row widgets
                // remain, with their pictures.
                m_rowsStale = true;
            }
            render();
        });
    co_await std::move(applied);
    // The page may have been destroyed during the wait, and then there is no object left to emit
    // from.
    if (alive) Q_EMIT loadEnded();
}

// Gives a row its picture, at once when the cache already holds it and otherwise after loading. A
// failure leaves the row with its initials.
QCoro::Task<void> ProductPickerScreen::loadPicture(ProductPickerRow *row, QString url) {
    const QPointer<ProductPickerRow> guard(row);
    std::shared_ptr<NetworkImageCache> cache;
    try {
        cache = ProviderContainer::of(this).read(networkImageCacheProvider);
    } catch (const std::exception &e) {
        qWarning().noquote() << QStringLiteral("❌ No image cache for the picker: %1").arg(QString::fromUtf8(e.what()));
        co_return;
    }
    if (const std::optional<QImage> ready = cache->cachedImage(url)) {
        // Nothing has been awaited yet, so the row that rebuildRows() has just made still exists
        // and can be used directly.
        row->setPicture(*ready);
        co_return;
    }
    QImage picture;
    try {
        picture = co_await cache->load(url);
    } catch (const std::exception &) {
        // The initials stay.
        co_return;
    }
    // A new result or a theme change may have deleted the row during the wait, so only the guarded
    // pointer is used from here on, and nothing of the page.
    if (guard) guard->setPicture(picture);
}

// A newly chosen id goes to the end, so the order follows the latest choice: with A, B, C chosen,
// leaving A and choosing it again gives B, C, A. render() then sets the ticks without rebuilding,
// so the row whose click led here is not deleted under its own signal.
void ProductPickerScreen::toggleProduct(const QString &id) {
    if (id.isEmpty()) return;
    if (m_selected.contains(id)) m_selected.removeAll(id);
    else m_selected << id;
    render();
}

bool ProductPickerScreen::allVisibleSelected() const {
    const QList<ProductDto> visible = visibleItems();
    // Without this an empty list would count as fully chosen.
    if (visible.isEmpty()) return false;
    for (const ProductDto &product : visible)
        if (!m_selected.contains(trimmedId(product))) return false;
    return true;
}

void ProductPickerScreen::toggleSelectAllVisible() {
    const QList<ProductDto> visible = visibleItems();
    // Decided once before the loop, which changes the very selection the question is about. With X
    // and B chosen and A and B listed, the first press gives X, B, A and the second leaves X,
    // which is not listed.
    const bool clear = allVisibleSelected();
    for (const ProductDto &product : visible) {
        const QString id = trimmedId(product);
        if (clear) m_selected.removeAll(id);
        else if (!m_selected.contains(id)) m_selected << id;
    }
    render();
}

void ProductPickerScreen::closeWithResult() {
    if (Router *router = Router::of(this)) router->pop(QVariant(m_selected));
}

// Deletes all row widgets and builds them anew from visibleItems(). Ticks are not set here;
// render() does so right after. Reached through a row's own click it would delete the sender, so
// toggling leaves m_rowsStale alone.
void ProductPickerScreen::rebuildRows() {
    // Emptied before the widgets are deleted, so the list holds no dangling pointers.
    m_rows.clear();
    while (QLayoutItem *item = m_list->takeAt(0)) {
        // The stretch at the end has no widget; deleting the null pointer does nothing.
        delete item->widget();
        delete item;
    }
    const QList<ProductDto> visible = visibleItems();
    const QColor divider = AppThemeData(this).colors().divider;
    for (qsizetype i = 0; i < visible.size(); ++i) {
        if (i > 0) {
            auto *rule = new QFrame(m_listHost);
            rule->setFixedHeight(1);
            // The 72 pixel margin starts the line where the row's text starts, 16 + 44 + 12. The
            // colour is fixed in the style sheet here, so a theme change needs new dividers.
            rule->setStyleSheet(QStringLiteral("background: %1; margin-left: 72px;").arg(cssColor(divider)));
            m_list->addWidget(rule);
        }
        auto *row = new ProductPickerRow(visible[i], m_settings.showPrice, m_listHost);
        row->setObjectName(QStringLiteral("productPickerRow_%1").arg(i));
        // Listens to clicked and not to toggled: setChecked() in render() emits toggled, which
        // would lead back into toggleProduct().
        connect(row, &QAbstractButton::clicked, this, [this, id = row->productId()] { toggleProduct(id); });
        m_list->addWidget(row);
        m_rows << row;
        const QString url = visible[i].imageUrl.value_or(QString()).trimmed();
        if (!url.isEmpty()) startDetached(loadPicture(row, url), QStringLiteral("Product picture"));
    }
    m_list->addStretch(1);
    m_rowsStale = false;
}

// Brings the page in line with the data and may be called at any time after construction. Stale
// rows are rebuilt first, because the ticks, the page choice and the "Select all" state all read
// m_rows.
void ProductPickerScreen::render() {
    if (m_rowsStale) rebuildRows();
    for (ProductPickerRow *row : std::as_const(m_rows)) row->setChecked(m_selected.contains(row->productId()));
    const bool hasProducts = !m_products.isEmpty();
    // Spinner and failure give way to products already loaded. If products came but none has an
    // id, there are no rows and the empty text shows.
    if (isLoading() && !hasProducts) m_states->setCurrentIndex(0);
    else if (m_error && !hasProducts) m_states->setCurrentIndex(1);
    else if (!m_rows.isEmpty()) m_states->setCurrentIndex(3);
    else m_states->setCurrentIndex(2);
    m_selectAll->setEnabled(!m_rows.isEmpty());
}

void ProductPickerScreen::retranslate() {
    nameClearButton(m_search);
    const auto text = [this](const LocalizedText &pair) { return localizedText(this, pair); };
    m_back->setToolTip(text(texts::printers::kBack));
    m_back->setAccessibleName(text(texts::printers::kBack));
    m_selectAll->setText(text(texts::printers::kSelectAll));
    m_header->setTitle(text(m_settings.title));
    m_scroll->setAccessibleName(text(m_settings.title));
    m_search->setPlaceholderText(text(texts::printers::kSearch));
    m_search->setAccessibleName(text(texts::printers::kSearch));
    m_emptyText->setText(text(texts::printers::kNoProducts));
    // The failure is worded again in the language now in force.
    if (m_error) m_error = m_failure->text();
}

void ProductPickerScreen::applyTheme() {
    const AppColors colors = AppThemeData(this).colors();
    QPalette background = palette();
    background.setColor(QPalette::Window, colors.surface);
    setPalette(background);
    m_back->setIcon(catalogIcon(CatalogIcon::arrowBack, colors.textPrimary, 22));
    m_spinner->setColor(colors.primary);
    m_selectAll->setStyleSheet(QStringLiteral("QPushButton#productPickerSelectAll { color: %1; border: none;"
                                              " padding: 6px 8px; font-size: 15px; font-weight: 600; }"
                                              "QPushButton#productPickerSelectAll:disabled { color: %2; }")
                                   .arg(cssColor(colors.primary), cssColor(colors.textDisabled)));
    QColor fill = colors.textPrimary;
    // An alpha of 14 out of 255 makes the text colour a faint wash, so the field stands out from
    // the surface in light and dark themes alike.
    fill.setAlpha(14);
    m_search->setStyleSheet(QStringLiteral("QLineEdit#productPickerSearch { border: none; border-radius: 10px;"
                                           " background: %1; padding: 9px 8px; font-size: 15px; color: %2; }")
                                .arg(cssColor(fill), cssColor(colors.textPrimary)));
    m_search->setLeadingIcon(catalogIcon(CatalogIcon::search, colors.textSecondary, 18), 18);
    m_emptyText->setStyleSheet(QStringLiteral("color: %1; font-size: 15px;").arg(cssColor(colors.textSecondary)));
    // Rows read their colours when painting, but the dividers carry theirs in a style sheet, so
    // the list is rebuilt.
    m_rowsStale = true;
    render();
}

} // namespace qev
