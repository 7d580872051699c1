/*
 * Holds the process-wide HID backend behind a mutex. It also supplies the default way a connection
 * drains queued input, and sorts open(2) failures into HidOpenError kinds.
 */
#include "hid/HidBackend.h"

#include <cerrno>
#include <mutex>

namespace korvalen {

namespace {
// The mutex guards only the swap and the copy of the pointer. GetHidBackend hands out its own
// shared_ptr, so a backend replaced later stays alive while a caller still holds it.
std::mutex g_mutex;
std::shared_ptr<IHidBackend> g_backend;
}  // namespace

size_t IHidConnection::DiscardInput(size_t maxReports) {
  // Only the count matters; a longer report is cut, which a read does without complaint.
  uint8_t scratch[64];
  size_t discarded = 0;
  // Each Read with time-out 0 either takes one queued report or returns non-Ok, which ends the
  // loop. maxReports bounds the loop even if the device keeps sending, and with maxReports 0
  // nothing is read.
  while (discarded < maxReports && Read(scratch, sizeof scratch, 0).status == HidIoStatus::Ok) {
    ++discarded;
  }
  return discarded;
}

std::string_view HidOpenErrorName(HidOpenError error) {
  switch (error) {
    case HidOpenError::None:
      return "no error";
    case HidOpenError::AccessDenied:
      return "access denied";
    case HidOpenError::NotFound:
      return "not found";
    case HidOpenError::Busy:
      return "busy";
    case HidOpenError::Other:
      break;
  }
  // HidOpenError::Other and any out-of-range value both yield "failed".
  return "failed";
}

HidOpenError HidOpenErrorFromErrno(int systemError) {
  switch (systemError) {
    case EACCES:
    case EPERM:
      return HidOpenError::AccessDenied;
    case ENOENT:
    case ENODEV:
    case ENXIO:
      return HidOpenError::NotFound;
    case EBUSY:
      return HidOpenError::Busy;
    default:
      // Any errno not listed, including 0, becomes Other.
      return HidOpenError::Other;
  }
}

void SetHidBackend(std::shared_ptr<IHidBackend> backend) {
  std::lock_guard lock(g_mutex);
  g_backend = std::move(backend);
}

std::shared_ptr<IHidBackend> GetHidBackend() {
  std::lock_guard lock(g_mutex);
  return g_backend;
}

}  // namespace korvalen
