/*
 * Shows a centred page with a screen's name, a not-ready note, and the location and arguments it
 * was opened with. The constructor builds the labels and keeps the location and arguments;
 * retranslate() then fills the note and details from them, at the end of construction and again on
 * a polish event. The name label is set once and is not translated.
 */
#include "routing/placeholder_screen.h"

#include "core/navigation/route.h"
#include "localization/app_localizations.h"
#include "localization/texts/placeholder_texts.h"

#include <QEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QVBoxLayout>

PlaceholderScreen::PlaceholderScreen(QString screenName, const RouteState &state, QVariantMap arguments, QWidget *parent)
    : Refreshable<QWidget>(parent), m_screenName(std::move(screenName)), m_location(state.uri()), m_arguments(std::move(arguments)) {
    // Reads the member, because the screenName parameter was already moved from in the initializer
    // list.
    setObjectName(m_screenName);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(12);
    layout->addStretch();

    auto *name = new QLabel(m_screenName, this);
    name->setObjectName(QStringLiteral("placeholderScreenName"));
    name->setAlignment(Qt::AlignCenter);
    name->setWordWrap(true);
    QFont nameFont = name->font();
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.6);
    nameFont.setBold(true);
    name->setFont(nameFont);
    layout->addWidget(name);

    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("placeholderNote"));
    m_note->setAlignment(Qt::AlignCenter);
    m_note->setWordWrap(true);
    layout->addWidget(m_note);

    m_details = new QLabel(this);
    m_details->setObjectName(QStringLiteral("placeholderDetails"));
    m_details->setAlignment(Qt::AlignCenter);
    m_details->setWordWrap(true);
    m_details->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_details);
    layout->addStretch();

    // Has to come after m_note and m_details are created, since retranslate() uses both without a
    // null check.
    retranslate();
}

bool PlaceholderScreen::event(QEvent *event) {
    // A page is built before it joins its window, so its texts are set again once it is in the
    // tree: it is polished just before it is first shown.
    if (event->type() == QEvent::Polish) retranslate();
    return Refreshable<QWidget>::event(event);
}

void PlaceholderScreen::retranslate() {
    const AppLocalizations *localizations = AppLocalizations::maybeOf(this);
    const auto text = [localizations](const LocalizedText &pair) {
        // Without localizations the text falls back to pair.vi, so the labels are filled in either
        // case.
        return localizations ? localizations->text(pair) : QString::fromUtf8(pair.vi);
    };
    m_note->setText(text(texts::placeholder::kNotReady));
    QStringList lines{m_location};
    // The map iterates in key order: id = "7" and a null extra give the location, then extra with
    // the kNoValue text, then id: "7".
    for (auto it = m_arguments.cbegin(); it != m_arguments.cend(); ++it) {
        QString value;
        if (it.value().isNull()) {
            value = text(texts::placeholder::kNoValue);
        } else if (it.value().typeId() == QMetaType::QVariantMap) {
            // A nested map goes through JSON because toString() on it would give an empty string;
            // the compact form keeps it on one line.
            value = QString::fromUtf8(
                QJsonDocument(QJsonObject::fromVariantMap(it.value().toMap())).toJson(QJsonDocument::Compact));
        } else {
            // The quotes set an empty string apart from a null value. Numbers get them too, so 5
            // shows as "5".
            value = QLatin1Char('"') + it.value().toString() + QLatin1Char('"');
        }
        lines << it.key() + QStringLiteral(": ") + value;
    }
    m_details->setText(lines.join(QLatin1Char('\n')));
}
