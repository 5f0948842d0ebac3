/*
 * Shows the form that creates a customer group or edits an existing one. One stack holds a
 * loading, an error and a form page, and render() picks among them from the state that load()
 * leaves. The parent picker is refilled when the store's groups arrive and again after a group is
 * loaded, while m_parentId holds the chosen parent across refills. save() checks the name and the
 * session, then hands writeGroup copies of the input, and writeGroup looks the parent up afresh
 * before it sends the body.
 */
#include "features/customers/presentation/screens/customer_category_form_screen.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/catalog_icons.h"
#include "common_widgets/catalog_page_frame.h"
#include "common_widgets/progress_spinner.h"
#include "core/account/account_providers.h"
#include "core/account/pos_store_scope.h"
#include "core/account/session_manager.h"
#include "core/exceptions/failure_text.h"
#include "core/exceptions/plain_error.h"
#include "core/exceptions/state_error.h"
#include "core/navigation/router.h"
#include "core/providers/provider_container.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/utils/async.h"
#include "core/utils/json_readers.h"
#include "core/utils/lifetime_guard.h"
#include "features/customers/data/datasources/customer_category_remote_data_source.h"
#include "features/customers/presentation/providers/customer_category_providers.h"
#include "features/customers/presentation/widgets/customer_form_parts.h"
#include "localization/is_vietnamese.h"
#include "localization/texts/customer_texts.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace qev {

namespace {

// Holds an entry's depth in the tree. The root entry has none, which reads as 0 and gives no
// indent.
constexpr int kDepthRole = Qt::UserRole + 1;
constexpr int kIndentPerLevel = 14;

// Indents each entry of the parent picker by its depth.
class IndentedItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        // The option is const, so a copy is shifted: at depth 2 the left edge moves 2 * 14 = 28
        // pixels and the right edge stays.
        QStyleOptionViewItem indented(option);
        indented.rect.adjust(kIndentPerLevel * index.data(kDepthRole).toInt(), 0, 0, 0);
        QStyledItemDelegate::paint(painter, indented, index);
    }
};

// Brings the ways of saying "no parent" to "0": an empty id, blanks and the text "null". An id
// such as " 12 " becomes "12".
QString effectiveParent(const QString &parentId) {
    const QString trimmed = parentId.trimmed();
    if (trimmed.isEmpty() || trimmed == QLatin1String("null")) return QStringLiteral("0");
    return trimmed;
}

std::optional<CustomerCategoryRow> rowWithId(const QList<CustomerCategoryRow> &rows, const QString &id) {
    for (const CustomerCategoryRow &row : rows)
        if (customercategory::idOf(row) == id) return row;
    return std::nullopt;
}

// The write of one save, built from copies: it reads the parent as the back office holds it, so
// the depth and path never come from a search's rows.
QCoro::Task<void> writeGroup(std::shared_ptr<CustomerCategoryRemoteDataSource> source, PosStoreScope scope,
                             QString categoryId, QString parentId, QString name, QString description,
                             QString parentNotFound) {
    std::optional<CustomerCategoryRow> parent;
    // A root group needs no lookup: parent stays empty, and bodyFor works out the placement
    // without one.
    if (parentId != QLatin1String("0")) {
        const CustomerCategorySearchReply all = co_await source->search(scope.accountKey, scope.accountId,
                                                                        *scope.locationId, QString());
        // A group cannot hang below itself or below one of its own descendants.
        if (!categoryId.isEmpty() && customercategory::subtreeIds(all.rows, categoryId).contains(parentId))
            throw StateRefusal(parentNotFound);
        // The chosen parent may have gone since the picker was filled; then nothing is written.
        parent = rowWithId(all.rows, parentId);
        if (!parent) throw StateRefusal(parentNotFound);
    }
    const QJsonObject body = CustomerCategoryFormScreen::bodyFor(categoryId, parentId, parent, name, description,
                                                                 *scope.locationId, scope.accountIdText());
    // An empty id means a new group. Both calls come after the checks above, so a refused parent
    // leaves the back office unchanged.
    if (categoryId.isEmpty()) co_await source->create(scope.accountKey, body, *scope.locationId);
    else co_await source->update(scope.accountKey, body, categoryId, *scope.locationId);
}

} // namespace

CustomerCategoryFormScreen::CustomerCategoryFormScreen(std::optional<QString> categoryId,
                                                       std::optional<QString> parentId, QWidget *parent)
    : CustomerFormPage(parent), m_categoryId(categoryId.value_or(QString()).trimmed()) {
    setObjectName(QStringLiteral("customerCategoryFormScreen"));
    // A given parent is preselected for a new group; in edit mode a successful load() replaces it
    // with the group's own.
    if (parentId && !parentId->trimmed().isEmpty()) m_parentId = parentId->trimmed();

    m_pages = new QStackedWidget;
    m_loadingPage = new QWidget(m_pages);
    auto *loading = new QVBoxLayout(m_loadingPage);
    auto *spinner = new ProgressSpinner(32, m_loadingPage);
    spinner->setObjectName(QStringLiteral("customerCategoryFormLoading"));
    loading->addWidget(spinner, 0, Qt::AlignCenter);
    m_pages->addWidget(m_loadingPage);

    m_errorPage = new QWidget(m_pages);
    auto *errorColumn = new QVBoxLayout(m_errorPage);
    m_errorBack = new QToolButton(m_errorPage);
    m_errorBack->setObjectName(QStringLiteral("customerCategoryFormErrorBack"));
    m_errorBack->setAutoRaise(true);
    m_errorBack->setFixedSize(40, 40);
    m_errorBack->setIconSize(QSize(22, 22));
    connect(m_errorBack, &QToolButton::clicked, this, [this] {
        if (Router *router = Router::of(this)) router->pop();
    });
    errorColumn->addWidget(m_errorBack, 0, Qt::AlignLeft);
    m_errorLabel = new QLabel(m_errorPage);
    m_errorLabel->setObjectName(QStringLiteral("customerCategoryFormError"));
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setAlignment(Qt::AlignCenter);
    // The text can come from a failure, so characters such as "<" are shown as they are and not
    // read as markup.
    m_errorLabel->setTextFormat(Qt::PlainText);
    errorColumn->addWidget(m_errorLabel, 1);
    m_pages->addWidget(m_errorPage);

    m_formPage = new QWidget(m_pages);
    auto *formColumn = new QVBoxLayout(m_formPage);
    formColumn->setContentsMargins(0, 0, 0, 0);
    formColumn->setSpacing(0);
    m_header = new CustomerPageHeader(QStringLiteral("customerCategoryFormBack"), 52, false, [this] {
        if (Router *router = Router::of(this)) router->pop();
    });
    formColumn->addWidget(m_header);
    auto *scroll = new QScrollArea(m_formPage);
    scroll->setObjectName(QStringLiteral("customerCategoryFormScroll"));
    nameForReaders(scroll, isEditMode() ? texts::customers::kEditGroup : texts::customers::kNewGroup);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *fields = new QWidget;
    fields->setObjectName(QStringLiteral("customerCategoryFormFields"));
    // The selectors name the two widgets, so the transparent background does not pass down to the
    // inputs inside.
    scroll->setStyleSheet(QStringLiteral(
        "QScrollArea#customerCategoryFormScroll, QWidget#customerCategoryFormFields { background: transparent; }"));
    auto *column = new QVBoxLayout(fields);
    column->setContentsMargins(16, 8, 16, 16);
    column->setSpacing(6);
    m_parentCaption = fieldCaption(fields, QStringLiteral("customerCategoryParentCaption"));
    column->addWidget(m_parentCaption);
    m_parentPicker = new QComboBox(fields);
    m_parentPicker->setObjectName(QStringLiteral("customerCategoryParentPicker"));
    m_parentPicker->setItemDelegate(new IndentedItemDelegate(m_parentPicker));
    // activated is emitted for the user's choice only. currentIndexChanged would also fire while
    // showGroups() refills the picker and would overwrite m_parentId with the root.
    connect(m_parentPicker, &QComboBox::activated, this,
            [this](int index) { m_parentId = m_parentPicker->itemData(index).toString(); });
    column->addWidget(m_parentPicker);
    column->addSpacing(10);
    m_nameCaption = fieldCaption(fields, QStringLiteral("customerCategoryNameCaption"));
    column->addWidget(m_nameCaption);
    m_name = new QLineEdit(fields);
    m_name->setObjectName(QStringLiteral("customerCategoryName"));
    column->addWidget(m_name);
    column->addSpacing(10);
    m_descriptionCaption = fieldCaption(fields, QStringLiteral("customerCategoryDescriptionCaption"));
    column->addWidget(m_descriptionCaption);
    m_description = new QPlainTextEdit(fields);
    m_description->setObjectName(QStringLiteral("customerCategoryDescription"));
    m_description->setTabChangesFocus(true);
    // Four lines of text plus 20 pixels: a line spacing of 16 gives a height of 84.
    m_description->setFixedHeight(m_description->fontMetrics().lineSpacing() * 4 + 20);
    column->addWidget(m_description);
    column->addSpacing(16);
    m_save = new BusyButton(fields);
    m_save->setObjectName(QStringLiteral("customerCategorySave"));
    connect(m_save, &QPushButton::clicked, this,
            [this] { startDetached(save(), QStringLiteral("Saving a customer group")); });
    // Enter goes through the button, so it does nothing while the button is disabled.
    connect(m_name, &QLineEdit::returnPressed, m_save, [this] {
        if (m_save->isEnabled()) m_save->click();
    });
    column->addWidget(m_save);
    column->addStretch(1);
    scroll->setWidget(fields);
    formColumn->addWidget(scroll, 1);
    m_pages->addWidget(m_formPage);

    auto *frame = new CatalogPageFrame(m_pages, std::nullopt, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);

    // Gives the picker its root entry before the groups arrive; retranslate() below renames item 0
    // and relies on it.
    showGroups({});
    render();
    CustomerCategoryFormScreen::retranslate();
    CustomerCategoryFormScreen::applyTheme();
}

QJsonObject CustomerCategoryFormScreen::bodyFor(const QString &categoryId, const QString &parentId,
                                                const std::optional<CustomerCategoryRow> &parent, const QString &name,
                                                const QString &description, qint64 locationId,
                                                const QString &accountField) {
    // Depth and path are derived from the parent row, so the caller must pass the row that
    // parentId names, or none for a root group.
    const customercategory::Placement placement = customercategory::placementUnder(parent);
    QJsonObject body;
    // Present for an update only; a new group has no id yet.
    if (!categoryId.isEmpty()) body.insert(QStringLiteral("customer_category_id"), categoryId);
    body.insert(QStringLiteral("parent_id"), customercategory::parentIdForApi(parentId));
    body.insert(QStringLiteral("category_name"), name.trimmed());
    const QString trimmedDescription = description.trimmed();
    body.insert(QStringLiteral("description"),
                trimmedDescription.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(trimmedDescription));
    body.insert(QStringLiteral("level_depth"), placement.levelDepth);
    body.insert(QStringLiteral("tree_path"), placement.treePath);
    body.insert(QStringLiteral("location_id"), locationId);
    body.insert(QStringLiteral("account_id"), accountField);
    return body;
}

void CustomerCategoryFormScreen::showEvent(QShowEvent *event) {
    CustomerFormPage::showEvent(event);
    // A page can be shown more than once. Loading again would overwrite what the user has typed,
    // and listening again would add a second listener.
    if (m_started) return;
    m_started = true;
    // After the first frame: the picker follows every group of the store, and an edit loads.
    QTimer::singleShot(0, this, [this] {
        // The page is the timer's context, so this does not run if the page is destroyed first.
        ProviderContainer &container = ProviderContainer::of(this);
        container.listen(
            customerCategoryAllProvider, this,
            [this](const AsyncValue<CustomerCategoryListResult> &groups) {
                // While the groups load or after they fail without a value, the picker keeps the
                // entries it has.
                if (groups.hasValue()) showGroups(groups.value().rows);
            },
            true);
        startDetached(load(), QStringLiteral("Loading a customer group"));
    });
}

QCoro::Task<void> CustomerCategoryFormScreen::load() {
    // A new group has nothing to fetch, but loadEnded is emitted all the same, so a listener gets
    // it in both modes.
    if (!isEditMode()) {
        m_loading = false;
        render();
        Q_EMIT loadEnded();
        co_return;
    }
    const LifetimeGuard alive(this);
    const PosStoreScope scope = PosStoreScope::of(
        ProviderContainer::of(this).read(sessionManagerProvider)->currentSession());
    if (!scope.canLoad()) {
        m_loading = false;
        m_noSession = true;
        render();
        Q_EMIT loadEnded();
        co_return;
    }
    m_noSession = false;
    m_failure = nullptr;
    const auto source = ProviderContainer::of(this).read(customerCategoryRemoteDataSourceProvider);
    try {
        QCoro::Task<CustomerCategoryRow> fetch = source->getById(scope.accountKey, m_categoryId, *scope.locationId);
        const CustomerCategoryRow row = co_await std::move(fetch);
        // alive comes first: stillShown() is a call on the page, which may be gone by now. In
        // either case the fields are left alone and loadEnded is not emitted.
        if (!alive || !stillShown()) co_return;
        m_name->setText(customercategory::nameOf(row));
        m_description->setPlainText(json::lenientText(row.value(QStringLiteral("description"))));
        const QString parent = json::lenientText(row.value(QStringLiteral("parent_id")));
        // "0" is the id of the picker's root entry, so a group without a parent is found there by
        // findData().
        m_parentId = parent.isEmpty() ? QStringLiteral("0") : parent;
        m_defaultMarker = json::lenientText(row.value(QStringLiteral("is_default")), QStringLiteral("0"));
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (!alive || !stillShown()) co_return;
        m_failure = failure;
    }
    m_loading = false;
    // Only marker "1" locks the name; the description and the parent stay editable.
    m_name->setReadOnly(m_defaultMarker == QLatin1String("1"));
    // The picker may have been filled before m_parentId was known. Refilling it from the rows at
    // hand selects the loaded parent, whichever of the two replies came first.
    showGroups(m_groups);
    render();
    Q_EMIT loadEnded();
}

QCoro::Task<void> CustomerCategoryFormScreen::save() {
    // A second click or Enter during a save must not send the group twice.
    if (isSaving()) co_return;
    const QString name = m_name->text().trimmed();
    if (name.isEmpty()) {
        refuseSave(texts::customers::kEnterGroupName);
        co_return;
    }
    const PosStoreScope scope = PosStoreScope::of(
        ProviderContainer::of(this).read(sessionManagerProvider)->currentSession());
    if (!scope.canLoad()) {
        refuseSave(texts::customers::kNeedSession);
        co_return;
    }
    const auto source = ProviderContainer::of(this).read(customerCategoryRemoteDataSourceProvider);
    // Everything the write needs is copied in here, so typing during the save does not change what
    // is sent.
    QCoro::Task<void> write = writeGroup(source, scope, m_categoryId, effectiveParent(m_parentId), name,
                                         m_description->toPlainText(),
                                         localizedText(this, texts::customers::kParentNotFound));
    // Named before the co_await: GCC 12 destroys the temporaries of a co_await expression twice.
    const LocalizedText saved = texts::customers::kGroupSaved;
    // Captures nothing of the page and works through the container it is given, so the lists can
    // be invalidated without the page.
    std::function<void(ProviderContainer &)> afterSuccess = [](ProviderContainer &container) {
        invalidateCustomerCategories(container);
    };
    co_await runSave(std::move(write), saved, std::move(afterSuccess));
}

void CustomerCategoryFormScreen::showGroups(const QList<CustomerCategoryRow> &rows) {
    // load() passes m_groups itself, so rows may be this same list; assigning a list to itself
    // leaves it intact.
    m_groups = rows;
    // Editing: the group and everything below it cannot be its parent.
    const QSet<QString> excluded = isEditMode() ? customercategory::subtreeIds(rows, m_categoryId) : QSet<QString>{};
    m_parentPicker->clear();
    m_parentPicker->addItem(localizedText(this, texts::customers::kRootGroup), QStringLiteral("0"));
    for (const FlattenedCategoryRow &row : customercategory::flattenCategoryTree(customercategory::buildTree(rows))) {
        const QString id = customercategory::idOf(row.raw);
        if (isEditMode() && excluded.contains(id)) continue;
        m_parentPicker->addItem(customercategory::nameOf(row.raw), id);
        m_parentPicker->setItemData(m_parentPicker->count() - 1, row.depth, kDepthRole);
    }
    // A parent that is not offered shows as the root; the save still sends it.
    const int current = m_parentPicker->findData(m_parentId);
    // Before the groups arrive, parent "77" is not found (-1) and entry 0 shows. m_parentId keeps
    // "77", so the next refill that offers it selects it.
    m_parentPicker->setCurrentIndex(current >= 0 ? current : 0);
}

// The failure is kept as an exception and put into words here, so that a language change can give
// it in the new language.
std::optional<QString> CustomerCategoryFormScreen::errorText() const {
    if (m_noSession) return localizedText(this, texts::customers::kNeedSession);
    if (m_failure) return failureReason(m_failure, isVietnamese(this));
    return std::nullopt;
}

void CustomerCategoryFormScreen::render() {
    QWidget *page = m_formPage;
    const std::optional<QString> error = errorText();
    // Loading wins over an error, and an error takes the page over only in edit mode: a new
    // group's form stays in view.
    if (m_loading) page = m_loadingPage;
    else if (isEditMode() && error) page = m_errorPage;
    if (error) m_errorLabel->setText(*error);
    m_pages->setCurrentWidget(page);
}

// Going back by the header and choosing another parent are blocked until the save ends; the call
// with false opens them again.
void CustomerCategoryFormScreen::showSaving(bool saving) {
    m_save->setBusy(saving);
    m_header->backButton()->setEnabled(!saving);
    m_parentPicker->setEnabled(!saving);
}

void CustomerCategoryFormScreen::retranslate() {
    m_header->setTitle(localizedText(this, isEditMode() ? texts::customers::kEditGroup : texts::customers::kNewGroup));
    const QString parent = localizedText(this, texts::customers::kParentGroup);
    m_parentCaption->setText(parent);
    m_parentPicker->setAccessibleName(parent);
    // Only the root entry is translated, and showGroups() puts it first; the others show group
    // names from the back office.
    m_parentPicker->setItemText(0, localizedText(this, texts::customers::kRootGroup));
    const QString name = localizedText(this, texts::customers::kGroupName);
    m_nameCaption->setText(name);
    m_name->setAccessibleName(name);
    const QString description = localizedText(this, texts::customers::kDescription);
    m_descriptionCaption->setText(description);
    m_description->setAccessibleName(description);
    m_save->setLabel(localizedText(this, texts::customers::kSave));
    const QString back = localizedText(this, texts::customers::kBack);
    m_errorBack->setToolTip(back);
    m_errorBack->setAccessibleName(back);
    // Needed here because the error text depends on the language as well.
    render();
}

void CustomerCategoryFormScreen::applyTheme() {
    const AppColors colors = AppThemeData(this).colors();
    m_errorBack->setIcon(catalogIcon(CatalogIcon::arrowBack, colors.textPrimary, 22));
    QPalette palette = m_errorLabel->palette();
    palette.setColor(QPalette::WindowText, colors.error);
    m_errorLabel->setPalette(palette);
    // Found by its type, since the constructor keeps no field for the spinner; the loading page
    // must go on containing one.
    m_loadingPage->findChild<ProgressSpinner *>()->setColor(colors.primary);
}

} // namespace qev
