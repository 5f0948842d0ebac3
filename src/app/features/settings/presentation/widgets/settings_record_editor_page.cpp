/*
 * Lays out an editor's header and scrolling form and reports the user's actions through the
 * callbacks in its settings; loading, saving and deleting are left to the owner. The constructor
 * builds the widgets first and then calls retranslate() and applyTheme(), which supply the texts
 * and colours. Editors add their own controls through addField(), and setBusy() locks those
 * together with the built-in ones. Both share m_busy, so a field added during an operation starts
 * out locked.
 */
#include "features/settings/presentation/widgets/settings_record_editor_page.h"

#include "common_widgets/accessibility.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "features/pos/presentation/widgets/load_state_stack.h"
#include "features/settings/presentation/shared/settings_colors.h"
#include "features/settings/presentation/widgets/setup_editor_parts.h"
#include "localization/texts/store_setup_texts.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qev {

// `settings` is moved into m_settings before the body runs, so everything below has to read
// m_settings; the parameter's strings and callbacks may already be empty.
SettingsRecordEditorPage::SettingsRecordEditorPage(Settings settings, QWidget *parent)
    : Refreshable<QWidget>(parent), m_settings(std::move(settings)) {
    setObjectName(m_settings.name);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new SetupHeaderBar(m_settings.title, m_settings.onBack, this);
    m_save = new QPushButton;
    m_save->setObjectName(m_settings.name + QStringLiteral("Save"));
    m_save->setProperty(ThemeProperty::variant.latin1(), QStringLiteral("outline"));
    m_save->setProperty(ThemeProperty::size.latin1(), QStringLiteral("small"));
    m_save->setCursor(Qt::PointingHandCursor);
    pressOnEnter(m_save);
    // The busy state is checked here as well as shown by the disabled button, and an unset
    // callback is skipped, since calling an empty std::function throws.
    connect(m_save, &QPushButton::clicked, this, [this] {
        if (!m_busy && m_settings.onSave) m_settings.onSave();
    });
    m_header->setTrailing(m_save);
    column->addWidget(m_header);

    auto *scroll = new QScrollArea;
    scroll->setObjectName(m_settings.name + QStringLiteral("Scroll"));
    nameForReaders(scroll, m_settings.title);
    scroll->setFrameShape(QFrame::NoFrame);
    // Keeps the scroll area itself out of the Tab order, so Tab moves between the form's controls.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *form = new QWidget;
    form->setObjectName(m_settings.name + QStringLiteral("Form"));
    m_formLayout = new QVBoxLayout(form);
    m_formLayout->setContentsMargins(16, 16, 16, 16);
    m_formLayout->setSpacing(16);
    m_nameField = new QLineEdit(form);
    m_nameField->setObjectName(m_settings.name + QStringLiteral("Name"));
    m_nameField->setFrame(false);
    m_nameField->setMinimumHeight(44);
    m_formLayout->addWidget(m_nameField);
    m_delete = new QPushButton(form);
    m_delete->setObjectName(m_settings.name + QStringLiteral("Delete"));
    m_delete->setProperty(ThemeProperty::variant.latin1(), QStringLiteral("ghost"));
    m_delete->setCursor(Qt::PointingHandCursor);
    pressOnEnter(m_delete);
    connect(m_delete, &QPushButton::clicked, this, [this] {
        if (!m_busy && m_settings.onDelete) m_settings.onDelete();
    });
    m_formLayout->addWidget(m_delete, 0, Qt::AlignHCenter);
    // Takes up the spare height, which keeps the fields and Delete at the top of a tall page.
    m_formLayout->addStretch(1);
    scroll->setWidget(form);
    m_states = new LoadStateStack(scroll, m_settings.name + QStringLiteral("Message"), this);
    column->addWidget(m_states, 1);
    // Both touch nearly all the controls, so they must come after the last one is created. Called
    // from a constructor, they run this class's versions, not a subclass's.
    retranslate();
    applyTheme();
}

// Inserting at the name field's own index pushes it down by one, so fields keep the order in which
// they were added: A and then B gives A, B, name. The pointer is kept for setBusy(), so a field
// must not be deleted while the page is still in use.
void SettingsRecordEditorPage::addField(QWidget *field) {
    field->setParent(m_nameField->parentWidget());
    m_formLayout->insertWidget(m_formLayout->indexOf(m_nameField), field);
    m_fields << field;
    field->setEnabled(!m_busy);
}

// Sets the state outright and doesn't remember earlier ones: setBusy(false) enables every added
// field, including one that its editor had disabled.
void SettingsRecordEditorPage::setBusy(bool busy) {
    m_busy = busy;
    m_header->setBackEnabled(!busy);
    m_save->setEnabled(!busy);
    m_nameField->setEnabled(!busy);
    m_delete->setEnabled(!busy);
    for (QWidget *field : std::as_const(m_fields)) field->setEnabled(!busy);
}

void SettingsRecordEditorPage::retranslate() {
    m_save->setText(localizedText(this, texts::storesetup::kSave));
    m_delete->setText(localizedText(this, texts::storesetup::kDelete));
    m_nameField->setAccessibleName(localizedText(this, m_settings.nameLabel));
    m_nameField->setPlaceholderText(localizedText(this, m_settings.nameLabel));
    m_states->setRetryText(localizedText(this, texts::storesetup::kRetry));
}

// The style sheet selects Delete by its object name, so the name has to be set before this runs
// and the sheet set again if it changes.
void SettingsRecordEditorPage::applyTheme() {
    const AppColors colors = AppThemeData(this).colors();
    m_delete->setStyleSheet(QStringLiteral("QPushButton#%1 { color: %2; font-weight: 600; }")
                                .arg(m_delete->objectName(), cssColor(readableOn(colors.error, colors.surface))));
    // A child widget doesn't paint its palette's Window colour unless this is on.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colors.surface);
    setPalette(palette);
}

} // namespace qev
