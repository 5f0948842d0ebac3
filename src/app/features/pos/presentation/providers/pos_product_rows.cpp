#include "features/pos/presentation/providers/pos_product_rows.h"

#include "features/pos/domain/models/pos_row_fields.h"

#include <QRegularExpression>

#include <algorithm>

namespace qev {

namespace posproductrows {

std::optional<QString> normalizeProductImageUrl(const QJsonObject &row, const QString &baseUrl) {
    QString address;
    for (const char *key : {"image_url", "avatar", "image", "product_image"}) {
        address = posrow::text(row, key).trimmed();
        if (!address.isEmpty()) break;
    }
    if (address.isEmpty()) return std::nullopt;
    if (address.startsWith(QLatin1String("blob:"), Qt::CaseInsensitive) ||
        address.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) {
        return address;
    }
    QString base = baseUrl.trimmed();
    if (base.isEmpty()) return address;

    static const QRegularExpression schemeAndHost(QStringLiteral("^https?://[^/]+"),
                                                  QRegularExpression::CaseInsensitiveOption);
    QString path = address;
    path.remove(schemeAndHost);
    while (path.startsWith(QLatin1Char('/'))) path.remove(0, 1);
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    return base + QLatin1Char('/') + path;
}

PosProduct productFromApiRow(const QJsonObject &row, const QString &baseUrl) {
    // Reading the row and then replacing the picture gives what reading a copy with the
    // normalized "image_url" gives, without copying every row of a large catalog.
    PosProduct product = PosProduct::fromJson(row);
    if (auto image = normalizeProductImageUrl(row, baseUrl); image && !image->isEmpty()) product.imageUrl = *image;
    return product;
}

QList<QJsonObject> searchForPosRows(const QJsonValue &body) {
    if (!body.isObject()) return {};
    const QJsonValue data = body.toObject().value(QLatin1String("data"));
    if (data.isArray()) return posrow::objectList(data);
    if (data.isObject()) {
        const QJsonValue inner = data.toObject().value(QLatin1String("data"));
        if (inner.isArray()) return posrow::objectList(inner);
    }
    return {};
}

bool productMatchesScanCode(const PosProduct &product, const QString &code) {
    const QString wanted = code.trimmed().toLower();
    if (wanted.isEmpty()) return false;
    if (product.productCode.trimmed().toLower() == wanted) return true;
    for (const PosProductUnit &unit : product.units) {
        if (unit.barcode && unit.barcode->trimmed().toLower() == wanted) return true;
    }
    return false;
}

bool hasUnitBarcode(const PosProduct &product) {
    for (const PosProductUnit &unit : product.units) {
        if (unit.barcode && !unit.barcode->trimmed().isEmpty()) return true;
    }
    return false;
}

void sortByProductName(QList<PosProduct> &products) {
    std::stable_sort(products.begin(), products.end(), [](const PosProduct &a, const PosProduct &b) {
        return QString::compare(a.productName, b.productName, Qt::CaseSensitive) < 0;
    });
}

} // namespace posproductrows

} // namespace qev
