/*
 * Builds the page from the inside out: header and body stacked in a content column, the column
 * handed to the frame, and the frame laid over the whole widget without margins. It all happens
 * once, in the constructor.
 */
#include "features/settings/presentation/shared/settings_catalog_page_scaffold.h"

#include "features/settings/presentation/shared/settings_page_frame.h"
#include "features/settings/presentation/shared/settings_page_header.h"

#include <QVBoxLayout>

namespace qev {

SettingsCatalogPageScaffold::SettingsCatalogPageScaffold(Settings settings, QWidget *parent)
    : QWidget(parent), m_body(settings.body) {
    setObjectName(QStringLiteral("settingsCatalogPageScaffold"));
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("settingsCatalogPageContent"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const QString title = settings.title.trimmed();
    if (!title.isEmpty()) {
        m_header = new SettingsPageHeader(title, std::move(settings.onBack), content);
        column->addWidget(m_header);
    }
    // A null body is skipped. Stretch 1 gives the body the height the header leaves over.
    if (m_body) column->addWidget(m_body, 1);
    m_frame = new SettingsPageFrame(content, settings.backgroundColor, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_frame);
}

} // namespace qev
