#pragma once
// One opened top-level collection on a hidraw node. Reads wait with poll() on the node and on an
// eventfd that Abort signals; writes are synchronous in the kernel and cannot be aborted. A node
// carries the reports of every collection of its USB interface, so a reader only gets the input
// reports whose report IDs belong to its collection.

#include <atomic>
#include <cstdint>
#include <vector>

#include "hid/HidBackend.h"

namespace korvalen {

class HidrawConnection : public IHidConnection {
 public:
  // Takes ownership of `fd` (opened non-blocking). With report IDs, only input reports whose ID is
  // in `inputReportIds` reach the reader; without, reports arrive without an ID byte and get a 0
  // put in front.
  HidrawConnection(int fd, HidAttributes attributes, std::vector<uint8_t> descriptor,
                   bool usesReportIds, std::vector<uint8_t> inputReportIds);
  ~HidrawConnection() override;
  HidrawConnection(const HidrawConnection&) = delete;
  HidrawConnection& operator=(const HidrawConnection&) = delete;

  // False when the eventfds could not be made; the connection is then unusable.
  bool Valid() const { return fd_ >= 0 && readAbortFd_ >= 0 && writeAbortFd_ >= 0; }

  HidIoResult Read(uint8_t* buffer, size_t length, int timeoutMs) override;
  HidIoResult Write(const uint8_t* buffer, size_t length, int timeoutMs) override;
  void Abort() override;
  HidAttributes Attributes() const override { return attributes_; }
  std::vector<uint8_t> ReportDescriptor() const override { return descriptor_; }

 private:
  enum class Wait { Ready, TimedOut, Aborted, Failed };
  // Waits until the node is ready for `events`, the time-out passes or an abort arrives that was
  // made after `abortsSeen`.
  Wait WaitFor(short events, int abortFd, uint64_t abortsSeen, int64_t deadlineMs, bool infinite);
  bool Accepts(const uint8_t* report, size_t length) const;

  int fd_;
  int readAbortFd_ = -1;
  int writeAbortFd_ = -1;
  std::atomic<uint64_t> aborts_{0};
  HidAttributes attributes_;
  std::vector<uint8_t> descriptor_;
  bool usesReportIds_;
  std::vector<uint8_t> inputReportIds_;  // sorted
  std::vector<uint8_t> readBuffer_;      // one whole report of the node, whatever its collection
};

}  // namespace korvalen
