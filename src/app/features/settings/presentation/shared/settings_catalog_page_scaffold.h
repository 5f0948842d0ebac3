#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace qev {

class SettingsPageFrame;
class SettingsPageHeader;

// A settings page of a header and a body filling the height under it, inside a SettingsPageFrame.
// The header (SettingsPageHeader) shows the title trimmed; a title blank after trimming gives no
// header at all, only the body. The body (usually a scrolling list) is taken over.
class SettingsCatalogPageScaffold : public QWidget {
    Q_OBJECT
public:
    struct Settings {
        QString title;
        QWidget *body = nullptr;
        std::function<void()> onBack;
        std::optional<QColor> backgroundColor = std::nullopt;
    };

    explicit SettingsCatalogPageScaffold(Settings settings, QWidget *parent = nullptr);

    QWidget *body() const { return m_body; }
    // Null when the title is blank.
    SettingsPageHeader *header() const { return m_header; }
    SettingsPageFrame *frame() const { return m_frame; }

private:
    QWidget *m_body;
    SettingsPageHeader *m_header = nullptr;
    SettingsPageFrame *m_frame;
};

} // namespace qev
