/*
 * Carries fixed-length request and answer frames over a wired or a wireless HID path, and builds
 * the channel's operations on top. A public operation builds frames with MakeFrame or
 * BuildCommandFrame and sends each through SendFrame, which takes the operation lock. SendFrame
 * calls TransactImpl, which checks open_, logs and copies. TransactImpl calls Exchange, which
 * holds transferLock_ across draining, the write and the reads. ReadChunked and WriteChunked split
 * long transfers at the mode's chunk size, addressing each chunk as base plus offset. Results stay
 * typed until each public method turns them into a code with ChannelResultCode.
 */
#include "hid/HidCommandChannel.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "common/DebugLog.h"

namespace korvalen {
namespace {

// 32 byte conversions grouped by four, one half of a frame as LogFrame prints it.
constexpr const char* kHexLineFormat =
    "%02x %02x %02x %02x   %02x %02x %02x %02x   %02x %02x %02x %02x   %02x %02x %02x %02x  "
    "%02x %02x %02x %02x  %02x %02x %02x %02x  %02x %02x %02x %02x  %02x %02x %02x %02x";

// Frame layout as MakeFrame writes it: byte 0 is the report ID, bytes 1–2 the checksum (low byte
// first), byte 3 the command code, byte 4 the data count and bytes 5–6 the address (low byte
// first). In an answer, byte 7 carries the status.
constexpr size_t kCodeOffset = 3;
constexpr size_t kCountOffset = 4;
constexpr size_t kAddressOffset = 5;
constexpr size_t kStatusOffset = 7;

// Header line, then the 64 bytes as two lines of 32.
void LogFrame(const char* header, const uint8_t* f) {
  DebugLogText(header);
  for (int half = 0; half < 2; ++half) {
    // Reads f[0] through f[63], so f must point at a whole frame.
    const uint8_t* b = f + half * 32;
    DebugLog(kHexLineFormat, b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10],
             b[11], b[12], b[13], b[14], b[15], b[16], b[17], b[18], b[19], b[20], b[21], b[22],
             b[23], b[24], b[25], b[26], b[27], b[28], b[29], b[30], b[31]);
  }
}

// Counts one transaction in flight for as long as it lives.
class BusyScope {
 public:
  // The counter is raised for the scope's lifetime, so a transaction counts from entry into
  // TransactImpl until it returns, on every return path. Copying is deleted so one scope never
  // decrements twice.
  explicit BusyScope(std::atomic<int>& busy) : busy_(busy) { busy_.fetch_add(1); }
  ~BusyScope() { busy_.fetch_sub(1); }
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  std::atomic<int>& busy_;
};

// `count` data bytes at `address`; the data is copied for writes and left zero for reads.
CommandFrame MakeFrame(uint8_t code, uint8_t count, uint16_t address, const uint8_t* data) {
  // Value-initialised, so unused data bytes and the status byte start at 0.
  CommandFrame f{};
  f[0] = kCommandReportId;
  f[kCodeOffset] = code;
  f[kCountOffset] = count;
  f[kAddressOffset] = static_cast<uint8_t>(address & 0xFF);
  f[kAddressOffset + 1] = static_cast<uint8_t>(address >> 8);
  // ReadChunked and ReadShort pass null data, so a read request carries a count but no data.
  if (data && count) std::memcpy(f.data() + kCommandFrameDataOffset, data, count);
  // The checksum is computed last because it covers bytes 3 to the end. Bytes 1–2 lie outside the
  // sum, so storing it there does not change it.
  const uint16_t sum = CommandFrameChecksum(f.data());
  f[1] = static_cast<uint8_t>(sum & 0xFF);
  f[2] = static_cast<uint8_t>(sum >> 8);
  return f;
}

// An answer that arrived can still carry an error status.
ChannelTransferResult WithAnswerStatus(const ChannelTransferResult& read,
                                       const CommandFrame& answer) {
  // Only reached for a transfer that returned Ok. Bytes() is carried over so the amount read stays
  // visible.
  if (answer[kStatusOffset] == kAnswerStatusFF) {
    return ChannelTransferResult::Failure(TransferCause::StatusFF, read.Bytes());
  }
  if (answer[kStatusOffset] == kAnswerStatusFE) {
    return ChannelTransferResult::Failure(TransferCause::StatusFE, read.Bytes());
  }
  return read;
}

}  // namespace

uint16_t CommandFrameChecksum(const uint8_t* frame) {
  uint32_t sum = 0;
  // A plain byte sum wrapping at 0x10000. For example, code 0x02, count 1 and every other summed
  // byte 0 give 0x0003, stored as 03 00.
  for (size_t i = kCodeOffset; i < kCommandFrameLength; ++i) sum += frame[i];
  return static_cast<uint16_t>(sum & 0xFFFF);
}

CommandFrame BuildCommandFrame(uint8_t code, uint16_t address, const uint8_t* data,
                               size_t dataLength) {
  // Oversized data is cut to kCommandFrameMaxData rather than refused. Null data sends a count of
  // 0 whatever dataLength says.
  const size_t n = data ? std::min(dataLength, kCommandFrameMaxData) : 0;
  return MakeFrame(code, static_cast<uint8_t>(n), address, data);
}

CHidCommandChannel::CHidCommandChannel()
    : sleep_([](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }) {}

CHidCommandChannel::~CHidCommandChannel() {
  // Any TransactImpl entered after this fails with Closed.
  open_.store(false);
}

void CHidCommandChannel::SetMode(int mode) {
  // Any mode other than kChannelModeWireless counts as wired. An exchange already under way keeps
  // the path and time-out it loaded.
  const bool wireless = mode == kChannelModeWireless;
  wireless_.store(wireless);
  chunkSize_.store(wireless ? kWirelessChunkSize : kWiredChunkSize);
}

bool CHidCommandChannel::SetBlockLength(size_t length) {
  // A length above kMaxBlockLength is refused and leaves the current length unchanged.
  if (length > kMaxBlockLength) return false;
  blockLength_.store(static_cast<uint16_t>(length));
  return true;
}

void CHidCommandChannel::SetSleepFunction(std::function<void(int)> sleep) {
  // An empty function restores the real sleep, so sleep_ is never empty when EndConfig calls it.
  sleep_ = sleep ? std::move(sleep)
                 : [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
}

// A raw request of up to one frame. Unlike SendFrame, this does not check the answer's status byte
// for 0xFF or 0xFE.
int CHidCommandChannel::Transact(const uint8_t* request, size_t requestLength, uint8_t* reply,
                                 size_t replyLength, size_t* bytesRead) {
  return ChannelResultCode(
      TransactImpl(request, requestLength, reply, replyLength, bytesRead, true));
}

// Same as Transact, without the two frame dumps in the debug log.
int CHidCommandChannel::TransactQuiet(const uint8_t* request, size_t requestLength, uint8_t* reply,
                                      size_t replyLength, size_t* bytesRead) {
  return ChannelResultCode(
      TransactImpl(request, requestLength, reply, replyLength, bytesRead, false));
}

ChannelTransferResult CHidCommandChannel::TransactImpl(const uint8_t* request, size_t requestLength,
                                                       uint8_t* reply, size_t replyLength,
                                                       size_t* bytesRead, bool log) {
  BusyScope busy(busy_);
  // Zeroed first so every early return leaves it at 0.
  if (bytesRead) *bytesRead = 0;
  if (!open_.load()) return ChannelTransferResult::Failure(TransferCause::Closed);

  CommandFrame frame{};
  // A longer request is cut to one frame and a shorter one is padded with zeros.
  if (request) std::memcpy(frame.data(), request, std::min(requestLength, kCommandFrameLength));
  if (log) LogFrame("命令", frame.data());

  CommandFrame answer{};
  const ChannelTransferResult result = Exchange(frame, answer);
  // After a failed write nothing was read, so reply is left untouched and bytesRead stays 0. Every
  // other outcome, time-outs included, copies the zeroed or partial answer.
  if (result.Cause() == TransferCause::WriteFailed) return result;

  if (log) LogFrame("返回", answer.data());
  if (reply && replyLength) {
    // If replyLength exceeds a frame, the rest of reply is zeroed. For example, 80 bytes against a
    // 64-byte frame copies 64 and clears 16.
    const size_t n = std::min(replyLength, answer.size());
    std::memcpy(reply, answer.data(), n);
    if (replyLength > n) std::memset(reply + n, 0, replyLength - n);
  }
  if (bytesRead) *bytesRead = result.Bytes();
  return result;
}

ChannelTransferResult CHidCommandChannel::Exchange(const CommandFrame& frame,
                                                   CommandFrame& answer) {
  // The write and the reads of one exchange stay under one hold of the transfer lock: were it
  // released in between, another thread's request could slip in and one thread would read the
  // other's answer.
  std::lock_guard transfer(transferLock_);
  // Loaded once under the transfer lock, so the path and the time-out of this exchange always
  // agree.
  const bool wireless = wireless_.load();
  CHidDevice& path = wireless ? wirelessPath_ : wiredPath_;
  const int timeout = wireless ? kWirelessTimeoutMs : kWiredTimeoutMs;

  // An answer that came after its reader gave up, or the reports of the interface's other
  // collections, would otherwise be read first; and a full queue drops what arrives next.
  path.DiscardQueuedInput(kMaxStaleReports);

  const HidIoResult written =
      path.Write(frame.data(), static_cast<uint32_t>(frame.size()), timeout);
  if (written.status != HidIoStatus::Ok) {
    return ChannelTransferResult::Failure(TransferCause::WriteFailed);
  }

  ChannelTransferResult result = ChannelTransferResult::Failure(TransferCause::TimedOut);
  // At most two reads. The code match is tested before the link check, so the answer to a
  // QueryWirelessLink request is accepted rather than taken as NoLink. If the first read returns
  // no matching code, including on a time-out when the request code is not 0, a second read
  // follows and its result stands. A silent device therefore costs two time-outs.
  for (int attempt = 0; attempt < 2; ++attempt) {
    answer.fill(0);
    const HidIoResult read =
        path.Read(answer.data(), static_cast<uint32_t>(answer.size()), timeout);
    const size_t got =
        read.status == HidIoStatus::Ok ? std::min(read.transferred, answer.size()) : 0;
    // Clears whatever a failed or short read left past `got`, so the code check sees 0 rather than
    // leftover bytes.
    std::fill(answer.begin() + static_cast<std::ptrdiff_t>(got), answer.end(), 0);
    switch (read.status) {
      case HidIoStatus::Ok:
        result = ChannelTransferResult::Success(got);
        break;
      case HidIoStatus::TimedOut:
        result = ChannelTransferResult::Failure(TransferCause::TimedOut);
        break;
      case HidIoStatus::Aborted:
      case HidIoStatus::Closed:
        result = ChannelTransferResult::Failure(TransferCause::Closed);
        break;
      case HidIoStatus::Failed:
        result = ChannelTransferResult::Failure(TransferCause::ReadFailed);
        break;
    }
    if (answer[kCodeOffset] == frame[kCodeOffset]) break;
    if (wireless && answer[kCodeOffset] == ChannelCommand::QueryWirelessLink) {
      result = ChannelTransferResult::Failure(TransferCause::NoLink, got);
      break;
    }
  }
  return result;
}

// OpLock::None yields no mutex, so the frame is sent under transferLock_ alone.
std::recursive_mutex* CHidCommandChannel::LockOf(OpLock lock) {
  switch (lock) {
    case OpLock::Command:
      return &commandLock_;
    case OpLock::Bulk:
      return &bulkLock_;
    case OpLock::None:
      break;
  }
  return nullptr;
}

ChannelTransferResult CHidCommandChannel::SendFrame(const CommandFrame& frame, OpLock lock,
                                                    bool log, CommandFrame& answer) {
  // The operation lock is held for this one frame only. Command and Bulk use different mutexes, so
  // a command frame can run between two bulk chunks, while transferLock_ still keeps each exchange
  // whole.
  std::unique_lock<std::recursive_mutex> guard;
  if (std::recursive_mutex* m = LockOf(lock)) guard = std::unique_lock(*m);
  const ChannelTransferResult result =
      TransactImpl(frame.data(), frame.size(), answer.data(), answer.size(), nullptr, log);
  // A failed transfer keeps its own cause; the status byte is checked only after success.
  if (!result.IsOk()) return result;
  return WithAnswerStatus(result, answer);
}

ChannelTransferResult CHidCommandChannel::ReadChunked(uint8_t code, uint8_t* buffer, size_t length,
                                                      uint32_t base, OpLock lock) {
  const size_t chunkSize = chunkSize_.load();
  CommandFrame answer{};
  // Each chunk asks for n bytes at base+pos and copies them from the answer's data area. With a
  // chunk size of 56, 100 bytes go as 56 at base, then 44 at base+56. A failing chunk ends the
  // read with the buffer filled only up to that chunk.
  for (size_t pos = 0; pos < length; pos += chunkSize) {
    const size_t n = std::min(chunkSize, length - pos);
    // The address is cut to 16 bits, so base+pos above 0xFFFF wraps.
    const CommandFrame frame =
        MakeFrame(code, static_cast<uint8_t>(n), static_cast<uint16_t>(base + pos), nullptr);
    const ChannelTransferResult result = SendFrame(frame, lock, true, answer);
    if (!result.IsOk()) return result;
    std::memcpy(buffer + pos, answer.data() + kCommandFrameDataOffset, n);
  }
  // Reports the requested length. A length of 0 sends no frame and succeeds.
  return ChannelTransferResult::Success(length);
}

ChannelTransferResult CHidCommandChannel::WriteChunked(uint8_t code, const uint8_t* data,
                                                       size_t length, uint32_t base, OpLock lock,
                                                       uint8_t chunkSize) {
  CommandFrame answer{};
  // chunkSize is a parameter so WriteData17 can use the wired size on either path. Writing stops
  // at the first failing chunk, leaving earlier chunks already written.
  for (size_t pos = 0; pos < length; pos += chunkSize) {
    const size_t n = std::min<size_t>(chunkSize, length - pos);
    const CommandFrame frame =
        BuildCommandFrame(code, static_cast<uint16_t>(base + pos), data + pos, n);
    const ChannelTransferResult result = SendFrame(frame, lock, true, answer);
    if (!result.IsOk()) return result;
  }
  return ChannelTransferResult::Success(length);
}

ChannelTransferResult CHidCommandChannel::SendCommandOnly(uint8_t code) {
  CommandFrame answer{};
  // Address 0 and no data; the answer's status still decides the result.
  return SendFrame(BuildCommandFrame(code, 0, nullptr, 0), OpLock::Command, true, answer);
}

int CHidCommandChannel::BeginConfig() {
  return ChannelResultCode(SendCommandOnly(ChannelCommand::BeginConfig));
}

int CHidCommandChannel::EndConfig() {
  // Waits 10 ms through sleep_ before the end command; SetSleepFunction can replace the wait.
  sleep_(10);
  return ChannelResultCode(SendCommandOnly(ChannelCommand::EndConfig));
}

int CHidCommandChannel::ClaimLightingControl() {
  return ChannelResultCode(SendCommandOnly(ChannelCommand::ClaimLightingControl));
}

int CHidCommandChannel::ReadDeviceInfo(DeviceInfoRecord& info) {
  return ChannelResultCode(
      ReadChunked(ChannelCommand::ReadDeviceInfo, info.data(), info.size(), 0, OpLock::Command));
}

int CHidCommandChannel::ReadParams(uint8_t* buffer, size_t length, uint16_t base) {
  // A null buffer becomes a zero-length read, which sends nothing and returns kChannelOk. The null
  // checks in the write operations below do the same.
  if (!buffer) length = 0;
  return ChannelResultCode(
      ReadChunked(ChannelCommand::ReadParams, buffer, length, base, OpLock::Command));
}

int CHidCommandChannel::WriteParams(const uint8_t* data, size_t length, uint16_t base) {
  if (!data) length = 0;
  return ChannelResultCode(WriteChunked(ChannelCommand::WriteParams, data, length, base,
                                        OpLock::Command, chunkSize_.load()));
}

int CHidCommandChannel::ReadConfigBlock(std::span<uint8_t> buffer) {
  // The length comes from SetBlockLength, not from the span. A larger span is filled only up to
  // that length, and a smaller one is refused before anything is sent.
  const size_t length = blockLength_.load();
  if (buffer.size() < length) {
    return ChannelResultCode(ChannelTransferResult::Failure(TransferCause::Refused));
  }
  return ChannelResultCode(
      ReadChunked(ChannelCommand::ReadConfigBlock, buffer.data(), length, 0, OpLock::Command));
}

int CHidCommandChannel::WriteConfigBlock(std::span<const uint8_t> data, int page) {
  // The page is checked before the length, so page 1 with a short span yields kChannelBadPage.
  if (page != 0) return ChannelResultCode(ChannelTransferResult::Failure(TransferCause::BadPage));
  const size_t length = blockLength_.load();
  if (data.size() < length) {
    return ChannelResultCode(ChannelTransferResult::Failure(TransferCause::Refused));
  }
  return ChannelResultCode(WriteChunked(ChannelCommand::WriteConfigBlock, data.data(), length, 0,
                                        OpLock::Command, chunkSize_.load()));
}

int CHidCommandChannel::ReadPage(uint8_t* buffer, size_t length, uint16_t page, uint16_t pageSize) {
  if (!buffer) length = 0;
  // The start address is page × pageSize in 32 bits, then cut to 16 bits per chunk. For example,
  // page 3 of 256 bytes starts at 768.
  return ChannelResultCode(ReadChunked(ChannelCommand::ReadPage, buffer, length,
                                       uint32_t{page} * pageSize, OpLock::Bulk));
}

int CHidCommandChannel::WritePage(const uint8_t* data, size_t length, uint16_t page,
                                  uint16_t pageSize) {
  if (!data) length = 0;
  return ChannelResultCode(WriteChunked(ChannelCommand::WritePage, data, length,
                                        uint32_t{page} * pageSize, OpLock::Bulk,
                                        chunkSize_.load()));
}

int CHidCommandChannel::WriteLightFrame(const uint8_t* data, size_t length) {
  // Null data reports success with nothing sent.
  if (!data) return ChannelResultCode(ChannelTransferResult::Success(0));
  const size_t chunkSize = chunkSize_.load();
  CommandFrame answer{};
  for (size_t pos = 0; pos < length; pos += chunkSize) {
    // Waiting for another transaction would hold up settings commands behind the lighting;
    // a lost chunk is repainted by the next frame.
    if (IsBusy()) {
      DebugLogText("放弃灯光数据");
      continue;
    }
    const size_t n = std::min(chunkSize, length - pos);
    const CommandFrame frame = BuildCommandFrame(ChannelCommand::WriteLightFrame,
                                                 static_cast<uint16_t>(pos), data + pos, n);
    // Sent unlogged and under the Bulk lock, unlike the settings operations.
    const ChannelTransferResult result = SendFrame(frame, OpLock::Bulk, false, answer);
    if (!result.IsOk()) return ChannelResultCode(result);
  }
  return ChannelResultCode(ChannelTransferResult::Success(length));
}

int CHidCommandChannel::WriteData15(const uint8_t* data, size_t length) {
  if (!data) length = 0;
  return ChannelResultCode(WriteChunked(ChannelCommand::WriteData15, data, length, 0,
                                        OpLock::Command, chunkSize_.load()));
}

int CHidCommandChannel::WriteData17(const uint8_t* data, size_t length) {
  if (!data) length = 0;
  // No operation lock, and always the wired chunk size, even in wireless mode.
  return ChannelResultCode(
      WriteChunked(ChannelCommand::WriteData17, data, length, 0, OpLock::None, kWiredChunkSize));
}

int CHidCommandChannel::ReadShort(uint8_t* buffer, size_t length, uint16_t address) {
  // More than one frame's data would be read from past the answer.
  if (length > chunkSize_.load() || (!buffer && length)) {
    return ChannelResultCode(ChannelTransferResult::Failure(TransferCause::Refused));
  }
  const CommandFrame frame =
      MakeFrame(ChannelCommand::ReadShort, static_cast<uint8_t>(length), address, nullptr);
  CommandFrame answer{};
  const ChannelTransferResult result = SendFrame(frame, OpLock::Command, true, answer);
  if (result.IsOk() && length) {
    std::memcpy(buffer, answer.data() + kCommandFrameDataOffset, length);
  }
  return ChannelResultCode(result);
}

int CHidCommandChannel::ReadBlockThird(std::span<uint8_t> buffer) {
  // A third of the block length, rounded down: a block of 100 bytes reads 33.
  const size_t length = blockLength_.load() / 3;
  if (buffer.size() < length) {
    return ChannelResultCode(ChannelTransferResult::Failure(TransferCause::Refused));
  }
  return ChannelResultCode(
      ReadChunked(ChannelCommand::ReadBlockThird, buffer.data(), length, 0, OpLock::Command));
}

bool CHidCommandChannel::QueryWirelessLink() {
  // Wired mode reports true without sending anything.
  if (!wireless_.load()) return true;
  CommandFrame answer{};
  const ChannelTransferResult result =
      SendFrame(BuildCommandFrame(ChannelCommand::QueryWirelessLink, 0, nullptr, 0),
                OpLock::Command, true, answer);
  // Linked only when the answer's first data byte is 0xFF. Any failure, NoLink included, counts as
  // not linked.
  return result.IsOk() && answer[kCommandFrameDataOffset] == 0xFF;
}

void CHidCommandChannel::AbortTransfers() {
  // Wakes blocked transfers on both paths, whichever is in use. A woken read ends its exchange
  // with Closed, and open_ and the locks stay as they are.
  for (CHidDevice* path : {&wiredPath_, &wirelessPath_})
    if (auto connection = path->Connection()) connection->Abort();
}

}  // namespace korvalen
