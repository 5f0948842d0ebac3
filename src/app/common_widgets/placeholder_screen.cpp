/*
 * Shows a centred card with a screen's name, a note and the route data it was given. The
 * constructor copies the location and arguments and builds the labels; retranslate() then fills
 * the note and details from those copies, so it can run again at any time without the route state.
 */
#include "common_widgets/placeholder_screen.h"

#include "core/navigation/route.h"
#include "localization/app_localizations.h"
#include "localization/texts/placeholder_texts.h"

#include "core/theme/qt/theme_style_sheet.h"

#include <QFrame>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QVBoxLayout>

namespace qev {

PlaceholderScreen::PlaceholderScreen(QString screenName, const RouteState &state, QVariantMap arguments,
                                     QWidget *parent)
    : Refreshable<QWidget>(parent), m_screenName(std::move(screenName)), m_location(state.uri()),
      m_arguments(std::move(arguments)) {
    setObjectName(m_screenName);
    // A card of at most 560 px in the middle; it narrows with the window. No alignment flags:
    // they would keep the wrapped texts at their one-line height.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 16);
    outer->addStretch();
    auto *row = new QHBoxLayout();
    outer->addLayout(row);
    outer->addStretch();
    row->addStretch();
    auto *card = new QFrame(this);
    card->setObjectName(QStringLiteral("placeholderCard"));
    card->setProperty(ThemeProperty::card.latin1(), true);
    card->setMaximumWidth(560);
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Only the card has a stretch factor, so it grows first and the spacers share what is left: a
    // 1000 px window gives a 560 px card, a 400 px one gives 368 px after the margins.
    row->addWidget(card, 1);
    row->addStretch();

    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(12);
    const auto addLabel = [card, layout](const char *name, const char *style) {
        auto *label = new QLabel(card);
        label->setObjectName(QString::fromLatin1(name));
        label->setProperty(ThemeProperty::textStyle.latin1(), QString::fromLatin1(style));
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        layout->addWidget(label);
        return label;
    };
    addLabel("placeholderScreenName", "headlineSmall")->setText(m_screenName);
    m_note = addLabel("placeholderNote", "bodyLarge");
    m_details = addLabel("placeholderDetails", "caption");
    m_details->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // Comes last because it writes to m_note and m_details, which have no value before the labels
    // are made.
    retranslate();
}

void PlaceholderScreen::retranslate() {
    const auto text = [this](const LocalizedText &pair) { return localizedText(this, pair); };
    m_note->setText(text(texts::placeholder::kNotReady));
    // The location comes first, then one line per argument in key order, such as id: "7". The
    // quotes make an empty text visible and set it apart from the unquoted words for no value.
    QStringList lines{m_location};
    for (auto it = m_arguments.cbegin(); it != m_arguments.cend(); ++it) {
        QString value;
        if (it.value().isNull()) {
            value = text(texts::placeholder::kNoValue);
        } else if (it.value().typeId() == QMetaType::QVariantMap) {
            // Compact JSON keeps a nested map on its single line.
            value = QString::fromUtf8(
                QJsonDocument(QJsonObject::fromVariantMap(it.value().toMap())).toJson(QJsonDocument::Compact));
        } else {
            value = QLatin1Char('"') + it.value().toString() + QLatin1Char('"');
        }
        lines << it.key() + QStringLiteral(": ") + value;
    }
    m_details->setText(lines.join(QLatin1Char('\n')));
}

} // namespace qev
