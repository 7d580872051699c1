#pragma once
// The supported products: one row per HID interface that matters, and one row per product kind
// with the files and sizes of its panel.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace korvalen {

// Device type codes.
struct DeviceType {
  static constexpr uint16_t KeyboardWired = 1;
  static constexpr uint16_t KeyboardWireless = 9;
  static constexpr uint16_t MouseWired = 2;
  static constexpr uint16_t MouseWireless = 6;
  static constexpr uint16_t MousePad = 3;
  static constexpr uint16_t Headset = 7;
};

// Interface roles.
constexpr uint16_t kRoleCommand = 0;
constexpr uint16_t kRoleEvent = 255;

// Kind indices handed to the device objects.
constexpr int kKindKeyboard = 0;
constexpr int kKindMouse = 1;
constexpr int kKindMousePad = 2;
constexpr int kKindHeadset = 3;

struct DeviceIdentity {
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  uint16_t interfaceNumber = 0;
  uint16_t collectionNumber = 0;
  uint16_t deviceType = 0;
  uint16_t role = 0;
  uint16_t connected = 0;
  uint16_t usagePage = 0;
  uint16_t usage = 0;
  uint16_t paired = 0;
  uint16_t partnerIndex = 0;
  std::string devicePath;
};

constexpr size_t kSupportedDeviceCount = 11;

// The supported-device table in its fixed order (connected 0, path empty in every row).
const std::array<DeviceIdentity, kSupportedDeviceCount>& SupportedDevices();

struct DeviceKind {
  std::string_view kindName;
  std::string_view listEntryLayout;
  std::string_view tabGroup;
  std::string_view powerContainer;
  // Search key of the family's primary slot.
  uint16_t vendorId;
  uint16_t productId;
  uint16_t deviceType;
  uint16_t role;
  int kindIndex;
};

// Parallel to the kind table, same row order.
struct KindLayout {
  int ledCount;
  int keyCount;
  int powerPolling;
  int mouseLedIndex;
  std::string_view deviceLayoutFile;
  std::string_view lightingFileStem;
};

constexpr size_t kKindCount = 4;

inline constexpr std::string_view kDeviceOptionLayout = "XML/CustomControlXML/DeviceOption.xml";
inline constexpr std::string_view kPowerPanelLayout = "XML/CustomControlXML/MpDevicePower.xml";

inline constexpr std::array<DeviceKind, kKindCount> kDeviceKinds = {{
    {"mouse", kDeviceOptionLayout, "tab_header_device", "device_power_switch", 0x320F, 0x221C,
     DeviceType::MouseWired, kRoleCommand, kKindMouse},
    {"keyboard", kDeviceOptionLayout, "tab_header_device", "device_power_switch", 0x320F, 0x8989,
     DeviceType::KeyboardWired, kRoleCommand, kKindKeyboard},
    {"MousePad", kDeviceOptionLayout, "tab_header_device", "device_power_switch", 0x320F, 0x1004,
     DeviceType::MousePad, kRoleCommand, kKindMousePad},
    {"HD", kDeviceOptionLayout, "tab_header_device", "device_power_switch", 0x0C76, 0x1630,
     DeviceType::Headset, kRoleCommand, kKindHeadset},
}};

inline constexpr std::array<KindLayout, kKindCount> kKindLayouts = {{
    {15, 11, 1, -1, "XML/DeviceXml/mousedevice.xml", "qermo_light"},
    {170, 170, 1, -1, "XML/DeviceXml/keyboarddevice.xml", "qermo_light"},
    {15, 0, 0, -1, "XML/DeviceXml/mousepaddevice.xml", "qermo_light"},
    {13, 0, 0, -1, "XML/DeviceXml/hs6533device.xml", "qermo_light"},
}};

// Kind row (not kind index) whose search key matches, first match; -1 when none.
int FindKind(uint16_t vendorId, uint16_t productId, uint16_t deviceType, uint16_t role);

}  // namespace korvalen
