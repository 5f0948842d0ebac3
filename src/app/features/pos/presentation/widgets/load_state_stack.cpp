#include "features/pos/presentation/widgets/load_state_stack.h"

#include "common_widgets/progress_spinner.h"
#include "core/theme/qt/theme_style_sheet.h"

#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace qev {

LoadStateStack::LoadStateStack(QWidget *content, const QString &messageName, QWidget *parent) : QWidget(parent) {
    m_stack = new QStackedLayout(this);
    auto *spinnerPage = new QWidget(this);
    auto *spinnerLayout = new QVBoxLayout(spinnerPage);
    m_spinner = new ProgressSpinner(28, spinnerPage);
    m_spinner->setAccessibleName(QStringLiteral("Đang tải"));
    spinnerLayout->addStretch();
    spinnerLayout->addWidget(m_spinner, 0, Qt::AlignHCenter);
    spinnerLayout->addStretch();
    auto *messagePage = new QWidget(this);
    auto *messageLayout = new QVBoxLayout(messagePage);
    messageLayout->setContentsMargins(24, 24, 24, 24);
    m_message = new QLabel(messagePage);
    m_message->setObjectName(messageName);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setProperty(ThemeProperty::textStyle.latin1(), QStringLiteral("bodyLarge"));
    messageLayout->addStretch();
    messageLayout->addWidget(m_message);
    messageLayout->addStretch();
    m_stack->addWidget(spinnerPage);
    m_stack->addWidget(messagePage);
    content->setParent(this);
    m_stack->addWidget(content);
}

void LoadStateStack::showLoading() { m_stack->setCurrentIndex(0); }

void LoadStateStack::showMessage(const QString &text) {
    m_message->setText(text);
    m_stack->setCurrentIndex(1);
}

void LoadStateStack::showContent() { m_stack->setCurrentIndex(2); }

QString LoadStateStack::shownState() const {
    switch (m_stack->currentIndex()) {
    case 0: return QStringLiteral("loading");
    case 1: return QStringLiteral("message: ") + m_message->text();
    default: return QStringLiteral("content");
    }
}

} // namespace qev
