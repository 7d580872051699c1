#pragma once
// The decisions of the event-node capture, apart from the nodes themselves: which decoded
// events reach the sink, and when a keyboard is grabbed and let go. A keyboard is grabbed only
// while none of its keys is down and let go only once all of them are up again, so the rest of
// the system never sees a press without its release (or the reverse) and no key stays
// logically pressed.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "common/InputEvents.h"
#include "platform/IInputCapture.h"
#include "platform/linux/KeyMessageTracker.h"

namespace korvalen {

// One event as the kernel reports it (type, code, value of input_event) from device `device`.
struct EvdevInput {
  int device = 0;
  uint16_t type = 0;
  uint16_t code = 0;
  int32_t value = 0;
};

// Grabs and releases devices: EVIOCGRAB through libevdev in the program, a fake in tests.
class IEvdevGrabber {
 public:
  virtual ~IEvdevGrabber() = default;
  virtual bool SetGrab(int device, bool grab) = 0;
};

using CapturedInput = std::variant<KeyInputEvent, MouseInputEvent>;

class EvdevCaptureCore {
 public:
  explicit EvdevCaptureCore(IEvdevGrabber& grabber) : grabber_(grabber) {}

  // A device joins with the keys and buttons already held on it (their releases will come).
  void AddDevice(int device, bool keyboard, const std::vector<uint16_t>& held = {});
  // The device is gone (unplugged, read error); its grab went with it.
  void RemoveDevice(int device);

  // Sets the mode (None to stop). KeyCapture grabs every keyboard whose keys are all up and the
  // others as their keys come up; any other mode lets grabs go as soon as the keys are up.
  // False when a grab was refused; the reason is then in TakeLoss.
  bool SetMode(HookMode mode);
  HookMode Mode() const { return mode_; }

  // One decoded event; what the sink gets of it, if anything. Key changes are always tracked,
  // also while no mode is set, so that a pending release of a grab happens.
  std::optional<CapturedInput> Step(const EvdevInput& input);

  bool AnyGrabbed() const;
  bool IsGrabbed(int device) const;
  bool HasKeyboard() const;
  size_t DeviceCount() const { return devices_.size(); }
  // Why the capture ended without Stop (a grab refused, the last keyboard gone); empty when it
  // did not. Reading clears it; the mode is then None.
  std::string TakeLoss();

 private:
  struct Device {
    bool keyboard = false;
    bool grabbed = false;
    KeyMessageTracker keys;      // held keys of this device
    std::set<uint16_t> buttons;  // held buttons: a device may be keyboard and mouse at once
  };
  void Settle(int device, Device& state);
  void Lose(std::string reason);

  IEvdevGrabber& grabber_;
  std::map<int, Device> devices_;
  KeyMessageTracker messages_;  // the Alt and Ctrl state across all keyboards
  HookMode mode_ = HookMode::None;
  std::string loss_;
};

}  // namespace korvalen
