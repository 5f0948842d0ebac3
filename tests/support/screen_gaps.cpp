#include "screen_gaps.h"

#include <QRegularExpression>
#include <QtGlobal>
#include <QSet>

namespace qev::testsupport {

namespace {

// Texts or icons that do not stand out in some built-in theme.
const char *const kContrastGaps[] = {
    "QLabel in qev::OrderItemEditDialog#orderItemEditDialog \"…\"",
    "QLabel in qev::SurchargeDialog#surchargeDialog \"…\"",
    "QLabel#accountManagementSyncChipText \"…\"",
    "QLabel#dialogTitle \"…\"",
    "QLabel#lineEditPrice \"…\"",
    "QLabel#lineEditQuantity \"…\"",
    "QLabel#lineEditToppings \"…\"",
    "QLabel#lineEditTotal \"…\"",
    "QLabel#mobileFilterCaption \"…\"line-height: 135%;\"…\"",
    "QLabel#orderNoteCounter \"…\"",
    "QLabel#orderNoteHint \"…\"",
    "QLabel#paymentSheetAmount \"…\"",
    "QLabel#paymentSheetCaption \"…\"",
    "QLabel#paymentSheetFooterAmount \"…\"",
    "QLabel#paymentStatusAmount \"…\"",
    "QLabel#paymentStatusLabel \"…\"",
    "QLabel#surchargeInputError \"…\"",
    "QLineEdit#surchargeInputField \"…\"",
    "QPlainTextEdit#lineEditNote \"…\"",
    "QPushButton#confirmAccept \"…\"",
    "QPushButton#lineEditCancel \"…\"",
    "QPushButton#lineEditDelete \"…\"",
    "QPushButton#logoutConfirm \"…\"",
    "QPushButton#orderNoteCancel \"…\"",
    "QPushButton#orderNoteClear \"…\"",
    "QPushButton#productsHintChooseTable \"…\"",
    "QPushButton#quickAmount_0 \"…\"",
    "QPushButton#quickAmount_1 \"…\"",
    "QPushButton#quickNote_0 \"…\"",
    "QPushButton#quickNote_1 \"…\"",
    "QPushButton#quickNote_2 \"…\"",
    "QPushButton#quickNote_3 \"…\"",
    "QPushButton#quickNote_4 \"…\"",
    "QPushButton#quickNote_5 \"…\"",
    "QPushButton#surchargeAmountOther \"…\"",
    "QPushButton#surchargeAmount_0 \"…\"",
    "QPushButton#surchargeAmount_1 \"…\"",
    "QPushButton#surchargeAmount_2 \"…\"",
    "QPushButton#surchargeAmount_3 \"…\"",
    "QPushButton#surchargeAmount_4 \"…\"",
    "QPushButton#surchargeInputCancel \"…\"",
    "QPushButton#surchargePercentOther \"…\"",
    "QPushButton#surchargePercent_0 \"…\"",
    "QPushButton#surchargePercent_1 \"…\"",
    "QPushButton#surchargePercent_2 \"…\"",
    "QPushButton#surchargePercent_3 \"…\"",
    "QPushButton#surchargePercent_4 \"…\"",
    "QPushButton#transferTableClose \"…\"",
    "icon of QLabel#orderEmptyIcon",
    "qev::ElidedLabel#lineEditTitle \"…\"",
    "qev::ElidedLabel#paymentSheetCustomer \"…\"",
};


template<std::size_t N>
bool listed(const char *const (&list)[N], const QString &problem) {
    static const QSet<QString> keys = [&] {
        QSet<QString> set;
        for (const char *entry : list) set.insert(QString::fromUtf8(entry));
        return set;
    }();
    // QEV_SHOW_SCREEN_GAPS=1 reports them all, to see what is left.
    static const bool showAll = qEnvironmentVariableIsSet("QEV_SHOW_SCREEN_GAPS");
    return !showAll && keys.contains(screenGapKey(problem));
}

} // namespace

QString screenGapKey(QString problem) {
    static const QRegularExpression ratio(QStringLiteral(": [0-9.]+:1 \\(.*\\)$"));
    static const QRegularExpression quoted(QStringLiteral("\"[^\"]*\""));
    problem.remove(ratio);
    problem.replace(quoted, QStringLiteral("\"…\""));
    return problem;
}

bool isKnownContrastGap(const QString &problem) { return listed(kContrastGaps, problem); }

} // namespace qev::testsupport
