#pragma once
// A scripted HID backend for the command channel tests: every written report is recorded, and a
// responder decides which answers the following reads return. Reads never wait: with no answer
// queued they report a time-out at once. Like the kernel's, the queue of answers can be given a
// limit beyond which new answers are dropped; discarding the queue is counted apart from reads.

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "hid/HidBackend.h"
#include "hid/HidCommandChannel.h"

namespace korvalen::testing_channel {

using Bytes = std::vector<uint8_t>;

// Vendor-defined collection FF1C/92 with 63-byte input and output reports under report ID 4.
inline Bytes CommandInterfaceDescriptor() {
  return {0x06, 0x1C, 0xFF, 0x09, 0x92, 0xA1, 0x01, 0x85, 0x04, 0x15, 0x00, 0x26, 0xFF, 0x00,
          0x75, 0x08, 0x95, 0x3F, 0x09, 0x01, 0x81, 0x02, 0x09, 0x02, 0x91, 0x02, 0xC0};
}

// What the device sends back for one request: zero or more answers, or a failed write.
struct Reply {
  bool writeFails = false;
  std::vector<Bytes> answers;
};

// A well-behaved device: echoes code, count and address with status 0; a read's data byte i is
// the low byte of (address + i).
inline Bytes EchoAnswer(const Bytes& request, uint8_t status = 0) {
  Bytes a(64, 0);
  a[0] = 0x04;
  for (int i = 3; i <= 6; ++i) a[i] = request[i];
  a[7] = status;
  const uint16_t address = static_cast<uint16_t>(request[5] | (request[6] << 8));
  for (int i = 8; i < 64; ++i) a[i] = static_cast<uint8_t>(address + (i - 8));
  return a;
}

// An answer to command `code` whose bytes after the header are `fill`, status 0.
inline Bytes AnswerWithCode(uint8_t code, uint8_t fill, size_t length = 64) {
  Bytes a(length, fill);
  a[0] = 0x04;
  if (length > 3) a[3] = code;
  if (length > 7) a[7] = 0;
  return a;
}

inline Reply Echo(const Bytes& request) {
  return Reply{false, {EchoAnswer(request)}};
}

class FakeConnection : public IHidConnection {
 public:
  using Responder = std::function<Reply(const Bytes& request)>;

  HidIoResult Read(uint8_t* buffer, size_t length, int timeoutMs) override {
    std::unique_lock lock(mutex_);
    readTimeouts_.push_back(timeoutMs);
    ++reads_;
    if (pending_.empty()) return {HidIoStatus::TimedOut, 0};
    Bytes a = std::move(pending_.front());
    pending_.pop_front();
    lock.unlock();
    // Gives another thread the chance to cut in between a request and its answer.
    std::this_thread::yield();
    const size_t n = std::min(length, a.size());
    std::copy(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(n), buffer);
    return {HidIoStatus::Ok, n};
  }

  HidIoResult Write(const uint8_t* buffer, size_t length, int timeoutMs) override {
    Bytes request(buffer, buffer + length);
    Responder responder;
    {
      std::lock_guard lock(mutex_);
      writes_.push_back(request);
      writeTimeouts_.push_back(timeoutMs);
      responder = responder_;
    }
    if (onWrite_) onWrite_(request);
    Reply reply = responder ? responder(request) : Echo(request);
    std::lock_guard lock(mutex_);
    if (reply.writeFails) return {HidIoStatus::Failed, 0};
    for (Bytes& a : reply.answers) Queue(std::move(a));
    return {HidIoStatus::Ok, length};
  }

  size_t DiscardInput(size_t maxReports) override {
    std::lock_guard lock(mutex_);
    ++discards_;
    const size_t n = std::min(maxReports, pending_.size());
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(n));
    discarded_ += n;
    return n;
  }

  void Abort() override {}
  HidAttributes Attributes() const override { return {0x320F, 0x8989, 0x0100}; }
  Bytes ReportDescriptor() const override { return CommandInterfaceDescriptor(); }

  void SetResponder(Responder r) {
    std::lock_guard lock(mutex_);
    responder_ = std::move(r);
  }
  // Called in the writing thread before the answer is produced; set before any traffic.
  void SetOnWrite(std::function<void(const Bytes&)> f) { onWrite_ = std::move(f); }
  // An answer (or any input report) queued now, ahead of the next request.
  void QueueAnswer(Bytes a) {
    std::lock_guard lock(mutex_);
    Queue(std::move(a));
  }
  // Answers beyond `limit` queued ones are dropped, as the kernel drops new input reports.
  void SetQueueLimit(size_t limit) {
    std::lock_guard lock(mutex_);
    queueLimit_ = limit;
  }

  std::vector<Bytes> Writes() const {
    std::lock_guard lock(mutex_);
    return writes_;
  }
  size_t WriteCount() const {
    std::lock_guard lock(mutex_);
    return writes_.size();
  }
  int Reads() const {
    std::lock_guard lock(mutex_);
    return reads_;
  }
  size_t PendingAnswers() const {
    std::lock_guard lock(mutex_);
    return pending_.size();
  }
  // DiscardInput calls, and the answers they threw away.
  int Discards() const {
    std::lock_guard lock(mutex_);
    return discards_;
  }
  size_t Discarded() const {
    std::lock_guard lock(mutex_);
    return discarded_;
  }
  std::vector<int> WriteTimeouts() const {
    std::lock_guard lock(mutex_);
    return writeTimeouts_;
  }
  std::vector<int> ReadTimeouts() const {
    std::lock_guard lock(mutex_);
    return readTimeouts_;
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    writes_.clear();
    pending_.clear();
    writeTimeouts_.clear();
    readTimeouts_.clear();
    reads_ = 0;
    discards_ = 0;
    discarded_ = 0;
  }

 private:
  void Queue(Bytes a) {
    if (pending_.size() < queueLimit_) pending_.push_back(std::move(a));
  }

  mutable std::mutex mutex_;
  Responder responder_;
  std::function<void(const Bytes&)> onWrite_;
  std::vector<Bytes> writes_;
  std::deque<Bytes> pending_;
  std::vector<int> writeTimeouts_;
  std::vector<int> readTimeouts_;
  int reads_ = 0;
  int discards_ = 0;
  size_t discarded_ = 0;
  size_t queueLimit_ = SIZE_MAX;
};

class FakeBackend : public IHidBackend {
 public:
  bool Enumerate(std::vector<HidInterfaceRecord>* interfaces) override {
    interfaces->clear();
    for (auto& [path, c] : connections_) interfaces->push_back({.path = path});
    return true;
  }
  bool IsPresent(const std::string& path) override { return connections_.count(path) != 0; }
  HidOpenResult OpenInterface(const std::string& path, bool, bool, bool) override {
    auto it = connections_.find(path);
    return it == connections_.end() ? nullptr : it->second;
  }
  std::shared_ptr<FakeConnection> Add(const std::string& path) {
    auto c = std::make_shared<FakeConnection>();
    connections_[path] = c;
    return c;
  }

 private:
  std::map<std::string, std::shared_ptr<FakeConnection>> connections_;
};

inline constexpr const char* kWiredPath = "/dev/hidraw1#vid_320f&pid_8989&mi_01&col04";
inline constexpr const char* kWirelessPath = "/dev/hidraw2#vid_320f&pid_505e&mi_01&col04";

// A channel whose wired and wireless paths are open on fake interfaces, opened the way the main
// window does it. The sleep before EndConfig is recorded instead of waited.
class ChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = GetHidBackend();
    backend_ = std::make_shared<FakeBackend>();
    wired_ = backend_->Add(kWiredPath);
    wireless_ = backend_->Add(kWirelessPath);
    SetHidBackend(backend_);
    channel_.SetSleepFunction([this](int ms) { sleeps_.push_back(ms); });
    {
      std::lock_guard lock(channel_.TransferLock());
      ASSERT_TRUE(channel_.WiredPath().Open(kWiredPath, true, true, true, false));
      ASSERT_TRUE(channel_.WirelessPath().Open(kWirelessPath, true, true, true, false));
      channel_.SetOpen(true);
    }
  }
  void TearDown() override {
    channel_.SetOpen(false);
    channel_.WiredPath().Close();
    channel_.WirelessPath().Close();
    SetHidBackend(previous_);
  }

  // The connection the current mode talks to.
  FakeConnection& Active() { return channel_.IsWireless() ? *wireless_ : *wired_; }
  size_t TotalWrites() const { return wired_->WriteCount() + wireless_->WriteCount(); }

  std::shared_ptr<IHidBackend> previous_;
  std::shared_ptr<FakeBackend> backend_;
  std::shared_ptr<FakeConnection> wired_;
  std::shared_ptr<FakeConnection> wireless_;
  std::vector<int> sleeps_;
  CHidCommandChannel channel_;
};

// Count and address of every written frame, with its code.
struct ChunkHeader {
  uint8_t code;
  uint8_t count;
  uint16_t address;
  bool operator==(const ChunkHeader&) const = default;
};

inline std::vector<ChunkHeader> Headers(const std::vector<Bytes>& frames) {
  std::vector<ChunkHeader> out;
  for (const Bytes& f : frames)
    out.push_back({f[3], f[4], static_cast<uint16_t>(f[5] | (f[6] << 8))});
  return out;
}

inline void PrintTo(const ChunkHeader& h, std::ostream* os) {
  *os << "{code " << int(h.code) << ", count " << int(h.count) << ", address " << h.address << "}";
}

}  // namespace korvalen::testing_channel
