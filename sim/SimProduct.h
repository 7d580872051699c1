#pragma once
// One USB product as the host sees it: vendor and product ID, its HID collections with their
// paths, whether it is plugged in, what it was sent, and the faults its command interface is to
// show. What the product does with a report is the business of its firmware (the handler), which
// answers inside the host's write, or on a thread of its own once SetFirmwareThreaded(true).

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/StopEvents.h"
#include "hid/HidBackend.h"
#include "sim/SimConnectionState.h"
#include "sim/SimFault.h"
#include "sim/SimHub.h"
#include "sim/SimRecording.h"
#include "sim/SimReportLayout.h"
#include "sim/SimTransferTiming.h"

namespace korvalen::sim {

struct SimCollectionSpec {
  uint8_t interfaceNumber = 0;
  uint8_t collectionNumber = 0;  // 0: the only collection of its interface (no &col in the path)
  InterfaceRole role = InterfaceRole::Other;
  std::vector<uint8_t> descriptor;
};

class SimProduct {
 public:
  // Called with the hub locked for each output report the product takes; returns the input
  // reports it sends back on the same collection.
  using OutputHandler = std::function<std::vector<std::vector<uint8_t>>(
      InterfaceRole role, const std::vector<uint8_t>& report)>;

  // `threadName` names the firmware thread (see ThreadName.h: at most 15 bytes).
  SimProduct(std::shared_ptr<SimHub> hub, std::string name, HidAttributes attributes,
             std::vector<SimCollectionSpec> collections, OutputHandler handler,
             SimLink link = SimLink::Cable, std::string threadName = "sim");

  // Thread-safe operations for tests and the simulation mode.
  const std::string& Name() const { return name_; }
  HidAttributes Attributes() const { return attributes_; }
  SimLink Link() const { return link_; }
  const std::string& ThreadName() const { return threadName_; }
  void Plug();
  // Blocked reads on its collections fail, later transfers and opens fail.
  void Unplug();
  bool IsPlugged() const;
  // Every path the product lists while plugged, and the path of its command or event collection
  // (empty when it has none).
  std::vector<std::string> Paths() const;
  std::string PathOf(InterfaceRole role) const;

  void InjectFault(const SimFault& fault);
  void ClearFaults();
  size_t PendingFaults() const;

  // Reports in the order they passed; reports sent by the product only while SetRecordSent(true).
  std::vector<SimRecordedFrame> Recorded() const;
  // The bytes of the reports the host wrote on one collection role, in order.
  std::vector<std::vector<uint8_t>> Received(InterfaceRole role = InterfaceRole::Command) const;
  void ClearRecorded();
  void SetRecordSent(bool on);
  // Connections opened since the last plug that are still open.
  size_t OpenConnections() const;
  // Reads on its collections that are blocked waiting for a report right now, and writes blocked
  // in their transfer (lets a test act "in the middle of a transfer").
  int WaitingReads() const;
  int WaitingWrites() const;

  // Threaded firmware: a report the host writes waits for FirmwareStep, which the product's
  // thread runs in a loop. Turning it off answers what is still waiting at once.
  void SetFirmwareThreaded(bool on);
  // Waits for a report from the host (or for `stop`) and answers it; false once `stop` is set.
  bool FirmwareStep(const ManualResetEvent& stop);
  // Wakes FirmwareStep so that it sees its stop event.
  void WakeFirmware();
  // Reports the host wrote that the firmware has not answered yet.
  size_t FirmwareBacklog() const;

  // The rest is used by the simulator itself, with the hub locked.
  bool PluggedLocked() const { return plugged_; }
  size_t CollectionCount() const { return collections_.size(); }
  const SimCollectionSpec& CollectionSpec(int collection) const { return collections_[collection]; }
  int FindCollectionLocked(const std::string& path) const;
  std::string PathLocked(int collection) const;
  const std::vector<uint8_t>& DescriptorOf(int collection) const;
  std::shared_ptr<SimConnectionState> OpenLocked(int collection, bool read, bool write,
                                                 bool exclusive);
  // Whether the product takes this output report on this connection: Ok or Failed.
  HidIoResult CheckWriteLocked(const SimConnectionState& connection, const uint8_t* buffer,
                               size_t length) const;
  // The report has crossed the bus: the product takes it and its firmware answers it (now, or on
  // the firmware thread).
  HidIoResult TakeWriteLocked(SimConnectionState& connection, const uint8_t* buffer, size_t length);
  // Wakes the firmware thread for what TakeWriteLocked queued; called with the hub's lock
  // released, so the firmware does not wake only to wait for the lock.
  void WakeFirmwareUnlocked();
  // The duration of the next transfer between this product and the host.
  int64_t TransferTimeLocked() { return hub_->transfers.Next(link_); }
  // The least any transfer takes (no jitter).
  int64_t ShortestTransferLocked() const;
  // A report was written that the firmware has not answered yet.
  bool FirmwareBusyLocked() const { return !inbox_.empty(); }
  // Queues an input report on the collection of `role` for every reader; it reaches them
  // `delayMs` from now plus its transfer time.
  void SendLocked(InterfaceRole role, const std::vector<uint8_t>& report, int64_t delayMs = 0);
  void PlugLocked();
  void UnplugLocked();

 private:
  // A report from the host on its way through the firmware.
  struct HostReport {
    int collection = 0;
    std::vector<uint8_t> bytes;
    bool faulty = false;
    SimFault fault;
  };

  int CollectionOfRoleLocked(InterfaceRole role) const;
  bool TakeFaultLocked(const std::vector<uint8_t>& report, SimFault* fault);
  void AnswerNextLocked();
  // Queues a report for the collection's readers, readable from `dueMs` on.
  void DeliverLocked(int collection, const std::vector<uint8_t>& report, int64_t dueMs);
  // `timeMs`: when the report reached the product, or when it reaches the host.
  void RecordLocked(FrameDirection direction, int collection, const std::vector<uint8_t>& bytes,
                    int64_t timeMs);
  void ForEachOpenLocked(const std::function<void(SimConnectionState&)>& visit);

  std::shared_ptr<SimHub> hub_;
  const std::string name_;
  const HidAttributes attributes_;
  const std::vector<SimCollectionSpec> collections_;
  std::vector<SimReportLayout> layouts_;
  const OutputHandler handler_;
  const SimLink link_;
  const std::string threadName_;

  bool plugged_ = false;
  bool threaded_ = false;
  std::deque<HostReport> inbox_;          // written, not answered yet
  std::condition_variable firmwareWake_;  // with the hub's lock
  std::vector<std::weak_ptr<SimConnectionState>> connections_;
  std::deque<SimFault> faults_;
  std::deque<SimRecordedFrame> recorded_;
  bool recordSent_ = false;
};

}  // namespace korvalen::sim
