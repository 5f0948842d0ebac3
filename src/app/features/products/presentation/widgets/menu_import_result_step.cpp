/*
 * Builds the page that reports a finished menu import and fills it from one stored result. The
 * constructor lays out an icon, a title, a count line and an error list inside a scroll area;
 * their content comes from render. setResult stores a copy of the result and renders it, and the
 * language and theme hooks call the same render, so the page can be rebuilt at any time from that
 * copy. The ratio of successes to the total decides whether the page speaks of failure, partial
 * success or completion.
 */
#include "features/products/presentation/widgets/menu_import_result_step.h"

#include "common_widgets/status_icon.h"
#include "core/theme/qt/app_theme_data.h"
#include "features/products/presentation/menu_image_import/menu_image_import_error_messages.h"
#include "localization/texts/menu_import_texts.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qev {

MenuImportResultStep::MenuImportResultStep(QWidget *parent) : Refreshable<QWidget>(parent) {
    setObjectName(QStringLiteral("menuImportResultStep"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    // The controls inside take the focus; the area only scrolls the focused one into view.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setFrameShape(QFrame::NoFrame);
    // The dialog's own face shows through.
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    auto *content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("menuImportResultContent"));
    scroll->setWidget(content);
    // Has to follow setWidget, because QScrollArea turns the fill on for the widget it is given.
    content->setAutoFillBackground(false);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(8, 16, 8, 16);
    layout->setSpacing(12);
    // With the stretch of 2 at the end, spare height goes one third above the icon and two thirds
    // below the errors: 300 spare pixels give 100 and 200.
    layout->addStretch(1);
    m_icon = new StatusIcon(StatusIcon::Kind::check, 64, content);
    m_icon->setObjectName(QStringLiteral("menuImportResultIcon"));
    layout->addWidget(m_icon, 0, Qt::AlignHCenter);
    m_title = new QLabel(content);
    m_title->setObjectName(QStringLiteral("menuImportResultTitle"));
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setWordWrap(true);
    QFont title = m_title->font();
    title.setBold(true);
    title.setPixelSize(20);
    m_title->setFont(title);
    layout->addWidget(m_title);
    m_summary = new QLabel(content);
    m_summary->setObjectName(QStringLiteral("menuImportResultSummary"));
    m_summary->setAlignment(Qt::AlignCenter);
    m_summary->setWordWrap(true);
    layout->addWidget(m_summary);
    m_errorsHeading = new QLabel(content);
    m_errorsHeading->setObjectName(QStringLiteral("menuImportResultErrorsHeading"));
    QFont bold = m_errorsHeading->font();
    bold.setBold(true);
    m_errorsHeading->setFont(bold);
    layout->addWidget(m_errorsHeading);
    m_errors = new QLabel(content);
    m_errors->setObjectName(QStringLiteral("menuImportResultErrors"));
    m_errors->setWordWrap(true);
    m_errors->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont small = m_errors->font();
    small.setPixelSize(12);
    m_errors->setFont(small);
    layout->addWidget(m_errors);
    layout->addStretch(2);
    render();
}

void MenuImportResultStep::setResult(const MenuImageImportResult &result) {
    m_result = result;
    render();
}

void MenuImportResultStep::render() {
    // The scroll area is not kept as a member, so it is found as a direct child by type; a second
    // direct QScrollArea would make this lookup ambiguous.
    if (auto *scroll = findChild<QScrollArea *>(QString(), Qt::FindDirectChildrenOnly))
        scroll->setAccessibleName(localizedText(this, texts::menuimport::kStepResult));
    QColor colour;
    const LocalizedText *title = nullptr;
    // The zero test comes first, so a result of 0 out of 0 counts as failed, not as completed.
    // With a total of 5, 0 successes is an error, 5 is a completion and 3 is a partial import.
    if (m_result.successCount == 0) {
        m_icon->setKind(StatusIcon::Kind::error);
        colour = ThemeGroupedX::theme(this).colors().error;
        title = &texts::menuimport::kImportFailed;
    } else if (m_result.successCount == m_result.total) {
        m_icon->setKind(StatusIcon::Kind::check);
        colour = QColor(0x34, 0xC7, 0x59);
        title = &texts::menuimport::kImportCompleted;
    } else {
        m_icon->setKind(StatusIcon::Kind::warning);
        colour = QColor(0xFF, 0x95, 0x00);
        title = &texts::menuimport::kImportPartial;
    }
    m_icon->setColor(colour);
    m_title->setText(localizedText(this, *title));
    QString summary = localizedText(this, texts::menuimport::kImportedPrefix) + QString::number(m_result.successCount) +
                      QStringLiteral(" / ") + QString::number(m_result.total) +
                      localizedText(this, texts::menuimport::kImportedSuffix);
    // The error count comes from the list of lines, not from total minus successCount, so the two
    // numbers may differ.
    if (!m_result.errors.isEmpty())
        summary += QLatin1Char(' ') + QString::number(m_result.errors.size()) +
                   localizedText(this, texts::menuimport::kErrorsSuffix);
    m_summary->setText(summary);
    m_errorsHeading->setVisible(!m_result.errors.isEmpty());
    m_errorsHeading->setText(localizedText(this, texts::menuimport::kErrorDetails));
    const AppLocalizations *localizations = AppLocalizations::maybeOf(this);
    // Without localizations in reach of this widget the lines are shown in Vietnamese.
    const bool vietnamese = !localizations || localizations->isVietnamese();
    QStringList lines;
    for (const QString &line : m_result.errors)
        lines << QStringLiteral("• ") + MenuImageImportErrorMessages::displayStoredLine(vietnamese, line);
    m_errors->setVisible(!lines.isEmpty());
    m_errors->setText(lines.join(QLatin1Char('\n')));
}

} // namespace qev
