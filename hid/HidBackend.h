#pragma once
// The one seam between the program and HID devices. CHidDevice and everything above it talk to
// these interfaces only; the hidraw backend reaches real devices, the simulated backend reaches
// the firmware emulators of sim/ (tests and --simulate).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace korvalen {

struct HidAttributes {
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  uint16_t versionNumber = 0;
};

// One HID top-level collection as the system lists it. The path is what Open and IsPresent take;
// the numbers are the collection's identity, so that nobody has to read them back out of the path.
struct HidInterfaceRecord {
  std::string path;
  uint16_t vendorId = 0;
  uint16_t productId = 0;
  uint16_t interfaceNumber = 0;   // USB interface number; 0 when not a USB device
  uint16_t collectionNumber = 0;  // among its interface's top-level collections, from 1; 0 when
                                  // it is the only one
  uint16_t usagePage = 0;         // top-level usage page and usage of the collection
  uint16_t usage = 0;
};

// Result of a transfer on a connection.
enum class HidIoStatus {
  Ok,        // `transferred` bytes moved
  TimedOut,  // nothing within the time-out; nothing stays pending
  Aborted,   // Abort() was called while waiting
  Failed,    // the device is gone or refused the transfer
  Closed,    // there was no open connection to carry it
};

struct [[nodiscard]] HidIoResult {
  HidIoStatus status = HidIoStatus::Failed;
  size_t transferred = 0;
};

constexpr int kHidInfinite = -1;

// One opened top-level collection. Read and Write may block in one thread while Abort is called
// from another; Abort wakes them with Aborted. Thread-safe for one reader plus one writer plus
// Abort.
class IHidConnection {
 public:
  virtual ~IHidConnection() = default;
  // One input report of this collection, report ID first (0 when the collection uses none).
  virtual HidIoResult Read(uint8_t* buffer, size_t length, int timeoutMs) = 0;
  // One output report, report ID first.
  virtual HidIoResult Write(const uint8_t* buffer, size_t length, int timeoutMs) = 0;
  // Wakes a blocked Read or Write; later transfers work again. A write the system carries out
  // synchronously (hidraw) cannot be woken: it returns when the system gives up on it.
  virtual void Abort() = 0;
  // Throws away the input reports queued for this connection without waiting, at most
  // `maxReports` of them; returns how many went. By default: reads with time-out 0 until one
  // finds nothing.
  virtual size_t DiscardInput(size_t maxReports);
  virtual HidAttributes Attributes() const = 0;
  // The report descriptor of this top-level collection only.
  virtual std::vector<uint8_t> ReportDescriptor() const = 0;
};

// Why an interface could not be opened.
enum class HidOpenError {
  None,
  AccessDenied,  // present, but the user may not open its node (EACCES, EPERM)
  NotFound,      // gone, or the path no longer names it
  Busy,          // someone else holds it exclusively
  Other,         // unreadable descriptor, refused path, anything else
};

// The error's name for the debug log ("access denied", ...).
std::string_view HidOpenErrorName(HidOpenError error);

// The kind of an errno of a failed open(2).
HidOpenError HidOpenErrorFromErrno(int systemError);

// A failed open with its context; error None once an open succeeded.
struct HidOpenFailure {
  HidOpenError error = HidOpenError::None;
  int systemError = 0;  // errno of the system call that failed; 0 when none was made
  std::string node;     // the device node it was made on ("/dev/hidraw3"); empty when unknown
};

// The connection, or why there is none.
struct [[nodiscard]] HidOpenResult {
  HidOpenResult() { failure.error = HidOpenError::Other; }
  HidOpenResult(std::nullptr_t) : HidOpenResult() {}
  // A backend that cannot say more about a failure reports Other.
  template <typename Connection>
  HidOpenResult(std::shared_ptr<Connection> opened) : connection(std::move(opened)) {
    if (!connection) failure.error = HidOpenError::Other;
  }
  static HidOpenResult Failed(HidOpenError error, int systemError = 0, std::string node = {}) {
    HidOpenResult result;
    result.failure = {error, systemError, std::move(node)};
    return result;
  }

  std::shared_ptr<IHidConnection> connection;
  HidOpenFailure failure;
};

class IHidBackend {
 public:
  virtual ~IHidBackend() = default;
  // Every HID top-level collection present; false when listing failed.
  virtual bool Enumerate(std::vector<HidInterfaceRecord>* interfaces) = 0;
  // A number that moves on whenever the listing may have changed since it was last read, so a
  // caller can skip listing an unchanged bus; 0 when the backend cannot tell (list every time).
  virtual uint64_t ListingGeneration() { return 0; }
  // Whether the interface behind a path is still present (an open with no access rights).
  virtual bool IsPresent(const std::string& path) = 0;
  // Opens one collection: the connection, or no connection and why.
  virtual HidOpenResult OpenInterface(const std::string& path, bool read, bool write,
                                      bool exclusive) = 0;
  // The connection only; nullptr when it cannot be opened.
  std::shared_ptr<IHidConnection> Open(const std::string& path, bool read, bool write,
                                       bool exclusive) {
    return OpenInterface(path, read, write, exclusive).connection;
  }
};

// The backend the program uses: the hidraw backend normally, the simulator with --simulate or in
// tests. Set once before devices are opened.
void SetHidBackend(std::shared_ptr<IHidBackend> backend);
std::shared_ptr<IHidBackend> GetHidBackend();

}  // namespace korvalen
