/*
 * Supplies the wording of the Bluetooth scan page as constant pairs, from which
 * AppLocalizations::text picks one string. Each pair gives Vietnamese before English, the member
 * order of LocalizedText. Both members are plain char pointers, so swapped strings would still
 * compile and show the wrong language.
 */
#pragma once

#include "localization/app_localizations.h"

namespace qev {

// The Bluetooth device list of the printer settings.
namespace texts::bluetoothscan {
inline constexpr LocalizedText kBack{"Quay lại", "Back"};
inline constexpr LocalizedText kTitle{"Thiết bị Bluetooth", "Bluetooth devices"};
inline constexpr LocalizedText kScanAgain{"Quét lại", "Scan again"};
inline constexpr LocalizedText kNotAvailable{"Thiết bị hoặc trình duyệt này không hỗ trợ quét Bluetooth.",
                                             "Bluetooth scanning is not available on this device or browser."};
inline constexpr LocalizedText kPermissionNeeded{
    "Cần quyền Bluetooth để tìm máy in và thiết bị lân cận.",
    "Bluetooth permissions are required to discover printers and accessories."};
inline constexpr LocalizedText kAdapterOff{"Bluetooth đang tắt. Bật Bluetooth để xem thiết bị gần bạn.",
                                           "Bluetooth is turned off. Turn it on to see nearby devices."};
inline constexpr LocalizedText kOpenSettings{"Mở cài đặt", "Open settings"};
inline constexpr LocalizedText kPairedHeader{"Đã ghép đôi", "Paired devices"};
inline constexpr LocalizedText kNearbyHeader{"Thiết bị gần (BLE)", "Nearby devices (BLE)"};
inline constexpr LocalizedText kUnknownDevice{"Thiết bị không tên", "Unknown device"};
inline constexpr LocalizedText kPairedChip{"Đã ghép", "Paired"};
inline constexpr LocalizedText kNoDevicesYet{"Chưa thấy thiết bị nào.", "No devices found yet."};
// The duration and the refresh icon are written into both strings, so a change to the scan time or
// to that button has to be repeated in each language.
inline constexpr LocalizedText kScanHint{
    "Giữ thiết bị bật và gần điện thoại. Quét khoảng 30 giây; chạm biểu tượng làm mới để quét lại.",
    "Keep devices awake and close to this phone. Scan runs for about 30 seconds; tap refresh to scan again."};
// Says that paired devices are listed above, so it only reads correctly below the paired section.
inline constexpr LocalizedText kNoNewNearby{"Không có thiết bị BLE mới trong tầm. Các máy đã ghép nằm ở trên.",
                                            "No new BLE devices in range. Paired devices are listed above."};
inline constexpr LocalizedText kScanStartFailed{"Không thể bắt đầu quét Bluetooth.", "Could not start Bluetooth scan."};
} // namespace texts::bluetoothscan

} // namespace qev
