/*
 * Shows a failure message beside a retry button and appears only while there is a message. The
 * text label itself holds the state: setting it also decides the visibility, and reading the
 * failure reads it back. The button only emits a signal, so the owner does the reload and clears
 * the message.
 */
#include "common_widgets/failure_line.h"

#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "localization/texts/layout_texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace qev {

FailureLine::FailureLine(const QString &prefix, QWidget *parent) : Refreshable<QFrame>(parent) {
    // This name is also the selector in applyTheme; renaming the widget later would leave the
    // applied sheet without a match until the theme is applied again.
    setObjectName(prefix + QStringLiteral("Line"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 12, 10);
    row->setSpacing(12);
    m_text = new QLabel(this);
    m_text->setObjectName(prefix + QStringLiteral("Text"));
    m_text->setWordWrap(true);
    m_text->setProperty(ThemeProperty::textStyle.latin1(), QStringLiteral("body"));
    row->addWidget(m_text, 1);
    // An outline button of the theme's sheet.
    m_retry = new QPushButton(this);
    m_retry->setObjectName(prefix + QStringLiteral("Retry"));
    m_retry->setProperty(ThemeProperty::size.latin1(), QStringLiteral("small"));
    m_retry->setCursor(Qt::PointingHandCursor);
    connect(m_retry, &QPushButton::clicked, this, &FailureLine::retryRequested);
    row->addWidget(m_retry, 0, Qt::AlignVCenter);
    // The text starts empty, so the line starts hidden.
    hide();
    retranslate();
}

void FailureLine::setFailure(const QString &text) {
    m_text->setText(text);
    setVisible(!text.isEmpty());
}

QString FailureLine::failure() const { return m_text->text(); }

void FailureLine::retranslate() {
    const QString retry = localizedText(this, texts::layout::kRetry);
    m_retry->setText(retry);
    m_retry->setAccessibleName(retry);
}

// The id selector keeps the border and background to this frame and off its children. The arg call
// with several values replaces all places in one pass, so a `%` in the name cannot be taken for a
// place.
void FailureLine::applyTheme() {
    const AppColors colors = AppThemeData(this).colors();
    setStyleSheet(QStringLiteral("#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }"
                                 "#%1 QLabel { color: %4; background: transparent; }")
                      .arg(objectName(), colors.surface.name(), colors.error.name(), colors.textPrimary.name()));
}

} // namespace qev
