#pragma once
// The one seam between the program and HID devices. CHidDevice and everything above it talk to
// these interfaces only; the hidraw backend reaches real devices, the simulated backend reaches
// the firmware emulators of sim/ (tests and --simulate).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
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

class IHidBackend {
 public:
  virtual ~IHidBackend() = default;
  // Every HID top-level collection present; false when listing failed.
  virtual bool Enumerate(std::vector<HidInterfaceRecord>* interfaces) = 0;
  // Whether the interface behind a path is still present (an open with no access rights).
  virtual bool IsPresent(const std::string& path) = 0;
  // Opens one collection; nullptr when it cannot be opened.
  virtual std::shared_ptr<IHidConnection> Open(const std::string& path, bool read, bool write,
                                               bool exclusive) = 0;
};

// The backend the program uses: the hidraw backend normally, the simulator with --simulate or in
// tests. Set once before devices are opened.
void SetHidBackend(std::shared_ptr<IHidBackend> backend);
std::shared_ptr<IHidBackend> GetHidBackend();

}  // namespace korvalen
