/*
 * Holds the single table of settings entries, and two thin wrappers that hand a location to the
 * router. Each entry ties a title and an object name to a route under settingsroutes::root and to
 * the section value that identifies it.
 */
#include "features/settings/presentation/shared/settings_entries.h"

#include "core/navigation/router.h"
#include "localization/texts/settings_texts.h"

namespace qev {

const QList<SettingsSectionEntries> &settingsSections() {
    using S = DesktopSettingsSection;
    namespace t = texts::settings;
    // Joins the root and a relative path: "topping" becomes "/home/settings/topping".
    const auto at = [](const char *path) -> QString {
        return settingsroutes::root + QLatin1Char('/') + QLatin1String(path);
    };
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference. The trailing flags are positional: a lone true sets onlyWithTables, while "false,
    // true" leaves that off and sets sidebarOnly. Titles stay LocalizedText, so the table does not
    // fix a language.
    static const QList<SettingsSectionEntries> sections{
        {"settingsSectionSales",
         t::kSectionSales,
         {
             {"settingsEntryTaxManagement", t::kTaxManagement, at("tax-management"), S::taxManagement},
             {"settingsEntryTableManagement", t::kTableManagement, at("table-management"), S::tableManagement, true},
             {"settingsEntryTopping", t::kTopping, at("topping"), S::topping},
         }},
        {"settingsSectionHardware",
         t::kSectionHardware,
         {
             {"settingsEntryPrintInvoice", t::kPrintInvoice, at("print-invoice"), S::printInvoice},
             {"settingsEntryPrintLabel", t::kPrintLabel, at("print-label"), S::printLabel},
         }},
        {"settingsSectionAccount",
         t::kSectionAccount,
         {
             {"settingsEntryStoreInfo", t::kStoreInfo, at("store-info"), S::storeInfo},
             {"settingsEntryStoreSetup", t::kStoreSetup, at("store-setup"), S::storeSetup},
             {"settingsEntryLoginAccount", t::kLoginAccount, at("login-account"), S::loginAccount},
             {"settingsEntryStaff", t::kStaff, at("staff"), S::staff},
             {"settingsEntryAccountManagement", t::kAccountManagement, at("account-management"), S::accountManagement,
              false, true},
             {"settingsEntryStoreData", t::kStoreData, at("store-data"), S::storeData},
         }},
    };
    return sections;
}

namespace settingsroutes {

void push(const QObject *context, const QString &location) { pushWithoutWaiting(context, location); }

void go(const QObject *context, const QString &location) { goFrom(context, location); }

} // namespace settingsroutes

} // namespace qev
