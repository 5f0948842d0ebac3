/*
 * Frames a searchable list and keeps its row widgets in step with the data the owner hands over.
 * It does no filtering itself: a change in the search field only notifies the owner, which can
 * read query() and pass the matching rows to setRows(). Row widgets are reused between calls, and
 * each carries its record's id as a property that is read at the moment of a click. The
 * constructor creates all the widgets before retranslate() and applyTheme() fill in texts, icons
 * and colours.
 */
#include "features/settings/presentation/widgets/settings_search_list_page.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/icon_line_edit.h"
#include "common_widgets/progress_spinner.h"
#include "core/theme/qt/app_theme_data.h"
#include "features/pos/presentation/widgets/load_state_stack.h"
#include "features/settings/presentation/widgets/settings_list_row.h"
#include "features/settings/presentation/widgets/setup_editor_parts.h"
#include "features/settings/presentation/widgets/store_setup_icons.h"
#include "localization/texts/store_setup_texts.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace qev {

SettingsSearchListPage::SettingsSearchListPage(Settings settings, QWidget *parent)
    : Refreshable<QWidget>(parent), m_settings(std::move(settings)) {
    setObjectName(m_settings.name);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new SetupHeaderBar(m_settings.title, m_settings.onBack, this);
    // The button and the progress circle share one box of fixed size, so the header's layout
    // doesn't shift when setAdding() swaps them.
    auto *addBox = new QWidget;
    auto *addLayout = new QHBoxLayout(addBox);
    addLayout->setContentsMargins(0, 0, 0, 0);
    m_add = new QToolButton(addBox);
    m_add->setObjectName(m_settings.name + QStringLiteral("Add"));
    m_add->setAutoRaise(true);
    m_add->setFixedSize(40, 40);
    m_add->setIconSize(QSize(24, 24));
    m_add->setCursor(Qt::PointingHandCursor);
    m_add->setFocusPolicy(Qt::StrongFocus);
    // The callbacks are optional; calling an empty std::function would throw, so each is checked
    // first.
    connect(m_add, &QToolButton::clicked, this, [this] {
        if (m_settings.onAdd) m_settings.onAdd();
    });
    m_adding = new ProgressSpinner(18, addBox);
    m_adding->setObjectName(m_settings.name + QStringLiteral("Adding"));
    m_adding->setAccessibleName(QStringLiteral("Đang lưu"));
    m_adding->hide();
    addLayout->addWidget(m_adding, 0, Qt::AlignCenter);
    addLayout->addWidget(m_add);
    addBox->setFixedSize(40, 40);
    m_header->setTrailing(addBox);
    column->addWidget(m_header);

    auto *searchBand = new QWidget(this);
    auto *searchLayout = new QHBoxLayout(searchBand);
    searchLayout->setContentsMargins(16, 12, 16, 12);
    auto *search = new IconLineEdit(searchBand);
    // Held as a plain QLineEdit, but applyTheme() casts it back to IconLineEdit, so it must remain
    // one.
    m_search = search;
    m_search->setObjectName(m_settings.name + QStringLiteral("Search"));
    m_search->setClearButtonEnabled(true);
    m_search->setMinimumHeight(40);
    searchLayout->addWidget(m_search);
    column->addWidget(searchBand);
    // Fires for typing, for the clear button and for text set by code alike. The callback gets no
    // text, and a change in spaces at the ends alone also triggers it although query() stays the
    // same.
    connect(m_search, &QLineEdit::textChanged, this, [this] {
        if (m_settings.onQueryChanged) m_settings.onQueryChanged();
    });

    auto *scroll = new QScrollArea;
    scroll->setObjectName(m_settings.name + QStringLiteral("Scroll"));
    nameForReaders(scroll, m_settings.title);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list = new QWidget;
    m_list->setObjectName(m_settings.name + QStringLiteral("Rows"));
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(0);
    // This stretch has to stay the last item: it holds the rows at the top, and setRows() inserts
    // just before it.
    m_listLayout->addStretch(1);
    scroll->setWidget(m_list);
    m_states = new LoadStateStack(scroll, m_settings.name + QStringLiteral("Message"), this);
    column->addWidget(m_states, 1);
    retranslate();
    applyTheme();
}

// "  Bar 2 " becomes "bar 2", so whatever it is compared with must be lower-cased as well.
QString SettingsSearchListPage::query() const { return m_search->text().trimmed().toLower(); }

// Matches the number of widgets to the data first, then refills all of them. Going from 5 rows to
// 3 drops the last two widgets and rewrites the first three, so a widget isn't tied to one record
// and may show another after the next call.
void SettingsSearchListPage::setRows(const QList<Row> &rows) {
    while (m_rows.size() > rows.size()) {
        SettingsListRow *row = m_rows.takeLast();
        // Hidden at once so that it leaves the layout's space now. Deletion waits for the event
        // loop, because this call may come from within the row's own clicked signal.
        row->hide();
        row->deleteLater();
    }
    while (m_rows.size() < rows.size()) {
        auto *row = new SettingsListRow(m_list);
        // The count includes the stretch: with two rows it is 3, and the new row goes in at index
        // 2, after them.
        m_listLayout->insertWidget(m_listLayout->count() - 1, row);
        // Connected once, when the widget is created. The id is looked up at click time and not
        // captured, since a reused row would otherwise open the record it first showed.
        connect(row, &QAbstractButton::clicked, this, [this, row] {
            if (m_settings.onOpen) m_settings.onOpen(row->property("rowId").toString());
        });
        m_rows.append(row);
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        SettingsListRow *row = m_rows[i];
        // Names follow the position in the list, not the record.
        row->setObjectName(m_settings.name + QStringLiteral("Row_%1").arg(i));
        row->setProperty("rowId", rows[i].id);
        row->setText(rows[i].title);
        row->setDetail(rows[i].detail);
        // The detail is only painted, so it is added to the accessible name for screen readers, as
        // in "Table 4, Terrace".
        row->setAccessibleName(rows[i].detail.isEmpty() ? rows[i].title
                                                        : rows[i].title + QStringLiteral(", ") + rows[i].detail);
    }
}

// The button is disabled as well as hidden, so it can't start a second add while one is running.
void SettingsSearchListPage::setAdding(bool adding) {
    m_add->setEnabled(!adding);
    m_add->setVisible(!adding);
    m_adding->setVisible(adding);
}

void SettingsSearchListPage::retranslate() {
    nameClearButton(m_search);
    const QString add = localizedText(this, m_settings.addTooltip);
    m_add->setToolTip(add);
    m_add->setAccessibleName(add);
    const QString search = localizedText(this, texts::storesetup::kSearch);
    m_search->setPlaceholderText(search);
    m_search->setAccessibleName(search);
    m_states->setRetryText(localizedText(this, texts::storesetup::kRetry));
}

// Icons are drawn in a given colour, so they have to be made again for each theme and not just
// repainted.
void SettingsSearchListPage::applyTheme() {
    const AppColors colors = AppThemeData(this).colors();
    m_add->setIcon(storeSetupIcon(StoreSetupIcon::plus, colors.textPrimary, 24));
    static_cast<IconLineEdit *>(m_search)->setLeadingIcon(
        storeSetupIcon(StoreSetupIcon::search, colors.textSecondary, 20), 20);
    m_adding->setColor(colors.primary);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colors.surface);
    setPalette(palette);
}

} // namespace qev
