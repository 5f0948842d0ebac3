/*
 * Builds the navigation drawer: a header with the store's name and address above a scrolling
 * column of destination buttons. The rows come from one fixed list, and the same order is used
 * later to give them their labels. A click on a row ends in the destinationChosen signal with that
 * row's path; the way back is setPath, which marks the rows matching the current location. The
 * header is filled from the current session, once at construction and again when the session
 * manager's provider notifies.
 */
#include "layouts/app_drawer.h"

#include "common_widgets/accessibility.h"
#include "core/account/account_providers.h"
#include "core/providers/provider_container.h"

#include <QFrame>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qev {

namespace {

// The drawer keeps this palette whatever the theme.
const QColor kBackground = QColor::fromRgba(0xFF1C3347);
// The number is read as 0xAARRGGBB. The style sheets for this colour and the divider take it
// through name(), which gives "#b0c4d8" here and drops the alpha, so a translucent value would
// still come out opaque.
const QColor kAddress = QColor::fromRgba(0xFFB0C4D8);
const QColor kDivider = QColor::fromRgba(0xFF2A4A63);
const QColor kActiveFill = QColor::fromRgba(0xFF2D5F80);
const QColor kInactiveIcon = QColor::fromRgba(0xFF8AAEC8);
const QColor kInactiveLabel = QColor::fromRgba(0xFFB0C4D8);

constexpr int kItemHeight = 44;
constexpr int kIconSize = 20;

const QString kAddressParameter = QStringLiteral("SP_SELL_LOCATION_ADDRESS");

// A store parameter is either its text or a parameter row holding it under "param_value".
QString parameterText(const std::optional<QJsonObject> &parameters, const QString &code) {
    // Missing parameters give an empty text, and so does an unknown code: its value is undefined,
    // thus neither a string nor an object.
    if (!parameters) return {};
    const QJsonValue value = parameters->value(code);
    if (value.isString()) return value.toString();
    if (!value.isObject()) return {};
    const QJsonValue inner = value.toObject().value(QStringLiteral("param_value"));
    if (inner.isString()) return inner.toString();
    // Fifteen significant digits keep long whole numbers readable: 1234567 gives "1234567", where
    // the default of six would give "1.23457e+06".
    if (inner.isDouble()) return QString::number(inner.toDouble(), 'g', 15);
    return {};
}

} // namespace

const QList<DrawerDestination> &drawerDestinations() {
    // Built on the first call and shared from then on, so the returned reference stays valid. The
    // constructor and retranslate() both walk this list and rely on its order.
    static const QList<DrawerDestination> destinations{
        {texts::layout::kOverview, DrawnIcon::speedometer, QStringLiteral("/home")},
        {texts::layout::kSales, DrawnIcon::grid, QStringLiteral("/table-pos")},
        {texts::layout::kReports, DrawnIcon::barChart, QStringLiteral("/reports")},
        {texts::layout::kProducts, DrawnIcon::box, QStringLiteral("/products")},
        {texts::layout::kCustomers, DrawnIcon::people, QStringLiteral("/customers")},
        {texts::layout::kSettings, DrawnIcon::settings, QStringLiteral("/home/settings")},
    };
    return destinations;
}

bool isDrawerDestinationActive(const QString &destination, const QString &path) {
    // The added slash keeps the match to whole path segments: "/products" covers "/products/all"
    // but not "/products-old".
    const auto atOrBeneath = [&path](const QString &root) {
        return path == root || path.startsWith(root + QLatin1Char('/'));
    };
    if (destination == QLatin1String("/reports")) {
        return atOrBeneath(QStringLiteral("/reports")) || atOrBeneath(QStringLiteral("/sales-history")) ||
               atOrBeneath(QStringLiteral("/unpaid-orders"));
    }
    return atOrBeneath(destination);
}

DrawerItem::DrawerItem(const DrawerDestination &destination, QWidget *parent)
    : QAbstractButton(parent), m_destination(destination) {
    // Gives a distinct name per path, such as "drawerItem_home_settings" for "/home/settings". The
    // path is copied first because replace() changes the string it is called on.
    setObjectName(QStringLiteral("drawerItem") + QString(destination.path).replace(QLatin1Char('/'), QLatin1Char('_')));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    pressOnEnter(this);
    QFont font = this->font();
    font.setPixelSize(12);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    setFont(font);
}

void DrawerItem::setActive(bool active) {
    // setPath() calls this for each row, so rows whose state stays the same skip the font change
    // and the repaint.
    if (m_active == active) return;
    m_active = active;
    QFont font = this->font();
    font.setBold(active);
    setFont(font);
    update();
}

void DrawerItem::setLabelText(const QString &text) {
    // The capitals are for the eye; the accessible name keeps the normal spelling, since a screen
    // reader may spell out capitals letter by letter.
    setText(text.toUpper());
    setAccessibleName(text);
}

QSize DrawerItem::sizeHint() const { return {200, kItemHeight}; }

void DrawerItem::enterEvent(QEnterEvent *event) {
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void DrawerItem::leaveEvent(QEvent *event) {
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void DrawerItem::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Two pixels go at the top and bottom, so a 44 pixel row gets a 40 pixel fill. With the list's
    // spacing of 2, neighbouring fills stand 6 pixels apart.
    const QRectF box = QRectF(rect()).adjusted(0, 2, 0, -2);
    if (m_active || m_hovered || hasFocus()) {
        QColor fill = kActiveFill;
        // Hover and keyboard focus share a weaker fill, so neither looks like the active row.
        if (!m_active) fill.setAlphaF(0.45);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawRoundedRect(box, 8, 8);
    }
    const QColor iconColor = m_active ? QColor(Qt::white) : kInactiveIcon;
    const QColor labelColor = m_active ? QColor(Qt::white) : kInactiveLabel;
    const QRectF icon(14, box.center().y() - kIconSize / 2.0, kIconSize, kIconSize);
    paintDrawnIcon(p, m_destination.icon, icon, iconColor);
    p.setPen(labelColor);
    p.setFont(font());
    // The icon spans 14 to 34, so the label starts at 48 and ends 6 pixels before the right edge:
    // in a row 200 wide it gets 146 pixels. A longer text is elided to that width, measured in the
    // current font because the active row is bold.
    const QRectF label(icon.right() + 14, box.top(), box.width() - icon.right() - 20, box.height());
    p.drawText(label, Qt::AlignVCenter | Qt::AlignLeft,
               fontMetrics().elidedText(text(), Qt::ElideRight, int(label.width())));
}

AppDrawer::AppDrawer(ProviderContainer &container, QWidget *parent)
    : Refreshable<QWidget>(parent), m_container(&container) {
    setObjectName(QStringLiteral("appDrawer"));
    // The background comes from paintEvent(), which keeps the drawer's own colour instead of one
    // from a style sheet.
    setAttribute(Qt::WA_StyledBackground, false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("appDrawerHeader"));
    auto *headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(20, 24, 20, 18);
    headerLayout->setSpacing(4);
    m_storeName = new QLabel(header);
    m_storeName->setObjectName(QStringLiteral("drawerStoreName"));
    m_storeName->setWordWrap(true);
    QFont nameFont = m_storeName->font();
    nameFont.setPixelSize(17);
    nameFont.setBold(true);
    m_storeName->setFont(nameFont);
    m_storeName->setStyleSheet(QStringLiteral("color: #FFFFFF; background: transparent;"));
    headerLayout->addWidget(m_storeName);
    m_storeAddress = new QLabel(header);
    m_storeAddress->setObjectName(QStringLiteral("drawerStoreAddress"));
    m_storeAddress->setWordWrap(true);
    QFont addressFont = m_storeAddress->font();
    addressFont.setPixelSize(13);
    m_storeAddress->setFont(addressFont);
    m_storeAddress->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(kAddress.name()));
    headerLayout->addWidget(m_storeAddress);
    layout->addWidget(header);

    auto *divider = new QFrame(this);
    divider->setObjectName(QStringLiteral("appDrawerDivider"));
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(kDivider.name()));
    layout->addWidget(divider);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("appDrawerList"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the list take the viewport's width. As the horizontal bar is off, a label too long for
    // it is elided rather than scrolled to.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab goes from destination to destination; the list only scrolls the focused one into view.
    scroll->setFocusPolicy(Qt::NoFocus);
    // The area and the list inside it must be transparent, or they would cover the dark fill
    // painted by the drawer.
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; border: none; }"));
    auto *list = new QWidget(scroll);
    auto *listLayout = new QVBoxLayout(list);
    listLayout->setContentsMargins(10, 10, 10, 10);
    listLayout->setSpacing(2);
    for (const DrawerDestination &destination : drawerDestinations()) {
        auto *item = new DrawerItem(destination, list);
        connect(item, &DrawerItem::clicked, this, [this, path = destination.path] { Q_EMIT destinationChosen(path); });
        listLayout->addWidget(item);
        m_items.append(item);
    }
    // Takes up the spare height, so the rows stay together at the top of a tall drawer.
    listLayout->addStretch(1);
    scroll->setWidget(list);
    layout->addWidget(scroll, 1);

    // The listener serves later session changes and the direct call the first fill. Both calls
    // below need the labels and rows made above.
    container.listen(sessionManagerProvider, this, [this] { refreshHeader(); });
    refreshHeader();
    retranslate();
}

void AppDrawer::refreshHeader() {
    QString name;
    QString address;
    // Without a container or a session both texts stay empty, which also clears the store shown
    // before.
    if (m_container) {
        try {
            if (const std::optional<AccountSession> session =
                    m_container->read(sessionManagerProvider)->currentSession()) {
                name = session->config().locationName.value_or(QString());
                address = parameterText(session->config().systemParameters, kAddressParameter);
            }
        } catch (const std::exception &) {
            // No session manager: the header stays empty.
        }
    }
    m_storeName->setText(name);
    m_storeAddress->setText(address);
    // A hidden label takes no room in the layout, so a store without an address leaves no gap
    // under its name.
    m_storeAddress->setVisible(!address.isEmpty());
}

void AppDrawer::setPath(const QString &path) {
    for (DrawerItem *item : std::as_const(m_items))
        item->setActive(isDrawerDestinationActive(item->destinationPath(), path));
}

void AppDrawer::retranslate() {
    const QList<DrawerDestination> &destinations = drawerDestinations();
    // Row i gets label i, which holds because the constructor appended the rows in the list's
    // order.
    for (int i = 0; i < m_items.size(); ++i) m_items[i]->setLabelText(localizedText(this, destinations[i].label));
    // The scroll area is found by its object name, so renaming it in the constructor alone would
    // silently lose this accessible name.
    if (auto *list = findChild<QScrollArea *>(QStringLiteral("appDrawerList")))
        list->setAccessibleName(localizedText(this, texts::layout::kMenu));
}

void AppDrawer::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), kBackground);
}

void AppDrawer::mousePressEvent(QMouseEvent *event) { event->accept(); }

} // namespace qev
