/*
 * Supplies the messages for receipt and label printing that was refused, failed or was held up.
 * They fall into three groups by what the user can do: choose a printer in the settings, check the
 * printer or network, or release a waiting job. One entry is a prefix that the reason is added to;
 * the others are whole sentences.
 */
#pragma once

#include "localization/app_localizations.h"

namespace qev {

// The sale screen's receipt and label print actions. Where both forms are the same, the
// Vietnamese text shows in both languages.
namespace texts::printaction {
inline constexpr LocalizedText kInvoicePrintDisabled{"Đã tắt in hóa đơn trong phần Cài đặt in.",
                                                     "Đã tắt in hóa đơn trong phần Cài đặt in."};
// Ends in a colon and a space, so the reason can be appended as it is.
inline constexpr LocalizedText kSaveBeforePrintFailed{"Không thể lưu đơn trước khi in: ",
                                                      "Không thể lưu đơn trước khi in: "};
// Spells out the way through the settings, using the words of texts::settings::kSettings and
// kPrintInvoice. Renaming either entry means editing this text and kInvoicePrinterCleared as well.
inline constexpr LocalizedText kChooseInvoicePrinter{"Chọn máy in hóa đơn trong Cài đặt > In hóa đơn.",
                                                     "Choose an invoice printer in Settings > Print receipt."};
inline constexpr LocalizedText kEscPosPrintFailed{"Không in được. Kiểm tra IP máy in và mạng LAN.",
                                                  "Could not print. Check the printer IP and LAN."};
inline constexpr LocalizedText kSystemPrintFailed{"Không thể in. Vui lòng kiểm tra máy in.",
                                                  "Không thể in. Vui lòng kiểm tra máy in."};
// Kept apart from kSystemPrintFailed because the job still exists: sending it again could print
// the receipt twice once the printer resumes.
inline constexpr LocalizedText kSystemPrintWaiting{
    "Lệnh in đang chờ: máy in đang tạm dừng hoặc lệnh in bị giữ.",
    "The print job is waiting: the printer is paused or the job is held."};
inline constexpr LocalizedText kInvoicePrinterCleared{
    "Đã bỏ chọn máy in. Chọn lại trong Cài đặt > In hóa đơn.",
    "Printer selection cleared. Choose again in Settings > Print receipt."};
// Follows the wording of texts::settings::kPrintLabel, as does kLabelPrinterCleared.
inline constexpr LocalizedText kChooseLabelPrinter{"Chọn máy in tem trong Cài đặt > In tem.",
                                                   "Choose a label printer in Settings > Print label."};
inline constexpr LocalizedText kSystemLabelPrintFailed{"Không thể in tem. Vui lòng kiểm tra máy in.",
                                                       "Không thể in tem. Vui lòng kiểm tra máy in."};
inline constexpr LocalizedText kLabelPrinterCleared{
    "Đã bỏ chọn máy in tem. Chọn lại trong Cài đặt > In tem.",
    "Label printer selection cleared. Choose again in Settings > Print label."};
} // namespace texts::printaction

} // namespace qev
