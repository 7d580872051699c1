#pragma once
// One opened HID interface (one top-level collection), and the listing of the interfaces present.
// All device access goes through GetHidBackend(); this class knows nothing of any product.

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "hid/HidBackend.h"
#include "hid/HidReportDescriptor.h"

namespace korvalen {

// Paths this long or longer are refused by Open.
constexpr size_t kHidMaxDevicePath = 260;

// One decoded field of one report kind.
struct HidReportData {
  bool isButton = false;
  uint8_t reserved = 0;
  uint16_t usagePage = 0;
  uint32_t status = HIDP_STATUS_SUCCESS;  // last parser status for this field
  uint32_t reportId = 0;
  bool isDataSet = false;  // the last UnpackReport filled this entry

  struct ButtonData {
    uint32_t usageMin = 0;
    uint32_t usageMax = 0;
    uint32_t maxUsageLength = 0;
    std::vector<uint16_t> usages;  // maxUsageLength entries; pressed usages, 0 after the last
  } buttonData;

  struct ValueData {
    uint16_t usage = 0;
    uint16_t reserved = 0;
    uint32_t value = 0;
    int32_t scaledValue = 0;
  } valueData;
};

class CHidDevice {
 public:
  CHidDevice();
  ~CHidDevice();
  CHidDevice(const CHidDevice&) = delete;
  CHidDevice& operator=(const CHidDevice&) = delete;

  // Listing. EnumerateInterfaces resets the cursor and builds the interface list; false (and an
  // empty list) when listing failed. NextInterface returns the record at the cursor and advances
  // it, NextInterfacePath the same record's path; both nullptr at the end or when no list is held.
  // What they return belongs to the list.
  bool EnumerateInterfaces();
  const HidInterfaceRecord* NextInterface();
  const char* NextInterfacePath();
  void ReleaseInterfaceList();

  // Stores the flags and the path (refused when kHidMaxDevicePath bytes or longer) and reopens.
  bool Open(const std::string& path, bool readAccess, bool writeAccess, bool overlapped,
            bool exclusive);
  // Opens the stored path with the stored flags. A transfer waiting in another thread returns
  // false first.
  bool Reopen();
  // Why the last Open or Reopen failed; error None after one that succeeded.
  const HidOpenFailure& LastOpenFailure() const { return lastOpenFailure_; }
  // Aborts a waiting transfer, releases the device information and the connection. The path and
  // the flags stay. Returns once a read has left; a write gets StuckWriteWait() to leave, since
  // a system that carries out writes synchronously (hidraw) cannot abort them. A write still
  // running then keeps its connection, which closes when the write returns.
  void Close();

  // One report; timeoutMs may be kHidInfinite. bytesRead / bytesWritten may be null and are 0
  // unless a report moved. The first byte of a report is its report ID.
  bool ReadReport(uint8_t* buffer, uint32_t length, uint32_t* bytesRead, int timeoutMs);
  bool WriteReport(const uint8_t* buffer, uint32_t length, uint32_t* bytesWritten, int timeoutMs);
  // The same transfers with their cause: Closed when nothing is open, Failed when the access
  // right is missing or another transfer of the same direction is running.
  [[nodiscard]] HidIoResult Read(uint8_t* buffer, uint32_t length, int timeoutMs);
  [[nodiscard]] HidIoResult Write(const uint8_t* buffer, uint32_t length, int timeoutMs);
  // Throws away up to `maxReports` queued input reports without waiting; how many went. Counts as
  // a read: nothing is discarded while another read is running.
  size_t DiscardQueuedInput(size_t maxReports);

  // How long Close, Reopen and the destructor wait for a write to return.
  std::chrono::milliseconds StuckWriteWait() const;
  void SetStuckWriteWait(std::chrono::milliseconds wait);

  // Decodes one received report into the entries whose report ID is the report's first byte.
  // False only when a value field could not be read.
  static bool UnpackReport(const uint8_t* reportBuffer, uint32_t reportLength,
                           HidReportKind reportKind, HidReportData* data, uint32_t dataCount,
                           const HidPreparsedData* preparsed);

  // The decoded-data table of one report kind: one button entry per button capability, then one
  // value entry per value usage, in capability order.
  static std::vector<HidReportData> BuildReportData(const HidPreparsedData& preparsed,
                                                    HidReportKind kind);

  // Whether the interface behind a path is still there (an open with no access rights).
  static bool IsPresent(const std::string& path);

  // Read-only accessors; meant for the thread that opens and closes the device.
  bool IsOpen() const;
  // The connection itself, for callers that talk to the interface directly; null when closed.
  std::shared_ptr<IHidConnection> Connection() const;
  const HidAttributes& Attributes() const { return attributes_; }
  const HidCaps& Capabilities() const { return caps_; }
  int32_t InterfaceNumber() const { return interfaceNumber_; }
  int32_t CollectionNumber() const { return collectionNumber_; }
  const std::string& DevicePath() const { return devicePath_; }
  const HidPreparsedData* PreparsedData() const { return preparsed_.get(); }

  bool ReadAccess() const;
  bool WriteAccess() const;
  bool Overlapped() const;
  bool Exclusive() const;
  // A ReadReport / WriteReport is in progress.
  bool ReadPending() const;
  bool WritePending() const;

  // Report buffers (the kind's report byte length, zeroed at open) and decoded data tables.
  uint8_t* ReportBuffer(HidReportKind kind);
  HidReportData* ReportData(HidReportKind kind);
  uint32_t ReportDataCount(HidReportKind kind) const;
  const std::vector<HidButtonCaps>& ButtonCaps(HidReportKind kind) const;
  const std::vector<HidValueCaps>& ValueCaps(HidReportKind kind) const;

  uint8_t* InputReportBuffer() { return ReportBuffer(HidP_Input); }
  HidReportData* InputData() { return ReportData(HidP_Input); }
  uint32_t InputDataCount() const { return ReportDataCount(HidP_Input); }

  // The hexadecimal number after `key` ("&mi_", "&col") found without regard to case; 0 when the
  // key is absent or no hexadecimal digit follows.
  static int32_t ParsePathNumber(const std::string& path, const char* key);

 private:
  struct ReportTables {
    std::vector<uint8_t> buffer;
    std::vector<HidReportData> data;
    std::vector<HidButtonCaps> buttonCaps;
    std::vector<HidValueCaps> valueCaps;
  };

  bool FillDeviceInformation(const std::shared_ptr<IHidConnection>& connection);
  void ReleaseDeviceInformation();
  // Takes the connection away, aborts transfers on it and waits until they have returned (a
  // write for StuckWriteWait() at most).
  void DropConnection();
  // A transfer: takes a reference on the connection and on the transfer state under the lock,
  // runs, and reports back through the state only, so that a transfer outliving this object
  // touches nothing of it.
  template <typename Transfer>
  HidIoResult RunTransfer(bool isRead, Transfer&& transfer);
  struct OpenFlags {
    bool read, write, exclusive;
  };
  OpenFlags Flags() const;

  // What transfers share with the object. Guarded by `mutex`; Close waits on `idle` for
  // transfers to leave.
  struct TransferState {
    std::mutex mutex;
    std::condition_variable idle;
    bool readAccess = false;
    bool writeAccess = false;
    bool overlapped = false;
    bool exclusive = false;
    std::shared_ptr<IHidConnection> connection;
    // The connections the running read and write use (they may differ once a write outlived a
    // Close).
    std::shared_ptr<IHidConnection> reading;
    std::shared_ptr<IHidConnection> writing;
    int readPending = 0;
    int writePending = 0;
    std::chrono::milliseconds stuckWriteWait;
  };

  std::vector<HidInterfaceRecord> interfaceList_;
  bool interfaceListHeld_ = false;
  uint32_t interfaceCursor_ = 0;

  std::string devicePath_;
  HidOpenFailure lastOpenFailure_;
  std::shared_ptr<const HidPreparsedData> preparsed_;
  HidCaps caps_;
  HidAttributes attributes_;
  ReportTables tables_[kHidReportKindCount];
  int32_t interfaceNumber_ = 0;
  int32_t collectionNumber_ = 0;

  const std::shared_ptr<TransferState> state_;
};

}  // namespace korvalen
