/*
 * Shows a form for a VAT switch, a percentage and a choice between two price methods, and moves
 * its values between the widgets and TaxSettingsStorage. The first show event queues load(), which
 * passes the stored values through setVatEnabled() and selectMethod(); user input goes through the
 * same two methods, so m_vatEnabled and m_method agree with what is on screen. The rate has no
 * member of its own: it lives as text in the field, written by formatRateInput() and read by
 * parseRatePercent() when save() runs. save() is a coroutine that refuses to start while loading
 * or while another save is under way.
 */
#include "features/settings/presentation/screens/tax_management_screen.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/progress_spinner.h"
#include "common_widgets/snack_bar.h"
#include "core/account/account_providers.h"
#include "core/account/session_manager.h"
#include "core/navigation/router.h"
#include "core/providers/provider_container.h"
#include "core/storage/storage_providers.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/utils/async.h"
#include "core/utils/lifetime_guard.h"
#include "features/settings/presentation/shared/settings_entries.h"
#include "features/settings/presentation/shared/settings_failure_text.h"
#include "features/settings/presentation/shared/settings_viewport.h"
#include "features/settings/presentation/shared/store_config_form_page.h"
#include "localization/texts/settings_texts.h"
#include "localization/texts/store_setup_texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace qev {

namespace {

// Key of the account signed in at the time of the call, or nullopt without a session. It is asked
// for anew by load() and by save() rather than kept.
std::optional<QString> accountKeyNow(ProviderContainer &container) {
    const std::optional<AccountSession> session = container.read(sessionManagerProvider)->currentSession();
    if (!session) return std::nullopt;
    return session->config().accountKey;
}

} // namespace

// Example: " 8,5 % " loses its outer spaces, then the "%", which leaves "8,5 " and is why a second
// trim follows; the comma becomes a point and the result is 8.5. The pattern admits "8." and ".5"
// but no sign, exponent or second point, so "-5", "1e3" and "1,000.5" give none. The range is not
// checked here; save() does that.
std::optional<double> TaxManagementScreen::parseRatePercent(const QString &text) {
    QString value = text.trimmed();
    value.remove(QLatin1Char('%'));
    value = value.trimmed();
    if (value.isEmpty()) return std::nullopt;
    value.replace(QLatin1Char(','), QLatin1Char('.'));
    static const QRegularExpression decimal(QStringLiteral("^(\\d+\\.?\\d*|\\.\\d+)$"));
    if (!decimal.match(value).hasMatch()) return std::nullopt;
    bool ok = false;
    const double rate = value.toDouble(&ok);
    if (!ok || !std::isfinite(rate)) return std::nullopt;
    return rate;
}

// Examples: 10.0 gives "10" and 7.5 gives "7.5". The limit of 1e15 keeps the cast well inside the
// range of qint64. The decimal point does not depend on the locale, so parseRatePercent() can read
// the text back.
QString TaxManagementScreen::formatRateInput(double rate) {
    if (std::isfinite(rate) && rate == std::floor(rate) && std::abs(rate) < 1e15) return QString::number(qint64(rate));
    return QString::number(rate, 'f', 1);
}

TaxManagementScreen::TaxManagementScreen(ProviderContainer &container, QWidget *parent)
    : Refreshable<QWidget>(parent), m_container(container) {
    setObjectName(QStringLiteral("TaxManagementScreen"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_spinner = new ProgressSpinner(32, this);
    m_spinner->setObjectName(QStringLiteral("taxLoading"));
    m_spinner->setAccessibleName(QStringLiteral("Đang tải"));
    layout->addWidget(m_spinner, 1, Qt::AlignCenter);

    auto *rateBox = new QWidget;
    auto *rateLayout = new QHBoxLayout(rateBox);
    rateLayout->setContentsMargins(0, 0, 0, 0);
    rateLayout->setSpacing(6);
    m_rate = new QLineEdit(rateBox);
    m_rate->setObjectName(QStringLiteral("taxRateField"));
    m_rate->setFixedWidth(120);
    m_rate->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_rate->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Limits typing to digits and separators only; "1.2.3" or an empty field still gets past it,
    // so save() has to parse the text.
    m_rate->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), m_rate));
    m_percent = new QLabel(QStringLiteral("%"), rateBox);
    m_percent->setObjectName(QStringLiteral("taxRateSuffix"));
    rateLayout->addWidget(m_rate);
    rateLayout->addWidget(m_percent);

    auto *methods = new QWidget;
    auto *methodColumn = new QVBoxLayout(methods);
    methodColumn->setContentsMargins(0, 0, 0, 0);
    methodColumn->setSpacing(8);
    // A choice is a radio and its label, which wraps on narrow windows; a tap on the label
    // chooses as a tap on the radio does.
    const auto choice = [methods, methodColumn](const QString &name, QRadioButton *&radio, QLabel *&label) {
        auto *row = new QWidget(methods);
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(8);
        // radio and label are references to the caller's member pointers, so each call of choice
        // fills in one pair of members.
        radio = new QRadioButton(row);
        radio->setObjectName(name);
        radio->setCursor(Qt::PointingHandCursor);
        label = new QLabel(row);
        label->setObjectName(name + QStringLiteral("Label"));
        label->setWordWrap(true);
        label->setBuddy(radio);
        label->setCursor(Qt::PointingHandCursor);
        rowLayout->addWidget(radio, 0, Qt::AlignTop);
        rowLayout->addWidget(label, 1);
        methodColumn->addWidget(row);
    };
    choice(QStringLiteral("taxMethodInclusive"), m_inclusive, m_inclusiveLabel);
    choice(QStringLiteral("taxMethodExclusive"), m_exclusive, m_exclusiveLabel);
    // A QLabel has no click signal, so its mouse events go through eventFilter(). The labels must
    // have been made by choice first.
    for (QLabel *label : {m_inclusiveLabel, m_exclusiveLabel}) label->installEventFilter(this);
    connect(m_inclusive, &QRadioButton::clicked, this, [this] { selectMethod(TaxCalculationMethod::inclusive); });
    connect(m_exclusive, &QRadioButton::clicked, this, [this] { selectMethod(TaxCalculationMethod::exclusive); });

    m_rateRow = new StoreConfigFormRow(QString(), rateBox);
    m_methodRow = new StoreConfigFormRow(QString(), methods);
    StoreConfigFormPage::Settings settings{
        .title = localizedText(this, texts::storesetup::kTaxTitle),
        .description = localizedText(this, texts::storesetup::kTaxDescription),
        .enabled = m_vatEnabled,
        .onEnabledChanged = [this](bool enabled) { setVatEnabled(enabled); },
        .onSave = [this] { startDetached(save(), QStringLiteral("tax save")); },
        .rows = {m_rateRow, m_methodRow},
        .onBack = [this] { popOrGo(this, settingsroutes::root); },
        .saving = false,
    };
    m_form = new StoreConfigFormPage(std::move(settings), this);
    m_form->hide();
    layout->addWidget(m_form, 1);
    // These calls need all the widgets in place: setVatEnabled() runs applyTheme(), which uses the
    // labels, the percent sign and the spinner, and retranslate() uses the form and its rows.
    selectMethod(m_method);
    setVatEnabled(m_vatEnabled);
    retranslate();
    applyTheme();
}

QRadioButton *TaxManagementScreen::methodChoice(TaxCalculationMethod method) const {
    return method == TaxCalculationMethod::inclusive ? m_inclusive : m_exclusive;
}

// Does for the labels what clicked does for the radios. The VAT check keeps a label from changing
// the method while the radios are disabled. The event is then passed on, not consumed.
bool TaxManagementScreen::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::MouseButtonRelease && m_vatEnabled) {
        if (watched == m_inclusiveLabel) selectMethod(TaxCalculationMethod::inclusive);
        if (watched == m_exclusiveLabel) selectMethod(TaxCalculationMethod::exclusive);
    }
    return Refreshable<QWidget>::eventFilter(watched, event);
}

// The first show queues load() through a zero timer, which is dropped if the page is destroyed
// before it fires; m_started keeps later shows from loading over the user's edits.
bool TaxManagementScreen::event(QEvent *event) {
    if (event->type() == QEvent::Show && !m_started) {
        m_started = true;
        QTimer::singleShot(0, this, [this] { load(); });
    }
    const bool handled = Refreshable<QWidget>::event(event);
    // A page moved to another frame when the window's width class changes takes that frame's colours.
    if (event->type() == QEvent::Show) applyTheme();
    return handled;
}

// The read finishes before a field is touched, so when it throws the form opens with its starting
// values: VAT on, the exclusive method and an empty rate. save() then refuses until a rate is
// typed.
void TaxManagementScreen::load() {
    try {
        const TaxSettingsSnapshot stored = TaxSettingsStorage::load(*m_container.read(sharedPreferencesProvider),
                                                                    accountKeyNow(m_container));
        m_rate->setText(formatRateInput(stored.ratePercent));
        selectMethod(stored.method);
        setVatEnabled(stored.vatEnabled);
        // setVatEnabled() changes only the page's own fields, so the form has to be given the
        // value separately.
        m_form->setEnabledValue(stored.vatEnabled);
    } catch (...) {
        showSnackBar(this, settingsEditorFailureText(this, std::current_exception()));
    }
    m_loading = false;
    m_spinner->hide();
    m_form->show();
}

void TaxManagementScreen::setVatEnabled(bool enabled) {
    m_vatEnabled = enabled;
    // While VAT is off the rate and the method show what will be stored, but take no input.
    m_rate->setEnabled(enabled);
    m_inclusive->setEnabled(enabled);
    m_exclusive->setEnabled(enabled);
    m_inclusiveLabel->setEnabled(enabled);
    m_exclusiveLabel->setEnabled(enabled);
    applyTheme();
}

// Sets both radios by hand because Qt's auto-exclusion works only among radios with the same
// parent, and here each has its own row widget. Alone in its row, a checked radio would also be
// switched off by a second click; setting it again puts it back. setChecked does not emit clicked,
// so this does not call itself.
void TaxManagementScreen::selectMethod(TaxCalculationMethod method) {
    m_method = method;
    m_inclusive->setChecked(method == TaxCalculationMethod::inclusive);
    m_exclusive->setChecked(method == TaxCalculationMethod::exclusive);
}

// Validates, then writes a snapshot of the form. Storage handle, key and messages are fetched
// before the co_await, since the page may be gone when the coroutine resumes; alive is checked
// before a member is used again.
QCoro::Task<void> TaxManagementScreen::save() {
    const LifetimeGuard alive(this);
    if (m_saving || m_loading) co_return;
    const std::optional<double> rate = parseRatePercent(m_rate->text());
    // Both ends are valid: 0 and 100 pass, 100.5 does not. Nothing has been marked as saving yet,
    // so the user can correct the text and try again.
    if (!rate || *rate < 0 || *rate > 100) {
        showSnackBar(this, localizedText(this, texts::storesetup::kInvalidTaxRate));
        co_return;
    }
    m_saving = true;
    m_form->setSaving(true);
    const auto prefs = m_container.read(sharedPreferencesProvider);
    const std::optional<QString> key = accountKeyNow(m_container);
    const QString saved = localizedText(this, texts::storesetup::kTaxSaved);
    const QString errorPrefix = localizedText(this, texts::settings::kErrorPrefix);
    std::exception_ptr failure;
    try {
        // The stored settings are read inside the try block too, so a failure there is reported
        // like a failed write.
        TaxSettingsSnapshot snapshot;
        snapshot.vatEnabled = m_vatEnabled;
        // The per-product switch is not edited here: the stored one goes back unchanged.
        snapshot.perProduct = TaxSettingsStorage::load(*prefs, key).perProduct;
        snapshot.ratePercent = *rate;
        snapshot.method = m_method;
        QCoro::Task<void> saving = TaxSettingsStorage::save(prefs, key, snapshot);
        co_await std::move(saving);
    } catch (...) {
        // Worded only once the page is known to live: the write may end after it closed.
        failure = std::current_exception();
    }
    if (!alive) co_return;
    // Cleared before the result is looked at, so that a failed save can be tried again.
    m_saving = false;
    m_form->setSaving(false);
    if (failure) {
        showSnackBar(this, errorPrefix + settingsFailureReason(this, failure));
        co_return;
    }
    showSnackBar(this, saved);
    if (SettingsViewport::of(this) == SettingsDeviceType::mobile) popOrGo(this, settingsroutes::root);
}

void TaxManagementScreen::retranslate() {
    const auto t = [this](const LocalizedText &pair) { return localizedText(this, pair); };
    m_form->setTitle(t(texts::storesetup::kTaxTitle));
    m_form->setDescription(t(texts::storesetup::kTaxDescription));
    m_rateRow->setLabel(t(texts::storesetup::kTaxRate));
    m_methodRow->setLabel(t(texts::storesetup::kTaxMethod));
    m_rate->setAccessibleName(t(texts::storesetup::kTaxRate));
    m_inclusiveLabel->setText(t(texts::storesetup::kPriceIncludesTax));
    m_exclusiveLabel->setText(t(texts::storesetup::kPriceExcludesTax));
    m_inclusive->setAccessibleName(m_inclusiveLabel->text());
    m_exclusive->setAccessibleName(m_exclusiveLabel->text());
}

void TaxManagementScreen::applyTheme() {
    const AppColors colors = AppThemeData(this).colors();
    for (QLabel *label : {m_inclusiveLabel, m_exclusiveLabel}) {
        QPalette palette = label->palette();
        // setColor with only a role sets the active, inactive and disabled groups alike, so Qt
        // would not grey the text by itself. That is why setVatEnabled() calls applyTheme() after
        // each change.
        palette.setColor(QPalette::WindowText, m_vatEnabled ? colors.textPrimary : colors.textDisabled);
        label->setPalette(palette);
    }
    QPalette suffix = m_percent->palette();
    suffix.setColor(QPalette::WindowText, colors.textPrimary);
    m_percent->setPalette(suffix);
    m_spinner->setColor(colors.primary);
}

} // namespace qev
