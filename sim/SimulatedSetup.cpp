/*
 * Builds one device of each family on a backend and turns the plain-text commands of the running
 * program into calls on them. The members are initialised in declaration order, so the keyboard,
 * mouse, mouse pad and headset draw their serials in that order. Apply maps a product name to a
 * device by its prefix, and Dump copies the firmware's state together with the link state and
 * hands both to the dump functions, optionally with a frame from the keyboard lighting held under
 * m_lightingMutex.
 */
#include "sim/SimulatedSetup.h"

#include <algorithm>

#include "sim/SimDump.h"
#include "sim/SimEventCodes.h"

namespace korvalen::sim {

SimulatedSetup::SimulatedSetup(std::shared_ptr<SimulatedHidBackend> backend)
    : m_backend(std::move(backend)),
      m_keyboard(m_backend->AddKeyboard()),
      m_mouse(m_backend->AddMouse()),
      m_pad(m_backend->AddMousePad()),
      m_headset(m_backend->AddHeadset()) {}

std::unique_ptr<SimulatedSetup> SimulatedSetup::ForProgram(const SimProgramOptions& options) {
  auto backend = std::make_shared<SimulatedHidBackend>(std::make_shared<RealClock>());
  // A simulated session runs for hours; its recordings keep only the latest traffic.
  backend->SetRecordLimit(options.recordLimit);
  backend->SetTransferTiming(options.timing);
  auto setup = std::make_unique<SimulatedSetup>(backend);
  // The threads start only after all four devices exist, so one Start call covers every product.
  if (options.firmwareThreads) backend->StartFirmwareThreads();
  return setup;
}

void SimulatedSetup::PlugAll() {
  m_keyboard->PlugCable();
  m_mouse->PlugCable();
  m_pad->Plug();
  m_headset->Plug();
}

std::vector<std::string> SimulatedSetup::Products() {
  return {"keyboard-cable", "keyboard-receiver", "mouse-cable",
          "mouse-receiver", "mousepad",          "headset"};
}

bool SimulatedSetup::Apply(const std::string& action, const std::string& product,
                           std::string* error) {
  auto fail = [error](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  SimWirelessPeripheral* family = nullptr;
  // A prefix match: "keyboard", "keyboard-cable" and "keyboard-receiver" all pick the keyboard.
  // The mouse needs "mouse-" or exactly "mouse", so "mousepad" does not pick it.
  if (product.rfind("keyboard", 0) == 0) family = m_keyboard.get();
  if (product.rfind("mouse-", 0) == 0 || product == "mouse") family = m_mouse.get();

  if (action == "switch-on" || action == "switch-off") {
    if (!family) return fail("only the keyboard and the mouse can be switched: " + product);
    family->SetSwitchedOn(action == "switch-on");
    return true;
  }
  if (action == "sync-request") {
    // A sync request goes to the keyboard or mouse family or to the mouse pad; the headset has no
    // event interface here.
    SimCommandPeripheral* device = family;
    if (product == "mousepad") device = m_pad.get();
    if (!device) return fail("no event interface on " + product);
    device->SendEvent(kEventSyncRequest);
    return true;
  }
  if (action != "plug" && action != "unplug") return fail("unknown action: " + action);
  bool plug = action == "plug";
  // These four names all match a family prefix above, so family is set on these branches.
  if (product == "keyboard-cable" || product == "mouse-cable") {
    plug ? family->PlugCable() : family->UnplugCable();
  } else if (product == "keyboard-receiver" || product == "mouse-receiver") {
    plug ? family->PlugReceiver() : family->UnplugReceiver();
  } else if (product == "mousepad") {
    plug ? m_pad->Plug() : m_pad->Unplug();
  } else if (product == "headset") {
    plug ? m_headset->Plug() : m_headset->Unplug();
  } else {
    return fail("unknown product: " + product);
  }
  return true;
}

std::vector<std::string> SimulatedSetup::DumpKinds(const std::string& product) {
  return SimDumpKinds(product);
}

void SimulatedSetup::SetKeyboardLighting(std::shared_ptr<ISimFirmwareLighting> lighting) {
  std::lock_guard lock(m_lightingMutex);
  m_keyboardLighting = std::move(lighting);
}

bool SimulatedSetup::Dump(const std::string& product, const std::string& what, std::string* json,
                          std::string* error) {
  // The headset is dumped from its LED state and plug state rather than from a firmware memory.
  if (product == "headset") {
    return DumpHeadset(m_headset->Leds(), m_headset->Product().IsPlugged(), what, json, error);
  }
  SimLinkState links;
  SimWirelessPeripheral* wireless = nullptr;
  if (product == "keyboard") wireless = m_keyboard.get();
  if (product == "mouse") wireless = m_mouse.get();
  if (wireless) {
    links.wireless = true;
    links.cablePlugged = wireless->Cable().IsPlugged();
    links.receiverPlugged = wireless->Receiver().IsPlugged();
    links.switchedOn = wireless->IsSwitchedOn();
    links.receiverReachesDevice = wireless->ReceiverReachesDevice();
    // A copy, so that neither the dump nor the lighting holds the firmware's lock.
    const SimFirmwareMemory memory = wireless->Memory();
    std::optional<std::vector<uint8_t>> shown;
    if (product == "keyboard" && what == "frame") {
      std::shared_ptr<ISimFirmwareLighting> lighting;
      {
        std::lock_guard lock(m_lightingMutex);
        lighting = m_keyboardLighting;
      }
      if (lighting) {
        // A negative clock reading is clamped to 0 before the cast to unsigned.
        const int64_t now = m_backend->Clock().NowMs();
        shown = lighting->Frame(memory, static_cast<uint64_t>(std::max<int64_t>(now, 0)));
      }
    }
    // shown stays empty unless this is the keyboard's "frame" dump and a lighting is set.
    return DumpPeripheral(product, memory, links, what, json, error, shown);
  }
  if (product == "mousepad") {
    links.cablePlugged = m_pad->Product().IsPlugged();
    return DumpPeripheral(product, m_pad->Memory(), links, what, json, error);
  }
  std::string valid;
  // The valid names are joined with ", " for the error, e.g. "one of keyboard, mouse".
  for (const std::string& p : SimDumpProducts()) valid += (valid.empty() ? "" : ", ") + p;
  if (error) *error = "unknown product: \"" + product + "\" (one of " + valid + ")";
  return false;
}

}  // namespace korvalen::sim
