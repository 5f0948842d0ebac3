#include "features/pos/presentation/widgets/load_state_stack.h"

#include "common_widgets/progress_spinner.h"
#include "core/theme/qt/theme_style_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace qev {

namespace {

const QString kRetry = QStringLiteral("Thử lại");

// Colours come from the theme's sheet: a body text and a small outline button.
QPushButton *retryButton(const QString &name, QWidget *parent) {
    auto *button = new QPushButton(kRetry, parent);
    button->setObjectName(name);
    button->setProperty(ThemeProperty::variant.latin1(), QStringLiteral("outline"));
    button->setProperty(ThemeProperty::size.latin1(), QStringLiteral("small"));
    button->setCursor(Qt::PointingHandCursor);
    button->hide();
    return button;
}

} // namespace

LoadStateStack::LoadStateStack(QWidget *content, const QString &messageName, QWidget *parent) : QWidget(parent) {
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_line = new QWidget(this);
    m_line->setObjectName(messageName + QStringLiteral("FailureLine"));
    auto *lineLayout = new QHBoxLayout(m_line);
    lineLayout->setContentsMargins(16, 8, 16, 8);
    lineLayout->setSpacing(12);
    m_lineText = new QLabel(m_line);
    m_lineText->setObjectName(messageName + QStringLiteral("FailureText"));
    m_lineText->setWordWrap(true);
    m_lineText->setProperty(ThemeProperty::textStyle.latin1(), QStringLiteral("body"));
    m_lineRetry = retryButton(messageName + QStringLiteral("FailureRetry"), m_line);
    lineLayout->addWidget(m_lineText, 1);
    lineLayout->addWidget(m_lineRetry, 0, Qt::AlignVCenter);
    m_line->hide();
    outer->addWidget(m_line);

    auto *stackHost = new QWidget(this);
    m_stack = new QStackedLayout(stackHost);
    outer->addWidget(stackHost, 1);
    auto *spinnerPage = new QWidget(stackHost);
    auto *spinnerLayout = new QVBoxLayout(spinnerPage);
    m_spinner = new ProgressSpinner(28, spinnerPage);
    m_spinner->setAccessibleName(QStringLiteral("Đang tải"));
    spinnerLayout->addStretch();
    spinnerLayout->addWidget(m_spinner, 0, Qt::AlignHCenter);
    spinnerLayout->addStretch();
    auto *messagePage = new QWidget(stackHost);
    auto *messageLayout = new QVBoxLayout(messagePage);
    messageLayout->setContentsMargins(24, 24, 24, 24);
    messageLayout->setSpacing(12);
    m_message = new QLabel(messagePage);
    m_message->setObjectName(messageName);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setProperty(ThemeProperty::textStyle.latin1(), QStringLiteral("bodyLarge"));
    m_retry = retryButton(messageName + QStringLiteral("Retry"), messagePage);
    messageLayout->addStretch();
    messageLayout->addWidget(m_message);
    messageLayout->addWidget(m_retry, 0, Qt::AlignHCenter);
    messageLayout->addStretch();
    m_stack->addWidget(spinnerPage);
    m_stack->addWidget(messagePage);
    content->setParent(stackHost);
    m_stack->addWidget(content);

    for (QPushButton *button : {m_retry, m_lineRetry})
        connect(button, &QPushButton::clicked, this, [this] {
            if (m_onRetry) m_onRetry();
        });
}

void LoadStateStack::setRetry(std::function<void()> retry) { m_onRetry = std::move(retry); }

void LoadStateStack::setRetryText(const QString &text) {
    for (QPushButton *button : {m_retry, m_lineRetry}) {
        button->setText(text);
        button->setAccessibleName(text);
    }
}

void LoadStateStack::setLine(const QString &text) {
    m_lineText->setText(text);
    m_lineRetry->setVisible(!text.isEmpty() && m_onRetry);
    m_line->setVisible(!text.isEmpty());
}

void LoadStateStack::showLoading() {
    m_noted.clear();
    setLine(QString());
    m_stack->setCurrentIndex(0);
}

void LoadStateStack::showMessage(const QString &text) {
    // An empty list that could not be loaded again still says so.
    setLine(m_noted);
    m_noted.clear();
    m_message->setText(text);
    m_retry->hide();
    m_stack->setCurrentIndex(1);
}

void LoadStateStack::showFailure(const QString &text) {
    m_noted.clear();
    showMessage(text);
    m_retry->setVisible(bool(m_onRetry));
}

void LoadStateStack::noteFailure(const QString &text) {
    if (m_noted.isEmpty()) m_noted = text;
}

void LoadStateStack::showContent() {
    setLine(m_noted);
    m_noted.clear();
    m_stack->setCurrentIndex(2);
}

QString LoadStateStack::shownState() const {
    switch (m_stack->currentIndex()) {
    case 0: return QStringLiteral("loading");
    case 1: return QStringLiteral("message: ") + m_message->text();
    default: return QStringLiteral("content");
    }
}

QString LoadStateStack::failureLine() const { return m_line->isHidden() ? QString() : m_lineText->text(); }

} // namespace qev
