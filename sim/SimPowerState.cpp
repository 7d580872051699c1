// What the simulated products report in their status records: battery, charge state and the
// phone on the pad.

#include <algorithm>
#include <cctype>

#include "sim/SimCommandPeripheral.h"
#include "sim/SimMousePad.h"
#include "sim/SimWirelessPeripheral.h"
#include "sim/SimulatedSetup.h"

namespace korvalen::sim {

// Values above 100 are stored as 100, so status byte 0 stays a percentage.
void SimCommandPeripheral::SetBatteryLevel(uint8_t percent) {
  std::lock_guard lock(hub_->mutex);
  memory_.status[0] = std::min<uint8_t>(percent, 100);
}

// Stored as given with no check; SetPower only ever passes the three codes below.
void SimCommandPeripheral::SetChargeState(uint8_t state) {
  std::lock_guard lock(hub_->mutex);
  memory_.status[1] = state;
}

namespace {

// Charge-state codes of status byte 1, as SetPower maps on, off and full onto them.
constexpr uint8_t kCharged = 0;
constexpr uint8_t kCharging = 1;
constexpr uint8_t kOnBattery = 2;

// Accepts one to three ASCII digits up to 100, so "007" gives 7, while "", "-5", " 5" and "101"
// fail. The length and digit checks also mean stoi cannot throw here.
bool ParsePercent(const std::string& text, uint8_t* percent) {
  if (text.empty() || text.size() > 3 ||
      !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
    return false;
  const int value = std::stoi(text);
  if (value > 100) return false;
  *percent = static_cast<uint8_t>(value);
  return true;
}

}  // namespace

// Routes a text setting to one device. Any failure returns false, leaves the device unchanged, and
// puts a message in error when error is non-null.
bool SimulatedSetup::SetPower(const std::string& product, const std::string& setting,
                              const std::string& value, std::string* error) {
  auto fail = [error](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  SimCommandPeripheral* device = nullptr;
  if (product == "keyboard") device = m_keyboard.get();
  if (product == "mouse") device = m_mouse.get();
  if (product == "mousepad") device = m_pad.get();
  // Any other product name, including "headset", is refused here.
  if (!device) return fail("no status record on " + product + " (keyboard, mouse or mousepad)");
  if (setting == "battery") {
    uint8_t percent = 0;
    if (!ParsePercent(value, &percent)) return fail("battery takes 0 to 100, not " + value);
    device->SetBatteryLevel(percent);
    return true;
  }
  if (setting == "charging") {
    if (value == "on")
      device->SetChargeState(kCharging);
    else if (value == "off")
      device->SetChargeState(kOnBattery);
    else if (value == "full")
      device->SetChargeState(kCharged);
    else
      return fail("charging takes on, off or full, not " + value);
    return true;
  }
  if (setting == "phone") {
    // Checked before the value, so a phone on the keyboard fails even with a valid value.
    if (product != "mousepad") return fail("only the mousepad charges a phone");
    // "on" is another name for "other": both store type 3.
    static constexpr std::pair<const char*, uint8_t> kPhones[] = {
        {"off", 0}, {"on", 3}, {"iphone", 1}, {"samsung", 2}, {"other", 3}};
    for (const auto& [name, type] : kPhones) {
      if (value != name) continue;
      m_pad->SetPhone(type);
      return true;
    }
    return fail("phone takes on, off, iphone, samsung or other, not " + value);
  }
  return fail("unknown setting: " + setting + " (battery, charging, phone)");
}

}  // namespace korvalen::sim
