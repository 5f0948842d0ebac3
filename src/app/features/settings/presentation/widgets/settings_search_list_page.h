#pragma once

#include "common_widgets/ui_refresh.h"
#include "localization/app_localizations.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QLineEdit;
class QToolButton;
class QVBoxLayout;

namespace qev {

class LoadStateStack;
class ProgressSpinner;
class SettingsListRow;
class SetupHeaderBar;

// The frame of the areas and tables lists: the header (back, title, an add button at the right
// that shows a small progress indicator while adding), a divider, a search field and the list's
// load states over its rows. The search text, trimmed and lower-cased, is query(); each change
// calls `onQueryChanged`. A row tap calls `onOpen` with the row's id.
class SettingsSearchListPage : public Refreshable<QWidget> {
    Q_OBJECT
public:
    struct Row {
        QString id;
        QString title;
        QString detail;
    };
    struct Settings {
        LocalizedText title;
        LocalizedText addTooltip;
        QString name; // object names start with it
        std::function<void()> onBack;
        std::function<void()> onAdd;
        std::function<void()> onQueryChanged;
        std::function<void(const QString &)> onOpen;
    };

    explicit SettingsSearchListPage(Settings settings, QWidget *parent = nullptr);

    QString query() const;
    void setRows(const QList<Row> &rows);
    QList<SettingsListRow *> rows() const { return m_rows; }
    LoadStateStack *states() const { return m_states; }
    QLineEdit *searchField() const { return m_search; }
    QToolButton *addButton() const { return m_add; }
    void setAdding(bool adding);

protected:
    void retranslate() override;
    void applyTheme() override;

private:
    Settings m_settings;
    SetupHeaderBar *m_header;
    QToolButton *m_add;
    ProgressSpinner *m_adding;
    QLineEdit *m_search;
    LoadStateStack *m_states;
    QWidget *m_list;
    QVBoxLayout *m_listLayout;
    QList<SettingsListRow *> m_rows;
};

} // namespace qev
