#pragma once

#include "localization/app_localizations.h"

#include <QList>
#include <QString>

class QObject;

namespace qev {

// The entries of the desktop settings sidebar; the split layout highlights one of them.
enum class DesktopSettingsSection {
    taxManagement,
    tableManagement,
    topping,
    printInvoice,
    printLabel,
    storeInfo,
    storeSetup,
    loginAccount,
    staff,
    accountManagement,
    storeData,
};

// One entry of the settings hub and of the desktop sidebar.
struct SettingsEntry {
    const char *objectName;
    LocalizedText title;
    QString route;
    DesktopSettingsSection section;
    // Only while the store manages tables (tableManagementEnabledProvider).
    bool onlyWithTables = false;
    // Only in the desktop sidebar, never in the hub.
    bool sidebarOnly = false;
};

struct SettingsSectionEntries {
    const char *objectName;
    LocalizedText label; // shown upper-cased
    QList<SettingsEntry> entries;
};

// The three sections with their entries, in display order.
const QList<SettingsSectionEntries> &settingsSections();

namespace settingsroutes {
inline const QString root = QStringLiteral("/home/settings");
// The hub's way: puts `location` on top of the current page (it comes back on pop).
void push(const QObject *context, const QString &location);
// The sidebar's way: replaces the current location (no history entry).
void go(const QObject *context, const QString &location);
} // namespace settingsroutes

} // namespace qev
