/*
 * Lists the store's users, filtered by a search box, and lets the owner go on to add or edit one.
 * The first show runs bootstrap(), which finds out who is signed in and then calls load(); later
 * loads come from the search timer or the retry button. load() takes a ticket from m_loads so that
 * overlapping searches cannot overwrite a newer one, and stores either rows or a failure. render()
 * then picks the loading, failure or list view from that state and rebuilds the row buttons.
 */
#include "features/settings/presentation/screens/staff_list_screen.h"

#include "common_widgets/drawn_icon.h"
#include "common_widgets/icon_line_edit.h"
#include "common_widgets/snack_bar.h"
#include "core/navigation/router.h"
#include "core/providers/provider_container.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "core/utils/async.h"
#include "features/settings/data/datasources/login_account_remote_data_source.h"
#include "features/settings/data/datasources/staff_users_remote_data_source.h"
#include "features/settings/domain/staff_roles.h"
#include "features/settings/presentation/providers/staff_providers.h"
#include "features/settings/presentation/shared/settings_failure_text.h"
#include "features/settings/presentation/shared/settings_form_parts.h"
#include "features/settings/presentation/shared/settings_page_frame.h"
#include "features/settings/presentation/shared/settings_viewport.h"
#include "features/settings/presentation/shared/staff_session.h"
#include "localization/texts/staff_texts.h"

#include <QEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qev {

namespace tx = texts::staff;

namespace {

// Draws a magnifier in the units of the icon grid, not in the 18 pixels of the result. The circle
// has its centre at (10, 10) and radius 6; the handle starts at (14.5, 14.5), about 6.4 from the
// centre, so the two strokes meet.
QIcon searchIcon(const QColor &color) {
    return paintedIcon(18, [color](QPainter &painter) {
        paintOnIconGrid(painter, QRectF(0, 0, 18, 18), [color](QPainter &p) {
            p.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QRectF(4, 4, 12, 12));
            p.drawLine(QPointF(14.5, 14.5), QPointF(20, 20));
        });
    });
}

} // namespace

// Builds the page with the loading view in front. The calls at the end need all the widgets to
// exist, and as m_loading is still true they set texts, icons and colours without building rows.
StaffListScreen::StaffListScreen(QWidget *parent) : Refreshable<QWidget>(parent) {
    setObjectName(QStringLiteral("staffListScreen"));
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_bar = new SettingsTopBar(tx::kStaff, [this] {
        if (Router *router = Router::of(this)) router->pop();
    });
    m_add = new QPushButton;
    m_add->setObjectName(QStringLiteral("staffAddButton"));
    m_add->setProperty(ThemeProperty::variant.data(), QStringLiteral("ghost"));
    m_add->setCursor(Qt::PointingHandCursor);
    m_add->setIconSize(QSize(22, 22));
    // Stays hidden until render() runs with the owner known. The click handler asks isOwner()
    // again, so the button's visibility is not the only check.
    m_add->hide();
    connect(m_add, &QPushButton::clicked, this, [this] {
        if (!isOwner()) return;
        pushWithoutWaiting(this, staffroutes::create);
    });
    m_bar->setTrailing(m_add);
    column->addWidget(m_bar);

    auto *searchCard = new QFrame(content);
    searchCard->setProperty(ThemeProperty::card.data(), true);
    auto *searchRow = new QVBoxLayout(searchCard);
    searchRow->setContentsMargins(4, 2, 4, 2);
    auto *search = new IconLineEdit(searchCard);
    // Kept as a plain QLineEdit pointer; applyTheme() casts it back to IconLineEdit, so this must
    // remain the type created here.
    m_search = search;
    m_search->setObjectName(QStringLiteral("staffSearchField"));
    m_search->setFrame(false);
    searchRow->addWidget(m_search);
    auto *searchBox = new QWidget(content);
    auto *searchInset = new QVBoxLayout(searchBox);
    searchInset->setContentsMargins(12, 12, 12, 8);
    searchInset->addWidget(searchCard);
    column->addWidget(searchBox);

    m_states = new QStackedWidget(content);
    m_loadingView = settingsLoadingView(QStringLiteral("staffListLoading"), m_states);
    m_states->addWidget(m_loadingView);
    m_errorView = new SettingsFailureView(QStringLiteral("staffList"), tx::kListFailed,
                                          [this] { startDetached(load(), QStringLiteral("Loading staff")); });
    m_states->addWidget(m_errorView);
    m_scroll = new QScrollArea(m_states);
    m_scroll->setObjectName(QStringLiteral("staffListScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listHost = new QWidget;
    m_listHost->setObjectName(QStringLiteral("staffListRows"));
    m_scroll->setStyleSheet(
        QStringLiteral("QScrollArea#staffListScroll, QWidget#staffListRows { background: transparent; }"));
    m_listLayout = new QVBoxLayout(m_listHost);
    m_listLayout->setContentsMargins(12, 4, 12, 12);
    m_listLayout->setSpacing(0);
    // The stretch keeps a short list at the top. render() relies on it being the last item and
    // inserts the rows in front of it.
    m_listLayout->addStretch(1);
    m_scroll->setWidget(m_listHost);
    m_states->addWidget(m_scroll);
    m_states->setCurrentWidget(m_loadingView);
    column->addWidget(m_states, 1);

    auto *frame = new SettingsPageFrame(content, std::nullopt, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);

    m_debounce = new QTimer(this);
    m_debounce->setSingleShot(true);
    m_debounce->setInterval(kSearchDebounce);
    // Starting a running timer begins its wait anew: with keys pressed at 0 and 200 ms, one search
    // runs at 550 ms. The empty qOverload selects start() without an argument, which uses the
    // interval set above.
    connect(m_search, &QLineEdit::textChanged, m_debounce, qOverload<>(&QTimer::start));
    connect(m_search, &QLineEdit::selectionChanged, m_debounce, qOverload<>(&QTimer::start));
    connect(m_debounce, &QTimer::timeout, this, [this] { startDetached(load(), QStringLiteral("Searching staff")); });
    setTabOrder(m_bar->backButton(), m_add);
    setTabOrder(m_add, m_search);
    followWidth();
    retranslate();
    applyTheme();
}

StaffListScreen::~StaffListScreen() = default;

// An empty m_currentUserType compares unequal to "1", so an unknown user is not the owner.
bool StaffListScreen::isOwner() const { return m_currentUserType == QLatin1String("1"); }

void StaffListScreen::showEvent(QShowEvent *event) {
    Refreshable<QWidget>::showEvent(event);
    if (m_started) return;
    m_started = true;
    // The zero timer lets the show event finish before bootstrap() begins, and is dropped if the
    // screen is destroyed first.
    QTimer::singleShot(0, this, [this] { startDetached(bootstrap(), QStringLiteral("Opening the staff list")); });
}

// Settles the owner question before the first search. Without a session it shows the failure
// itself and does not call load().
QCoro::Task<void> StaffListScreen::bootstrap() {
    const std::optional<AccountConfig> config = currentAccountConfig(this);
    if (!config) {
        m_loading = false;
        setFailure(SettingsLoadFailure(tx::kNoSession));
        render();
        Q_EMIT bootstrapped();
        co_return;
    }
    const LifetimeGuard alive(this);
    const auto source = ProviderContainer::of(this).read(loginAccountRemoteDataSourceProvider);
    std::optional<QJsonObject> me;
    try {
        me = co_await source->getMe(config->accountKey);
    } catch (...) {
        // Not knowing who signed in means not the owner; the list loads all the same.
    }
    if (!alive) co_return;
    if (me) {
        const QJsonValue type = me->value(QLatin1String("user_type"));
        // A missing or null user_type leaves the member empty. Otherwise its text form is stored,
        // which is what isOwner() compares.
        if (!type.isUndefined() && !type.isNull()) m_currentUserType = userWireText(type);
    }
    // m_loading is still true, so this only brings the add button up to date and keeps the loading
    // view.
    render();
    Q_EMIT bootstrapped();
    co_await load();
}

// Runs one search and shows its result if no newer one has begun. The rows of the last successful
// search stay in m_rows while this one runs and also if it fails.
QCoro::Task<void> StaffListScreen::load() {
    const std::optional<AccountConfig> config = currentAccountConfig(this);
    if (!config || !config->accountId || !config->locationId) {
        // Gives up searches still under way, so that a late answer cannot replace the
        // missing-session message.
        m_loads.abandon();
        m_loading = false;
        setFailure(SettingsLoadFailure(tx::kNoSession));
        render();
        Q_EMIT loadEnded();
        co_return;
    }
    const LifetimeGuard alive(this);
    const auto source = ProviderContainer::of(this).read(staffUsersRemoteDataSourceProvider);
    // The ticket is taken before the request goes out, which makes this the newest search from
    // here on and any earlier one outdated.
    const LatestLoad::Ticket ticket = m_loads.begin();
    m_loading = true;
    setFailure(std::nullopt);
    render();
    co_await applyIfLatest<StaffSearchResult, StaffListScreen>(
        this, m_loads, ticket,
        source->searchUsers(config->accountKey, *config->accountId, *config->locationId, m_search->text().trimmed()),
        [this](LoadOutcome<StaffSearchResult> outcome) {
            m_loading = false;
            // The value is read only when there is no error.
            if (outcome.error) setFailure(SettingsLoadFailure(outcome.error));
            else m_rows = std::move(outcome.value->items);
            render();
        });
    // Sent for an outdated search as well, whose rows were not applied; the signal says that this
    // call is over, not that the list changed.
    if (alive) Q_EMIT loadEnded();
}

// Sets the failure and its text together, so m_error is filled exactly when m_failure is. render()
// looks at the text, retranslate() at the failure it can be made from again.
void StaffListScreen::setFailure(std::optional<SettingsLoadFailure> failure) {
    m_failure = std::move(failure);
    m_error = m_failure ? std::optional(m_failure->text(this)) : std::nullopt;
}

// The owner's suffix is added even to an empty name, so the dash appears only for other users.
QString StaffListScreen::displayName(const QJsonObject &row) const {
    const QJsonValue nameValue = row.value(QLatin1String("user_full_name"));
    const QString name = nameValue.isUndefined() || nameValue.isNull() ? QString() : userWireText(nameValue);
    if (isOwnerRecord(row)) return name + localizedText(this, tx::kOwnerSuffix);
    return name.isEmpty() ? QStringLiteral("—") : name;
}

// Every row can be clicked by everybody; those who are not the owner get a message instead of the
// edit page. A row without an id does nothing.
void StaffListScreen::openUser(const QJsonObject &row) {
    if (!isOwner()) {
        showSnackBar(this, localizedText(this, tx::kOnlyOwnerEdits));
        return;
    }
    const QJsonValue idValue = row.value(QLatin1String("user_id"));
    const QString id = idValue.isUndefined() || idValue.isNull() ? QString() : userWireText(idValue);
    if (id.isEmpty()) return;
    // The row goes along: the edit page falls back on its roles.
    if (Router *router = Router::of(this))
        startDetached([](QCoro::Task<QVariant> page) -> QCoro::Task<void> { co_await std::move(page); }(
                                                         router->push(staffroutes::edit(id), row.toVariantMap())),
                      QStringLiteral("Editing staff"));
}

void StaffListScreen::render() {
    // Comes before the early returns so that the add button is right in the loading and failure
    // views too.
    m_add->setVisible(isOwner());
    if (m_loading) {
        m_states->setCurrentWidget(m_loadingView);
        return;
    }
    if (m_error) {
        m_errorView->setDetail(*m_error);
        m_states->setCurrentWidget(m_errorView);
        return;
    }
    // deleteLater() puts the deletion off until control is back in the event loop, so a button
    // still handling an event is not destroyed under it. The list is cleared at once, so
    // rowButtons() holds only new buttons.
    for (QPushButton *button : std::as_const(m_rowButtons)) button->deleteLater();
    m_rowButtons.clear();
    const AppColors colors = AppThemeData(this).colors();
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        auto *row = new QPushButton(displayName(m_rows[i]), m_listHost);
        row->setObjectName(QStringLiteral("staffRow_%1").arg(i));
        row->setCursor(Qt::PointingHandCursor);
        // The height in the style sheet too: the app's style sheet would otherwise set its own.
        row->setMinimumHeight(48);
        // The 47 px of content height and the 1 px bottom border add up to the 48 px minimum set
        // above.
        row->setStyleSheet(
            QStringLiteral("QPushButton { text-align: left; padding: 0 16px; min-height: 47px; border: none; "
                           "border-bottom: 1px solid %1; border-radius: 0; background: %2; color: %3; }"
                           "QPushButton:focus { background: %4; }")
                .arg(cssColor(colors.divider), cssColor(colors.surface), cssColor(colors.textPrimary),
                     cssColor(colors.primaryContainer)));
        // The handler keeps its own copy of the row, because a later search replaces m_rows while
        // this button may still exist.
        connect(row, &QPushButton::clicked, this, [this, data = m_rows[i]] { openUser(data); });
        // The last position belongs to the stretch. With only the stretch in the layout, count()
        // is 1 and the first row goes to index 0, the next to index 1.
        m_listLayout->insertWidget(m_listLayout->count() - 1, row);
        m_rowButtons.append(row);
    }
    m_states->setCurrentWidget(m_scroll);
}

void StaffListScreen::followWidth() {
    m_bar->setBackVisible(SettingsViewport::of(this) != SettingsDeviceType::desktop);
}

bool StaffListScreen::event(QEvent *event) {
    // Show is handled as well as Resize, so the back button is also right when the page reappears
    // without a change of size.
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show) followWidth();
    return Refreshable<QWidget>::event(event);
}

void StaffListScreen::retranslate() {
    const QString add = localizedText(this, tx::kAddStaff);
    m_add->setToolTip(add);
    m_add->setAccessibleName(add);
    m_search->setPlaceholderText(localizedText(this, tx::kSearch));
    m_search->setAccessibleName(localizedText(this, tx::kSearch));
    m_scroll->setAccessibleName(localizedText(this, tx::kStaffList));
    // A failure shown is said again in the language now in force, as its heading and button are.
    if (m_failure) setFailure(m_failure);
    if (!m_loading) render();
}

// Colours are baked into the icons and style sheets, so each has to be made again when the theme
// changes.
void StaffListScreen::applyTheme() {
    const AppColors colors = AppThemeData(this).colors();
    m_add->setIcon(paintedIcon(22, [color = colors.primary](QPainter &painter) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(color, 2.2, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(11, 4), QPointF(11, 18));
        painter.drawLine(QPointF(4, 11), QPointF(18, 11));
    }));
    static_cast<IconLineEdit *>(m_search)->setLeadingIcon(searchIcon(colors.textSecondary), 18);
    m_search->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; color: %1; "
                                           "padding: 8px 4px; }")
                                .arg(cssColor(colors.textPrimary)));
    // Rows carry their colours in their own style sheets and must be rebuilt. In the loading and
    // failure views that can wait, as the next list render reads the colours afresh.
    if (!m_loading && !m_error) render();
}

} // namespace qev
