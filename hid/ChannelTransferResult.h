#pragma once
// What became of one request on the command channel, with its cause, and the integer result
// codes the channel's operations hand to their callers. The channel works with the typed result
// throughout and turns it into a code only at its public surface, through ChannelResultCode.

#include <cstddef>
#include <cstdint>

namespace korvalen {

// Result codes of the channel's transactions and operations.
constexpr int kChannelOk = 1;
constexpr int kChannelNoAnswer = 0;      // not open, or no answer was read
constexpr int kChannelWriteFailed = -1;  // the request could not be written
constexpr int kChannelNoLink = -101;     // wireless: the receiver cannot reach its device
constexpr int kChannelStatusFF = -102;   // the device answered with status 0xFF
constexpr int kChannelStatusFE = -103;   // the device answered with status 0xFE
constexpr int kChannelBadPage = -201;    // WriteConfigBlock for a page other than 0

enum class TransferCause : uint8_t {
  Ok,           // answered; `bytes` is the length of the answer
  Closed,       // the channel or its path is not open, or the path was closed during the read
  Refused,      // the request was refused before anything was sent (a buffer too short, …)
  BadPage,      // a configuration block page other than 0
  WriteFailed,  // the request could not be written (the write failed or timed out)
  TimedOut,     // the request went out, no answer came in time
  ReadFailed,   // the request went out, reading the answer failed (the device is gone)
  NoLink,       // a receiver answered that it cannot reach its device
  StatusFF,     // the device answered with status 0xFF
  StatusFE,     // the device answered with status 0xFE
};

class [[nodiscard]] ChannelTransferResult {
 public:
  static ChannelTransferResult Success(size_t bytes) { return {TransferCause::Ok, bytes}; }
  // `bytes`: what was read all the same (the answer of a receiver without its device).
  static ChannelTransferResult Failure(TransferCause cause, size_t bytes = 0) {
    return {cause, bytes};
  }

  TransferCause Cause() const { return cause_; }
  size_t Bytes() const { return bytes_; }
  bool IsOk() const { return cause_ == TransferCause::Ok; }

 private:
  ChannelTransferResult(TransferCause cause, size_t bytes) : cause_(cause), bytes_(bytes) {}

  TransferCause cause_;
  size_t bytes_;
};

// The result code of a typed result: 1, 0, -1, -101, -102, -103 or -201.
int ChannelResultCode(const ChannelTransferResult& result);

// The cause's name, for test output and diagnostics.
const char* TransferCauseName(TransferCause cause);

}  // namespace korvalen
