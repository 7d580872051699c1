/*
 * Turns a typed channel result into one of the integer codes the channel's public operations
 * return, and names each cause for test output and diagnostics.
 */
#include "hid/ChannelTransferResult.h"

namespace korvalen {

int ChannelResultCode(const ChannelTransferResult& result) {
  // Closed, Refused, TimedOut and ReadFailed all map to kChannelNoAnswer (0), so a caller holding
  // only the code cannot tell them apart. Every other cause has its own code.
  switch (result.Cause()) {
    case TransferCause::Ok:
      return kChannelOk;
    case TransferCause::Closed:
    case TransferCause::Refused:
    case TransferCause::TimedOut:
    case TransferCause::ReadFailed:
      return kChannelNoAnswer;
    case TransferCause::WriteFailed:
      return kChannelWriteFailed;
    case TransferCause::NoLink:
      return kChannelNoLink;
    case TransferCause::StatusFF:
      return kChannelStatusFF;
    case TransferCause::StatusFE:
      return kChannelStatusFE;
    case TransferCause::BadPage:
      return kChannelBadPage;
  }
  // Reached only for a value outside the enumerators, such as one cast from an integer. It is
  // treated as no answer.
  return kChannelNoAnswer;
}

const char* TransferCauseName(TransferCause cause) {
  switch (cause) {
    case TransferCause::Ok:
      return "ok";
    case TransferCause::Closed:
      return "closed";
    case TransferCause::Refused:
      return "refused";
    case TransferCause::BadPage:
      return "bad page";
    case TransferCause::WriteFailed:
      return "write failed";
    case TransferCause::TimedOut:
      return "timed out";
    case TransferCause::ReadFailed:
      return "read failed";
    case TransferCause::NoLink:
      return "no link";
    case TransferCause::StatusFF:
      return "status FF";
    case TransferCause::StatusFE:
      return "status FE";
  }
  // An out-of-range cause value gets "unknown" rather than a null pointer.
  return "unknown";
}

}  // namespace korvalen
