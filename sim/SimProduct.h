#pragma once
// One USB product as the host sees it: vendor and product ID, its HID collections with their
// paths, whether it is plugged in, what it was sent, and the faults its command interface is to
// show. What the product does with a report is the business of its firmware (the handler).

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hid/HidBackend.h"
#include "sim/SimConnectionState.h"
#include "sim/SimFault.h"
#include "sim/SimHub.h"
#include "sim/SimRecording.h"
#include "sim/SimReportLayout.h"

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

  SimProduct(std::shared_ptr<SimHub> hub, std::string name, HidAttributes attributes,
             std::vector<SimCollectionSpec> collections, OutputHandler handler);

  // Thread-safe operations for tests and the simulation mode.
  const std::string& Name() const { return name_; }
  HidAttributes Attributes() const { return attributes_; }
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
  // Reads on its collections that are blocked waiting for a report right now (lets a test act
  // "in the middle of a read").
  int WaitingReads() const;

  // The rest is used by the simulator itself, with the hub locked.
  bool PluggedLocked() const { return plugged_; }
  size_t CollectionCount() const { return collections_.size(); }
  const SimCollectionSpec& CollectionSpec(int collection) const { return collections_[collection]; }
  int FindCollectionLocked(const std::string& path) const;
  std::string PathLocked(int collection) const;
  const std::vector<uint8_t>& DescriptorOf(int collection) const;
  std::shared_ptr<SimConnectionState> OpenLocked(int collection, bool read, bool write,
                                                 bool exclusive);
  HidIoResult WriteLocked(SimConnectionState& connection, const uint8_t* buffer, size_t length);
  // Queues an input report on the collection of `role` for every reader, `delayMs` from now.
  void SendLocked(InterfaceRole role, const std::vector<uint8_t>& report, int64_t delayMs = 0);
  void PlugLocked();
  void UnplugLocked();

 private:
  int CollectionOfRoleLocked(InterfaceRole role) const;
  bool TakeFaultLocked(const std::vector<uint8_t>& report, SimFault* fault);
  void DeliverLocked(int collection, const std::vector<uint8_t>& report, int64_t delayMs);
  void RecordLocked(FrameDirection direction, int collection, const std::vector<uint8_t>& bytes);
  void ForEachOpenLocked(const std::function<void(SimConnectionState&)>& visit);

  std::shared_ptr<SimHub> hub_;
  const std::string name_;
  const HidAttributes attributes_;
  const std::vector<SimCollectionSpec> collections_;
  std::vector<SimReportLayout> layouts_;
  const OutputHandler handler_;

  bool plugged_ = false;
  std::vector<std::weak_ptr<SimConnectionState>> connections_;
  std::deque<SimFault> faults_;
  std::deque<SimRecordedFrame> recorded_;
  bool recordSent_ = false;
};

}  // namespace korvalen::sim
