#pragma once
// The simulated products of --simulate: one of each family, and the plain-text commands with
// which a user or a test plugs, unplugs and switches them while the program runs.

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sim/SimFirmwareLighting.h"
#include "sim/SimTransferTiming.h"
#include "sim/SimulatedHidBackend.h"

namespace korvalen::sim {

// How the running program's simulation behaves: real time, USB transfer times, each product's
// firmware on its own thread, and recordings that keep only the latest traffic.
struct SimProgramOptions {
  SimTransferTiming timing = SimTransferTiming::Usb();
  bool firmwareThreads = true;
  size_t recordLimit = 4096;
};

class SimulatedSetup {
 public:
  // The products on a backend as the caller made it (tests: no transfer time, firmware inside
  // the write).
  explicit SimulatedSetup(std::shared_ptr<SimulatedHidBackend> backend);
  // The set --simulate runs, on a real-time backend of its own, nothing plugged yet.
  static std::unique_ptr<SimulatedSetup> ForProgram(const SimProgramOptions& options = {});

  // Keyboard and mouse on their cables, mouse pad and headset plugged.
  void PlugAll();
  // action: "plug", "unplug", "switch-on", "switch-off", "sync-request";
  // product: "keyboard-cable", "keyboard-receiver", "mouse-cable", "mouse-receiver", "mousepad",
  // "headset" ("switch-*" take "keyboard" or "mouse"). False with a reason for anything else.
  bool Apply(const std::string& action, const std::string& product, std::string* error);
  static std::vector<std::string> Products();
  // What the status records report: setting "battery" with a level 0..100, "charging" with on,
  // off (on battery) or full, on "keyboard", "mouse" or "mousepad"; "phone" with on, off,
  // iphone, samsung or other on "mousepad". False with a reason for anything else.
  bool SetPower(const std::string& product, const std::string& setting, const std::string& value,
                std::string* error);

  // What the firmware of `product` ("keyboard", "mouse", "mousepad", "headset") holds now, as a
  // JSON document; `what` is one of DumpKinds(product). False with an error naming the valid
  // choices otherwise. Safe while the firmware threads run.
  bool Dump(const std::string& product, const std::string& what, std::string* json,
            std::string* error);
  // Empty for an unknown product.
  static std::vector<std::string> DumpKinds(const std::string& product);

  // What the keyboard draws in its own modes; the "frame" dump of the keyboard shows it instead
  // of the host's frame whenever it gives one. Null (the default) dumps the host's frame only.
  void SetKeyboardLighting(std::shared_ptr<ISimFirmwareLighting> lighting);

  const std::shared_ptr<SimulatedHidBackend>& Backend() const { return m_backend; }
  SimKeyboard& Keyboard() { return *m_keyboard; }
  SimMouse& Mouse() { return *m_mouse; }
  SimMousePad& MousePad() { return *m_pad; }
  SimHeadset& Headset() { return *m_headset; }

 private:
  std::shared_ptr<SimulatedHidBackend> m_backend;
  std::shared_ptr<SimKeyboard> m_keyboard;
  std::shared_ptr<SimMouse> m_mouse;
  std::shared_ptr<SimMousePad> m_pad;
  std::shared_ptr<SimHeadset> m_headset;
  std::mutex m_lightingMutex;  // dumps come from the bus thread
  std::shared_ptr<ISimFirmwareLighting> m_keyboardLighting;
};

}  // namespace korvalen::sim
