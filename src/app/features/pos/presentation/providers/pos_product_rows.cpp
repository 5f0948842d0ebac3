/*
 * Turns back-office product rows into catalog products, and holds the matching and sorting rules
 * applied to them. searchForPosRows takes the rows out of a reply, and productFromApiRow reads
 * each one and places its picture address under the base URL. SharedProductTexts carries state
 * from product to product: one instance has to see all products of a catalog for later ones to
 * reuse the texts and topping lists of earlier ones.
 */
#include "features/pos/presentation/providers/pos_product_rows.h"

#include "core/network/reply_reader.h"
#include "core/utils/pos_row_fields.h"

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
    // A full http address loses its scheme and host, port included; a relative one passes
    // unchanged. Slashes are then stripped on both sides and one is put back, so a base ending in
    // "/" and the address "/img/a.png" do not give a double slash.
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
    // Without a picture address the product keeps what fromJson read.
    if (auto image = normalizeProductImageUrl(row, baseUrl); image && !image->isEmpty()) product.imageUrl = *image;
    return product;
}

QList<QJsonObject> searchForPosRows(const QJsonValue &body, const QString &detail) {
    return posrow::objectList(QJsonValue(reply::rows(body, detail)));
}

// QString is implicitly shared, so handing back the held copy lets equal texts use one buffer.
QString SharedProductTexts::shared(const QString &text) {
    if (text.isEmpty()) return text;
    const auto it = m_texts.constFind(text);
    if (it != m_texts.constEnd()) return *it;
    m_texts.insert(text);
    return text;
}

namespace {

bool sameToppings(const QList<PosTopping> &a, const QList<PosTopping> &b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a.at(i).toppingName != b.at(i).toppingName || a.at(i).options != b.at(i).options) return false;
    return true;
}

// Lists that sameToppings finds equal must hash equal, or a repeat would be missed. Different
// lists may share a hash, since share compares them in full.
size_t toppingsHash(const QList<PosTopping> &toppings) {
    size_t seed = 0;
    for (const PosTopping &topping : toppings) {
        seed = qHashMulti(seed, topping.toppingName);
        for (const PosToppingOption &option : topping.options)
            seed = qHashMulti(seed, option.id, option.toppingOptionName, option.price.dong());
    }
    return seed;
}

} // namespace

void SharedProductTexts::share(PosProduct &product) {
    product.categoryId = shared(product.categoryId);
    for (PosProductUnit &unit : product.units) unit.unitName = shared(unit.unitName);
    product.units.squeeze();
    if (product.toppings.isEmpty()) return;
    const size_t hash = toppingsHash(product.toppings);
    // QMultiHash keeps the entries of one key next to each other, so the walk ends at the first
    // other key.
    for (auto it = m_toppingLists.constFind(hash); it != m_toppingLists.constEnd() && it.key() == hash; ++it) {
        if (sameToppings(*it, product.toppings)) {
            product.toppings = *it;
            return;
        }
    }
    for (PosTopping &topping : product.toppings) {
        topping.toppingName = shared(topping.toppingName);
        for (PosToppingOption &option : topping.options) {
            option.id = shared(option.id);
            option.toppingName = shared(option.toppingName);
            option.toppingOptionName = shared(option.toppingOptionName);
        }
        topping.options.squeeze();
    }
    product.toppings.squeeze();
    // Inserted after the texts are shared and the lists squeezed: changing the product's list
    // after the insert would detach it from the held one. Sharing leaves the contents equal, so
    // the hash taken earlier still fits.
    m_toppingLists.insert(hash, product.toppings);
}

bool productMatchesScanCode(const PosProduct &product, const QString &code) {
    const QString wanted = code.trimmed().toLower();
    // A blank code would otherwise match any product whose own code is blank.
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
    // Stable, so products of the same name keep their incoming order. By code unit "Z" comes
    // before "a".
    std::stable_sort(products.begin(), products.end(), [](const PosProduct &a, const PosProduct &b) {
        return QString::compare(a.productName, b.productName, Qt::CaseSensitive) < 0;
    });
}

} // namespace posproductrows

} // namespace qev
