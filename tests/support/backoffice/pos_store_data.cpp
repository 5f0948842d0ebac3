/*
 * Builds the seed data of a fake point-of-sale store in memory, draws placeholder product
 * pictures, and finds the store a request is about. The rows are JSON objects in which the same
 * field may come as number or text, or under different keys, so readers of them must cope with
 * each form. The demo café is the base, and the large store is that café with its products and
 * picture names replaced. Request handling starts by resolving a location id to store data held in
 * the shared state, so what one request changes through that pointer the next one sees.
 */
#include "backoffice/pos_store_data.h"

#include "backoffice/fake_request.h"
#include "backoffice/fake_state.h"

#include <QJsonArray>
#include <QRandomGenerator>

#include <array>

namespace qev {

namespace posseed {
namespace {

// Amounts leave as text with two decimals: 22000 becomes "22000.00".
QString money(double amount) { return QString::number(amount, 'f', 2); }

// Price and retail price get the same amount, and the default flag is the text "1" or "0".
QJsonObject unit(const QString &id, const QString &name, double price, const QString &barcode, bool isDefault) {
    QJsonObject row{{"product_unit_id", id},
                    {"unit_name", name},
                    {"price", money(price)},
                    {"retail_price", money(price)},
                    {"default_unit", isDefault ? "1" : "0"}};
    // An empty barcode becomes JSON null, so the key is present in the row either way.
    row.insert("barcode", barcode.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(barcode));
    return row;
}

// option(301, ..., 5000) gives the id "301" and the price "5000.00", both as text.
QJsonObject option(int id, const QString &name, double price) {
    return {{"topping_option_id", QString::number(id)}, {"topping_option_name", name}, {"price", money(price)}};
}

// Topping and option ids are fixed numbers, the same in every store, unlike the ids that
// demoCafeStore derives from the location.
QJsonObject sugarGroup() {
    return {{"topping_id", "1"},
            {"topping_name", "Đường"},
            {"options",
             QJsonArray{option(101, "Bình thường", 0), option(102, "Ít đường", 0), option(103, "Không đường", 0)}}};
}
QJsonObject iceGroup() {
    return {
        {"topping_id", "2"},
        {"topping_name", "Đá"},
        {"options", QJsonArray{option(201, "Bình thường", 0), option(202, "Ít đá", 0), option(203, "Không đá", 0)}}};
}
QJsonObject extrasGroup() {
    return {{"topping_id", "3"},
            {"topping_name", "Topping"},
            {"options", QJsonArray{option(301, "Trân châu đen", 5000), option(302, "Thạch dừa", 5000),
                                   option(303, "Kem cheese", 10000), option(304, "Thêm shot espresso", 12000)}}};
}

// One row of the drinks table in demoCafeStore. sugarIce adds the sugar and ice groups together;
// extras adds the priced toppings.
struct DrinkSpec {
    const char *code;
    const char *name;
    int category;
    double small; // 0: sold in one size only
    // The size test reads this field: above 0 gives two units, and 0 gives a single unit at the
    // small price, such as TR03 at 25000.
    double large;
    bool sugarIce;
    bool extras;
};

} // namespace

// Without tables the layout stays empty, so the store has no areas and no tables, while the
// catalog, favourites, discounts and customers are the same. Ids are the location id times 1000
// plus an offset per kind: products from 501, customers from 801. They are unique within a kind,
// not across kinds.
PosStoreData demoCafeStore(int locationId, bool withTables) {
    PosStoreData store;
    const QString loc = QString::number(locationId);
    // Ids are kept apart per store, the way a shared back office numbers them.
    const int base = locationId * 1000;

    QList<std::pair<QString, QList<QString>>> layout;
    if (withTables) {
        layout = {{"Tầng 1", {"Bàn 1", "Bàn 2", "Bàn 3", "Bàn 4", "Bàn 5", "Bàn 6"}},
                  {"Tầng 2", {"Bàn 7", "Bàn 8", "Bàn 9", "Bàn 10"}},
                  {"Sân vườn", {"Sân 1", "Sân 2", "Sân 3"}},
                  {"Phòng lạnh (tạm đóng)", {}}};
    }
    // Runs on across areas, so table ids do not repeat within the store. "Sân 1" is the eleventh
    // table, which is 2111 in store 2.
    int tableNo = 0;
    for (int a = 0; a < layout.size(); ++a) {
        const QString areaId = QString::number(base + a + 1);
        // Positions come as text now and then.
        // Positions come as text now and then; the last area is hidden from the till.
        const bool hidden = a == layout.size() - 1;
        store.areas.append({{"area_id", areaId},
                            {"area_name", layout[a].first},
                            {"position", a % 2 ? QJsonValue(QString::number(a + 1)) : QJsonValue(a + 1)},
                            {"disp_status", hidden ? "0" : "1"},
                            {"location_id", locationId}});
        // Positions restart at 1 in each area, whereas the ids do not. The first table of every
        // three has four seats, so "Bàn 1" and "Bàn 4" do.
        QList<QJsonObject> tables;
        for (int t = 0; t < layout[a].second.size(); ++t) {
            ++tableNo;
            tables.append({{"table_id", QString::number(base + 100 + tableNo)},
                           {"table_name", layout[a].second[t]},
                           {"position", t + 1},
                           {"area_id", areaId},
                           {"seats", t % 3 == 0 ? "4" : "2"}});
        }
        // The hidden area is entered too, with an empty list, so its id is a key like the others.
        store.tablesByArea.insert(areaId, tables);
    }

    // These ids are the same in every store; the drinks table, the cakes and the category
    // favourites refer to them by number.
    const QList<std::pair<int, QString>> categories = {
        {1, "Cà phê"}, {2, "Trà"}, {3, "Trà sữa"}, {4, "Sinh tố & Nước ép"}, {5, "Bánh ngọt"}};
    for (const auto &[id, name] : categories)
        store.productCategories.append({{"product_category_id", id},
                                        {"category_name", name},
                                        {"disp_status", "1"},
                                        {"is_default", id == 1 ? QJsonValue(1) : QJsonValue(QJsonValue::Null)}});

    // These ids, 1 to 5, are separate from the "product_unit_id" values inside a product, which
    // are built from the product id.
    const QList<std::pair<int, QString>> unitRows = {{1, "Ly"}, {2, "Chai"}, {3, "Cái"}, {4, "Phần"}, {5, "Hộp"}};
    for (const auto &[id, name] : unitRows)
        store.productUnits.append({{"product_unit_id", QString::number(id)},
                                   {"unit_name", name},
                                   {"unit_type", "1"},
                                   {"is_default", id == 1 ? "1" : "0"}});
    store.taxCategories = {{{"tax_category_id", 1}, {"category_name", "Không chịu thuế"}, {"is_default", "0"}},
                           {{"tax_category_id", 2}, {"category_name", "VAT 8%"}, {"is_default", "1"}},
                           {{"tax_category_id", 3}, {"category_name", "VAT 10%"}, {"is_default", "0"}}};

    // The order matters: a drink's place sets its product id, its barcodes and whether it has a
    // picture. The favourites below point at places 2, 3, 7, 8, 10 and 13 and carry the names by
    // hand, so add new drinks at the end or adjust them. An addition here also moves the ids of
    // the cakes.
    const DrinkSpec drinks[] = {
        {"CF01", "Cà phê đen đá", 1, 22000, 29000, true, false},
        {"CF02", "Cà phê sữa đá", 1, 25000, 32000, true, false},
        {"CF03", "Bạc xỉu", 1, 29000, 35000, true, false},
        {"CF04", "Cà phê muối", 1, 32000, 39000, true, false},
        {"CF05", "Cappuccino", 1, 45000, 55000, false, true},
        {"CF06", "Americano", 1, 39000, 45000, true, true},
        {"TR01", "Trà đào cam sả", 2, 39000, 45000, true, false},
        {"TR02", "Trà vải hoa hồng", 2, 39000, 45000, true, false},
        {"TR03", "Trà chanh giã tay", 2, 25000, 0, true, false},
        {"TS01", "Trà sữa trân châu đường đen", 3, 35000, 42000, true, true},
        {"TS02", "Trà sữa matcha", 3, 38000, 45000, true, true},
        {"TS03", "Trà sữa ô long nướng", 3, 38000, 45000, true, true},
        {"ST01", "Sinh tố bơ", 4, 45000, 0, true, false},
        {"ST02", "Nước ép cam", 4, 35000, 0, false, false},
        {"ST03", "Nước ép dưa hấu", 4, 32000, 0, false, false},
    };
    int productNo = 0;
    for (const DrinkSpec &d : drinks) {
        ++productNo;
        const int id = base + 500 + productNo;
        // Twelve digits for location ids up to 99; the size digit added below makes thirteen.
        // Store 2, product 1, small size gives 8935002000011. The last digit tells the sizes apart
        // and is not a computed check digit.
        const QString ean = QStringLiteral("89350%1%2")
                                .arg(locationId, 2, 10, QLatin1Char('0'))
                                .arg(productNo, 5, 10, QLatin1Char('0'));
        QJsonArray units;
        // Product 2501 gets units 25011 and 25012, the small one being the default. A drink of one
        // size gets unit 25011's pattern too, but no barcode.
        if (d.large > 0) {
            units.append(unit(QString::number(id * 10 + 1), "Nhỏ", d.small, ean + "1", true));
            units.append(unit(QString::number(id * 10 + 2), "Lớn", d.large, ean + "2", false));
        } else {
            units.append(unit(QString::number(id * 10 + 1), "Ly", d.small, QString(), true));
        }
        // The list is stored even when empty, as for ST02, while the cakes have no such key at
        // all.
        QJsonArray toppings;
        if (d.sugarIce) {
            toppings.append(sugarGroup());
            toppings.append(iceGroup());
        }
        if (d.extras) toppings.append(extrasGroup());
        QJsonObject row{{"product_id", id},       {"product_code", d.code},
                        {"product_name", d.name}, {"default_product_category_id", QString::number(d.category)},
                        {"disp_status", "1"},     {"product_unit_products", units},
                        {"toppings", toppings}};
        // Some rows carry a picture as an absolute address on an old host, others as a path. The
        // salted coffee's picture is gone from the storage.
        const QString picture = QStringLiteral("%1.jpg").arg(d.code);
        // Places 3, 6, 9 use "image_url", places 1, 4, 7 use "avatar", and places 2, 5, 8 have no
        // picture key.
        if (productNo % 3 == 0)
            row.insert("image_url", QString(QStringLiteral("https://cdn.example.vn/uploads/products/") + picture));
        else if (productNo % 3 == 1) row.insert("avatar", QString(QStringLiteral("/uploads/products/") + picture));
        // Holds the names of pictures that exist. CF04 is at place 4, so its row names a picture
        // that is not in this set.
        if (productNo % 3 != 2 && picture != QLatin1String("CF04.jpg")) store.pictures.insert(picture);
        store.products.append(row);
    }
    const QList<std::tuple<const char *, const char *, double, const char *>> cakes = {
        {"BK01", "Bánh mì thịt nướng", 30000, "8935000100017"},
        {"BK02", "Croissant bơ", 28000, "8935000100024"},
        {"BK03", "Bánh flan", 18000, ""},
        {"BK04", "Tiramisu", 45000, ""},
        {"BK05", "Bánh chuối nướng", 25000, ""},
    };
    // The numbering goes on from the drinks, so BK01 is place 16, or 2516 in store 2. Here the
    // product id is text, where the drinks have a number.
    for (const auto &[code, name, price, barcode] : cakes) {
        ++productNo;
        const int id = base + 500 + productNo;
        QJsonObject row{
            {"product_id", QString::number(id)},
            {"product_code", code},
            {"product_name", name},
            {"default_product_category_id", "5"},
            {"disp_status", "1"},
            {"product_unit_products", QJsonArray{unit(QString::number(id * 10 + 1), "Cái", price, barcode, true)}}};
        // Cakes sold by piece: the back office leaves out the topping list entirely.
        store.products.append(row);
    }
    // A product taken off the menu stays in the catalog but is not offered at the till.
    store.products.append({{"product_id", base + 598},
                           {"product_code", "CF99"},
                           {"product_name", "Cà phê trứng (ngưng bán)"},
                           {"default_product_category_id", "1"},
                           {"disp_status", "0"},
                           {"product_unit_products",
                            QJsonArray{unit(QString::number((base + 598) * 10 + 1), "Ly", 35000, QString(), true)}}});
    // Stores with an even id get this extra product, whose row has neither "disp_status" nor
    // "toppings". Offsets 598 and 599 are taken by hand, so the numbered products must stay below
    // place 98.
    if (locationId % 2 == 0) {
        // The second branch also sells bottled drinks by the crate or the bottle.
        const int id = base + 599;
        store.products.append(
            {{"product_id", id},
             {"product_code", "NC01"},
             {"product_name", "Nước suối Lavie"},
             {"default_product_category_id", "4"},
             {"product_unit_products",
              QJsonArray{unit(QString::number(id * 10 + 1), "Chai", 10000, "8934588012112", true),
                         unit(QString::number(id * 10 + 2), "Thùng", 220000, "8934588012129", false)}}});
    }

    // Takes the place in the numbering above, counted from 1, and gives the id as text.
    auto productId = [&](int n) { return QString::number(base + 500 + n); };
    store.favourites = {
        {{"favourite_id", QString::number(base + 1)}, {"favourite_name", "Bán chạy"}, {"position", 1}},
        {{"favourite_id", QString::number(base + 2)}, {"favourite_name", "Đồ uống mát"}, {"position", "2"}},
        {{"favourite_id", QString::number(base + 3)}, {"favourite_name", "Bánh"}, {"position", 3}}};
    // The key must equal the "favourite_id" of the row above, as text. Product entries are typed
    // "2" or "product".
    store.favouriteItems.insert(
        QString::number(base + 1),
        {{{"item_id", productId(2)}, {"item_type", "2"}, {"position", 1}, {"item_name", "Cà phê sữa đá"}},
         {{"item_id", productId(10)},
          {"item_type", "2"},
          {"position", 2},
          {"item_name", "Trà sữa trân châu đường đen"}},
         {{"item_id", productId(7)}, {"item_type", "product"}, {"position", "3"}, {"item_name", "Trà đào cam sả"}},
         {{"item_id", productId(3)}, {"item_type", "2"}, {"position", 4}, {"item_name", "Bạc xỉu"}}});
    // The positions differ from the order of the rows, so a reader has to sort: "Sinh tố bơ" comes
    // first. The last entry is category 2 rather than a product.
    store.favouriteItems.insert(
        QString::number(base + 2),
        {{{"product_id", productId(8)},
          {"favourite_item_type", "2"},
          {"position", 2},
          {"item_name", "Trà vải hoa hồng"}},
         {{"product_id", productId(13)}, {"favourite_item_type", "2"}, {"position", 1}, {"item_name", "Sinh tố bơ"}},
         {{"item_id", "2"}, {"item_type", "1"}, {"position", 3}, {"item_name", "Trà"}}});
    store.favouriteItems.insert(
        QString::number(base + 3),
        {{{"item_id", "5"}, {"type", "category"}, {"position", 1}, {"item_name", "Bánh ngọt"}}});

    // extrasGroup returns a new object on each call, so the description added here shows in the
    // store's topping list and not inside the products.
    QJsonObject extras = extrasGroup();
    extras.insert("description", "Thêm vào trà sữa và cà phê");
    store.toppings = {sugarGroup(), iceGroup(), extras};

    // The third row says the same kind of thing under promotion keys, with a numeric value and a
    // lower-case type.
    store.discounts = {{{"discount_id", QString::number(base + 11)},
                        {"discount_name", "Giảm 10% giờ vàng"},
                        {"discount_value", "10"},
                        {"discount_type", "PERCENT"}},
                       {{"discount_id", QString::number(base + 12)},
                        {"discount_name", "Giảm 5.000đ"},
                        {"discount_value", "5000.00"},
                        {"discount_type", "AMOUNT"}},
                       {{"promotion_program_id", QString::number(base + 13)},
                        {"promotion_name", "Khách quen -15%"},
                        {"promotion_value", 15},
                        {"promotion_type", "percent"}}};

    const QList<std::pair<QString, QString>> people = {
        {"Nguyễn Thị Hồng", "0912345678"}, {"Trần Văn Minh", "0903123456"},   {"Lê Hoàng Anh", "0987654321"},
        {"Phạm Thu Hà", "0935111222"},     {"Võ Quốc Bảo", "0909888777"},     {"Đặng Ngọc Mai", "0977333444"},
        {"Bùi Đức Thắng", "0868555666"},   {"Hoàng Minh Châu", "0326777888"}, {"Ngô Thanh Tùng", "0399000111"},
        {"Huỳnh Bảo Ngọc", "0945222333"}};
    // Customers 4 and 8 carry "mobile" instead of "phone". Codes run from KH0001, and the location
    // id is text here but a number in the areas.
    int customerNo = 0;
    for (const auto &[name, phone] : people) {
        ++customerNo;
        QJsonObject row{{"customer_id", base + 800 + customerNo},
                        {"customer_code", QStringLiteral("KH%1").arg(customerNo, 4, 10, QLatin1Char('0'))},
                        {"customer_full_name", name},
                        {"location_id", loc}};
        // Older customer records hold only a mobile number.
        row.insert(customerNo % 4 == 0 ? "mobile" : "phone", phone);
        store.customers.append(row);
    }
    store.nextOrderId = base + 1;
    return store;
}

// Makes `count` products with consecutive ids from `firstId`. Rows alternate between text and
// numeric ids, starting with text.
QList<QJsonObject> generatedProducts(int count, int firstId) {
    static const char *const drinks[] = {"Cà phê", "Trà",   "Trà sữa", "Sinh tố",  "Nước ép",
                                         "Soda",   "Latte", "Bánh",    "Sữa chua", "Kem"};
    // The bounds 10 and 18 in the draws below are the lengths of these two lists and must change
    // with them.
    static const char *const flavours[] = {"đào",       "vải",       "dâu",    "xoài",    "bơ",     "cam",
                                           "chanh dây", "việt quất", "matcha", "caramel", "socola", "dừa",
                                           "khoai môn", "ô long",    "hạt dẻ", "muối",    "trứng",  "bạc hà"};
    // The fixed seed repeats the same draws on every call. An added or removed draw changes the
    // rows that follow it.
    QRandomGenerator random(20240601u);
    QList<QJsonObject> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        const int id = firstId + i;
        // Word pairs repeat in a long list; the id at the end keeps the names distinct.
        const QString name = QStringLiteral("%1 %2 %3")
                                 .arg(QString::fromUtf8(drinks[random.bounded(10)]),
                                      QString::fromUtf8(flavours[random.bounded(18)]))
                                 .arg(id);
        QJsonArray units;
        // One to three units, matching the three sizes. The base price runs from 15000 to 54000 in
        // thousands, and each further size adds 5000: 20000, 25000, 30000.
        const int unitCount = 1 + random.bounded(3);
        const double basePrice = 15000 + 1000 * random.bounded(40);
        static const char *const sizes[] = {"Nhỏ", "Vừa", "Lớn"};
        // Unit ids end in 0, 1 or 2 here. The first unit is the default and has the barcode:
        // product 200001 gives 200000200001.
        for (int u = 0; u < unitCount; ++u)
            units.append(unit(QString::number(id * 10 + u), sizes[u], basePrice + 5000 * u,
                              u == 0 ? QStringLiteral("20%1").arg(id, 10, 10, QLatin1Char('0')) : QString(), u == 0));
        QJsonObject row{{"product_id", i % 2 ? QJsonValue(id) : QJsonValue(QString::number(id))},
                        {"product_code", QStringLiteral("SP%1").arg(id, 6, 10, QLatin1Char('0'))},
                        {"product_name", name},
                        {"default_product_category_id", QString::number(1 + random.bounded(5))},
                        {"avatar", QStringLiteral("/uploads/products/%1.jpg").arg(id)},
                        {"product_unit_products", units}};
        // About half of the rows get toppings; the others lack the key.
        if (random.bounded(2)) row.insert("toppings", QJsonArray{sugarGroup(), extrasGroup()});
        rows.append(row);
    }
    return rows;
}

// Ids start at the location id times 100000 plus 1, so store 2 begins at 200001. Above 100000
// products the ids would run into those of the next store.
PosStoreData largeCatalogStore(int locationId, int count) {
    PosStoreData store = demoCafeStore(locationId, true);
    store.products = generatedProducts(count, locationId * 100000 + 1);
    // The names left by the café belong to products just replaced, so they go before the new ones
    // are entered.
    store.pictures.clear();
    // Keeps what follows the last slash: "/uploads/products/200001.jpg" becomes "200001.jpg".
    for (const QJsonObject &row : store.products)
        store.pictures.insert(row.value("avatar").toString().section(QLatin1Char('/'), -1));
    return store;
}

namespace {

// The CRC-32 that PNG uses, a byte at a time through a table built on the first call. The text
// "123456789" gives CBF43926, a quick check after a change.
quint32 crc32(const QByteArray &bytes) {
    static const auto table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    quint32 c = 0xFFFFFFFFu;
    for (const char byte : bytes) c = table[(c ^ quint8(byte)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// PNG stores its integers with the high byte first: 96 becomes 00 00 00 60.
void appendBigEndian(QByteArray &out, quint32 value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.append(char((value >> shift) & 0xFF));
}

// The length counts the data alone, while the checksum covers type and data together. `type` must
// have four characters, since exactly four are read.
void appendChunk(QByteArray &png, const char *type, const QByteArray &data) {
    appendBigEndian(png, quint32(data.size()));
    const QByteArray typed = QByteArray(type, 4) + data;
    png.append(typed);
    appendBigEndian(png, crc32(typed));
}

} // namespace

// Draws a lighter disc on a plain ground, with colours taken from the name, so a name gives the
// same picture each time. The bytes are PNG even when the name ends in ".jpg".
QByteArray productPicturePng(const QString &fileName) {
    constexpr int side = 96;
    const QByteArray name = fileName.toUtf8();
    // The checksum has 16 bits; the multiplication, wrapping at 32 bits, spreads them so that the
    // three shifts below give differing colours.
    const quint32 seed = quint32(qChecksum(name)) * 2654435761u;
    // Red is 90 to 209, green 70 to 179, blue 60 to 179. With the disc's lift of 70 red can reach
    // 279, hence the cap at 255 below.
    const int red = 90 + int(seed % 120), green = 70 + int((seed >> 8) % 110), blue = 60 + int((seed >> 16) % 120);
    QByteArray raw;
    // Each row is one filter byte plus 96 pixels of three bytes, 289 in all, so 27744 for the
    // picture.
    raw.reserve((side * 3 + 1) * side);
    for (int y = 0; y < side; ++y) {
        raw.append(char(0)); // no filter
        for (int x = 0; x < side; ++x) {
            const int dx = x - side / 2, dy = y - side / 2;
            const bool disc = dx * dx + dy * dy < (side / 3) * (side / 3);
            const int lift = disc ? 70 : 0;
            raw.append(char(std::min(255, red + lift)));
            raw.append(char(std::min(255, green + lift)));
            raw.append(char(std::min(255, blue + lift)));
        }
    }
    QByteArray header;
    appendBigEndian(header, side);
    appendBigEndian(header, side);
    header.append(char(8)); // bits per channel
    header.append(char(2)); // RGB
    // Compression, filter and interlace methods, all zero. They bring the header to the 13 bytes
    // PNG requires.
    header.append(char(0));
    header.append(char(0));
    header.append(char(0));
    // The signature comes first, then the header, the pixels and the empty end chunk, in the order
    // PNG demands.
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", header);
    // qCompress gives a zlib stream behind a four-byte length of its own.
    appendChunk(png, "IDAT", qCompress(raw).mid(4));
    appendChunk(png, "IEND", QByteArray());
    return png;
}

} // namespace posseed

// Looks for the location id in the query, then the JSON body, then a multipart field; the first
// text that is not empty wins. The result is either the store or a ready failure reply, so callers
// must check which one they hold.
std::variant<PosStoreData *, FakeReply> posStoreOf(FakeState &state, const FakeRequest &r, const FakeUser &user) {
    QString id = r.queryValue("locationId");
    if (id.isEmpty()) {
        const QJsonValue v = r.jsonObject().value("locationId");
        // toString gives an empty string for a JSON number, so numbers are converted by hand: 2
        // becomes "2".
        id = v.isDouble() ? QString::number(qint64(v.toDouble())) : v.toString();
    }
    if (id.isEmpty()) {
        if (const FakeMultipartPart *part = r.part("locationId")) id = QString::fromUtf8(part->data);
    }
    bool ok = false;
    // Missing, non-numeric and too large ids fail here alike and answer 400.
    const int locationId = id.toInt(&ok);
    if (!ok) return FakeReply::failure(400, QStringLiteral("locationId is required"));
    const FakeLocation *location = state.location(locationId);
    // An unknown location and one of another account get the same 403. The null test must come
    // first.
    if (!location || location->accountId != user.accountId)
        return FakeReply::failure(403, QStringLiteral("Bạn không có quyền truy cập cửa hàng này"));
    return &state.feature<FakePosData>().store(locationId);
}

// Counts orders whose "ref_transaction_code" is null or absent, by table id as text. Tables
// without such an order have no entry, and orders without a table are gathered under the empty
// key.
QHash<QString, int> PosStoreData::pendingOrderCountByTable() const {
    QHash<QString, int> counts;
    for (const QJsonObject &order : orders) {
        const QJsonValue ref = order.value("ref_transaction_code");
        // An empty text counts as a code being present, so such an order is skipped.
        if (!(ref.isNull() || ref.isUndefined())) continue;
        const QJsonValue table = order.value("table_id");
        // Brings 2101 and "2101" to the same key; otherwise one table could be counted under two.
        const QString id = table.isDouble() ? QString::number(table.toInteger()) : table.toString();
        ++counts[id];
    }
    return counts;
}

} // namespace qev
