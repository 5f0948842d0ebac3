#include "features/pos/presentation/widgets/order_dialog_rules.h"

#include <QLocale>
#include <QTextBoundaryFinder>

#include <cmath>

namespace qev {

namespace tablepos {

namespace {

// Where the first `count` grapheme clusters of `text` end, in code units.
qsizetype graphemeEnd(const QString &text, int count) {
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    for (int seen = 0; seen < count; ++seen) {
        const qsizetype next = finder.toNextBoundary();
        if (next < 0) return text.size();
        end = next;
    }
    return end;
}

// A decimal number in the C locale's writing; none when it is not one or not finite.
std::optional<double> decimal(const QString &text) {
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

} // namespace

const QStringList &orderQuickNotes() {
    static const QStringList notes{QStringLiteral("Ít đá"),    QStringLiteral("Không đá"),
                                   QStringLiteral("Ít đường"), QStringLiteral("Không đường"),
                                   QStringLiteral("Mang đi"),  QStringLiteral("Ưu tiên làm nhanh")};
    return notes;
}

int userPerceivedLength(const QString &text) {
    if (text.isEmpty()) return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    while (finder.toNextBoundary() >= 0) ++count;
    return count;
}

QString leftUserPerceived(const QString &text, int count) {
    if (count <= 0) return QString();
    return text.left(graphemeEnd(text, count));
}

std::optional<QString> appendQuickNote(const QString &text, const QString &quickNote) {
    const QString current = text.trimmed();
    const QString candidate = current.isEmpty() ? quickNote : current + QStringLiteral(", ") + quickNote;
    if (userPerceivedLength(candidate) > kOrderNoteLimit) return std::nullopt;
    return candidate;
}

QString orderNoteCounter(const QString &text) {
    return QStringLiteral("%1/%2").arg(userPerceivedLength(text)).arg(kOrderNoteLimit);
}

SurchargeInput readSurchargeInput(const QString &text, SurchargeMode mode) {
    QString typed = text.trimmed();
    if (mode == SurchargeMode::amount) {
        typed.remove(QLatin1Char('.')).remove(QLatin1Char(','));
        return {decimal(typed).value_or(0), QString()};
    }
    if (typed.count(QLatin1Char('.')) + typed.count(QLatin1Char(',')) > 1) return {};
    typed.replace(QLatin1Char(','), QLatin1Char('.'));
    const std::optional<double> value = decimal(typed);
    if (!value) return {};
    if (*value < 0 || *value > 100) return {*value, QStringLiteral("Phần trăm phải từ 0 đến 100.")};
    return {*value, QString()};
}

CashStatus cashStatus(Money entered, Money amountDue) {
    if (entered >= amountDue) return {true, entered - amountDue};
    return {false, amountDue - entered};
}

bool quickAmountSelected(Money entered, Money chip) { return entered == chip; }

} // namespace tablepos

} // namespace qev
