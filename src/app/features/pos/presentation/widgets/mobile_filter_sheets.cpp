#include "features/pos/presentation/widgets/mobile_filter_sheets.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/dialogs.h"
#include "common_widgets/ui_refresh.h"
#include "core/providers/provider_container.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "core/theme/tokens/theme_lerp.h"
#include "features/pos/presentation/providers/pos_providers.h"
#include "features/pos/presentation/widgets/load_state_stack.h"
#include "features/pos/presentation/widgets/mobile_sale_rules.h"
#include "features/pos/presentation/widgets/pos_icons.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace qev {

namespace {

constexpr double kSheetHeightFactor = 0.55;

// A sheet's answer travels as a list: empty for "all", else the one chosen id.
QVariant choiceValue(const std::optional<QString> &id) { return id ? QStringList{*id} : QStringList{}; }

FilterChoice choiceOf(const QVariant &result) {
    if (!result.isValid()) return std::nullopt;
    const QStringList ids = result.toStringList();
    return ids.isEmpty() ? std::optional<QString>() : std::optional<QString>(ids.first());
}

// The caption under a sheet's title, in the secondary ink of the theme it shows: the sheet is
// built before it joins its window.
class CaptionLabel : public Refreshable<QLabel> {
public:
    CaptionLabel(const QString &text, QWidget *parent) : Refreshable<QLabel>(text, parent) { applyTheme(); }

protected:
    void applyTheme() override {
        setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(ThemeGroupedX::theme(this).colors().textSecondary)));
    }
};

struct SheetFrame {
    QWidget *sheet;
    QVBoxLayout *options; // where the option rows go, inside the scrolling list
    QScrollArea *scroll;
};

// Title, caption and an empty scrolling list of options, which the caller places below them.
SheetFrame sheetFrame(const QString &name, const QString &title, const QString &caption) {
    auto *sheet = new QWidget;
    sheet->setObjectName(name);
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(16, 4, 16, 16);
    layout->setSpacing(6);
    auto *heading = new QLabel(title, sheet);
    heading->setObjectName(QStringLiteral("mobileFilterTitle"));
    QFont font = heading->font();
    font.setPixelSize(18);
    font.setWeight(QFont::Bold);
    heading->setFont(font);
    // Rich text for the caption's roomier line height.
    auto *explanation = new CaptionLabel(
        QStringLiteral("<p style=\"line-height: 135%;\">%1</p>").arg(caption.toHtmlEscaped()), sheet);
    explanation->setObjectName(QStringLiteral("mobileFilterCaption"));
    explanation->setTextFormat(Qt::RichText);
    explanation->setAccessibleName(caption);
    explanation->setWordWrap(true);
    layout->addWidget(heading);
    layout->addWidget(explanation);
    auto *scroll = new QScrollArea(sheet);
    scroll->setObjectName(QStringLiteral("mobileFilterOptions"));
    scroll->setAccessibleName(heading->text());
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus);
    auto *host = new QWidget(scroll);
    host->setObjectName(QStringLiteral("mobileFilterOptionsHost"));
    auto *options = new QVBoxLayout(host);
    options->setContentsMargins(0, 4, 0, 0);
    options->setSpacing(0);
    options->addStretch();
    scroll->setWidget(host);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QWidget#mobileFilterOptionsHost { background: transparent; }"));
    return {sheet, options, scroll};
}

void addOption(const SheetFrame &frame, const QString &name, const QString &label, bool selected,
               const std::optional<QString> &value) {
    auto *tile = new MobileFilterOptionTile(label, selected, frame.options->parentWidget());
    tile->setObjectName(name);
    QObject::connect(tile, &QAbstractButton::clicked, frame.sheet,
                     [sheet = frame.sheet, value] { closeModal(sheet, choiceValue(value)); });
    frame.options->insertWidget(frame.options->count() - 1, tile);
}

// The sheet as tall as its rows want, within its share of the window; the list scrolls beyond.
void fitSheet(const SheetFrame &frame, const QWidget *context) {
    const QWidget *host = frame.scroll->widget();
    const int listHeight = host->sizeHint().height();
    const int window = context && context->window() ? context->window()->height() : 800;
    frame.scroll->setMinimumHeight(std::min(listHeight, int(window * kSheetHeightFactor * 0.7)));
}

BottomSheetOptions sheetOptions() {
    BottomSheetOptions options;
    options.maxHeightFactor = kSheetHeightFactor;
    options.maxWidth = 560;
    return options;
}

} // namespace

MobileFilterOptionTile::MobileFilterOptionTile(const QString &label, bool selected, QWidget *parent)
    : QAbstractButton(parent), m_selected(selected) {
    // One filter of the sheet's set, chosen alone.
    setAccessibleRole(this, QAccessible::RadioButton);
    setText(label);
    setAccessibleName(label);
    setCheckable(true);
    setChecked(selected);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // A chosen row stays chosen when tapped again: the tap answers the sheet.
    connect(this, &QAbstractButton::toggled, this, [this] {
        const QSignalBlocker blocker(this);
        setChecked(m_selected);
    });
}

QSize MobileFilterOptionTile::sizeHint() const {
    QFont f = font();
    f.setWeight(QFont::Bold);
    return {QFontMetrics(f).horizontalAdvance(text()) + 64, 52};
}

void MobileFilterOptionTile::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0, 2, 0, -2);
    if (hasFocus() || underMouse()) {
        p.setPen(Qt::NoPen);
        p.setBrush(themelerp::withOpacity(ThemeGroupedX::theme(this).colors().onSurface, 0.05));
        p.drawRoundedRect(box, 10, 10);
    }
    QFont f = font();
    f.setPixelSize(15);
    f.setWeight(m_selected ? QFont::Bold : QFont::Medium);
    p.setFont(f);
    const AppColors c = ThemeGroupedX::theme(this).colors();
    p.setPen(m_selected ? c.primary : c.textPrimary);
    const QRectF label = box.adjusted(12, 0, -48, 0);
    p.drawText(label, Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetricsF(f).elidedText(text(), Qt::ElideRight, label.width()));
    const QRectF mark(box.right() - 34, box.center().y() - 11, 22, 22);
    if (m_selected) {
        p.setPen(Qt::NoPen);
        p.setBrush(c.primary);
        p.drawEllipse(mark);
        paintPosIcon(p, PosIcon::check, mark.adjusted(4, 4, -4, -4), c.onPrimary);
    } else {
        p.setPen(QPen(c.border, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(mark.adjusted(1, 1, -1, -1));
    }
}

QCoro::Task<FilterChoice> showMobileAreaFilterSheet(QWidget *context, QList<PosArea> areas,
                                                    std::optional<QString> selectedAreaId) {
    const SheetFrame frame = sheetFrame(QStringLiteral("mobileAreaFilterSheet"), QStringLiteral("Lọc khu vực"),
                                        QStringLiteral("Chọn khu vực để chỉ hiển thị bàn thuộc khu đó."));
    addOption(frame, QStringLiteral("mobileFilterOption_all"), QStringLiteral("Tất cả khu vực"), !selectedAreaId,
              std::nullopt);
    for (const PosArea &area : mobilepos::areasByPosition(areas))
        addOption(frame, QStringLiteral("mobileFilterOption_") + area.areaId, area.areaName,
                  selectedAreaId == area.areaId, area.areaId);
    frame.sheet->layout()->addWidget(frame.scroll);
    fitSheet(frame, context);
    QCoro::Task<QVariant> shown = showBottomSheet(context, frame.sheet, sheetOptions());
    co_return choiceOf(co_await std::move(shown));
}

QCoro::Task<FilterChoice> showMobileCategoryFilterSheet(QWidget *context, ProviderContainer &container,
                                                        std::optional<QString> selectedFavouriteId) {
    const SheetFrame frame = sheetFrame(
        QStringLiteral("mobileCategoryFilterSheet"), QStringLiteral("Lọc danh mục"),
        QStringLiteral("Chọn danh mục favourite để chỉ hiển thị món trong danh mục đó."));
    // The menus may still be loading: the list's place shows that, or why there is none.
    auto *states = new LoadStateStack(frame.scroll, QStringLiteral("mobileCategoryFilterMessage"), frame.sheet);
    states->setMinimumHeight(80);
    states->setRetry([guard = QPointer<ProviderContainer>(&container)] {
        if (guard) guard->invalidate(posFavouritesProvider);
    });
    frame.sheet->layout()->addWidget(states);
    // The choice is captured as plain values: an optional inside the listener trips GCC 12's
    // uninitialised-use warning.
    const bool anySelected = selectedFavouriteId.has_value();
    const QString selectedId = selectedFavouriteId.value_or(QString());
    const auto fill = [frame, states, &container, anySelected, selectedId, window = QPointer<QWidget>(context)] {
        const AsyncValue<QList<PosFavourite>> menus = container.read(posFavouritesProvider);
        if (!states->hasValueOrShow(menus, QStringLiteral("Không tải được danh mục favourite."))) return;
        if (menus.value().isEmpty()) {
            states->showMessage(QStringLiteral("Chưa có danh mục favourite."));
            return;
        }
        while (frame.options->count() > 1) delete frame.options->takeAt(0)->widget();
        QList<PosFavourite> sorted = menus.value();
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const PosFavourite &a, const PosFavourite &b) { return a.position < b.position; });
        addOption(frame, QStringLiteral("mobileFilterOption_all"), QStringLiteral("Tất cả danh mục"), !anySelected,
                  std::nullopt);
        for (const PosFavourite &menu : sorted)
            addOption(frame, QStringLiteral("mobileFilterOption_") + menu.favouriteId, menu.favouriteName,
                      anySelected && selectedId == menu.favouriteId, menu.favouriteId);
        fitSheet(frame, window);
        states->showContent();
    };
    container.listen(posFavouritesProvider, frame.sheet, fill);
    fill();
    QCoro::Task<QVariant> shown = showBottomSheet(context, frame.sheet, sheetOptions());
    co_return choiceOf(co_await std::move(shown));
}

} // namespace qev
