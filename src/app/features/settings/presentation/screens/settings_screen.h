#pragma once

#include "common_widgets/ui_refresh.h"
#include "features/settings/presentation/shared/settings_entries.h"

#include <QAbstractButton>
#include <QList>
#include <QWidget>

class QFrame;
class QLabel;
class QScrollArea;

namespace qev {

class ProviderContainer;
class SettingsLogoutButton;

// One entry of the settings hub: a full-width row showing the entry's text; a press anywhere on it
// opens the entry.
class SettingsHubRow : public QAbstractButton {
    Q_OBJECT
public:
    explicit SettingsHubRow(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool m_hovered = false;
};

// The settings hub of tablet and mobile windows, in a SettingsPageFrame: the title "Cài đặt" /
// "Settings" (not on mobile), the scrolling list of the three sections (a header band with the
// section's label upper-cased, then its entries, each followed by a divider; "Quản lý tài khoản"
// is the sidebar's only), the version line centred in a footer band once known, and the sign-out
// button. An entry is opened on top of the hub (it comes back when the entry's page closes). The
// table management entry shows only while the store manages tables.
//
// The version line is asked for once after the first frame, in the language in force then:
// "Version <version> - Chính thức" / "Version <version> — Official", with "—" for a version that
// cannot be read (the application's version, set from the project's version at start-up).
class SettingsScreen : public Refreshable<QWidget> {
    Q_OBJECT
public:
    explicit SettingsScreen(ProviderContainer &container, QWidget *parent = nullptr);

    QString versionLine() const { return m_versionLine; }
    // The entries shown now, in order.
    QList<SettingsHubRow *> rows() const;

    // The line for `version` in Vietnamese or English ("—" stands in for an empty version).
    static QString versionLineFor(const QString &version, bool vietnamese);

Q_SIGNALS:
    void versionLineChanged(const QString &line);

protected:
    void retranslate() override;
    void applyTheme() override;
    bool event(QEvent *event) override;

private:
    void showTableEntry();
    void follow();

    struct Row {
        SettingsHubRow *row;
        QFrame *divider;
        SettingsEntry entry;
    };
    std::function<bool()> m_tableSwitch;
    QWidget *m_titleBand;
    QScrollArea *m_scroll;
    QLabel *m_title;
    QList<QLabel *> m_sectionLabels;
    QList<QWidget *> m_sectionBands;
    QList<Row> m_rows;
    QWidget *m_footer;
    QLabel *m_version;
    SettingsLogoutButton *m_logout;
    QString m_versionLine;
    bool m_versionAsked = false;
};

} // namespace qev
