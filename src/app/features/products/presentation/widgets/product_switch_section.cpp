/*
 * Shows a titled group of switches as one of four stacked pages: a spinner, an error text, an
 * empty note, or a box with a line per item. The owner pushes state in through present(), which
 * picks the page and has rebuild() update the lines when the items differ from those last built. A
 * flipped switch goes back out as toggled() with its position in that list, while m_items changes
 * only in rebuild().
 */
#include "features/products/presentation/widgets/product_switch_section.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/catalog_icons.h"
#include "common_widgets/elided_label.h"
#include "common_widgets/layout_intent.h"
#include "common_widgets/progress_spinner.h"
#include "common_widgets/snack_bar.h"
#include "core/platform/image_picker.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_palette.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "core/theme/tokens/theme_lerp.h"
#include "core/utils/lifetime_guard.h"
#include "features/products/presentation/utils/product_number_reading.h"
#include "features/products/presentation/widgets/product_form_style.h"
#include "localization/texts/product_form_texts.h"

#include <QBoxLayout>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>

namespace qev {

using namespace productform;

ProductSwitchSection::ProductSwitchSection(const QString &objectPrefix, LocalizedText title, QWidget *parent)
    : Refreshable<QWidget>(parent), m_prefix(objectPrefix), m_title(title) {
    setObjectName(objectPrefix + QStringLiteral("Section"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    QWidget *tab = nullptr;
    m_titleLabel = sectionTab(this, objectPrefix + QStringLiteral("Title"), &tab);
    layout->addWidget(tab, 0, Qt::AlignLeft);

    // present() shows the spinner as index 0, so its page must stay the first one added; the other
    // three are picked by pointer.
    m_states = new QStackedWidget(this);
    auto *spinnerPage = new QWidget(m_states);
    m_spinner = new ProgressSpinner(24, spinnerPage);
    m_spinner->setObjectName(objectPrefix + QStringLiteral("Loading"));
    m_spinner->setColor(AppThemeData(this).colors().primary);
    auto *spinnerLayout = new QHBoxLayout(spinnerPage);
    spinnerLayout->setContentsMargins(0, 4, 0, 4);
    spinnerLayout->addWidget(m_spinner, 0, Qt::AlignLeft);
    m_states->addWidget(spinnerPage);
    m_error = new QLabel(m_states);
    m_error->setObjectName(objectPrefix + QStringLiteral("Error"));
    m_error->setWordWrap(true);
    m_error->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setRole(m_error, "error");
    m_states->addWidget(m_error);
    m_empty = new QLabel(m_states);
    m_empty->setObjectName(objectPrefix + QStringLiteral("Empty"));
    m_states->addWidget(m_empty);
    m_box = new QWidget(m_states);
    m_box->setObjectName(objectPrefix + QStringLiteral("List"));
    m_box->setAttribute(Qt::WA_StyledBackground);
    setRole(m_box, "box");
    m_boxLayout = new QVBoxLayout(m_box);
    m_boxLayout->setContentsMargins(12, 4, 8, 4);
    m_boxLayout->setSpacing(0);
    m_states->addWidget(m_box);
    layout->addWidget(m_states);
    retranslate();
}

void ProductSwitchSection::retranslate() {
    m_titleLabel->setText(text(this, m_title));
    m_empty->setText(text(this, texts::productform::kNoData));
}

// Loading wins over an error, and an error over the items. Lines built earlier stay in the hidden
// box, so if the same items come back after a reload, m_items still matches and nothing is
// rebuilt.
void ProductSwitchSection::present(bool loading, const std::optional<QString> &error, const QList<SwitchItem> &items) {
    if (loading) {
        m_states->setCurrentIndex(0);
    } else if (error) {
        m_error->setText(*error);
        m_states->setCurrentWidget(m_error);
    } else if (items.isEmpty()) {
        m_states->setCurrentWidget(m_empty);
    } else {
        if (items != m_items) rebuild(items);
        m_states->setCurrentWidget(m_box);
    }
    // The stack takes the height of the page it shows, not of its tallest page.
    for (int i = 0; i < m_states->count(); ++i)
        m_states->widget(i)->setSizePolicy(
            QSizePolicy::Preferred, i == m_states->currentIndex() ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    m_states->updateGeometry();
}

void ProductSwitchSection::setReadOnly(bool on) {
    // Remembered as well as applied, because rebuild() creates later switches that must start in
    // the same state.
    m_readOnly = on;
    for (ToggleSwitch *toggle : m_switches) toggle->setEnabled(!on);
}

// Compares ids and names position by position. With items A, B and C, a change of B's flag alone
// keeps the lines, while a rename, a new order or another count builds them all anew. The size
// test comes first and keeps m_items[i] in range.
void ProductSwitchSection::rebuild(const QList<SwitchItem> &items) {
    const bool sameItems = items.size() == m_items.size() && [&] {
        for (qsizetype i = 0; i < items.size(); ++i)
            if (items[i].id != m_items[i].id || items[i].name != m_items[i].name) return false;
        return true;
    }();
    m_items = items;
    if (sameItems) {
        // Only flags changed: the lines stay (and keep the keyboard focus).
        for (qsizetype i = 0; i < items.size(); ++i) {
            // Without the blocker, setChecked() would emit toggled() and report the owner's change
            // as if the user had made it.
            const QSignalBlocker block(m_switches[i]);
            m_switches[i]->setChecked(items[i].selected);
        }
        return;
    }
    // takeAt() hands over the layout item but not its widget, so both need deleting. The widget
    // goes later, since a slot of toggled() may call present() while that very switch is still
    // emitting.
    while (QLayoutItem *item = m_boxLayout->takeAt(0)) {
        if (item->widget()) item->widget()->deleteLater();
        delete item;
    }
    m_switches.clear();
    // Three items give five layout entries, rules included, but m_switches holds the switches
    // alone, so its positions equal those in items.
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0) {
            auto *rule = divider(m_box);
            m_boxLayout->addWidget(rule);
        }
        auto *line = new QWidget(m_box);
        auto *row = new QHBoxLayout(line);
        row->setContentsMargins(0, 6, 0, 6);
        auto *name = new QLabel(items[i].name, line);
        name->setWordWrap(true);
        name->setStyleSheet(QStringLiteral("QLabel { border: none; background: transparent; }"));
        auto *toggle = new ToggleSwitch(line);
        toggle->setOnColor(AppThemeData(this).colors().primary);
        toggle->setObjectName(QStringLiteral("%1Switch_%2").arg(m_prefix).arg(i));
        toggle->setAccessibleName(items[i].name);
        // Set before toggled() is connected, so building a line reports nothing.
        toggle->setChecked(items[i].selected);
        toggle->setEnabled(!m_readOnly);
        // The captured position stays right for as long as the switch lives, since a changed order
        // or count replaces the switches.
        connect(toggle, &ToggleSwitch::toggled, this, [this, i](bool on) { Q_EMIT toggled(int(i), on); });
        row->addWidget(name, 1);
        row->addWidget(toggle, 0, Qt::AlignVCenter);
        m_boxLayout->addWidget(line);
        m_switches << toggle;
    }
}

} // namespace qev
