/*
 * Builds the parts the customer pages share: a top bar, a button with a busy state and a field
 * caption. Constructors settle sizes, names and fonts, while colours wait for applyTheme() and the
 * back button's texts for retranslate(). The busy button keeps its label apart from the text on
 * show, so the label can change or come back whatever the state.
 */
#include "features/customers/presentation/widgets/customer_form_parts.h"

#include "common_widgets/back_keys.h"
#include "common_widgets/catalog_icons.h"
#include "common_widgets/elided_label.h"
#include "common_widgets/progress_spinner.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "localization/texts/customer_texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace qev {

CustomerPageHeader::CustomerPageHeader(const QString &backName, int height, bool centredTitle,
                                       std::function<void()> back, QWidget *parent)
    : Refreshable<QWidget>(parent), m_centred(centredTitle) {
    setFixedHeight(height);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 0, 8, 0);
    row->setSpacing(4);
    m_back = new QToolButton(this);
    m_back->setObjectName(backName);
    m_back->setAutoRaise(true);
    m_back->setFixedSize(40, 40);
    m_back->setIconSize(QSize(22, 22));
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setFocusPolicy(Qt::StrongFocus);
    // An empty callback makes the arrow do nothing; calling it would throw std::bad_function_call.
    connect(m_back, &QToolButton::clicked, this, [back] {
        if (back) back();
    });
    // The keys take the same path as a click, so disabling the arrow stops them too.
    new BackKeys(this, [this] {
        if (m_back->isEnabled()) m_back->click();
    });
    row->addWidget(m_back);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(0);
    m_title = new ElidedLabel(this);
    m_title->setObjectName(backName + QStringLiteral("Title"));
    // Plain text shows a title that holds markup characters as it is, not as rich text.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setAlignment(centredTitle ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
    // The ignored width hint lets a long title shrink and be elided instead of forcing the whole
    // bar wider.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QFont font = m_title->font();
    font.setPixelSize(18);
    font.setWeight(QFont::Bold);
    m_title->setFont(font);
    titles->addWidget(m_title);
    m_subtitle = new ElidedLabel(this);
    m_subtitle->setObjectName(backName + QStringLiteral("Subtitle"));
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QFont small = m_subtitle->font();
    small.setPixelSize(12);
    m_subtitle->setFont(small);
    m_subtitle->hide();
    titles->addWidget(m_subtitle);
    row->addLayout(titles, 1);
    m_balance = new QWidget(this);
    m_balance->setFixedSize(40, 1);
    m_balance->setVisible(centredTitle);
    row->addWidget(m_balance);
}

void CustomerPageHeader::setTitle(const QString &title) {
    m_title->setText(title);
    // The tooltip still gives the full title when the label cuts it short.
    m_title->setToolTip(title);
}

void CustomerPageHeader::setSubtitle(const QString &subtitle) {
    m_subtitle->setText(subtitle);
    m_subtitle->setVisible(!subtitle.isEmpty());
}

void CustomerPageHeader::setTrailing(QWidget *trailing) {
    // The balancing space gives up its place at the end. Each call appends its widget, so a second
    // call would put another beside the first.
    m_balance->hide();
    trailing->setParent(this);
    // The cast relies on the constructor having installed a QHBoxLayout.
    static_cast<QHBoxLayout *>(layout())->addWidget(trailing);
}

void CustomerPageHeader::retranslate() {
    const QString back = localizedText(this, texts::customers::kBack);
    m_back->setToolTip(back);
    m_back->setAccessibleName(back);
}

void CustomerPageHeader::applyTheme() {
    const AppColors colors = AppThemeData(this).colors();
    m_back->setIcon(catalogIcon(CatalogIcon::arrowBack, colors.textPrimary, 22));
    QPalette palette = m_title->palette();
    palette.setColor(QPalette::WindowText, colors.textPrimary);
    m_title->setPalette(palette);
    palette.setColor(QPalette::WindowText, colors.textSecondary);
    m_subtitle->setPalette(palette);
}

BusyButton::BusyButton(QWidget *parent) : Refreshable<QPushButton>(parent) {
    setProperty(ThemeProperty::variant.data(), QStringLiteral("primary"));
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(44);
    m_spinner = new ProgressSpinner(18, this);
    m_spinner->hide();
}

void BusyButton::applyTheme() { m_spinner->setColor(AppThemeData(this).colors().onPrimary); }

void BusyButton::setLabel(const QString &label) {
    m_label = label;
    setAccessibleName(label);
    // While busy the text must stay empty under the spinner; setBusy(false) shows the stored label
    // later.
    if (!m_busy) setText(label);
}

void BusyButton::setBusy(bool busy) {
    m_busy = busy;
    setEnabled(!busy);
    // Only the visible text goes: the accessible name from setLabel() stays, so the button is
    // still named while busy.
    setText(busy ? QString() : m_label);
    m_spinner->setVisible(busy);
    // The spinner is in no layout and is centred by hand. In a button of 120 by 44, a spinner of
    // 18 by 18 goes to x = (120 - 18) / 2 = 51 and y = (44 - 18) / 2 = 13.
    m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
}

void BusyButton::resizeEvent(QResizeEvent *event) {
    Refreshable<QPushButton>::resizeEvent(event);
    // Repeated on each resize, so the spinner stays centred if the button changes size while busy.
    m_spinner->move((width() - m_spinner->width()) / 2, (height() - m_spinner->height()) / 2);
}

// Sets up the look only: the caption's text is left to the caller, and `parent` owns the label.
QLabel *fieldCaption(QWidget *parent, const QString &objectName) {
    auto *label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setProperty(ThemeProperty::textStyle.data(), QStringLiteral("label"));
    return label;
}

} // namespace qev
