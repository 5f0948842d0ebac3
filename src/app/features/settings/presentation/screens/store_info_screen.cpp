/*
 * Lets the user edit the store's details and logo, and keeps the account settings stored on the
 * device in step with what was saved. The first show loads the record, which fills the form;
 * rendering then shows the logo. A save copies what it needs, sends the logo and the record, reads
 * the record back and updates the account settings before the form is filled again. The logo's
 * state lies in the stored address, the picked bytes and the removed flag, and picking and
 * removing each undo the other. Neither sends anything until the save.
 */
#include "features/settings/presentation/screens/store_info_screen.h"

#include "common_widgets/drawn_icon.h"
#include "common_widgets/layout_intent.h"
#include "common_widgets/snack_bar.h"
#include "core/account/account_providers.h"
#include "core/account/account_storage.h"
#include "core/account/session_manager.h"
#include "core/constants/api_constants_provider.h"
#include "core/navigation/router.h"
#include "core/platform/image_picker.h"
#include "core/providers/provider_container.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "core/utils/async.h"
#include "core/utils/lifetime_guard.h"
#include "features/pos/data/datasources/store_location_remote_data_source.h"
#include "features/pos/presentation/providers/store_location_provider.h"
#include "features/printing/data/print_logo_loader.h"
#include "features/settings/domain/store_info_record.h"
#include "features/settings/presentation/shared/settings_failure_text.h"
#include "features/settings/presentation/shared/settings_form_parts.h"
#include "features/settings/presentation/shared/settings_page_frame.h"
#include "features/settings/presentation/shared/staff_session.h"
#include "localization/texts/settings_texts.h"
#include "localization/texts/store_info_texts.h"

#include <QBuffer>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qev {

namespace tx = texts::storeinfo;

namespace {

// In logical pixels; the drawing code multiplies it by the screen's pixel ratio.
constexpr int kLogoSize = 120;
// The largest logo file the back office is sent.
constexpr qint64 kMaxLogoBytes = 5 * 1024 * 1024;
// How long the preview waits for the stored logo before it shows it as missing.
constexpr std::chrono::milliseconds kLogoPreviewTimeout{15000};

// The picked logo as it is uploaded: decoded, then written again (PNG when it has transparency,
// JPEG otherwise), so that only an image ever leaves; none when the bytes are no image.
std::optional<std::pair<QByteArray, QString>> encodedLogo(const QByteArray &picked) {
    const QImage image = QImage::fromData(picked);
    if (image.isNull()) return std::nullopt;
    // This asks about the image's format, not its pixels: an opaque picture stored with an alpha
    // channel still goes out as PNG.
    const bool png = image.hasAlphaChannel();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The quality of -1 leaves PNG at Qt's default, while JPEG is written at 90. The file name
    // follows the format written, not the file picked, so a webp without alpha becomes logo.jpg.
    if (!image.save(&buffer, png ? "PNG" : "JPEG", png ? -1 : 90) || bytes.isEmpty()) return std::nullopt;
    return std::pair(bytes, png ? QStringLiteral("logo.png") : QStringLiteral("logo.jpg"));
}

// A field may arrive as a number. 17 significant digits keep a long one whole: 901234567 becomes
// "901234567", where Qt's default of six digits would give an exponent. A missing key, a null or
// any other type gives an empty text.
QString textOf(const QJsonObject &record, const char *key) {
    const QJsonValue value = record.value(QLatin1String(key));
    if (value.isString()) return value.toString();
    if (value.isDouble()) return QString::number(value.toDouble(), 'g', 17);
    return QString();
}

// `image` cropped to fill the logo square, with rounded corners.
QPixmap logoPixmap(const QImage &image, qreal ratio) {
    // Everything here is in physical pixels. At a ratio of 1.5 the side is 120 × 1.5 = 180 and the
    // corner radius 18; an image of 400 × 200 is scaled to 360 × 180 and drawn from x = (180 -
    // 360) / 2 = -90, which cuts 90 pixels off each side.
    const int side = qRound(kLogoSize * ratio);
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, side, side), 12 * ratio, 12 * ratio);
    painter.setClipPath(clip);
    const QImage scaled = image.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    painter.drawImage(QPointF((side - scaled.width()) / 2.0, (side - scaled.height()) / 2.0), scaled);
    painter.end();
    // Set only after the painting: set earlier, it would make the painter count in logical pixels
    // and draw everything too large. With it the 180 pixels show as 120.
    pixmap.setDevicePixelRatio(ratio);
    return pixmap;
}

} // namespace

// Builds the form once and hands it to the widget that switches between loading, failure and form.
// The texts of the logo buttons and the sign-in field are not set here; they come with the first
// render that shows the form.
StoreInfoScreen::StoreInfoScreen(QWidget *parent) : Refreshable<QWidget>(parent) {
    setObjectName(QStringLiteral("storeInfoScreen"));
    m_form = new QWidget;
    auto *column = new QVBoxLayout(m_form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_bar = new SettingsTopBar(tx::kTitle, [this] {
        if (Router *router = Router::of(this)) router->pop();
    });
    m_save = new SettingsBusyButton(texts::settings::kSave, texts::settings::kSaving);
    m_save->setObjectName(QStringLiteral("storeInfoSave"));
    connect(m_save, &QPushButton::clicked, this, [this] {
        // The save sets its flag before its first wait, so a second press during a save finds it
        // set and starts nothing.
        if (!m_saving) startDetached(save(), QStringLiteral("Saving the store"));
    });
    m_bar->setTrailing(m_save);
    column->addWidget(m_bar);

    auto *list = new QWidget;
    auto *listColumn = new QVBoxLayout(list);
    listColumn->setContentsMargins(12, 12, 12, 12);
    listColumn->setSpacing(16);

    auto *logoCard = new QFrame(list);
    logoCard->setProperty(ThemeProperty::card.data(), true);
    auto *logoColumn = new QVBoxLayout(logoCard);
    logoColumn->setContentsMargins(16, 16, 16, 8);
    logoColumn->setSpacing(4);
    auto *logoBox = new QWidget(logoCard);
    // The picture and the remove button are placed by hand, as the button lies over the picture.
    // It starts at 120 - 30 = 90 and is 28 wide, so it ends 2 pixels from the right edge, matching
    // its distance from the top.
    logoBox->setFixedSize(kLogoSize, kLogoSize);
    m_logo = new QLabel(logoBox);
    m_logo->setObjectName(QStringLiteral("storeInfoLogo"));
    m_logo->setGeometry(0, 0, kLogoSize, kLogoSize);
    m_logo->setAlignment(Qt::AlignCenter);
    m_removeLogo = new QToolButton(logoBox);
    m_removeLogo->setObjectName(QStringLiteral("storeInfoRemoveLogo"));
    m_removeLogo->setGeometry(kLogoSize - 30, 2, 28, 28);
    m_removeLogo->setIconSize(QSize(16, 16));
    m_removeLogo->setCursor(Qt::PointingHandCursor);
    m_removeLogo->setFocusPolicy(Qt::StrongFocus);
    layoutintent::markOverlay(m_removeLogo);
    connect(m_removeLogo, &QToolButton::clicked, this, [this] { removeLogo(); });
    logoColumn->addWidget(logoBox, 0, Qt::AlignHCenter);
    m_chooseLogo = new QPushButton(logoCard);
    m_chooseLogo->setObjectName(QStringLiteral("storeInfoChooseLogo"));
    m_chooseLogo->setProperty(ThemeProperty::variant.data(), QStringLiteral("ghost"));
    m_chooseLogo->setCursor(Qt::PointingHandCursor);
    connect(m_chooseLogo, &QPushButton::clicked, this,
            [this] { startDetached(pickLogo(), QStringLiteral("Choosing a logo")); });
    logoColumn->addWidget(m_chooseLogo, 0, Qt::AlignHCenter);
    listColumn->addWidget(logoCard);

    auto *fields = new SettingsFieldCard(list);
    m_name = fields->addField(QStringLiteral("storeInfoName"), tx::kName);
    m_address = fields->addField(QStringLiteral("storeInfoAddress"), tx::kAddress);
    m_phone = fields->addField(QStringLiteral("storeInfoPhone"), tx::kPhone);
    m_phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    fields->addBand();
    m_mobile = fields->addField(QStringLiteral("storeInfoHotline"), tx::kHotline);
    m_mobile->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_email = fields->addField(QStringLiteral("storeInfoEmail"), tx::kEmail);
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    m_signIn = fields->addField(QStringLiteral("storeInfoSignIn"), tx::kSignIn);
    // Shown for information only: its text comes from the account settings and not from the
    // store's record, and it is not among the fields a save sends.
    m_signIn->setReadOnly(true);
    m_facebook = fields->addField(QStringLiteral("storeInfoFacebook"), tx::kFacebook);
    m_zalo = fields->addField(QStringLiteral("storeInfoZalo"), tx::kZalo);
    m_website = fields->addField(QStringLiteral("storeInfoWebsite"), tx::kWebsite);
    m_website->setInputMethodHints(Qt::ImhUrlCharactersOnly);
    fields->addNote(QStringLiteral("storeInfoFooterHint"), tx::kFooterHint);
    m_thanks = fields->addTextArea(QStringLiteral("storeInfoThanks"), tx::kThanks, 3);
    m_note = fields->addTextArea(QStringLiteral("storeInfoNote"), tx::kNote, 4);
    m_supply = fields->addTextArea(QStringLiteral("storeInfoSupply"), tx::kSupply, 3);
    listColumn->addWidget(fields);
    listColumn->addStretch(1);
    column->addWidget(settingsScrollingList(QStringLiteral("storeInfo"), tx::kTitle, list, m_form), 1);
    // The callback is the same load the first show runs, so it can start again from a failure.
    m_faces = new SettingsLoadFaces(
        QStringLiteral("storeInfo"), tx::kLoadFailed,
        [this] { startDetached(load(), QStringLiteral("Loading the store")); }, m_form);

    auto *frame = new SettingsPageFrame(m_faces, std::nullopt, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
}

StoreInfoScreen::~StoreInfoScreen() = default;

// Only the first show loads. Loading again on a later show would fill the form from the record and
// wipe what the user had typed. The zero timer starts the load after the show event is done.
void StoreInfoScreen::showEvent(QShowEvent *event) {
    Refreshable<QWidget>::showEvent(event);
    if (m_started) return;
    m_started = true;
    QTimer::singleShot(0, this, [this] { startDetached(load(), QStringLiteral("Loading the store")); });
}

// Without a session the environment is passed as an empty text.
QString StoreInfoScreen::baseUrl() const {
    const std::optional<AccountConfig> config = currentAccountConfig(this);
    return ProviderContainer::of(this)
        .read(apiConstantsProvider)
        ->getBaseUrl(config ? config->env : QString())
        .trimmed();
}

// The values are matched to the struct by position and are all texts, so their order must follow
// the struct's own; a swapped pair could pass the compiler and save one field under the other's
// name.
StoreInfoFields StoreInfoScreen::fields() const {
    return {m_name->text(),          m_address->text(),     m_phone->text(),        m_mobile->text(),
            m_email->text(),         m_facebook->text(),    m_zalo->text(),         m_website->text(),
            m_thanks->toPlainText(), m_note->toPlainText(), m_supply->toPlainText()};
}

// Replaces the form and the whole logo state, so unsaved typing, a picked logo and a pending
// removal are all dropped. The record itself is kept, because a save builds its payload from it.
void StoreInfoScreen::takeRecord(const QJsonObject &record) {
    m_record = record;
    const QString logo = storeLogoUrl(baseUrl(), textOf(record, "logo_image_path"));
    m_logoUrl = logo.isEmpty() ? std::nullopt : std::optional(logo);
    m_logoRemoved = false;
    m_pickedBytes.clear();
    m_pickedName.clear();
    m_name->setText(textOf(record, "location_name"));
    m_address->setText(textOf(record, "address"));
    m_phone->setText(textOf(record, "phone"));
    m_mobile->setText(textOf(record, "mobile"));
    m_email->setText(textOf(record, "email"));
    m_facebook->setText(textOf(record, "facebook"));
    m_zalo->setText(textOf(record, "zalo"));
    m_website->setText(textOf(record, "website"));
    // A long text shows from its start, not cut at the left.
    for (QLineEdit *field : {m_name, m_address, m_phone, m_mobile, m_email, m_facebook, m_zalo, m_website})
        field->setCursorPosition(0);
    m_thanks->setPlainText(textOf(record, "thank_message"));
    m_note->setPlainText(textOf(record, "note"));
    m_supply->setPlainText(textOf(record, "supply_message"));
}

QCoro::Task<void> StoreInfoScreen::load() {
    const std::optional<AccountConfig> config = currentAccountConfig(this);
    // Nothing is asked without a location. The failure text tells a missing session from a session
    // without a location, and the end signal is still sent.
    if (!config || !config->locationId) {
        m_loading = false;
        setFailure(SettingsLoadFailure(config ? tx::kNoLocation : tx::kNoSession));
        render();
        Q_EMIT loadEnded();
        co_return;
    }
    const LifetimeGuard alive(this);
    const auto source = ProviderContainer::of(this).read(storeLocationRemoteDataSourceProvider);
    m_loading = true;
    setFailure(std::nullopt);
    render();
    std::optional<QJsonObject> record;
    std::exception_ptr failure;
    try {
        record = co_await source->getLocation(config->accountKey, *config->locationId);
    } catch (...) {
        // Only stored here, as the page may have closed during the request and the members must
        // not be touched before the guard is asked.
        failure = std::current_exception();
    }
    if (!alive) co_return;
    m_loading = false;
    if (failure) setFailure(SettingsLoadFailure(failure));
    else takeRecord(*record);
    // The loading flag and the failure are both settled before this, since rendering reads them
    // together to choose what shows.
    render();
    Q_EMIT loadEnded();
}

// Checks the name first, then the e-mail, and sends nothing when either fails. The e-mail may be
// empty; otherwise the only demand is an "@" somewhere in it.
QCoro::Task<void> StoreInfoScreen::save() {
    // A refusal also sends the end signal, so a listener hears the end of a press that never
    // reached the back office.
    const auto refuse = [this](const LocalizedText &why) {
        showSnackBar(this, localizedText(this, why));
        Q_EMIT saveEnded();
    };
    if (m_name->text().trimmed().isEmpty()) co_return refuse(tx::kEnterName);
    const QString email = m_email->text().trimmed();
    if (!email.isEmpty() && !email.contains(QLatin1Char('@'))) co_return refuse(tx::kInvalidEmail);
    const std::optional<AccountConfig> config = currentAccountConfig(this);
    if (!config || !config->locationId || !m_record) co_return;

    // Everything the save needs from here on, copied: it goes on when the page is closed.
    const QString accountKey = config->accountKey;
    const qint64 locationId = *config->locationId;
    const StoreInfoFields typed = fields();
    const QByteArray picked = m_pickedBytes;
    const QString pickedName = m_pickedName;
    // Built from the loaded record together with the typed fields and two flags, one for a removed
    // logo and one for a picked one.
    const QJsonObject payload = storeLocationPayload(locationId, *m_record, typed, m_logoRemoved,
                                                     !m_pickedBytes.isEmpty());
    const QString base = baseUrl();
    const QString previousLogo = textOf(*m_record, "logo_image_path");
    const auto source = ProviderContainer::of(this).read(storeLocationRemoteDataSourceProvider);
    const auto sessions = ProviderContainer::of(this).read(sessionManagerProvider);
    const QString saved = localizedText(this, tx::kSaved);
    const QString failed = localizedText(this, tx::kSaveFailed);
    // Not asked until the requests are over: the block between uses local values only, so closing
    // the page does not stop a save halfway.
    const LifetimeGuard alive(this);
    m_saving = true;
    m_save->setBusy(true);

    std::optional<QJsonObject> stored;
    std::exception_ptr failure;
    try {
        // The logo goes first, so a failed upload ends the save before the record has been
        // changed.
        if (!picked.isEmpty()) co_await source->uploadLogoFromBytes(accountKey, locationId, picked, pickedName);
        co_await source->updateLocation(accountKey, locationId, payload);
        // The record as now stored names the logo the receipts are to print: none after a
        // removal, the uploaded one after a pick.
        try {
            stored = co_await source->getLocation(accountKey, locationId);
        } catch (...) {
            // The store is already updated at this point, so failing to read it back is not a
            // failed save; the code below works without the record.
            stored.reset();
        }
        QString logo;
        // The record read back decides when there is one. Otherwise the previous logo is kept only
        // if the payload has no logo_image_content entry; if it has one, the old address may no
        // longer hold and the logo stays empty.
        if (stored) logo = storeLogoUrl(base, textOf(*stored, "logo_image_path"));
        else if (!payload.contains(QLatin1String("logo_image_content"))) logo = storeLogoUrl(base, previousLogo);
        AccountConfigChanges changes;
        changes.locationName = typed.name.trimmed();
        // Starts from the parameters the account already has and passes the typed fields and the
        // logo's address to be worked in.
        changes.systemParameters = updatedStoreParameters(config->systemParameters, typed, logo);
        co_await sessions->saveAccountConfig(accountKey, changes);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive) co_return;
    m_saving = false;
    m_save->setBusy(false);
    if (failure) {
        showSnackBar(this, failed + QStringLiteral(": ") + settingsFailureReason(this, failure));
        Q_EMIT saveEnded();
        co_return;
    }
    showSnackBar(this, saved);
    // A record read back fills the form without another request. If it could not be read, a normal
    // load follows, which can also show its own failure; the end signal waits for it.
    if (stored) {
        takeRecord(*stored);
        render();
    } else {
        co_await load();
        if (!alive) co_return;
    }
    Q_EMIT saveEnded();
}

// Asks for a file, checks it, encodes it anew and keeps the result as the pending logo. Each early
// exit leaves the logo state as it was, so a cancelled or refused pick does not lose an earlier
// one.
QCoro::Task<void> StoreInfoScreen::pickLogo() {
    const LifetimeGuard alive(this);
    const auto picker = ProviderContainer::of(this).read(imagePickerProvider);
    ImagePickOptions options;
    options.title = localizedText(this, tx::kChooseLogo);
    options.extensions = {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("webp")};
    options.filterName = localizedText(this, tx::kImages);
    options.maxBytes = kMaxLogoBytes;
    options.acceptLabel = localizedText(this, tx::kPickerOpen);
    options.cancelLabel = localizedText(this, tx::kPickerCancel);
    options.fileNameLabel = localizedText(this, tx::kPickerFileName);
    options.fileTypeLabel = localizedText(this, tx::kPickerFileType);
    options.lookInLabel = localizedText(this, tx::kPickerLookIn);
    std::optional<PickedFile> file;
    try {
        file = co_await picker->pickImage(this, options);
    } catch (...) {
        // A picker that fails is treated like one that was cancelled.
        file.reset();
    }
    if (!alive || !file) co_return;
    // Both the reported size and the bytes in hand are compared; exactly 5 × 1024 × 1024 = 5242880
    // bytes still passes. This comes before the test for empty bytes, so a file reported as too
    // large gets its message even when no bytes came with it.
    if (file->size > kMaxLogoBytes || file->bytes.size() > kMaxLogoBytes) {
        showSnackBar(this, localizedText(this, tx::kLogoTooLarge));
        co_return;
    }
    if (file->bytes.isEmpty()) co_return;
    const std::optional<std::pair<QByteArray, QString>> logo = encodedLogo(file->bytes);
    if (!logo) {
        showSnackBar(this, localizedText(this, tx::kLogoNotImage));
        co_return;
    }
    // A new pick takes back an earlier removal; left set, the flag would tell the save to remove
    // the logo.
    m_logoRemoved = false;
    m_pickedBytes = logo->first;
    m_pickedName = logo->second;
    render();
}

// Drops the picked bytes and the stored address together, so the placeholder shows at once. The
// address comes back only when a record is taken again.
void StoreInfoScreen::removeLogo() {
    m_logoRemoved = true;
    m_pickedBytes.clear();
    m_pickedName.clear();
    m_logoUrl.reset();
    render();
}

// A picked logo wins over a removal and over the stored one. The first two cases finish without
// waiting; only the stored logo has to be fetched, and the placeholder stands in meanwhile.
QCoro::Task<void> StoreInfoScreen::showLogo() {
    const AppColors colors = AppThemeData(this).colors();
    const qreal ratio = devicePixelRatioF();
    if (!m_pickedBytes.isEmpty()) {
        m_logo->setPixmap(logoPixmap(QImage::fromData(m_pickedBytes), ratio));
        Q_EMIT logoShown();
        co_return;
    }
    // The placeholder (an image icon on a light square) until a logo shows.
    m_logo->setPixmap(drawnIcon(DrawnIcon::box, colors.textSecondary, 40).pixmap(40, 40));
    if (m_logoRemoved || !m_logoUrl) {
        Q_EMIT logoShown();
        co_return;
    }
    const LifetimeGuard alive(this);
    // A copy to compare with after the wait, when the member may name another logo.
    const QString url = *m_logoUrl;
    // Fetched as the receipts fetch it: with the session's token, which goes to the back office
    // only (a back office may serve its uploads to signed-in users alone).
    PrintLogoOptions options;
    options.backOfficeBaseUrl = QUrl(baseUrl());
    options.timeout = kLogoPreviewTimeout;
    const std::shared_ptr<SessionManager> sessions = ProviderContainer::of(this).read(sessionManagerProvider);
    const std::optional<AccountSession> session = sessions->currentSession();
    // With nobody signed in the logo is asked for without a token.
    const std::optional<QString> token = session ? std::optional(session->token()) : std::nullopt;
    QCoro::Task<std::optional<QImage>> loading = loadPrintLogo(options, url, token);
    const std::optional<QImage> image = co_await std::move(loading);
    // The logo may have changed during the fetch. If the user picked a file meanwhile, that file
    // is already on screen and this late result must not cover it; a call that is out of date ends
    // without a signal.
    if (!alive || m_logoUrl != url || !m_pickedBytes.isEmpty() || m_logoRemoved) co_return;
    // A logo that could not be fetched or decoded shows a cross, which sets it apart from a store
    // without a logo.
    if (image && !image->isNull()) m_logo->setPixmap(logoPixmap(*image, ratio));
    else m_logo->setPixmap(drawnIcon(DrawnIcon::close, colors.textSecondary, 32).pixmap(32, 32));
    Q_EMIT logoShown();
}

// The failure is kept beside its text because the text is fixed in one language; from the failure
// it can be made again after a change of language.
void StoreInfoScreen::setFailure(std::optional<SettingsLoadFailure> failure) {
    m_failure = std::move(failure);
    m_error = m_failure ? std::optional(m_failure->text(this)) : std::nullopt;
}

void StoreInfoScreen::retranslate() {
    // A failure shown is said again in the language now in force, as its heading and button are.
    if (!m_failure) return;
    // The failure is passed by value, so the function works on its own copy while it replaces the
    // member.
    setFailure(m_failure);
    render();
}

// Goes on only when the form is the part to show, so the widgets below are not touched during a
// load or after a failure. Each full pass shows the logo again, which for a stored logo means
// another fetch.
void StoreInfoScreen::render() {
    if (!m_faces->follow(m_loading, m_error)) return;
    const std::optional<AccountConfig> config = currentAccountConfig(this);
    const QString mail = config ? config->mail : QString();
    m_signIn->setText(mail);
    // Hides the parent that holds the field, not just the field, so that nothing of an empty
    // sign-in row is left.
    m_signIn->parentWidget()->setVisible(!mail.isEmpty());
    // There is something to remove when a stored or a picked logo exists and has not been removed
    // already.
    m_removeLogo->setVisible(!m_logoRemoved && (m_logoUrl || !m_pickedBytes.isEmpty()));
    const QString remove = localizedText(this, tx::kRemoveLogo);
    m_removeLogo->setToolTip(remove);
    m_removeLogo->setAccessibleName(remove);
    m_chooseLogo->setText(localizedText(this, tx::kChooseLogo));
    m_logo->setAccessibleName(localizedText(this, tx::kLogo));
    startDetached(showLogo(), QStringLiteral("Showing the store logo"));
}

void StoreInfoScreen::applyTheme() {
    const AppColors colors = AppThemeData(this).colors();
    m_logo->setStyleSheet(QStringLiteral("QLabel#storeInfoLogo { background: %1; border: 1px solid %2; "
                                         "border-radius: 12px; }")
                              .arg(cssColor(colors.background), cssColor(colors.border)));
    m_removeLogo->setIcon(drawnIcon(DrawnIcon::close, colors.textPrimary, 16));
    // A radius of 14 is half of the button's 28, which makes it round.
    m_removeLogo->setStyleSheet(
        QStringLiteral("QToolButton#storeInfoRemoveLogo { background: %1; border: 1px solid %2; "
                       "border-radius: 14px; }")
            .arg(cssColor(colors.surface), cssColor(colors.border)));
    // The placeholder and the cross are pixmaps with the theme's colour in them, so the logo is
    // drawn again. While loading or after a failure there is no form to redraw.
    if (!m_loading && !m_error) render();
}

} // namespace qev
