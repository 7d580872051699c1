#pragma once
// The framed request/answer channel to a keyboard, mouse or mouse pad: 64-byte reports with a
// checksum, answers matched to their request, long transfers cut into chunks whose size depends
// on whether the product is on its cable or behind its receiver, and the locks that keep
// transfers from several threads whole.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>

#include "hid/ChannelTransferResult.h"
#include "hid/HidDevice.h"

namespace korvalen {

constexpr size_t kCommandFrameLength = 64;
constexpr size_t kCommandFrameDataOffset = 8;
constexpr size_t kCommandFrameMaxData = kCommandFrameLength - kCommandFrameDataOffset;  // 56
constexpr uint8_t kCommandReportId = 0x04;
constexpr uint16_t kMaxBlockLength = 512;
constexpr size_t kDeviceInfoLength = 34;

constexpr int kChannelModeWired = 1;
constexpr int kChannelModeWireless = 2;
constexpr uint8_t kWiredChunkSize = 56;
constexpr uint8_t kWirelessChunkSize = 24;
constexpr int kWiredTimeoutMs = 1000;
constexpr int kWirelessTimeoutMs = 5000;
// Reports thrown away before a request at most: the system queues 64 per open interface, and a
// few more may arrive while they are being read.
constexpr size_t kMaxStaleReports = 128;

// Command codes.
struct ChannelCommand {
  static constexpr uint8_t BeginConfig = 0x01;
  static constexpr uint8_t EndConfig = 0x02;
  static constexpr uint8_t ReadDeviceInfo = 0x03;
  static constexpr uint8_t ReadParams = 0x05;
  static constexpr uint8_t WriteParams = 0x06;
  static constexpr uint8_t ReadConfigBlock = 0x07;
  static constexpr uint8_t WriteConfigBlock = 0x09;
  static constexpr uint8_t ReadPage = 0x0A;
  static constexpr uint8_t WritePage = 0x0B;
  static constexpr uint8_t WriteLightFrame = 0x12;
  static constexpr uint8_t WriteData15 = 0x15;
  static constexpr uint8_t WriteData17 = 0x17;
  static constexpr uint8_t ReadShort = 0x1A;
  static constexpr uint8_t ReadBlockThird = 0x1B;
  static constexpr uint8_t ClaimLightingControl = 0x1C;
  static constexpr uint8_t QueryWirelessLink = 0xAA;
};

// Answer status bytes that are errors.
constexpr uint8_t kAnswerStatusFF = 0xFF;
constexpr uint8_t kAnswerStatusFE = 0xFE;

using CommandFrame = std::array<uint8_t, kCommandFrameLength>;
using DeviceInfoRecord = std::array<uint8_t, kDeviceInfoLength>;

// Sum of bytes 3 to 63, modulo 65536.
uint16_t CommandFrameChecksum(const uint8_t* frame);

// A request frame: report ID, code, data count, address, and the data (at most 56 bytes; more
// is cut), with the checksum at bytes 1-2, both little-endian.
CommandFrame BuildCommandFrame(uint8_t code, uint16_t address, const uint8_t* data,
                               size_t dataLength);

class CHidCommandChannel {
 public:
  CHidCommandChannel();
  ~CHidCommandChannel();
  CHidCommandChannel(const CHidCommandChannel&) = delete;
  CHidCommandChannel& operator=(const CHidCommandChannel&) = delete;

  // 2 selects wireless mode (wireless path, 24-byte chunks, 5000 ms); anything else wired mode
  // (wired path, 56-byte chunks, 1000 ms).
  void SetMode(int mode);
  // False and no change above 512.
  bool SetBlockLength(size_t length);
  uint16_t BlockLength() const { return blockLength_.load(); }
  bool IsWireless() const { return wireless_.load(); }
  uint8_t ChunkSize() const { return chunkSize_.load(); }

  // Set and cleared by whoever opens and closes a path (under the transfer lock).
  bool IsOpen() const { return open_.load(); }
  void SetOpen(bool open) { open_.store(open); }
  bool IsLightingSuspended() const { return lightingSuspended_.load(); }
  void SetLightingSuspended(bool suspended) { lightingSuspended_.store(suspended); }
  // True while any transaction on this channel is in flight.
  bool IsBusy() const { return busy_.load() > 0; }

  CHidDevice& WiredPath() { return wiredPath_; }
  CHidDevice& WirelessPath() { return wirelessPath_; }

  // All re-entrant. Order: operation lock (command or bulk) first, transfer lock second.
  std::recursive_mutex& TransferLock() { return transferLock_; }
  std::recursive_mutex& EventLock() { return eventLock_; }
  std::recursive_mutex& CommandLock() { return commandLock_; }
  std::recursive_mutex& BulkLock() { return bulkLock_; }

  // The pause before EndConfig; tests replace it so they never wait.
  void SetSleepFunction(std::function<void(int ms)> sleep);

  // One request and its answer. Whatever the interface had queued before is thrown away first, so
  // that an answer that came too late for an earlier request is not taken for this one's, and a
  // full queue cannot swallow the answer. The request is zero-filled or cut to 64 bytes; the
  // answer is zero-filled to 64 bytes and copied into `reply` (up to replyLength bytes). An answer
  // that does not echo the command is read once more and the second one is used. Transact logs
  // both frames.
  int Transact(const uint8_t* request, size_t requestLength, uint8_t* reply, size_t replyLength,
               size_t* bytesRead);
  int TransactQuiet(const uint8_t* request, size_t requestLength, uint8_t* reply,
                    size_t replyLength, size_t* bytesRead);

  // Operations. Each returns 1, or the first failing result of its chunks, or -102/-103 from a
  // chunk's answer status; no chunk follows a failing one.
  int BeginConfig();
  int EndConfig();  // waits 10 ms first
  int ReadDeviceInfo(DeviceInfoRecord& info);
  int ReadParams(uint8_t* buffer, size_t length, uint16_t base);
  int WriteParams(const uint8_t* data, size_t length, uint16_t base);
  // Move BlockLength() bytes; a buffer shorter than that is refused with 0 and nothing is sent.
  int ReadConfigBlock(std::span<uint8_t> buffer);
  int WriteConfigBlock(std::span<const uint8_t> data, int page);  // page must be 0, else -201
  int ReadPage(uint8_t* buffer, size_t length, uint16_t page, uint16_t pageSize);
  int WritePage(const uint8_t* data, size_t length, uint16_t page, uint16_t pageSize);
  // Quiet; a chunk that finds the channel busy is dropped and counts as sent.
  int WriteLightFrame(const uint8_t* data, size_t length);
  int WriteData15(const uint8_t* data, size_t length);
  // 56-byte chunks in either mode, no operation lock.
  int WriteData17(const uint8_t* data, size_t length);
  // One frame; a length above the chunk size is refused with 0 and nothing is sent.
  int ReadShort(uint8_t* buffer, size_t length, uint16_t address);
  // BlockLength() / 3 bytes; a shorter buffer is refused with 0 and nothing is sent.
  int ReadBlockThird(std::span<uint8_t> buffer);
  int ClaimLightingControl();
  // Wired: true without I/O. Wireless: the receiver reports its device reachable.
  bool QueryWirelessLink();

  // Wakes a transfer waiting on either path (it ends as aborted); later transfers work again.
  void AbortTransfers();

 private:
  enum class OpLock { Command, Bulk, None };

  ChannelTransferResult TransactImpl(const uint8_t* request, size_t requestLength, uint8_t* reply,
                                     size_t replyLength, size_t* bytesRead, bool log);
  // Under the transfer lock: drops what is queued, writes the frame, reads the answer.
  ChannelTransferResult Exchange(const CommandFrame& frame, CommandFrame& answer);
  // One chunk under the operation's lock; the answer lands in `answer`, its status is checked.
  ChannelTransferResult SendFrame(const CommandFrame& frame, OpLock lock, bool log,
                                  CommandFrame& answer);
  ChannelTransferResult ReadChunked(uint8_t code, uint8_t* buffer, size_t length, uint32_t base,
                                    OpLock lock);
  ChannelTransferResult WriteChunked(uint8_t code, const uint8_t* data, size_t length,
                                     uint32_t base, OpLock lock, uint8_t chunkSize);
  ChannelTransferResult SendCommandOnly(uint8_t code);
  std::recursive_mutex* LockOf(OpLock lock);
  CHidDevice& ActivePath() { return wireless_.load() ? wirelessPath_ : wiredPath_; }
  int TimeoutMs() const { return wireless_.load() ? kWirelessTimeoutMs : kWiredTimeoutMs; }

  std::atomic<uint16_t> blockLength_{kMaxBlockLength};
  std::atomic<int> busy_{0};
  std::atomic<bool> open_{false};
  std::atomic<bool> lightingSuspended_{false};
  CHidDevice wiredPath_;
  CHidDevice wirelessPath_;
  std::recursive_mutex transferLock_;
  std::recursive_mutex eventLock_;
  std::recursive_mutex commandLock_;
  std::recursive_mutex bulkLock_;
  std::atomic<bool> wireless_{false};
  std::atomic<uint8_t> chunkSize_{kWirelessChunkSize};
  std::function<void(int)> sleep_;
};

}  // namespace korvalen
