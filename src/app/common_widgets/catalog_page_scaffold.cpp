/*
 * Builds a page from a header, a search row and a body in one column, which a CatalogPageFrame
 * centres. The controls for wide and mobile windows are all created once, and follow() shows those
 * that fit the current width class. Texts are set in retranslate(), colours and icons in
 * applyTheme(). The constructor runs these three last, since they touch widgets made throughout
 * it, and later resize and show events lead back to follow().
 */
#include "common_widgets/catalog_page_scaffold.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/back_keys.h"
#include "common_widgets/catalog_icons.h"
#include "common_widgets/catalog_page_frame.h"
#include "common_widgets/elided_label.h"
#include "common_widgets/width_class.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_scope.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "localization/texts/layout_texts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace qev {

namespace {
constexpr int kMobileBarHeight = 40;
constexpr int kMobileSearchInset = 12;
} // namespace

CatalogPageScaffold::CatalogPageScaffold(Settings settings, QWidget *parent)
    : Refreshable<QWidget>(parent), m_backAction(std::move(settings.backAction)),
      m_addAction(std::move(settings.addAction)), m_title(settings.title.trimmed()), m_addLabel(settings.addLabel),
      m_body(settings.body) {
    setObjectName(QStringLiteral("catalogPageScaffold"));
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("catalogPageContent"));
    m_column = new QVBoxLayout(content);
    m_column->setSpacing(12);

    m_header = new QWidget(content);
    m_header->setObjectName(QStringLiteral("catalogPageHeader"));
    m_headerRow = new QHBoxLayout(m_header);
    m_headerRow->setContentsMargins(0, 0, 0, 0);
    m_headerRow->setSpacing(8);
    m_back = new QToolButton(m_header);
    m_back->setObjectName(QStringLiteral("catalogBackButton"));
    m_back->setAutoRaise(true);
    m_back->setFixedSize(kMobileBarHeight, kMobileBarHeight);
    m_back->setIconSize(QSize(22, 22));
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setFocusPolicy(Qt::StrongFocus);
    // follow() leaves the arrow's visibility alone: it depends on there being a back action, not
    // on the width.
    m_back->setVisible(bool(m_backAction));
    connect(m_back, &QToolButton::clicked, this, [this] {
        if (m_backAction) m_backAction();
    });
    // Escape and Alt+Left go back as the arrow does.
    if (m_backAction) new BackKeys(this, [this] { m_backAction(); });
    m_headerRow->addWidget(m_back);
    // Keeps a mobile title centred when there is no back arrow to balance the add control.
    m_backSpacer = new QWidget(m_header);
    // As wide as the add icon at the other end, so the title has 40 on both sides. The height of 1
    // leaves the row's height to the other items.
    m_backSpacer->setFixedSize(kMobileBarHeight, 1);
    m_headerRow->addWidget(m_backSpacer);
    m_titleLabel = new ElidedLabel(m_header);
    m_titleLabel->setObjectName(QStringLiteral("catalogPageTitle"));
    m_headerRow->addWidget(m_titleLabel, 1);
    m_titleGap = new QWidget(m_header);
    // The title and this gap have the same stretch, but follow() shows only one of them at a time.
    // A box layout passes over hidden widgets, so the visible one takes all the spare width.
    m_headerRow->addWidget(m_titleGap, 1);
    m_addButton = new QPushButton(m_header);
    m_addButton->setObjectName(QStringLiteral("catalogAddButton"));
    m_addButton->setProperty(ThemeProperty::variant.data(), QStringLiteral("primary"));
    m_addButton->setCursor(Qt::PointingHandCursor);
    m_addButton->setIconSize(QSize(18, 18));
    connect(m_addButton, &QPushButton::clicked, this, [this] {
        if (m_addAction) m_addAction();
    });
    m_headerRow->addWidget(m_addButton);
    m_addIcon = new QToolButton(m_header);
    m_addIcon->setObjectName(QStringLiteral("catalogAddIconButton"));
    m_addIcon->setAutoRaise(true);
    m_addIcon->setFixedSize(kMobileBarHeight, kMobileBarHeight);
    m_addIcon->setIconSize(QSize(26, 26));
    m_addIcon->setCursor(Qt::PointingHandCursor);
    m_addIcon->setFocusPolicy(Qt::StrongFocus);
    connect(m_addIcon, &QToolButton::clicked, this, [this] {
        if (m_addAction) m_addAction();
    });
    m_headerRow->addWidget(m_addIcon);
    m_column->addWidget(m_header);

    m_searchRow = new QWidget(content);
    auto *searchLayout = new QHBoxLayout(m_searchRow);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    m_search = new IconLineEdit(m_searchRow);
    m_search->setObjectName(QStringLiteral("catalogSearchField"));
    m_search->setClearButtonEnabled(true);
    m_search->setPlaceholderText(settings.searchHint);
    searchLayout->addWidget(m_search);
    m_column->addWidget(m_searchRow);

    // The stretch gives the body the height that the header and the search row leave over.
    if (m_body) m_column->addWidget(m_body, 1);

    // The content was made without a parent. The frame's layout adopts it here, and with it the
    // header, the search row and the body.
    m_frame = new CatalogPageFrame(content, settings.background, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_frame);

    // Besides the texts, this decides whether the search row shows at all. follow() then sets
    // m_mobile, which event() compares against, and retranslate() also applies the add label.
    setSearchHint(settings.searchHint);
    follow();
    retranslate();
    applyTheme();
}

void CatalogPageScaffold::setTitle(const QString &title) {
    // Trimmed so that a title of nothing but spaces counts as no title in follow().
    m_title = title.trimmed();
    m_titleLabel->setText(m_title);
    follow();
}

void CatalogPageScaffold::setSearchHint(const QString &hint) {
    m_search->setPlaceholderText(hint);
    m_search->setAccessibleName(hint);
    // A blank hint means a page without search: the whole row goes, and the column keeps no
    // spacing for it.
    m_searchRow->setVisible(!hint.trimmed().isEmpty());
}

void CatalogPageScaffold::setAddLabel(const QString &label) {
    m_addLabel = label;
    m_addButton->setText(label);
    // The icon button has no text of its own, so the label reaches the user through the tooltip
    // and the accessible name.
    m_addIcon->setToolTip(label);
    m_addIcon->setAccessibleName(label);
}

void CatalogPageScaffold::follow() {
    m_mobile = widthClassOf(this) == WidthClass::mobile;
    const bool hasTitle = !m_title.isEmpty();
    m_titleLabel->setText(m_title);
    m_titleLabel->setVisible(hasTitle);
    // Without a title the add control keeps to the right end.
    m_titleGap->setVisible(!hasTitle);
    // Needed only where a title is centred with nothing to its left: a back arrow already balances
    // the add icon, a wide header aligns its title left, and without a title there is nothing to
    // centre.
    m_backSpacer->setVisible(m_mobile && !m_backAction && hasTitle);
    m_titleLabel->setAlignment(m_mobile ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
    // Starting from the label's own font changes size and weight but keeps the family.
    QFont font = m_titleLabel->font();
    font.setPixelSize(m_mobile ? 17 : 24);
    font.setWeight(m_mobile ? QFont::DemiBold : QFont::Bold);
    m_titleLabel->setFont(font);
    m_addButton->setVisible(!m_mobile);
    m_addIcon->setVisible(m_mobile);
    m_header->setMinimumHeight(m_mobile ? kMobileBarHeight : 0);
    // On mobile the minimum and maximum are both 40, which fixes the height. The maximum has to be
    // lifted again for wider windows, or the header would stay at 40 after the window grows.
    m_header->setMaximumHeight(m_mobile ? kMobileBarHeight : QWIDGETSIZE_MAX);
    // The frame has no side margins on mobile, so the search row brings its own 12; on wider
    // windows the frame's 20 or 28 is enough.
    m_searchRow->layout()->setContentsMargins(m_mobile ? kMobileSearchInset : 0, 0, m_mobile ? kMobileSearchInset : 0,
                                              0);
    m_column->setContentsMargins(0, m_mobile ? 4 : 20, 0, 0);
}

void CatalogPageScaffold::retranslate() {
    nameClearButton(m_search);
    const QString back = localizedText(this, texts::layout::kBack);
    m_back->setToolTip(back);
    m_back->setAccessibleName(back);
    // The label is the page's own text and is not looked up here, so it is applied again as it was
    // given.
    setAddLabel(m_addLabel);
}

void CatalogPageScaffold::applyTheme() {
    const AppColors colors = AppThemeData(this).colors();
    // The colour is part of the icon once it is made, so a theme change needs new icons. The sizes
    // 22, 18 and 26 match the icon sizes set in the constructor.
    m_back->setIcon(catalogIcon(CatalogIcon::arrowBack, colors.textPrimary, 22));
    m_addButton->setIcon(catalogIcon(CatalogIcon::add, colors.onPrimary, 18));
    m_addIcon->setIcon(catalogIcon(CatalogIcon::add, colors.primary, 26));
    // Only one role is changed in a copy of the current palette, so the label's other colours stay
    // as they are.
    QPalette palette = m_titleLabel->palette();
    palette.setColor(QPalette::WindowText, colors.textPrimary);
    // Under its card's style sheet: set so that a later restyle keeps it.
    ThemePaletteSetter::set(m_titleLabel, palette);
    // A dense, filled field without a border until it has the focus.
    m_search->setStyleSheet(
        QStringLiteral("QLineEdit#catalogSearchField { background-color: %1; color: %2; border: 1px "
                       "solid transparent; border-radius: 12px; padding: 7px 10px; }"
                       "QLineEdit#catalogSearchField:focus { border-color: %3; }")
            .arg(cssColor(colors.surface), cssColor(colors.textPrimary), cssColor(colors.primary)));
    // Drawn by the field: screen readers meet the field, not a nameless icon button.
    m_search->setLeadingIcon(catalogIcon(CatalogIcon::search, colors.textSecondary, 18), 18);
}

// A resize matters here only when it crosses the mobile boundary: going from tablet to desktop
// leaves m_mobile false, and the frame adapts its own margins and width. A show runs follow() in
// either case. The event is only observed and still goes on to the base class.
bool CatalogPageScaffold::event(QEvent *event) {
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show) {
        const bool mobile = widthClassOf(this) == WidthClass::mobile;
        if (mobile != m_mobile || event->type() == QEvent::Show) follow();
    }
    return Refreshable<QWidget>::event(event);
}

} // namespace qev
