/*
 * Turns a list's failed load into a sentence and shows it with a retry button. The widget keeps
 * the exception and the list's name, not the finished words: setFailure, a language change and a
 * theme change all end in showFailure, which builds the sentence again through listLoadFailureText
 * and hands it to the state view. The button only emits retryRequested; loading again is up to
 * whoever listens.
 */
#include "common_widgets/list_load_failure.h"

#include "common_widgets/catalog_state_view.h"
#include "core/exceptions/failure_text.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "localization/is_vietnamese.h"
#include "localization/texts/layout_texts.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace qev {

QString listLoadFailureText(const QObject *context, const LocalizedText &listName, std::exception_ptr failure) {
    const QString name = localizedText(context, listName);
    // The name goes into the middle of a sentence, hence the lower case; an empty one would leave
    // a gap there, so it takes the general wording instead.
    const QString action = name.isEmpty()
                               ? localizedText(context, texts::layout::kListLoadFailed)
                               : localizedText(context, texts::layout::kNamedListLoadFailed).arg(name.toLower());
    return failureSentence(action, std::move(failure), isVietnamese(context));
}

ListLoadFailure::ListLoadFailure(const QString &prefix, LocalizedText listName, QWidget *parent)
    : Refreshable<QWidget>(parent), m_listName(listName) {
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_view = new CatalogStateView(this);
    m_view->setObjectName(prefix + QStringLiteral("Error"));
    // The sentence and its button stand together, a third of the way down, as the empty and
    // loading states do.
    column->addStretch(1);
    column->addWidget(m_view);
    column->addSpacing(16);
    m_retry = new QPushButton(this);
    m_retry->setObjectName(prefix + QStringLiteral("Retry"));
    m_retry->setProperty(ThemeProperty::variant.data(), QStringLiteral("outline"));
    m_retry->setCursor(Qt::PointingHandCursor);
    connect(m_retry, &QPushButton::clicked, this, &ListLoadFailure::retryRequested);
    column->addWidget(m_retry, 0, Qt::AlignHCenter);
    column->addStretch(2);
    // Gives the button its words and the view its first, empty sentence, so both must exist by
    // now. The call names its class because virtual dispatch in a constructor goes no further than
    // this class anyway.
    ListLoadFailure::retranslate();
}

void ListLoadFailure::setFailure(std::exception_ptr failure) {
    m_failure = std::move(failure);
    showFailure();
}

QString ListLoadFailure::text() const {
    return m_failure ? listLoadFailureText(this, m_listName, m_failure) : QString();
}

void ListLoadFailure::setRetryVisible(bool visible) { m_retry->setVisible(visible); }

// The error colour is read from the theme on each call, which is why applyTheme needs nothing
// more.
void ListLoadFailure::showFailure() { m_view->set(CatalogIcon::error, text(), AppThemeData(this).colors().error); }

void ListLoadFailure::retranslate() {
    const QString retry = localizedText(this, texts::layout::kRetry);
    m_retry->setText(retry);
    m_retry->setAccessibleName(retry);
    showFailure();
}

void ListLoadFailure::applyTheme() { showFailure(); }

} // namespace qev
