/*
 * Builds a scrolling menu with one row per settings entry; a click pushes that entry's location.
 * The constructor creates the widgets once, and three methods then fill them in: follow() sets the
 * layout for the width class, retranslate() the texts and applyTheme() the colours. event() calls
 * follow() again when the width class has changed between mobile and wider.
 */
#include "common_widgets/section_menu_screen.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/catalog_nav_row.h"
#include "common_widgets/catalog_page_frame.h"
#include "common_widgets/width_class.h"
#include "core/navigation/router.h"
#include "core/theme/qt/app_theme_data.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qev {

SectionMenuScreen::SectionMenuScreen(SectionSplitLayout::Settings settings, QWidget *parent)
    : Refreshable<QWidget>(parent), m_settings(std::move(settings)) {
    const QString prefix = m_settings.prefix;
    setObjectName(prefix + QStringLiteral("MenuScreen"));
    auto *scroll = new QScrollArea;
    scroll->setObjectName(prefix + QStringLiteral("HubScroll"));
    nameForReaders(scroll, m_settings.heading);
    // The controls inside take the focus; the area only scrolls the focused one into view.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *list = new QWidget;
    list->setObjectName(prefix + QStringLiteral("HubList"));
    // The frame's grey shows through the scrolling list.
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea#%1HubScroll, QWidget#%1HubList { background: transparent; }").arg(prefix));
    scroll->viewport()->setAutoFillBackground(false);
    m_column = new QVBoxLayout(list);
    m_column->setSpacing(0);

    m_title = new QLabel(list);
    m_title->setObjectName(prefix + QStringLiteral("HubTitle"));
    m_column->addWidget(m_title);
    for (const SectionSplitLayout::Entry &entry : std::as_const(m_settings.entries)) {
        // Dividers go between rows only, so three entries get two.
        if (!m_entries.isEmpty()) {
            auto *divider = new QFrame(list);
            divider->setFixedHeight(1);
            m_dividers << divider;
            m_column->addWidget(divider);
        }
        auto *row = new CatalogNavRow(CatalogNavRow::Look::tabletEntry, list);
        row->setObjectName(entry.hubObjectName);
        const QString location = entry.location;
        connect(row, &CatalogNavRow::clicked, this, [this, location] { pushWithoutWaiting(this, location); });
        m_entries << row;
        m_column->addWidget(row);
    }
    // Takes up the spare height, so that a short menu stays at the top.
    m_column->addStretch(1);
    scroll->setWidget(list);

    auto *frame = new CatalogPageFrame(scroll, m_settings.background, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    // Until this is set, event() leaves follow() alone, as the title and column it uses may not
    // exist yet.
    m_built = true;
    follow();
    retranslate();
    applyTheme();
}

// On mobile the title is hidden and the rows touch each other; wider windows show it below a 20 px
// margin with 6 px between items. The rows are restyled in place, so their click connections stay.
void SectionMenuScreen::follow() {
    m_mobile = widthClassOf(this) == WidthClass::mobile;
    m_title->setVisible(!m_mobile);
    m_column->setContentsMargins(0, m_mobile ? 0 : 20, 0, 16);
    m_column->setSpacing(m_mobile ? 0 : 6);
    for (CatalogNavRow *row : std::as_const(m_entries))
        row->setLook(m_mobile ? CatalogNavRow::Look::mobileEntry : CatalogNavRow::Look::tabletEntry);
}

void SectionMenuScreen::retranslate() {
    m_title->setText(localizedText(this, m_settings.heading));
    // Relies on m_entries having the same order and length as the settings' entries, as the
    // constructor's loop makes them.
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        m_entries[i]->setText(localizedText(this, m_settings.entries[i].label));
}

void SectionMenuScreen::applyTheme() {
    const AppColors colors = AppThemeData(this).colors();
    QFont font = m_title->font();
    font.setPixelSize(26);
    font.setWeight(QFont::Bold);
    m_title->setFont(font);
    m_title->setStyleSheet(QStringLiteral("color: %1; padding-bottom: 10px;").arg(colors.textPrimary.name()));
    for (QWidget *divider : std::as_const(m_dividers))
        divider->setStyleSheet(QStringLiteral("background-color: %1; border: none;").arg(colors.divider.name()));
}

bool SectionMenuScreen::event(QEvent *event) {
    if (m_built && (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        // Compared first, so resizing within one width class does not lay the menu out again.
        if ((widthClassOf(this) == WidthClass::mobile) != m_mobile) follow();
    }
    return Refreshable<QWidget>::event(event);
}

} // namespace qev
