/*
 * Fills a fake back-office state with the demo café: two stores and two users, an owner and a
 * cashier. Two local helpers build the records, and the seeding function appends them to the state
 * it is given. It then hands that state to the seeder of each registered feature that has one, so
 * those seeders run with the stores and users already in place.
 */
#include "backoffice/demo_cafe.h"

#include "backoffice/fake_feature.h"
#include "backoffice/fake_state.h"

#include <QJsonObject>

namespace qev {

namespace {

// Both stores get the same settings except for name, address, phone and the table option, so a
// value written here as a literal applies to the two of them.
FakeLocation store(int id, const QString &name, const QString &code, const QString &address, const QString &phone,
                   bool isDefault, bool tables) {
    FakeLocation l;
    l.locationId = id;
    l.accountId = democafe::accountId;
    l.name = name;
    l.code = code;
    l.address = address;
    l.description = QStringLiteral("Chi nhánh của Cà Phê Hạt Mộc");
    l.isDefault = isDefault;
    // Stored as the text "1" or "0", not as a bool: the first store passes true and gets "1", the
    // second passes false and gets "0".
    l.setParam("SP_POS_TABLE_MANAGEMENT_OPTION", tables ? "1" : "0", "Quản lý bàn");
    l.setParam("SP_POS_SALES_INTERFACE", "restaurantCafe", "Giao diện bán hàng");
    l.setParam("SP_SELL_VAT_OPTION", "1", "Áp dụng thuế GTGT");
    l.setParam("SP_SELL_VAT_VALUE", 8, "Thuế suất GTGT (%)");
    l.setParam("SP_SELL_PAPER_SIZE", "K80", "Khổ giấy hóa đơn");
    l.setParam("SP_SELL_INVOICE_TITLE", "HÓA ĐƠN BÁN HÀNG", "Tiêu đề hóa đơn");
    l.setParam("SP_SELL_CURRENCY_UNIT", "VND", "Đơn vị tiền tệ");
    // Name, address, phone and email are each written under a LOCATION key and a STORE key. Change
    // both together, or the two keys will disagree.
    l.setParam("SP_SELL_LOCATION_NAME", name, "Tên cửa hàng");
    l.setParam("SP_SELL_STORE_NAME", name, "Tên cửa hàng");
    l.setParam("SP_SELL_LOCATION_ADDRESS", address, "Địa chỉ");
    l.setParam("SP_SELL_STORE_ADDRESS", address, "Địa chỉ");
    l.setParam("SP_SELL_LOCATION_PHONE", phone, "Điện thoại");
    l.setParam("SP_SELL_STORE_PHONE", phone, "Điện thoại");
    l.setParam("SP_SELL_LOCATION_EMAIL", "xinchao@hatmoc.vn", "Email");
    l.setParam("SP_SELL_STORE_EMAIL", "xinchao@hatmoc.vn", "Email");
    l.setParam("SP_SELL_LOCATION_FACEBOOK", "facebook.com/caphehatmoc", "Facebook");
    l.setParam("SP_SELL_THANK_MESSAGE", "Cảm ơn quý khách, hẹn gặp lại!", "Lời cảm ơn");
    l.setParam("SP_SELL_INVOICE_FOOTER", "Wifi: HatMoc / matkhau: camonban", "Chân hóa đơn");
    l.setParam("SP_SELL_NOTE", "", "Ghi chú");
    l.setParam("SP_INVENTORY_PRODUCT_MIN_QTY", 0, "Tồn kho tối thiểu");
    l.setParam("SP_INVENTORY_PRODUCT_MAX_QTY", 500, "Tồn kho tối đa");
    return l;
}

// Leaves the user's locationId untouched; a caller that ties the user to one store sets it on the
// returned value.
FakeUser person(const QString &id, const QString &userName, const QString &password, const QString &fullName,
                const QString &email, const QString &phone, const QString &userType, const QJsonObject &role) {
    FakeUser u;
    u.userId = id;
    u.userName = userName;
    u.password = password;
    u.fullName = fullName;
    u.email = email;
    u.phone = phone;
    u.userType = userType;
    u.accountId = democafe::accountId;
    u.accountNo = QStringLiteral("HM0501");
    // The single role object is wrapped in an array, so each user built here holds exactly one
    // role.
    u.roles = QJsonArray{role};
    return u;
}

} // namespace

void seedDemoCafe(FakeState &state, const DemoCredentials &credentials) {
    state.locations.append(store(democafe::firstStoreId, "Hạt Mộc - Nguyễn Huệ", "HM01",
                                 "12 Nguyễn Huệ, Phường Bến Nghé, Quận 1, TP. Hồ Chí Minh", "028 3822 1234", true,
                                 true));
    state.locations.append(store(democafe::secondStoreId, "Hạt Mộc - Thảo Điền", "HM02",
                                 "45 Xuân Thủy, Phường Thảo Điền, TP. Thủ Đức, TP. Hồ Chí Minh", "028 3744 5678", false,
                                 false));

    state.users.append(person(democafe::ownerId, credentials.ownerUserName, credentials.ownerPassword, "Nguyễn Thị Lan",
                              "lan.nguyen@hatmoc.vn", "0903123456", "1",
                              QJsonObject{{"role_id", 1}, {"role_code", "OWNER"}, {"role_name", "Chủ cửa hàng"}}));
    FakeUser staff = person(democafe::staffId, credentials.staffUserName, credentials.staffPassword, "Trần Văn Minh",
                            "minh.tran@hatmoc.vn", "0912654321", "2",
                            QJsonObject{{"role_id", 8}, {"role_code", "CASHIER"}, {"role_name", "Thu ngân"}});
    // Set before the append, so that the entry in the list carries the store. The owner gets no
    // such assignment.
    staff.locationId = democafe::firstStoreId;
    state.users.append(staff);

    // A feature may leave seedDemo empty; the check skips it, as calling an empty one would fail.
    for (const FakeFeature &feature : fakefeatures::all())
        if (feature.seedDemo) feature.seedDemo(state);
}

} // namespace qev
