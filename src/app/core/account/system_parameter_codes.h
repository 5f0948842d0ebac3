#pragma once

#include <QString>

namespace qev {

// The store's system parameter codes the app knows (AccountConfig::systemParameters maps a code to
// a plain value or to a row holding it under "param_value"). The store information screen writes
// the SP_SELL_ store, contact, receipt and logo codes into the saved configuration; the sale
// screen reads the VAT and receipt codes.
namespace paramcode {

inline const QString posSalesInterface = QStringLiteral("SP_POS_SALES_INTERFACE");
inline const QString posTableManagementOption = QStringLiteral("SP_POS_TABLE_MANAGEMENT_OPTION");

inline const QString sellVatOption = QStringLiteral("SP_SELL_VAT_OPTION");
inline const QString sellVatValue = QStringLiteral("SP_SELL_VAT_VALUE");

inline const QString sellPaperSize = QStringLiteral("SP_SELL_PAPER_SIZE");
inline const QString sellInvoiceTitle = QStringLiteral("SP_SELL_INVOICE_TITLE");
inline const QString sellCurrencyUnit = QStringLiteral("SP_SELL_CURRENCY_UNIT");
inline const QString sellInvoiceFooter = QStringLiteral("SP_SELL_INVOICE_FOOTER");

// Store identity: the LOCATION code first, the STORE code second.
inline const QString sellLocationName = QStringLiteral("SP_SELL_LOCATION_NAME");
inline const QString sellStoreName = QStringLiteral("SP_SELL_STORE_NAME");
inline const QString sellLocationAddress = QStringLiteral("SP_SELL_LOCATION_ADDRESS");
inline const QString sellStoreAddress = QStringLiteral("SP_SELL_STORE_ADDRESS");
inline const QString sellLocationPhone = QStringLiteral("SP_SELL_LOCATION_PHONE");
inline const QString sellStorePhone = QStringLiteral("SP_SELL_STORE_PHONE");
inline const QString sellLocationMobile = QStringLiteral("SP_SELL_LOCATION_MOBILE");
inline const QString sellStoreMobile = QStringLiteral("SP_SELL_STORE_MOBILE");
inline const QString sellLocationEmail = QStringLiteral("SP_SELL_LOCATION_EMAIL");
inline const QString sellStoreEmail = QStringLiteral("SP_SELL_STORE_EMAIL");
inline const QString sellLocationWebsite = QStringLiteral("SP_SELL_LOCATION_WEBSITE");
inline const QString sellStoreWebsite = QStringLiteral("SP_SELL_STORE_WEBSITE");
inline const QString sellLocationFacebook = QStringLiteral("SP_SELL_LOCATION_FACEBOOK");
inline const QString sellStoreFacebook = QStringLiteral("SP_SELL_STORE_FACEBOOK");
inline const QString sellLocationZalo = QStringLiteral("SP_SELL_LOCATION_ZALO");
inline const QString sellStoreZalo = QStringLiteral("SP_SELL_STORE_ZALO");

// Receipt footer parts after the invoice footer.
inline const QString sellThankMessage = QStringLiteral("SP_SELL_THANK_MESSAGE");
inline const QString sellSupplyMessage = QStringLiteral("SP_SELL_SUPPLY_MESSAGE");
inline const QString sellNote = QStringLiteral("SP_SELL_NOTE");

// Logo addresses, in the order they are tried when the store record has no logo.
inline const QString sellLocationLogo = QStringLiteral("SP_SELL_LOCATION_LOGO");
inline const QString sellStoreLogo = QStringLiteral("SP_SELL_STORE_LOGO");
inline const QString sellLogoImagePath = QStringLiteral("SP_SELL_LOGO_IMAGE_PATH");

inline const QString inventoryProductMinQty = QStringLiteral("SP_INVENTORY_PRODUCT_MIN_QTY");
inline const QString inventoryProductMaxQty = QStringLiteral("SP_INVENTORY_PRODUCT_MAX_QTY");

} // namespace paramcode

} // namespace qev
