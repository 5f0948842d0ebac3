/*
 * Builds the new-customer form in code, keeps its group picker in step with the group list
 * provider, and turns the fields into one JSON request. The constructor creates all widgets with
 * empty texts, then calls the methods that set visibility, wording and colours. The first show
 * starts listening for groups, and each update rebuilds the picker and may choose a starting
 * group. Saving copies the fields into a `Values`, checks them against the session and the last
 * loaded groups, and hands the request to the base class, which runs it and reports back through
 * `showSaving`.
 */
#include "features/customers/presentation/screens/customer_create_screen.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/catalog_page_frame.h"
#include "core/account/account_providers.h"
#include "core/account/pos_store_scope.h"
#include "core/account/session_manager.h"
#include "core/navigation/router.h"
#include "core/providers/provider_container.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "core/utils/async.h"
#include "features/customers/presentation/providers/customer_category_providers.h"
#include "features/customers/presentation/providers/customer_directory_providers.h"
#include "features/customers/presentation/widgets/customer_form_parts.h"
#include "features/pos/data/datasources/customer_remote_data_source.h"
#include "features/pos/presentation/providers/data_source_providers.h"
#include "localization/texts/customer_texts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace qev {

namespace {

// Used for the secondary mobile and the e-mail, so leaving them blank sends JSON null. The other
// text fields are sent as strings even when empty.
QJsonValue textOrNull(const QString &text) { return text.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(text); }

// Tab moves on to the next field; by default a plain text edit would insert a tab character and
// hold the keyboard focus. The height is fixed from the font at creation: with a line spacing of
// 16, two lines give 16 * 2 + 20 = 52 pixels.
QPlainTextEdit *multiLine(QWidget *parent, const QString &name, int lines) {
    auto *edit = new QPlainTextEdit(parent);
    edit->setObjectName(name);
    edit->setTabChangesFocus(true);
    edit->setFixedHeight(edit->fontMetrics().lineSpacing() * lines + 20);
    return edit;
}

} // namespace

CustomerCreateScreen::CustomerCreateScreen(std::function<void()> onCreated, QWidget *parent)
    : CustomerFormPage(parent), m_onCreated(std::move(onCreated)) {
    setObjectName(QStringLiteral("customerCreateScreen"));
    auto *content = new QWidget;
    auto *page = new QVBoxLayout(content);
    page->setContentsMargins(0, 0, 0, 16);
    page->setSpacing(0);
    // The router is looked up when the arrow is clicked, not while the page is being built.
    // Without a router the click does nothing.
    m_header = new CustomerPageHeader(QStringLiteral("customerCreateBack"), 44, true, [this] {
        if (Router *router = Router::of(this)) router->pop();
    });
    page->addWidget(m_header);

    auto *scroll = new QScrollArea(content);
    scroll->setObjectName(QStringLiteral("customerCreateScroll"));
    nameForReaders(scroll, texts::customers::kNewCustomerTitle);
    // Keeps the scroll area itself out of the Tab order, so the focus goes from field to field.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *fields = new QWidget;
    fields->setObjectName(QStringLiteral("customerCreateFields"));
    // The selectors name the two objects, so the transparent background does not spread to the
    // inputs inside them.
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea#customerCreateScroll, QWidget#customerCreateFields { background: transparent; }"));
    auto *column = new QVBoxLayout(fields);
    column->setContentsMargins(16, 8, 16, 8);
    column->setSpacing(4);
    // Adds a caption and records it in `m_captions`. The order of these calls is a contract:
    // `retranslate` matches captions to texts by position, so a field added or moved here must be
    // added or moved in its table too. Every caption but the first gets 8 extra pixels above it.
    const auto caption = [&](const QString &name) {
        QLabel *label = fieldCaption(fields, name);
        column->addSpacing(m_captions.isEmpty() ? 0 : 8);
        column->addWidget(label);
        m_captions << label;
        return label;
    };
    const auto line = [&](const QString &name) {
        auto *edit = new QLineEdit(fields);
        edit->setObjectName(name);
        column->addWidget(edit);
        return edit;
    };
    caption(QStringLiteral("customerCreateNameCaption"));
    m_name = line(QStringLiteral("customerCreateName"));
    caption(QStringLiteral("customerCreatePhoneCaption"));
    m_phone = line(QStringLiteral("customerCreatePhone"));
    m_phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    caption(QStringLiteral("customerCreateCodeCaption"));
    m_code = line(QStringLiteral("customerCreateCode"));
    caption(QStringLiteral("customerCreateMobileCaption"));
    m_mobile = line(QStringLiteral("customerCreateMobile"));
    m_mobile->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    caption(QStringLiteral("customerCreateEmailCaption"));
    m_email = line(QStringLiteral("customerCreateEmail"));
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    caption(QStringLiteral("customerCreateTypeCaption"));
    m_type = new QComboBox(fields);
    m_type->setObjectName(QStringLiteral("customerCreateType"));
    // The texts stay empty until `retranslate` fills them by index. The item data, 1 or 2, is what
    // ends up in the request as "customer_type".
    m_type->addItem(QString(), 1);
    m_type->addItem(QString(), 2);
    // `activated` fires only when the user picks an entry, not when code changes the selection.
    connect(m_type, &QComboBox::activated, this, [this](int index) {
        bool ok = false;
        const int type = m_type->itemData(index).toInt(&ok);
        m_customerType = ok ? type : 1;
    });
    column->addWidget(m_type);
    // Kept in a member, unlike the other captions, because `showGroups` hides it together with the
    // picker.
    m_groupCaption = caption(QStringLiteral("customerCreateGroupCaption"));
    m_groupLoading = new QProgressBar(fields);
    m_groupLoading->setObjectName(QStringLiteral("customerCreateGroupLoading"));
    // An empty range makes the bar a moving busy indicator, as there is no progress to measure.
    m_groupLoading->setRange(0, 0);
    m_groupLoading->setTextVisible(false);
    m_groupLoading->setFixedHeight(4);
    column->addSpacing(8);
    column->addWidget(m_groupLoading);
    column->addSpacing(8);
    m_groupFailed = new QLabel(fields);
    m_groupFailed->setObjectName(QStringLiteral("customerCreateGroupFailed"));
    m_groupFailed->setWordWrap(true);
    column->addWidget(m_groupFailed);
    m_group = new QComboBox(fields);
    m_group->setObjectName(QStringLiteral("customerCreateGroup"));
    // Listening to `activated` matters here: `showGroups` clears and refills the picker, and a
    // signal that also fired for those changes would overwrite the user's choice. An entry without
    // an id has null data and leaves no group chosen.
    connect(m_group, &QComboBox::activated, this, [this](int index) {
        const QVariant id = m_group->itemData(index);
        m_groupId = id.isNull() ? std::nullopt : std::optional<QString>(id.toString());
    });
    column->addWidget(m_group);
    caption(QStringLiteral("customerCreateAddressCaption"));
    m_address = multiLine(fields, QStringLiteral("customerCreateAddress"), 2);
    column->addWidget(m_address);
    caption(QStringLiteral("customerCreateNotesCaption"));
    m_notes = multiLine(fields, QStringLiteral("customerCreateNotes"), 3);
    column->addWidget(m_notes);
    column->addStretch(1);
    scroll->setWidget(fields);
    page->addWidget(scroll, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(16, 8, 16, 0);
    buttons->setSpacing(12);
    m_cancel = new QPushButton(content);
    m_cancel->setObjectName(QStringLiteral("customerCreateCancel"));
    m_cancel->setProperty(ThemeProperty::variant.data(), QStringLiteral("outline"));
    m_cancel->setMinimumHeight(44);
    m_cancel->setCursor(Qt::PointingHandCursor);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (Router *router = Router::of(this)) router->pop();
    });
    buttons->addWidget(m_cancel, 1);
    m_save = new BusyButton(content);
    m_save->setObjectName(QStringLiteral("customerCreateSave"));
    connect(m_save, &QPushButton::clicked, this,
            [this] { startDetached(save(), QStringLiteral("Adding a customer")); });
    buttons->addWidget(m_save, 1);
    page->addLayout(buttons);

    auto *frame = new CatalogPageFrame(content, std::nullopt, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);

    // The code follows the whole phone until the user edits the code itself.
    connect(m_code, &QLineEdit::textEdited, this, [this] { m_codeEdited = true; });
    // `setText` emits `textChanged` but not `textEdited`, so filling the code from here does not
    // count as an edit by the user. Typing 0, 09, 090 as the phone gives the codes 0, 09, 090, and
    // clearing the phone clears the code as well. Once the code has been edited, the flag stays
    // set for the life of the form.
    connect(m_phone, &QLineEdit::textChanged, this, [this](const QString &phone) {
        if (!m_codeEdited) m_code->setText(phone.trimmed());
    });

    // Puts the group area in its loading state before any provider is heard. These three calls
    // come last because they use the widgets and captions created above.
    showGroups(AsyncValue<CustomerCategoryListResult>::loading());
    CustomerCreateScreen::retranslate();
    CustomerCreateScreen::applyTheme();
}

// A widget can be shown many times, so `m_started` makes sure the group list is listened to only
// once.
void CustomerCreateScreen::showEvent(QShowEvent *event) {
    CustomerFormPage::showEvent(event);
    if (m_started) return;
    m_started = true;
    // Waits for the next pass of the event loop, so the listening starts outside the show event.
    // With `this` as context, the call is dropped if the page is destroyed first.
    QTimer::singleShot(0, this, [this] {
        ProviderContainer::of(this).listen(
            customerCategoryAllProvider, this,
            [this](const AsyncValue<CustomerCategoryListResult> &groups) { showGroups(groups); }, true);
    });
}

// Shows exactly one of the busy bar, the failure text and the picker. A value wins over an error,
// so the failure text appears only when there is no list to offer. While loading without a value,
// the earlier `m_groups` is kept; an error without a value drops it.
void CustomerCreateScreen::showGroups(const AsyncValue<CustomerCategoryListResult> &groups) {
    if (groups.hasValue()) m_groups = customercategory::flattenCategoryTree(groups.value().tree);
    else if (groups.hasError()) m_groups.reset();
    const bool loaded = groups.hasValue();
    m_groupLoading->setVisible(!loaded && !groups.hasError());
    m_groupFailed->setVisible(!loaded && groups.hasError());
    m_group->setVisible(loaded);
    m_groupCaption->setVisible(loaded);
    if (!loaded) return;
    m_group->clear();
    for (const FlattenedCategoryRow &row : *m_groups) {
        const QString id = customercategory::idOf(row.raw);
        const QString name = customercategory::nameOf(row.raw);
        // A group at depth 2 gets eight underscores before its name. A blank id is stored as null
        // data, so picking that row counts as no choice.
        m_group->addItem(QStringLiteral("____").repeated(row.depth) + name, id.isEmpty() ? QVariant() : QVariant(id));
        // The indent shows the tree; a screen reader says the group's name alone.
        m_group->setItemData(m_group->count() - 1, name, Qt::AccessibleTextRole);
    }
    // Runs only while no group is chosen, so a later reload does not replace the user's pick. If
    // the preferred row has a blank id, nothing is chosen and the save will ask for a group.
    if (!m_groupId && !m_groups->isEmpty()) {
        // The store's default group, else the first one.
        const auto preferred = std::find_if(m_groups->cbegin(), m_groups->cend(), [](const FlattenedCategoryRow &row) {
            return customercategory::isDefault(row.raw);
        });
        const QString id = customercategory::idOf(preferred != m_groups->cend() ? preferred->raw
                                                                                : m_groups->first().raw);
        if (!id.isEmpty()) m_groupId = id;
    }
    // Adding entries to an empty combo box selects the first one by itself, so the index is always
    // set here. When the chosen id is no longer in the list, `findData` returns -1 and the picker
    // shows no selection, rather than a group that would not be sent.
    const int current = m_groupId ? m_group->findData(*m_groupId) : -1;
    m_group->setCurrentIndex(current);
}

// Empty when no list has been loaded or the last load failed, which makes `save` refuse whatever
// group is held.
QStringList CustomerCreateScreen::validGroupIds() const {
    QStringList ids;
    if (!m_groups) return ids;
    for (const FlattenedCategoryRow &row : *m_groups) {
        const QString id = customercategory::idOf(row.raw);
        if (!id.isEmpty()) ids << id;
    }
    return ids;
}

// The location and the phone each go out under two keys with the same value. Trimming here is what
// cleans the address and notes, since `save` passes those two as typed. The closing entries are
// constants that the form offers no field for.
QJsonObject CustomerCreateScreen::bodyFor(const Values &values, const PosStoreScope &scope) {
    const qint64 location = scope.locationId.value_or(0);
    return QJsonObject{
        {QStringLiteral("locationId"), location},
        {QStringLiteral("location_id"), location},
        {QStringLiteral("account_id"), scope.accountIdText()},
        {QStringLiteral("customer_type"), values.customerType},
        {QStringLiteral("customer_full_name"), values.name.trimmed()},
        {QStringLiteral("contact_phone"), values.phone.trimmed()},
        {QStringLiteral("phone"), values.phone.trimmed()},
        {QStringLiteral("customer_code"), values.code.trimmed()},
        {QStringLiteral("mobile"), textOrNull(values.mobile.trimmed())},
        {QStringLiteral("email"), textOrNull(values.email.trimmed())},
        {QStringLiteral("customer_category_id"), values.groupId},
        {QStringLiteral("address"), values.address.trimmed()},
        {QStringLiteral("description"), values.notes.trimmed()},
        {QStringLiteral("state_id"), QJsonValue::Null},
        {QStringLiteral("district_id"), QJsonValue::Null},
        {QStringLiteral("birthday"), QJsonValue::Null},
        {QStringLiteral("disp_status"), QStringLiteral("1")},
        {QStringLiteral("is_default"), QStringLiteral("0")},
        {QStringLiteral("loan_limit"), 0},
        {QStringLiteral("is_close_partner"), QStringLiteral("0")},
    };
}

// A click during a running save returns at once. The checks stop at the first failure, so the user
// sees one message at a time, and nothing is sent until all have passed.
QCoro::Task<void> CustomerCreateScreen::save() {
    if (isSaving()) co_return;
    ProviderContainer &container = ProviderContainer::of(this);
    // The session is read at the moment of saving, so the customer goes to the store that is
    // current then, not the one current when the form opened.
    const PosStoreScope scope = PosStoreScope::of(container.read(sessionManagerProvider)->currentSession());
    if (!scope.canLoad()) {
        refuseSave(texts::customers::kCouldNotSave);
        co_return;
    }
    // The values are matched to the members by position, so this order must follow the declaration
    // of `Values`. Most are strings, and swapping two would still compile but send them under the
    // wrong keys.
    Values values{
        m_name->text().trimmed(),     m_phone->text().trimmed(), m_code->text().trimmed(), m_mobile->text().trimmed(),
        m_email->text().trimmed(),    m_address->toPlainText(),  m_notes->toPlainText(),   m_customerType,
        m_groupId.value_or(QString())};
    if (values.name.isEmpty()) {
        refuseSave(texts::customers::kEnterCustomerName);
        co_return;
    }
    if (values.phone.isEmpty()) {
        refuseSave(texts::customers::kEnterPhone);
        co_return;
    }
    if (values.code.isEmpty()) {
        refuseSave(texts::customers::kEnterCustomerCode);
        co_return;
    }
    // The id is checked against the loaded list because `m_groupId` outlives a reload: if 7 was
    // chosen and the new list holds only 3 and 5, the save is refused.
    if (values.groupId.isEmpty() || values.groupId == QLatin1String("0") || !validGroupIds().contains(values.groupId)) {
        refuseSave(texts::customers::kChooseGroup);
        co_return;
    }
    // Compares the trimmed texts as typed, so the same number written with different inner spaces
    // passes. A blank mobile is allowed.
    if (!values.mobile.isEmpty() && values.mobile == values.phone) {
        refuseSave(texts::customers::kMobileSameAsPhone);
        co_return;
    }
    const auto source = container.read(customerRemoteDataSourceProvider);
    // Reading `*scope.locationId` relies on the `canLoad` check above.
    QCoro::Task<void> write = source->createCustomer(scope.accountKey, bodyFor(values, scope), *scope.locationId);
    // Named before the co_await: GCC 12 destroys the temporaries of a co_await expression twice.
    const LocalizedText saved = texts::customers::kCustomerSaved;
    // Captures copies and not `this`, so the callback does not depend on the page. The searches
    // are dropped before `onCreated` runs, so a list reloaded by that callback starts after the
    // drop. `onCreated` may be empty.
    std::function<void(ProviderContainer &)> afterSuccess = [onCreated = m_onCreated, accountKey = scope.accountKey,
                                                             locationId = *scope.locationId](ProviderContainer &c) {
        forgetDirectorySearches(c, accountKey, locationId);
        if (onCreated) onCreated();
    };
    const QVariant closeWith(true);
    co_await runSave(std::move(write), saved, std::move(afterSuccess), closeWith);
}

// Blocks the ways out of the page and the two pickers during the request. The text fields are not
// touched here; typing in them meanwhile does not change the request, as `save` has already copied
// their texts.
void CustomerCreateScreen::showSaving(bool saving) {
    m_save->setBusy(saving);
    m_cancel->setEnabled(!saving);
    m_header->backButton()->setEnabled(!saving);
    m_type->setEnabled(!saving);
    m_group->setEnabled(!saving);
}

void CustomerCreateScreen::retranslate() {
    using namespace texts::customers;
    m_header->setTitle(localizedText(this, kNewCustomerTitle));
    const QString required = QStringLiteral(" *");
    // One row per caption, in the order the constructor created them. The size must equal the
    // number of captions, because the loop below runs over `m_captions` and indexes this table.
    const std::array<std::pair<QWidget *, QString>, 9> labels{{
        {m_name, localizedText(this, kCustomerName) + required},
        {m_phone, localizedText(this, kPhone) + required},
        {m_code, localizedText(this, kCustomerCode) + required},
        {m_mobile, localizedText(this, kSecondaryMobile)},
        {m_email, localizedText(this, kEmail)},
        {m_type, localizedText(this, kCustomerType)},
        {m_group, localizedText(this, kGroupPicker)},
        {m_address, localizedText(this, kAddress)},
        {m_notes, localizedText(this, kNotes)},
    }};
    for (qsizetype i = 0; i < m_captions.size(); ++i) {
        m_captions[i]->setText(labels[size_t(i)].second);
        // The captions are separate labels, so each input is given the same text as its own name
        // for screen readers, including the " *" of a required field.
        labels[size_t(i)].first->setAccessibleName(labels[size_t(i)].second);
    }
    // Indexes 0 and 1 are the entries with data 1 and 2, so changing the language leaves the
    // selection and the sent type alone.
    m_type->setItemText(0, localizedText(this, kPerson));
    m_type->setItemText(1, localizedText(this, kBusiness));
    m_groupFailed->setText(localizedText(this, kGroupsFailed));
    // The bar shows no text, so this name is what tells a screen reader which part is loading.
    m_groupLoading->setAccessibleName(localizedText(this, kGroupPicker));
    m_cancel->setText(localizedText(this, kCancel));
    m_save->setLabel(localizedText(this, kSave));
}

// Starts from the label's current palette so that only the text colour changes. The colour is read
// from the theme again on each call.
void CustomerCreateScreen::applyTheme() {
    QPalette palette = m_groupFailed->palette();
    palette.setColor(QPalette::WindowText, AppThemeData(this).colors().error);
    m_groupFailed->setPalette(palette);
}

} // namespace qev
