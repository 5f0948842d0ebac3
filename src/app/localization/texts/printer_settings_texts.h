/*
 * Gathers the wording for setting up receipt and label printers: page switches with their
 * explanations, printer forms, test prints, Bluetooth scanning and the choice of products a label
 * printer serves. Many switches come as a pair, a short title and a constant ending in Line that
 * explains it, so the two should be edited together. Messages split by printer kind as well, with
 * separate texts for receipt and label printers. Some entries hold the same Vietnamese text in
 * both places and so read the same in either language.
 */
#pragma once

#include "localization/app_localizations.h"

namespace qev {

// The receipt and label printer settings pages, their printer sheets, the page that adds a label
// printer and the product picker of a label printer.
namespace texts::printers {
inline constexpr LocalizedText kBack{"Quay lại", "Back"};
inline constexpr LocalizedText kClose{"Đóng", "Close"};
inline constexpr LocalizedText kSave{"Lưu", "Save"};
inline constexpr LocalizedText kDelete{"Xóa", "Delete"};
inline constexpr LocalizedText kTestPrint{"In thử", "Test print"};
inline constexpr LocalizedText kPrinterName{"Tên máy in", "Printer name"};
inline constexpr LocalizedText kIpAddress{"Địa chỉ IP", "IP address"};
inline constexpr LocalizedText kUnknownDevice{"Thiết bị không tên", "Unknown device"};
// Says just "address", without the "IP" of kIpAddress, so it also suits devices that are not
// reached over a network.
inline constexpr LocalizedText kAddressOf{"Địa chỉ", "Address"};

// The receipt page.
inline constexpr LocalizedText kInvoiceTitle{"In hóa đơn", "Print receipt"};
// Has the same words as kInvoiceTitle but is a separate constant, so the page title and the option
// can be reworded independently.
inline constexpr LocalizedText kInvoiceEnabled{"In hóa đơn", "Print receipt"};
inline constexpr LocalizedText kInvoiceEnabledLine{"Bật chế độ in hóa đơn để in hóa đơn cho khách",
                                                   "Turn on receipt printing to print receipts for customers."};
inline constexpr LocalizedText kCharacterMode{"Bật chế độ in kí tự", "Character printing mode"};
// The explanation for kCharacterMode. It says "can improve", which promises no gain on a given
// printer.
inline constexpr LocalizedText kCharacterModeLine{"In ký tự giúp tăng tốc độ và chất lượng ảnh in ra",
                                                  "Character printing can improve speed and print quality."};
inline constexpr LocalizedText kAutoPrint{"Tự động in khi bấm thanh toán", "Print automatically when tapping Pay"};
inline constexpr LocalizedText kCopies{"Số bản in", "Number of copies"};
// This and kMoreCopies state a step of one copy, so a control that moved by another amount would
// need different words.
inline constexpr LocalizedText kFewerCopies{"Bớt một bản in", "One copy fewer"};
inline constexpr LocalizedText kMoreCopies{"Thêm một bản in", "One copy more"};
inline constexpr LocalizedText kSelectInvoicePrinter{"Chọn máy in hóa đơn", "Select invoice printer"};
inline constexpr LocalizedText kAddInvoicePrinter{"Thêm máy in hóa đơn", "Add invoice printer"};
inline constexpr LocalizedText kScanBluetooth{"Dò thiết bị bluetooth", "Scan for Bluetooth devices"};
// Names no printer kind, whereas the label page has its own kLabelPrinterSaved.
inline constexpr LocalizedText kPrinterSaved{"Đã lưu máy in.", "Printer saved."};
inline constexpr LocalizedText kPrinterDeleted{"Đã xóa máy in.", "Printer deleted."};

// The receipt printer sheet. Its title for a printer being edited is the same in both languages.
inline constexpr LocalizedText kEditInvoicePrinter{"Sửa máy in hóa đơn", "Sửa máy in hóa đơn"};
inline constexpr LocalizedText kSelectReceiptPaper{"Chọn khổ in hóa đơn", "Select receipt paper width"};
// "In dọc" means portrait and "in ngang" means landscape; both paper names stay Vietnamese in the
// English interface.
inline constexpr LocalizedText kA5Portrait{"A5 in dọc", "A5 in dọc"};
inline constexpr LocalizedText kA5Landscape{"A5 in ngang", "A5 in ngang"};
// Covers the name and the address in one message, so it fits when either is missing or the address
// is malformed.
inline constexpr LocalizedText kNeedNameAndIp{"Nhập tên máy in và địa chỉ IP hợp lệ.",
                                              "Enter a printer name and a valid IP address."};
// Asks for the address alone: by this wording, a test print does not depend on the printer's name.
inline constexpr LocalizedText kNeedIpForTest{"Nhập địa chỉ IP hợp lệ để in thử.",
                                              "Enter a valid IP address to test print."};
// The progress text of a test print, with kTestSent and kTestFailed as its two outcomes.
inline constexpr LocalizedText kSendingTest{"Đang gửi lệnh in thử...", "Sending test print..."};
// Claims only that the job was sent, not that paper came out, so it remains true if the printer
// stops afterwards.
inline constexpr LocalizedText kTestSent{"Đã gửi lệnh in thử.", "Test print sent."};
// Matches texts::printaction::kEscPosPrintFailed word for word in both languages. They are
// separate constants, so edit both to keep test prints and sale prints reporting the same thing.
inline constexpr LocalizedText kTestFailed{"Không in được. Kiểm tra IP máy in và mạng LAN.",
                                           "Could not print. Check the printer IP and LAN."};

// The label page.
inline constexpr LocalizedText kLabelTitle{"In tem", "Print label"};
inline constexpr LocalizedText kLabelEnabled{"Bật chế độ in tem", "Enable label printing"};
inline constexpr LocalizedText kLabelEnabledLine{"Bật chế độ in tem để in tem cho sản phẩm",
                                                 "Turn on label printing to print labels for products."};
// Separating the two lets labels go to the preparation staff first and payment follow later, as
// kSeparateLine explains.
inline constexpr LocalizedText kSeparate{"Tách thao tác in tem với thanh toán", "Separate label printing from payment"};
inline constexpr LocalizedText kSeparateLine{
    "Có thể tách thao tác in tem cho pha chế trước rồi thanh toán cho khách hàng sau",
    "You can print labels for preparation first, then take payment from customers later."};
// The table name takes the place of the invoice code and is not added beside it, which
// kTableNameLine makes clear to the user.
inline constexpr LocalizedText kTableName{"In tên bàn", "Print table name"};
inline constexpr LocalizedText kTableNameLine{"Bật chế độ cho phép in tên bàn thay cho mã hóa đơn.",
                                              "Print the table name instead of the invoice code."};
inline constexpr LocalizedText kWithLogo{"In tem có logo", "Print label with logo"};
inline constexpr LocalizedText kWithLogoLine{"Bật chế độ cho phép in có logo cửa hàng.",
                                             "Include your store logo on the label."};
inline constexpr LocalizedText kSelectLabelPrinter{"Chọn máy in tem", "Select label printer"};
inline constexpr LocalizedText kAddLabelPrinter{"Thêm máy in tem", "Add label printer"};
inline constexpr LocalizedText kLabelPrinterSaved{"Đã lưu máy in tem.", "Label printer saved."};

// The label printer forms.
inline constexpr LocalizedText kEditLabelPrinter{"Sửa máy in tem", "Edit label printer"};
inline constexpr LocalizedText kAppliedProducts{"Sản phẩm áp dụng", "Applied products"};
// Needs a number before it and supplies the space: 5 gives "5 sản phẩm" or "5 products".
inline constexpr LocalizedText kProductsSuffix{" sản phẩm", " products"};
inline constexpr LocalizedText kSelectPaperSize{"Chọn khổ giấy in", "Select paper size"};
// Speaks of the label ("tem"), while kSelectPaperSize speaks of the paper ("giấy"); swapping them
// would ask for the wrong measure.
inline constexpr LocalizedText kSelectLabelSize{"Chọn khổ in tem", "Select label size"};
inline constexpr LocalizedText kPrinterPaper{"Khổ giấy máy in", "Printer paper width"};
// The width is written into the text rather than filled in, so a further paper width needs a
// constant of its own.
inline constexpr LocalizedText kPaper58{"Giấy 58 mm", "58 mm paper"};
inline constexpr LocalizedText kPaper80{"Giấy 80 mm", "80 mm paper"};
// "Tem" is the Vietnamese word for the label, and the text is the same in both languages.
inline constexpr LocalizedText kTestLabelName{"Test in tem", "Test in tem"};

// Rows of printers other than Bluetooth devices.
inline constexpr LocalizedText kNetworkPrinter{"Máy in mạng", "Network printer"};
inline constexpr LocalizedText kSystemPrinter{"Máy in của hệ thống", "System printer"};
// Mentions neither receipts nor labels, unlike kEditInvoicePrinter and kEditLabelPrinter, so it
// can serve a row of either kind.
inline constexpr LocalizedText kEditPrinter{"Sửa máy in", "Edit printer"};

// Bluetooth scanning.
inline constexpr LocalizedText kScanUnavailable{"Thiết bị hoặc trình duyệt này không hỗ trợ quét Bluetooth.",
                                                "Bluetooth scanning is not available on this device or browser."};
// A missing permission, Bluetooth being off and a scan that does not start have separate texts
// because the user's remedy differs. The English is two adjacent literals that the compiler joins,
// so the space after "printers and" has to stay.
inline constexpr LocalizedText kNeedPermission{"Cần quyền Bluetooth để tìm máy in và thiết bị lân cận.",
                                               "Bluetooth permissions are required to discover printers and "
                                               "accessories."};
inline constexpr LocalizedText kBluetoothOff{"Bluetooth đang tắt", "Bluetooth is off"};
// Gives the remedy for the state named by kBluetoothOff, and reads as the line beneath it.
inline constexpr LocalizedText kTurnOnBluetooth{"Vui lòng bật Bluetooth để kết nối máy in.",
                                                "Please turn on Bluetooth to connect to your printer."};
inline constexpr LocalizedText kOpenSettings{"Mở cài đặt", "Open settings"};
// Concerns the start of a scan only; a scan that runs and finds nothing is a different case.
inline constexpr LocalizedText kScanFailed{"Không thể bắt đầu quét Bluetooth.", "Could not start Bluetooth scan."};

// The product picker.
inline constexpr LocalizedText kProducts{"Sản phẩm", "Products"};
inline constexpr LocalizedText kSelectAll{"Chọn tất cả", "Select all"};
inline constexpr LocalizedText kSearch{"Tìm kiếm", "Search"};
inline constexpr LocalizedText kNoProducts{"Không có sản phẩm", "No products"};
} // namespace texts::printers

} // namespace qev
