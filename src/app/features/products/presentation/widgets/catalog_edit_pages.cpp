/*
 * Stacks the three states of a catalog edit screen: loading, a failed load and the form. The
 * constructor builds the pages around the controls and fields it is given, and the show methods
 * switch between them. The error page holds either a plain reason or, once `offerRetry` has been
 * called, a failure view whose retry request is passed on as this class's own signal. A load
 * registered with `loadWhenFirstShown` is started by the first show event that leaves the pages
 * visible.
 */
#include "features/products/presentation/widgets/catalog_edit_pages.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/elided_label.h"
#include "common_widgets/list_load_failure.h"
#include "common_widgets/progress_spinner.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "features/products/presentation/widgets/catalog_form_header.h"

#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qev {

namespace {

constexpr int kColumnWidth = 720;

// `widget` centred in the width, at most kColumnWidth wide.
QLayout *centred(QWidget *widget) {
    widget->setMaximumWidth(kColumnWidth);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    // The large factor gives the widget nearly the whole width until it reaches its maximum; the
    // two equal stretches then share the rest. In a row 1000 wide the widget takes 720 and each
    // side 140.
    row->addWidget(widget, 1000);
    row->addStretch(1);
    return row;
}

} // namespace

QToolButton *catalogHeaderControl(const QString &name, QWidget *parent) {
    auto *control = new QToolButton(parent);
    control->setObjectName(name);
    control->setAutoRaise(true);
    control->setFixedSize(40, 40);
    control->setIconSize(QSize(22, 22));
    control->setCursor(Qt::PointingHandCursor);
    control->setFocusPolicy(Qt::StrongFocus);
    return control;
}

CatalogEditPages::CatalogEditPages(const QString &prefix, QWidget *leading, QWidget *trailing, QWidget *fields,
                                   QToolButton *errorControl, QWidget *parent)
    : Refreshable<QStackedWidget>(parent), m_prefix(prefix) {
    setObjectName(prefix + QStringLiteral("Pages"));

    // Loading: a progress indicator over the whole page.
    m_loadingPage = new QWidget(this);
    auto *loading = new QVBoxLayout(m_loadingPage);
    m_spinner = new ProgressSpinner(32, m_loadingPage);
    m_spinner->setObjectName(prefix + QStringLiteral("Loading"));
    loading->addStretch(1);
    loading->addWidget(m_spinner, 0, Qt::AlignCenter);
    loading->addStretch(1);
    // A stacked widget makes its first page current, so loading is what shows until a show method
    // is called.
    addWidget(m_loadingPage);

    // A failed load: the control to leave over the reason (or the failure with its retry, which
    // takes the reason's place).
    m_errorPage = new QWidget(this);
    m_errorPage->setObjectName(prefix + QStringLiteral("Error"));
    auto *errorLayout = new QVBoxLayout(m_errorPage);
    errorLayout->setContentsMargins(12, 12, 12, 12);
    // The control arrives from the caller and is moved to the error page, which owns it from here
    // on.
    errorControl->setParent(m_errorPage);
    errorLayout->addWidget(errorControl, 0, Qt::AlignLeft | Qt::AlignTop);
    m_reason = new QWidget(m_errorPage);
    auto *reasonLayout = new QVBoxLayout(m_reason);
    reasonLayout->setContentsMargins(0, 0, 0, 0);
    errorLayout->addWidget(m_reason, 1);
    reasonLayout->addStretch(1);
    m_errorText = new QLabel(m_reason);
    m_errorText->setObjectName(prefix + QStringLiteral("ErrorText"));
    m_errorText->setAlignment(Qt::AlignCenter);
    m_errorText->setWordWrap(true);
    m_errorText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont errorFont = m_errorText->font();
    errorFont.setPixelSize(15);
    m_errorText->setFont(errorFont);
    reasonLayout->addLayout(centred(m_errorText));
    // With one part of stretch above and two below, the text sits above the middle of the page.
    reasonLayout->addStretch(2);
    addWidget(m_errorPage);

    // The form: a fixed header row over the fields, which scroll.
    m_formPage = new QWidget(this);
    m_formPage->setObjectName(prefix + QStringLiteral("Form"));
    auto *form = new QVBoxLayout(m_formPage);
    form->setContentsMargins(16, 12, 16, 0);
    form->setSpacing(8);
    m_header = new CatalogFormHeader(leading, trailing, 18, m_formPage);
    m_header->setObjectName(prefix + QStringLiteral("Header"));
    m_header->titleLabel()->setObjectName(prefix + QStringLiteral("Title"));
    form->addLayout(centred(m_header));

    auto *scroll = new QScrollArea(m_formPage);
    scroll->setObjectName(prefix + QStringLiteral("Scroll"));
    nameAfter(scroll, m_header->titleLabel());
    // The controls inside take the focus; the area only scrolls the focused one into view.
    scroll->setFocusPolicy(Qt::NoFocus);
    // The content follows the area's width, which together with the hidden horizontal bar leaves
    // only vertical scrolling.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto *scrolled = new QWidget;
    scrolled->setObjectName(prefix + QStringLiteral("Scrolled"));
    auto *scrolledLayout = new QVBoxLayout(scrolled);
    scrolledLayout->setContentsMargins(0, 0, 0, 0);
    scrolledLayout->addLayout(centred(fields));
    scroll->setWidget(scrolled);
    // The selectors name the widgets, so the background stays untouched on the controls inside.
    // The name of `fields` is read only here and must be set before these pages are constructed.
    scroll->setStyleSheet(
        QStringLiteral("QScrollArea#%1Scroll, QWidget#%1Scrolled, QWidget#%2 { background: transparent; }")
            .arg(prefix, fields->objectName()));
    form->addWidget(scroll, 1);
    addWidget(m_formPage);

    // Runs last because it uses the spinner and the error text, which must exist by then.
    CatalogEditPages::applyTheme();
}

void CatalogEditPages::showLoading() { setCurrentWidget(m_loadingPage); }

void CatalogEditPages::showError(const QString &text) {
    m_errorText->setText(text);
    m_reason->show();
    // The reason and the failure view share the page, so showing one hides the other;
    // `showFailure` does the reverse.
    if (m_failure) m_failure->hide();
    setCurrentWidget(m_errorPage);
}

void CatalogEditPages::offerRetry(LocalizedText record) {
    // Only the first call counts: a later `record` is ignored and the signal is never connected
    // twice.
    if (m_failure) return;
    m_failure = new ListLoadFailure(m_prefix + QStringLiteral("Load"), record, m_errorPage);
    // Hidden at first, so that a plain `showError` keeps the space to itself.
    m_failure->hide();
    static_cast<QVBoxLayout *>(m_errorPage->layout())->addWidget(m_failure, 1);
    connect(m_failure, &ListLoadFailure::retryRequested, this, &CatalogEditPages::retryRequested);
}

void CatalogEditPages::showFailure(std::exception_ptr failure) {
    // Needs an earlier `offerRetry`; without it the call changes nothing and the current page
    // stays.
    if (!m_failure) return;
    m_failure->setFailure(std::move(failure));
    m_failure->show();
    m_reason->hide();
    setCurrentWidget(m_errorPage);
}

void CatalogEditPages::showForm() { setCurrentWidget(m_formPage); }

// Nothing is started here. The function has to be set before the show event that should trigger
// it; set later, it waits for the next one.
void CatalogEditPages::loadWhenFirstShown(std::function<void()> load) { m_firstLoad = std::move(load); }

void CatalogEditPages::showEvent(QShowEvent *event) {
    Refreshable<QStackedWidget>::showEvent(event);
    if (m_firstLoadStarted || !m_firstLoad) return;
    // The first load starts once the first frame is up.
    QTimer::singleShot(0, this, [this] {
        // Checked again because things can change before the timer fires: two quick shows queue
        // two timers, and the second finds the flag set. If the pages were hidden meanwhile, the
        // flag stays false and the next show tries again.
        if (m_firstLoadStarted || !isVisible()) return;
        // Set before the call, so a show event caused by the load itself cannot start it a second
        // time.
        m_firstLoadStarted = true;
        m_firstLoad();
    });
}

void CatalogEditPages::applyTheme() {
    const AppColors colors = AppThemeData(this).colors();
    m_spinner->setColor(colors.primary);
    m_errorText->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(colors.error)));
}

} // namespace qev
