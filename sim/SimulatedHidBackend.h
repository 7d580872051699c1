#pragma once
// The HID backend of tests and --simulate: lists, opens and talks to simulated products instead
// of the system's devices. Products are added once and then plugged and unplugged at any moment,
// from any thread, also while the program is in the middle of a transfer.
//
//   auto backend = std::make_shared<sim::SimulatedHidBackend>(
//       std::make_shared<sim::VirtualClock>());
//   auto keyboard = backend->AddKeyboard();
//   keyboard->PlugReceiver();             // 320F:505E appears
//   keyboard->SetSwitchedOn(false);       // the receiver answers with code AA
//   keyboard->Receiver().InjectFault(sim::SimFault::Status(0xFE).ForCommand(0x06));
//   keyboard->SendEvent(sim::kEventSyncRequest);  // on the event interface
//   keyboard->Receiver().Received();      // the command frames the program sent
//
// By default the firmware answers inside the host's write and transfers take no time, which
// keeps tests on a virtual clock exact. SetTransferTiming and StartFirmwareThreads make it behave
// like a bus with devices on it (see SimulatedSetup::ForProgram).

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "hid/HidBackend.h"
#include "sim/SimClock.h"
#include "sim/SimFirmwareThreads.h"
#include "sim/SimHeadset.h"
#include "sim/SimHub.h"
#include "sim/SimMousePad.h"
#include "sim/SimTransferTiming.h"
#include "sim/SimWirelessPeripheral.h"

namespace korvalen::sim {

class SimulatedHidBackend : public IHidBackend {
 public:
  // Without a clock the devices live in real time.
  explicit SimulatedHidBackend(std::shared_ptr<SimClock> clock = nullptr);
  ~SimulatedHidBackend() override;

  // New devices, not plugged in yet.
  std::shared_ptr<SimKeyboard> AddKeyboard();
  std::shared_ptr<SimMouse> AddMouse();
  std::shared_ptr<SimMousePad> AddMousePad();
  std::shared_ptr<SimHeadset> AddHeadset();

  // Makes the next listings fail (Enumerate returns false with no interfaces).
  void SetEnumerationFails(bool fails);
  SimClock& Clock() const { return *hub_->clock; }
  // Keeps only the last `limit` reports in each product's recording (default: all).
  void SetRecordLimit(size_t limit);
  // How long each OUT and IN transfer takes from now on (default: no time); restarts the jitter
  // from its seed.
  void SetTransferTiming(const SimTransferTiming& timing);
  SimTransferTiming TransferTiming() const;
  // Runs each product's firmware, also of products added later, on a thread of its own: a write
  // hands the report over and the answer becomes readable once the firmware has made it.
  // Without them (the default) the firmware answers inside the write.
  bool StartFirmwareThreads();
  void StopFirmwareThreads();
  size_t FirmwareThreadCount() const { return firmwareThreads_.Count(); }

  // One record per collection of every plugged product: its path, the product's IDs, the
  // collection's interface and collection numbers, and the top-level usage its descriptor
  // declares.
  bool Enumerate(std::vector<HidInterfaceRecord>* interfaces) override;
  uint64_t ListingGeneration() override;
  bool IsPresent(const std::string& path) override;
  // A path whose access is denied opens as AccessDenied (EACCES, the path as its node), like a
  // node without the udev rule; an unplugged one as NotFound, one held exclusively as Busy.
  HidOpenResult OpenInterface(const std::string& path, bool read, bool write,
                              bool exclusive) override;
  // Denies or grants opening one interface path; listing and presence are not affected.
  void SetAccessDenied(const std::string& path, bool denied);

 private:
  int NextSerial();
  // Gives the products added since the threads started theirs.
  void AdoptProducts();

  std::shared_ptr<SimHub> hub_;
  bool enumerationFails_ = false;      // guarded by the hub's lock
  std::set<std::string> deniedPaths_;  // guarded by the hub's lock
  bool firmwareThreaded_ = false;      // guarded by the hub's lock
  // The devices stay alive with the backend even when the caller drops them.
  std::vector<std::shared_ptr<void>> devices_;
  // Last, so the threads end before anything they reach goes.
  SimFirmwareThreads firmwareThreads_;
};

}  // namespace korvalen::sim
