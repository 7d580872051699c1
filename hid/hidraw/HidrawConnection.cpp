#include "hid/hidraw/HidrawConnection.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace korvalen {

namespace {

// The largest report a hidraw node hands out.
constexpr size_t kHidrawMaxReport = 16384;

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void Drain(int fd) {
  uint64_t count = 0;
  while (::read(fd, &count, sizeof count) > 0) {
  }
}

}  // namespace

HidrawConnection::HidrawConnection(int fd, HidAttributes attributes,
                                   std::vector<uint8_t> descriptor, bool usesReportIds,
                                   std::vector<uint8_t> inputReportIds)
    : fd_(fd),
      attributes_(attributes),
      descriptor_(std::move(descriptor)),
      usesReportIds_(usesReportIds),
      inputReportIds_(std::move(inputReportIds)),
      readBuffer_(kHidrawMaxReport + 1) {
  std::sort(inputReportIds_.begin(), inputReportIds_.end());
  readAbortFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  writeAbortFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

HidrawConnection::~HidrawConnection() {
  if (fd_ >= 0) ::close(fd_);
  if (readAbortFd_ >= 0) ::close(readAbortFd_);
  if (writeAbortFd_ >= 0) ::close(writeAbortFd_);
}

void HidrawConnection::Abort() {
  aborts_.fetch_add(1);
  const uint64_t one = 1;
  // Each direction has its own eventfd so a reader draining its wake-up cannot swallow the
  // writer's.
  if (readAbortFd_ >= 0) (void)!::write(readAbortFd_, &one, sizeof one);
  if (writeAbortFd_ >= 0) (void)!::write(writeAbortFd_, &one, sizeof one);
}

HidrawConnection::Wait HidrawConnection::WaitFor(short events, int abortFd, uint64_t abortsSeen,
                                                 int64_t deadlineMs, bool infinite) {
  for (;;) {
    if (aborts_.load() != abortsSeen) return Wait::Aborted;
    int timeout = -1;
    if (!infinite) {
      const int64_t left = deadlineMs - NowMs();
      timeout = static_cast<int>(std::clamp<int64_t>(left, 0, 1 << 30));
    }
    pollfd fds[2] = {{fd_, events, 0}, {abortFd, POLLIN, 0}};
    const int ready = ::poll(fds, 2, timeout);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return Wait::Failed;
    }
    if (fds[1].revents & POLLIN) {
      // An abort made before this transfer started is stale: drain it and keep waiting.
      Drain(abortFd);
      if (aborts_.load() != abortsSeen) return Wait::Aborted;
    }
    if (fds[0].revents & events) return Wait::Ready;
    if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) return Wait::Failed;
    if (ready == 0 && !infinite && NowMs() >= deadlineMs) return Wait::TimedOut;
  }
}

bool HidrawConnection::Accepts(const uint8_t* report, size_t length) const {
  if (!usesReportIds_) return true;
  return length > 0 &&
         std::binary_search(inputReportIds_.begin(), inputReportIds_.end(), report[0]);
}

HidIoResult HidrawConnection::Read(uint8_t* buffer, size_t length, int timeoutMs) {
  if (!Valid() || buffer == nullptr || length == 0) return {HidIoStatus::Failed, 0};
  const uint64_t abortsSeen = aborts_.load();
  const bool infinite = timeoutMs < 0;
  const int64_t deadline = infinite ? 0 : NowMs() + timeoutMs;
  for (;;) {
    switch (WaitFor(POLLIN, readAbortFd_, abortsSeen, deadline, infinite)) {
      case Wait::Ready:
        break;
      case Wait::TimedOut:
        return {HidIoStatus::TimedOut, 0};
      case Wait::Aborted:
        return {HidIoStatus::Aborted, 0};
      case Wait::Failed:
        return {HidIoStatus::Failed, 0};
    }
    const ssize_t got = ::read(fd_, readBuffer_.data(), readBuffer_.size());
    if (got < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
      return {HidIoStatus::Failed, 0};
    }
    if (got == 0) return {HidIoStatus::Failed, 0};  // the node went away
    const size_t size = static_cast<size_t>(got);
    if (!Accepts(readBuffer_.data(), size)) continue;  // another collection's report
    if (!usesReportIds_) {
      buffer[0] = 0;
      const size_t copied = std::min(size, length - 1);
      std::memcpy(buffer + 1, readBuffer_.data(), copied);
      return {HidIoStatus::Ok, copied + 1};
    }
    const size_t copied = std::min(size, length);
    std::memcpy(buffer, readBuffer_.data(), copied);
    return {HidIoStatus::Ok, copied};
  }
}

HidIoResult HidrawConnection::Write(const uint8_t* buffer, size_t length, int timeoutMs) {
  if (!Valid() || buffer == nullptr || length == 0) return {HidIoStatus::Failed, 0};
  const uint64_t abortsSeen = aborts_.load();
  const bool infinite = timeoutMs < 0;
  const int64_t deadline = infinite ? 0 : NowMs() + timeoutMs;
  for (;;) {
    // hidraw takes the report number as the first byte, 0 for collections without IDs. The
    // kernel carries the write out as one synchronous USB transfer whatever O_NONBLOCK says: it
    // does not return EAGAIN, and neither the time-out nor Abort can cut it short. A product that
    // does not take the report holds this thread until the USB stack gives up (CHidDevice::Close
    // does not wait for that). The wait below serves nodes that do report a full queue.
    const ssize_t put = ::write(fd_, buffer, length);
    if (put >= 0) {
      if (static_cast<size_t>(put) != length) {
        return {HidIoStatus::Failed, static_cast<size_t>(put)};
      }
      return {HidIoStatus::Ok, length};
    }
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return {HidIoStatus::Failed, 0};
    switch (WaitFor(POLLOUT, writeAbortFd_, abortsSeen, deadline, infinite)) {
      case Wait::Ready:
        break;
      case Wait::TimedOut:
        return {HidIoStatus::TimedOut, 0};
      case Wait::Aborted:
        return {HidIoStatus::Aborted, 0};
      case Wait::Failed:
        return {HidIoStatus::Failed, 0};
    }
  }
}

}  // namespace korvalen
