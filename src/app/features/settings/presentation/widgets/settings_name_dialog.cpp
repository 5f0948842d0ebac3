/*
 * Builds the dialog's content, shows it modally and suspends until it closes, then turns the
 * closing value into an answer. The buttons and Enter close the dialog with a code saying which
 * action was taken. The name and area travel separately, in shared strings that are refreshed on
 * each edit, because the widgets can't be relied on once the dialog has closed. The text is passed
 * on without any check, so an empty name can reach the caller.
 */
#include "features/settings/presentation/widgets/settings_name_dialog.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/dialogs.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "features/settings/presentation/shared/settings_colors.h"
#include "localization/texts/store_setup_texts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace qev {

namespace {

// The values the dialog closes with. Cancel passes neither of them, which leaves the result
// invalid and keeps it distinct from both.
enum Answer { kSave = 1, kDelete = 2 };

} // namespace

// The options are taken by value, so the coroutine owns them and doesn't depend on the caller's
// object across the suspension. `context` is used only before the co_await and need not outlive
// the dialog for the code after it.
QCoro::Task<std::optional<NameDialogAnswer>> askForName(QWidget *context, NameDialogOptions options) {
    const auto t = [context](const LocalizedText &pair) { return localizedText(context, pair); };
    const AppColors colors = AppThemeData(context).colors();
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("nameDialog"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    auto *title = new QLabel(t(options.title), content);
    title->setObjectName(QStringLiteral("nameDialogTitle"));
    title->setWordWrap(true);
    QFont titleFont = title->font();
    titleFont.setPixelSize(18);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    // The title and the area label take the theme's text colour from the window's palette, so
    // they follow a theme switched while the dialog is open.
    column->addWidget(title);

    QComboBox *areas = nullptr;
    if (!options.areas.isEmpty()) {
        auto *label = new QLabel(t(options.areaLabel.value_or(texts::storesetup::kAreas)), content);
        label->setObjectName(QStringLiteral("nameDialogAreaLabel"));
        column->addWidget(label);
        areas = new QComboBox(content);
        areas->setObjectName(QStringLiteral("nameDialogArea"));
        areas->setAccessibleName(label->text());
        label->setBuddy(areas);
        // The name is shown and the id is stored as item data; the id is what the answer carries,
        // so two areas with the same name stay distinct.
        for (const auto &[id, name] : options.areas) areas->addItem(name, id);
        // findData gives -1 for an id that isn't in the list, and the first area is then chosen.
        const int preset = areas->findData(options.areaId);
        areas->setCurrentIndex(preset >= 0 ? preset : 0);
        column->addWidget(areas);
    }

    auto *field = new QLineEdit(options.initialName, content);
    field->setObjectName(QStringLiteral("nameDialogField"));
    field->setPlaceholderText(t(options.hint));
    field->setAccessibleName(t(options.hint));
    field->setMinimumWidth(280);
    column->addWidget(field);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    auto *cancel = new QPushButton(t(texts::storesetup::kCancel), content);
    cancel->setObjectName(QStringLiteral("nameDialogCancel"));
    cancel->setProperty(ThemeProperty::variant.latin1(), QStringLiteral("ghost"));
    buttons->addWidget(cancel);
    QPushButton *remove = nullptr;
    if (options.deletable) {
        remove = new QPushButton(t(texts::storesetup::kDelete), content);
        remove->setObjectName(QStringLiteral("nameDialogDelete"));
        remove->setProperty(ThemeProperty::variant.latin1(), QStringLiteral("ghost"));
        remove->setStyleSheet(QStringLiteral("QPushButton#nameDialogDelete { color: %1; font-weight: 600; }")
                                  .arg(cssColor(readableOn(colors.error, colors.surface))));
        buttons->addWidget(remove);
    }
    auto *save = new QPushButton(t(texts::storesetup::kSave), content);
    save->setObjectName(QStringLiteral("nameDialogSave"));
    save->setProperty(ThemeProperty::variant.latin1(), QStringLiteral("primary"));
    buttons->addWidget(save);
    // `remove` is null when the record can't be deleted, hence the check in the loop.
    for (QPushButton *button : {cancel, remove, save}) {
        if (!button) continue;
        button->setCursor(Qt::PointingHandCursor);
        pressOnEnter(button);
    }
    column->addLayout(buttons);

    QObject::connect(cancel, &QPushButton::clicked, content, [content] { closeModal(content); });
    if (remove) QObject::connect(remove, &QPushButton::clicked, content, [content] { closeModal(content, kDelete); });
    QObject::connect(save, &QPushButton::clicked, content, [content] { closeModal(content, kSave); });
    QObject::connect(field, &QLineEdit::returnPressed, content, [content] { closeModal(content, kSave); });
    // Delayed until control returns to the event loop, when the dialog has been put up. With
    // `field` as the context object, the call is dropped if the field is destroyed first.
    QTimer::singleShot(0, field, [field] { field->setFocus(Qt::PopupFocusReason); });

    // What the answer needs is read when the dialog closes, before its content goes.
    auto name = std::make_shared<QString>();
    // Shared between this coroutine and the copies of `keep` held by the connections, so the last
    // values survive the destruction of the content.
    auto areaId = std::make_shared<QString>();
    // Captures by copy: the widget pointers and the shared pointers, never references to locals. A
    // name of spaces alone becomes empty here.
    const auto keep = [=] {
        *name = field->text().trimmed();
        if (areas) *areaId = areas->currentData().toString();
    };
    QObject::connect(field, &QLineEdit::textChanged, content, keep);
    if (areas) QObject::connect(areas, &QComboBox::currentIndexChanged, content, keep);
    // The preset values were in place before the signals were connected, so nothing has reported
    // them yet. Without this call, saving an untouched dialog would return an empty name and area.
    keep();

    QCoro::Task<QVariant> shown = showDialog(context, content, DialogOptions{.maxWidth = 460});
    const QVariant answer = co_await std::move(shown);
    // Past this point the content may be gone, so only the shared strings are read, not the
    // widgets.
    if (!answer.isValid()) co_return std::nullopt;
    NameDialogAnswer result;
    // Every valid answer other than kDelete counts as a save. The name and area are filled in for
    // a delete too.
    result.remove = answer.toInt() == kDelete;
    result.name = *name;
    result.areaId = *areaId;
    co_return result;
}

} // namespace qev
