/*
 * Simulates one HID product on the hub's bus. It lists a path per collection while plugged, opens
 * connections under the system's sharing rules, and checks and records output reports. It answers
 * them through its handler into each reading connection's queue, with due times from the transfer
 * clock. Writes go into inbox_: without a firmware thread TakeWriteLocked answers them at once,
 * with one FirmwareStep answers them one by one. Faults are taken per command report and reshape
 * the answer before delivery. Methods ending in Locked take no lock; they run with the hub mutex
 * held, which the others take.
 */
#include "sim/SimProduct.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>

#include "sim/SimCommandFrame.h"

namespace korvalen::sim {

SimProduct::SimProduct(std::shared_ptr<SimHub> hub, std::string name, HidAttributes attributes,
                       std::vector<SimCollectionSpec> collections, OutputHandler handler,
                       SimLink link, std::string threadName)
    : hub_(std::move(hub)),
      name_(std::move(name)),
      attributes_(attributes),
      collections_(std::move(collections)),
      handler_(std::move(handler)),
      link_(link),
      threadName_(std::move(threadName)) {
  // One layout per collection at the same index, so CheckWriteLocked finds the declared output
  // lengths by connection.collection.
  for (const SimCollectionSpec& c : collections_)
    layouts_.push_back(ReadReportLayout(c.descriptor));
}

void SimProduct::Plug() {
  std::lock_guard lock(hub_->mutex);
  PlugLocked();
}

void SimProduct::Unplug() {
  std::lock_guard lock(hub_->mutex);
  UnplugLocked();
}

bool SimProduct::IsPlugged() const {
  std::lock_guard lock(hub_->mutex);
  return plugged_;
}

void SimProduct::PlugLocked() {
  // Only a real change moves listingChanges; plugging twice counts once.
  if (!plugged_) ++hub_->listingChanges;
  plugged_ = true;
}

void SimProduct::UnplugLocked() {
  if (!plugged_) return;
  plugged_ = false;
  ++hub_->listingChanges;
  inbox_.clear();  // what the firmware had not answered yet is lost with the power
  // Open connections are marked gone and woken, so blocked readers return instead of waiting for
  // answers that can no longer come.
  ForEachOpenLocked([](SimConnectionState& c) {
    c.gone = true;
    c.queue.clear();
    c.changed.notify_all();
  });
  connections_.clear();
}

std::vector<std::string> SimProduct::Paths() const {
  std::lock_guard lock(hub_->mutex);
  std::vector<std::string> paths;
  for (size_t i = 0; i < collections_.size(); ++i) paths.push_back(PathLocked(int(i)));
  return paths;
}

std::string SimProduct::PathOf(InterfaceRole role) const {
  std::lock_guard lock(hub_->mutex);
  const int index = CollectionOfRoleLocked(role);
  return index < 0 ? std::string() : PathLocked(index);
}

std::string SimProduct::PathLocked(int collection) const {
  const SimCollectionSpec& c = collections_[collection];
  // The fields the identity rules read, in the system's own spelling.
  char fields[64];
  // Example: vendor 0x0C76, product 0x1630, interface 3 and collection 0 give
  // "sim/headset-1#vid_0c76&pid_1630&mi_03"; collection 2 would add "&col02".
  if (c.collectionNumber == 0) {
    std::snprintf(fields, sizeof fields, "vid_%04x&pid_%04x&mi_%02x", attributes_.vendorId,
                  attributes_.productId, c.interfaceNumber);
  } else {
    std::snprintf(fields, sizeof fields, "vid_%04x&pid_%04x&mi_%02x&col%02x", attributes_.vendorId,
                  attributes_.productId, c.interfaceNumber, c.collectionNumber);
  }
  return "sim/" + name_ + "#" + fields;
}

int SimProduct::FindCollectionLocked(const std::string& path) const {
  for (size_t i = 0; i < collections_.size(); ++i) {
    // Compared without case, so a path spelt in upper case still finds its collection.
    if (strcasecmp(PathLocked(int(i)).c_str(), path.c_str()) == 0) return int(i);
  }
  return -1;
}

int SimProduct::CollectionOfRoleLocked(InterfaceRole role) const {
  for (size_t i = 0; i < collections_.size(); ++i) {
    if (collections_[i].role == role) return int(i);
  }
  return -1;
}

const std::vector<uint8_t>& SimProduct::DescriptorOf(int collection) const {
  return collections_[collection].descriptor;
}

void SimProduct::InjectFault(const SimFault& fault) {
  std::lock_guard lock(hub_->mutex);
  // A fault with times 0 could never be taken, so it is not stored; times -1 stays until
  // ClearFaults.
  if (fault.times != 0) faults_.push_back(fault);
}

void SimProduct::ClearFaults() {
  std::lock_guard lock(hub_->mutex);
  faults_.clear();
}

size_t SimProduct::PendingFaults() const {
  std::lock_guard lock(hub_->mutex);
  return faults_.size();
}

std::vector<SimRecordedFrame> SimProduct::Recorded() const {
  std::lock_guard lock(hub_->mutex);
  return {recorded_.begin(), recorded_.end()};
}

std::vector<std::vector<uint8_t>> SimProduct::Received(InterfaceRole role) const {
  std::lock_guard lock(hub_->mutex);
  std::vector<std::vector<uint8_t>> frames;
  for (const SimRecordedFrame& f : recorded_) {
    if (f.direction == FrameDirection::ToDevice && f.role == role) frames.push_back(f.bytes);
  }
  return frames;
}

void SimProduct::ClearRecorded() {
  std::lock_guard lock(hub_->mutex);
  recorded_.clear();
}

void SimProduct::SetRecordSent(bool on) {
  std::lock_guard lock(hub_->mutex);
  recordSent_ = on;
}

size_t SimProduct::OpenConnections() const {
  std::lock_guard lock(hub_->mutex);
  size_t count = 0;
  for (const auto& weak : connections_) {
    if (auto c = weak.lock(); c && !c->gone) ++count;
  }
  return count;
}

int SimProduct::WaitingReads() const {
  std::lock_guard lock(hub_->mutex);
  int count = 0;
  for (const auto& weak : connections_) {
    if (auto c = weak.lock(); c && !c->gone) count += c->waitingReads;
  }
  return count;
}

int SimProduct::WaitingWrites() const {
  std::lock_guard lock(hub_->mutex);
  int count = 0;
  for (const auto& weak : connections_) {
    if (auto c = weak.lock(); c && !c->gone) count += c->waitingWrites;
  }
  return count;
}

void SimProduct::SetFirmwareThreaded(bool on) {
  std::lock_guard lock(hub_->mutex);
  threaded_ = on;
  // Turning threading off answers here, under the lock, whatever the thread left in the inbox, so
  // no request stays unanswered.
  if (on) return;
  while (!inbox_.empty()) AnswerNextLocked();
}

bool SimProduct::FirmwareStep(const ManualResetEvent& stop) {
  std::unique_lock lock(hub_->mutex);
  // StopAll sets stop and then calls WakeFirmware, whose notify under the same lock makes this
  // predicate be checked again.
  firmwareWake_.wait(lock, [&] { return stop.IsSet() || !inbox_.empty(); });
  // Stop wins over a non-empty inbox; what is left is answered when SetFirmwareThreaded(false)
  // drains it.
  if (stop.IsSet()) return false;
  AnswerNextLocked();
  return true;
}

void SimProduct::WakeFirmware() {
  std::lock_guard lock(hub_->mutex);
  firmwareWake_.notify_all();
}

size_t SimProduct::FirmwareBacklog() const {
  std::lock_guard lock(hub_->mutex);
  return inbox_.size();
}

void SimProduct::ForEachOpenLocked(const std::function<void(SimConnectionState&)>& visit) {
  // Expired entries are pruned first, so connections_ does not grow with closed handles.
  std::erase_if(connections_, [](const auto& weak) { return weak.expired(); });
  for (const auto& weak : connections_) {
    if (auto c = weak.lock(); c && !c->gone) visit(*c);
  }
}

std::shared_ptr<SimConnectionState> SimProduct::OpenLocked(int collection, bool read, bool write,
                                                           bool exclusive) {
  if (!plugged_ || collection < 0 || collection >= int(collections_.size())) return nullptr;
  // Sharing as the system grants it: an exclusive open shares reading only.
  bool refused = false;
  // Example: beside an exclusive writer, a new read-only open of the same collection is allowed
  // but a writing one is refused. An exclusive open is refused while any other connection may
  // write.
  ForEachOpenLocked([&](SimConnectionState& other) {
    if (other.collection != collection) return;
    if ((exclusive && other.write) || (other.exclusive && write)) refused = true;
  });
  if (refused) return nullptr;
  auto state = std::make_shared<SimConnectionState>();
  state->collection = collection;
  state->read = read;
  state->write = write;
  state->exclusive = exclusive;
  connections_.push_back(state);
  return state;
}

bool SimProduct::TakeFaultLocked(const std::vector<uint8_t>& report, SimFault* fault) {
  for (auto it = faults_.begin(); it != faults_.end(); ++it) {
    // A command filter compares byte 3 of the report; a report of 3 bytes or fewer never matches a
    // filtered fault.
    if (it->command >= 0 && (report.size() <= 3 || report[3] != it->command)) continue;
    // A matching fault still skipping counts down and lets this request pass; later faults in the
    // list are not tried for it. After(2) faults the third match.
    if (it->skip > 0) {
      --it->skip;
      return false;
    }
    *fault = *it;
    // A count of -1 never reaches zero, so that fault stays until cleared.
    if (it->times > 0 && --it->times == 0) faults_.erase(it);
    return true;
  }
  return false;
}

HidIoResult SimProduct::CheckWriteLocked(const SimConnectionState& connection,
                                         const uint8_t* buffer, size_t length) const {
  if (connection.gone || !plugged_ || !connection.write || buffer == nullptr || length == 0) {
    return {};
  }
  const SimReportLayout& layout = layouts_[connection.collection];
  const uint8_t reportId = buffer[0];
  // Without report IDs, byte 0 must be 0.
  if (!layout.usesReportIds && reportId != 0) return {};
  // The system takes an output report only whole and only one the collection declares.
  const size_t expected = layout.LengthOf(ReportKind::Output, reportId);
  // Only the exact declared length passes; an undeclared ID, a short buffer or a long one returns
  // the default result.
  if (expected == 0 || length != expected) return {};
  return {HidIoStatus::Ok, length};
}

HidIoResult SimProduct::TakeWriteLocked(SimConnectionState& connection, const uint8_t* buffer,
                                        size_t length) {
  if (CheckWriteLocked(connection, buffer, length).status != HidIoStatus::Ok) return {};
  HostReport report;
  report.collection = connection.collection;
  report.bytes.assign(buffer, buffer + length);
  const SimCollectionSpec& spec = collections_[connection.collection];
  // Only the command role takes faults, so writes to other collections never use one up.
  report.faulty =
      spec.role == InterfaceRole::Command && TakeFaultLocked(report.bytes, &report.fault);
  // Returns the default result, and the report is neither recorded nor queued.
  if (report.faulty && report.fault.kind == SimFaultKind::WriteFails) return {};
  RecordLocked(FrameDirection::ToDevice, connection.collection, report.bytes, hub_->clock->NowMs());
  inbox_.push_back(std::move(report));
  // With a thread the request waits in inbox_ for FirmwareStep.
  if (!threaded_) AnswerNextLocked();
  return {HidIoStatus::Ok, length};
}

int64_t SimProduct::ShortestTransferLocked() const {
  const SimTransferTiming& timing = hub_->transfers.Timing();
  // A Receiver product uses the receiver time; every other link uses the cable time.
  return link_ == SimLink::Receiver ? timing.receiverMs : timing.cableMs;
}

void SimProduct::WakeFirmwareUnlocked() {
  firmwareWake_.notify_all();
}

void SimProduct::AnswerNextLocked() {
  if (inbox_.empty()) return;
  const HostReport request = std::move(inbox_.front());
  inbox_.pop_front();
  // On the virtual clock every reader of the product waits for the firmware (time may not pass
  // while it is busy), so each looks again whether an answer comes or not. In real time only
  // an answer wakes a reader.
  if (hub_->clock->IsVirtual())
    ForEachOpenLocked([](SimConnectionState& c) { c.changed.notify_all(); });
  // An unplugged product drops the request without answering.
  if (!plugged_) return;

  const std::vector<uint8_t>& report = request.bytes;
  const SimCollectionSpec& spec = collections_[request.collection];
  const SimFault& fault = request.fault;
  const bool faulty = request.faulty;
  std::vector<std::vector<uint8_t>> answers;
  // A status fault answers instead of the handler, so the request is not carried out. A report
  // shorter than kFrameSize goes to the handler instead.
  if (faulty && fault.kind == SimFaultKind::Status && report.size() >= kFrameSize) {
    answers.push_back(AnswerHeader(report.data(), report[3], fault.status));
  } else if (handler_) {
    answers = handler_(spec.role, report);
  }

  int64_t delayMs = 0;
  if (faulty) {
    switch (fault.kind) {
      case SimFaultKind::NoAnswer:
        answers.clear();
        break;
      case SimFaultKind::LateAnswer:
        delayMs = fault.delayMs;
        break;
      case SimFaultKind::ShortAnswer:
        // Example: Short(8) cuts every answer longer than 8 bytes to 8; shorter answers stay as
        // they are.
        for (auto& a : answers) a.resize(std::min(a.size(), fault.length));
        break;
      case SimFaultKind::OtherCode:
        // Each stray copies the real answer's header with otherCode and an OK status and goes in
        // front of it. With no answer, or a first answer shorter than a frame, nothing is added.
        if (!answers.empty() && answers.front().size() >= kFrameSize) {
          std::vector<std::vector<uint8_t>> strays;
          for (int i = 0; i < fault.strayAnswers; ++i) {
            std::vector<uint8_t> stray =
                AnswerHeader(answers.front().data(), fault.otherCode, kStatusOk);
            strays.push_back(stray);
          }
          answers.insert(answers.begin(), strays.begin(), strays.end());
        }
        break;
      default:
        break;
    }
  }
  // Each answer is one IN transfer; they follow one another on the bus.
  int64_t due = hub_->clock->NowMs() + std::max<int64_t>(delayMs, 0);
  for (const auto& answer : answers) {
    due += TransferTimeLocked();
    DeliverLocked(request.collection, answer, due);
  }
}

void SimProduct::SendLocked(InterfaceRole role, const std::vector<uint8_t>& report,
                            int64_t delayMs) {
  const int collection = CollectionOfRoleLocked(role);
  if (!plugged_ || collection < 0) return;
  // An unsolicited report takes one transfer after its delay; a negative delay counts as zero.
  const int64_t due = hub_->clock->NowMs() + std::max<int64_t>(delayMs, 0) + TransferTimeLocked();
  DeliverLocked(collection, report, due);
}

void SimProduct::DeliverLocked(int collection, const std::vector<uint8_t>& report, int64_t due) {
  // Recorded at its due time rather than now, so the recording shows when the host would get it.
  if (recordSent_) RecordLocked(FrameDirection::FromDevice, collection, report, due);
  ForEachOpenLocked([&](SimConnectionState& c) {
    if (c.collection != collection || !c.read) return;
    // The device answers in order: a late report holds back the ones behind it.
    const int64_t at = c.queue.empty() ? due : std::max(due, c.queue.back().dueMs);
    c.queue.push_back({at, report});
    // Beyond kSimInputQueueLimit the oldest report is dropped.
    if (c.queue.size() > kSimInputQueueLimit) c.queue.pop_front();
    // A reader that wakes by itself before the report is due finds it then.
    if (hub_->clock->IsVirtual() || c.waitingReads != 1 || at < c.readerWakeMs)
      c.changed.notify_all();
  });
}

void SimProduct::RecordLocked(FrameDirection direction, int collection,
                              const std::vector<uint8_t>& bytes, int64_t timeMs) {
  const SimCollectionSpec& c = collections_[collection];
  recorded_.push_back({direction, c.role, c.interfaceNumber, c.collectionNumber,
                       PathLocked(collection), bytes, timeMs});
  while (recorded_.size() > hub_->recordLimit) recorded_.pop_front();
}

}  // namespace korvalen::sim
