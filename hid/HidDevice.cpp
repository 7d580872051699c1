/*
 * Opens one HID interface through the backend, turns its report descriptor into per-kind buffers
 * and decoded-data tables, and runs reads and writes on it. Open stores the flags and path and
 * calls Reopen, which publishes the connection only once the device information is filled.
 * Transfers and Close share a TransferState held by shared_ptr: RunTransfer registers itself
 * there, and DropConnection clears the connection, aborts what is registered and waits on `idle`.
 * UnpackReport then decodes received reports into the tables that BuildReportData laid out. A
 * separate enumeration list with a cursor serves the interface listing.
 */
#include "hid/HidDevice.h"

#include <algorithm>
#include <cctype>
#include <chrono>

namespace korvalen {

namespace {

// How often a closing thread repeats its abort while a transfer has not returned yet: an abort
// that lands before the transfer starts waiting wakes nothing.
constexpr std::chrono::milliseconds kAbortRetry{10};

// A report write on USB takes a few milliseconds; one that takes longer is stuck in the system,
// which gives up on it only after its own time-out of seconds.
constexpr std::chrono::milliseconds kDefaultStuckWriteWait{200};

// Returned by reference for an out-of-range kind, so they need static storage that outlives every
// caller.
const std::vector<HidButtonCaps> kNoButtonCaps;
const std::vector<HidValueCaps> kNoValueCaps;

// The cast to unsigned char is needed because std::tolower on a negative char value is undefined;
// the result has the same length as the input, so positions found in it also hold in the original.
std::string Lowered(const std::string& text) {
  std::string out = text;
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// The state lives behind a shared_ptr so that a transfer which outlives this object still has a
// valid mutex, condition variable and counters.
CHidDevice::CHidDevice() : state_(std::make_shared<TransferState>()) {
  state_->stuckWriteWait = kDefaultStuckWriteWait;
}

// The connection is dropped before the tables are released, so every read has returned before
// anything it could touch is freed.
CHidDevice::~CHidDevice() {
  DropConnection();
  ReleaseDeviceInformation();
  ReleaseInterfaceList();
}

// Everything is reset before the backend is asked, so a failed or impossible listing leaves an
// empty list that is not held, and NextInterface returns nullptr.
bool CHidDevice::EnumerateInterfaces() {
  interfaceCursor_ = 0;
  interfaceList_.clear();
  interfaceListHeld_ = false;
  std::shared_ptr<IHidBackend> backend = GetHidBackend();
  if (!backend) return false;
  std::vector<HidInterfaceRecord> interfaces;
  if (!backend->Enumerate(&interfaces)) return false;
  interfaceList_ = std::move(interfaces);
  interfaceListHeld_ = true;
  return true;
}

// The returned pointer points into interfaceList_ and stays valid only until the next
// EnumerateInterfaces or ReleaseInterfaceList.
const HidInterfaceRecord* CHidDevice::NextInterface() {
  if (!interfaceListHeld_ || interfaceCursor_ >= interfaceList_.size()) return nullptr;
  return &interfaceList_[interfaceCursor_++];
}

const char* CHidDevice::NextInterfacePath() {
  const HidInterfaceRecord* record = NextInterface();
  return record ? record->path.c_str() : nullptr;
}

void CHidDevice::ReleaseInterfaceList() {
  interfaceList_.clear();
  interfaceList_.shrink_to_fit();
  interfaceListHeld_ = false;
  interfaceCursor_ = 0;
}

bool CHidDevice::Open(const std::string& path, bool readAccess, bool writeAccess, bool overlapped,
                      bool exclusive) {
  {
    // The flags are stored even when the path is then refused, so a later Reopen uses them.
    std::lock_guard lock(state_->mutex);
    state_->readAccess = readAccess;
    state_->writeAccess = writeAccess;
    state_->overlapped = overlapped;
    state_->exclusive = exclusive;
  }
  // A 260-byte path is already refused, because the check is size() >= 260.
  if (path.size() >= kHidMaxDevicePath) {
    // Refused: also let go of the previous interface, so the object never looks open on a path
    // other than the one it was last asked for.
    Close();
    devicePath_.clear();
    lastOpenFailure_ = {HidOpenError::Other, 0, {}};
    return false;
  }
  devicePath_ = path;
  return Reopen();
}

bool CHidDevice::Reopen() {
  DropConnection();
  ReleaseDeviceInformation();
  // Preset to Other so that the early return for a missing backend or an empty path still reports
  // a failure.
  lastOpenFailure_ = {HidOpenError::Other, 0, {}};
  std::shared_ptr<IHidBackend> backend = GetHidBackend();
  if (!backend || devicePath_.empty()) return false;
  const OpenFlags flags = Flags();
  HidOpenResult opened =
      backend->OpenInterface(devicePath_, flags.read, flags.write, flags.exclusive);
  std::shared_ptr<IHidConnection> connection = std::move(opened.connection);
  if (!connection) {
    lastOpenFailure_ = std::move(opened.failure);
    // A backend that lost the reason still failed.
    if (lastOpenFailure_.error == HidOpenError::None) lastOpenFailure_.error = HidOpenError::Other;
    return false;
  }
  // The connection is not yet in the state, so no transfer can start on an interface whose device
  // information is missing; on failure the local reference is simply dropped.
  if (!FillDeviceInformation(connection)) {
    ReleaseDeviceInformation();
    return false;
  }
  lastOpenFailure_ = {};
  std::lock_guard lock(state_->mutex);
  state_->connection = std::move(connection);
  return true;
}

void CHidDevice::Close() {
  DropConnection();
  ReleaseDeviceInformation();
}

void CHidDevice::DropConnection() {
  TransferState& state = *state_;
  // Clearing the connection first makes every new transfer return Closed while the running ones
  // are being drained.
  std::unique_lock lock(state.mutex);
  state.connection.reset();
  const auto giveUpOnWrite = std::chrono::steady_clock::now() + state.stuckWriteWait;
  // A read always leaves once aborted, and it may be filling a buffer of ours: it is waited for.
  // A write works on its own copy of the report and holds its connection and this state, so one
  // that the system does not let go of can be left behind.
  auto settled = [&] {
    return state.readPending == 0 &&
           (state.writePending == 0 || std::chrono::steady_clock::now() >= giveUpOnWrite);
  };
  while (state.readPending + state.writePending > 0) {
    std::shared_ptr<IHidConnection> reading = state.reading;
    std::shared_ptr<IHidConnection> writing = state.writing;
    // The lock is released around Abort so that an aborted transfer can take it in RunTransfer to
    // deregister.
    lock.unlock();
    if (reading) reading->Abort();
    if (writing && writing != reading) writing->Abort();
    lock.lock();
    if (settled()) break;
    // Abort is repeated every 10 ms while a read is pending; with only a write pending the wait
    // also stops at the give-up time. With the 200 ms default, a stuck write gets about twenty
    // aborts, then settled() turns true and the loop leaves while writePending is still 1.
    const auto wake = state.readPending != 0
                          ? std::chrono::steady_clock::now() + kAbortRetry
                          : std::min(std::chrono::steady_clock::now() + kAbortRetry, giveUpOnWrite);
    state.idle.wait_until(lock, wake, settled);
  }
}

template <typename Transfer>
HidIoResult CHidDevice::RunTransfer(bool isRead, Transfer&& transfer) {
  // The local copy keeps the state alive even if the object is destroyed while the transfer runs.
  const std::shared_ptr<TransferState> state = state_;
  std::shared_ptr<IHidConnection> connection;
  {
    std::lock_guard lock(state->mutex);
    if (!state->connection) return {HidIoStatus::Closed, 0};
    int& pending = isRead ? state->readPending : state->writePending;
    const bool allowed = isRead ? state->readAccess : state->writeAccess;
    // One reader and one writer at a time; a second one is refused rather than interleaved.
    if (!allowed || pending != 0) return {HidIoStatus::Failed, 0};
    connection = state->connection;
    (isRead ? state->reading : state->writing) = connection;
    ++pending;
  }
  // Runs without the lock, so DropConnection can take it and abort this transfer.
  const HidIoResult result = transfer(*connection);
  {
    // Notified under the lock: once a closing thread sees the transfer gone it may destroy us.
    // From here on only the state is touched, never `this`.
    std::lock_guard lock(state->mutex);
    --(isRead ? state->readPending : state->writePending);
    (isRead ? state->reading : state->writing).reset();
    state->idle.notify_all();
  }
  return result;
}

HidIoResult CHidDevice::Read(uint8_t* buffer, uint32_t length, int timeoutMs) {
  if (buffer == nullptr || length == 0) return {HidIoStatus::Failed, 0};
  HidIoResult result = RunTransfer(
      true, [&](IHidConnection& connection) { return connection.Read(buffer, length, timeoutMs); });
  // Whatever the backend reported, a failed read counts as zero bytes, and a successful one never
  // exceeds the buffer length.
  if (result.status != HidIoStatus::Ok) result.transferred = 0;
  result.transferred = std::min<size_t>(result.transferred, length);
  return result;
}

HidIoResult CHidDevice::Write(const uint8_t* buffer, uint32_t length, int timeoutMs) {
  if (buffer == nullptr || length == 0) return {HidIoStatus::Failed, 0};
  // The report is copied: a write that outlives Close must not read a buffer Close frees.
  HidIoResult result = RunTransfer(false, [report = std::vector<uint8_t>(buffer, buffer + length),
                                           timeoutMs](IHidConnection& connection) {
    return connection.Write(report.data(), report.size(), timeoutMs);
  });
  if (result.status != HidIoStatus::Ok) result.transferred = 0;
  return result;
}

bool CHidDevice::ReadReport(uint8_t* buffer, uint32_t length, uint32_t* bytesRead, int timeoutMs) {
  if (bytesRead) *bytesRead = 0;
  const HidIoResult result = Read(buffer, length, timeoutMs);
  if (result.status != HidIoStatus::Ok) return false;
  if (bytesRead) *bytesRead = static_cast<uint32_t>(result.transferred);
  return true;
}

bool CHidDevice::WriteReport(const uint8_t* buffer, uint32_t length, uint32_t* bytesWritten,
                             int timeoutMs) {
  if (bytesWritten) *bytesWritten = 0;
  const HidIoResult result = Write(buffer, length, timeoutMs);
  if (result.status != HidIoStatus::Ok) return false;
  if (bytesWritten) {
    *bytesWritten = static_cast<uint32_t>(std::min<size_t>(result.transferred, UINT32_MAX));
  }
  return true;
}

// The transfer status is ignored: when the read is refused (closed, no read access, or a read
// pending) the lambda never runs and 0 is returned.
size_t CHidDevice::DiscardQueuedInput(size_t maxReports) {
  if (maxReports == 0) return 0;
  size_t discarded = 0;
  (void)RunTransfer(true, [&](IHidConnection& connection) {
    discarded = connection.DiscardInput(maxReports);
    return HidIoResult{HidIoStatus::Ok, 0};
  });
  return discarded;
}

std::chrono::milliseconds CHidDevice::StuckWriteWait() const {
  std::lock_guard lock(state_->mutex);
  return state_->stuckWriteWait;
}

void CHidDevice::SetStuckWriteWait(std::chrono::milliseconds wait) {
  std::lock_guard lock(state_->mutex);
  // A negative wait is treated as 0: Close then aborts once and leaves without waiting for a write
  // at all.
  state_->stuckWriteWait = std::max(wait, std::chrono::milliseconds{0});
}

bool CHidDevice::FillDeviceInformation(const std::shared_ptr<IHidConnection>& connection) {
  const std::vector<uint8_t> descriptor = connection->ReportDescriptor();
  std::vector<HidPreparsedData> collections;
  if (!ParseHidReportDescriptor(descriptor.data(), descriptor.size(), &collections)) return false;

  interfaceNumber_ = ParsePathNumber(devicePath_, "&mi_");
  collectionNumber_ = ParsePathNumber(devicePath_, "&col");

  // A backend normally hands over the one collection; should it hand over the whole interface,
  // the collection number of the path picks the collection.
  size_t chosen = 0;
  if (collections.size() > 1) {
    if (collectionNumber_ < 1 || static_cast<size_t>(collectionNumber_) > collections.size()) {
      return false;
    }
    chosen = static_cast<size_t>(collectionNumber_) - 1;
  }
  auto preparsed = std::make_shared<HidPreparsedData>(std::move(collections[chosen]));
  attributes_ = connection->Attributes();
  caps_ = preparsed->Caps();

  // tables_ is indexed by k and the kind is cast from k, so this input, output, feature order must
  // match the numbering of HidReportKind.
  const uint16_t lengths[kHidReportKindCount] = {
      caps_.inputReportByteLength, caps_.outputReportByteLength, caps_.featureReportByteLength};
  for (size_t k = 0; k < kHidReportKindCount; ++k) {
    const auto kind = static_cast<HidReportKind>(k);
    ReportTables& tables = tables_[k];
    tables.buffer.assign(lengths[k], 0);
    tables.buttonCaps = preparsed->ButtonCaps(kind);
    tables.valueCaps = preparsed->ValueCaps(kind);
    tables.data = BuildReportData(*preparsed, kind);
  }
  // Stored last, so preparsed_ is set only when all three tables were built.
  preparsed_ = std::move(preparsed);
  return true;
}

std::vector<HidReportData> CHidDevice::BuildReportData(const HidPreparsedData& preparsed,
                                                       HidReportKind kind) {
  const std::vector<HidButtonCaps>& buttonCaps = preparsed.ButtonCaps(kind);
  const std::vector<HidValueCaps>& valueCaps = preparsed.ValueCaps(kind);
  size_t valueUsages = 0;
  for (const HidValueCaps& cap : valueCaps) {
    // Example: a value capability that is a range from 0x30 to 0x32 contributes 3 entries; a
    // single usage contributes 1.
    valueUsages += cap.isRange ? static_cast<size_t>(cap.usageMax) - cap.usageMin + 1 : 1;
  }
  const size_t tableLength = buttonCaps.size() + valueUsages;
  std::vector<HidReportData> data;
  data.reserve(tableLength);

  for (const HidButtonCaps& cap : buttonCaps) {
    HidReportData entry;
    entry.isButton = true;
    entry.status = HIDP_STATUS_SUCCESS;
    entry.usagePage = cap.usagePage;
    entry.reportId = cap.field.reportId;
    entry.buttonData.usageMin = cap.usageMin;
    entry.buttonData.usageMax = cap.isRange ? cap.usageMax : cap.usageMin;
    entry.buttonData.maxUsageLength = preparsed.MaxUsageListLength(kind, cap.usagePage);
    // Zero-filled so that, before any report is unpacked, the list reads as "no usages pressed".
    entry.buttonData.usages.assign(entry.buttonData.maxUsageLength, 0);
    data.push_back(std::move(entry));
  }
  for (const HidValueCaps& cap : valueCaps) {
    const uint32_t last = cap.isRange ? cap.usageMax : cap.usageMin;
    for (uint32_t usage = cap.usageMin; usage <= last && data.size() < tableLength; ++usage) {
      HidReportData entry;
      entry.isButton = false;
      entry.status = HIDP_STATUS_SUCCESS;
      entry.usagePage = cap.usagePage;
      entry.reportId = cap.field.reportId;
      entry.valueData.usage = static_cast<uint16_t>(usage);
      data.push_back(std::move(entry));
    }
  }
  return data;
}

void CHidDevice::ReleaseDeviceInformation() {
  for (ReportTables& tables : tables_) tables = ReportTables();
  preparsed_.reset();
  caps_ = HidCaps();
  attributes_ = HidAttributes();
  interfaceNumber_ = 0;
  collectionNumber_ = 0;
}

bool CHidDevice::UnpackReport(const uint8_t* reportBuffer, uint32_t reportLength,
                              HidReportKind reportKind, HidReportData* data, uint32_t dataCount,
                              const HidPreparsedData* preparsed) {
  // The report ID is read from byte 0, so a buffer of at least one byte is required.
  if (reportBuffer == nullptr || reportLength == 0 || preparsed == nullptr) return false;
  if (data == nullptr && dataCount != 0) return false;
  const uint8_t reportId = reportBuffer[0];

  // Entries of one usage page ask the same question; answer it once per report.
  struct PageUsages {
    uint16_t page;
    uint32_t capacity;
    uint32_t status;
    std::vector<uint16_t> usages;
  };
  std::vector<PageUsages> answered;

  for (uint32_t i = 0; i < dataCount; ++i) {
    HidReportData& entry = data[i];
    // Entries of other reports are left as they were, including their isDataSet from an earlier
    // call.
    if (entry.reportId != reportId) continue;
    if (entry.isButton) {
      auto& button = entry.buttonData;
      const uint32_t capacity =
          static_cast<uint32_t>(std::min<size_t>(button.maxUsageLength, button.usages.size()));
      auto known = std::find_if(answered.begin(), answered.end(), [&](const PageUsages& p) {
        return p.page == entry.usagePage && p.capacity == capacity;
      });
      if (known == answered.end()) {
        PageUsages fresh{entry.usagePage, capacity, 0, std::vector<uint16_t>(capacity, 0)};
        uint32_t count = capacity;
        fresh.status = preparsed->GetUsages(reportKind, entry.usagePage, fresh.usages.data(),
                                            &count, reportBuffer, reportLength);
        // BUFFER_TOO_SMALL still keeps the usages that fit; any other error leaves an empty list.
        if (fresh.status != HIDP_STATUS_SUCCESS && fresh.status != HIDP_STATUS_BUFFER_TOO_SMALL) {
          count = 0;
        }
        fresh.usages.resize(std::min(count, capacity));
        answered.push_back(std::move(fresh));
        // Taken after push_back, since push_back may invalidate earlier iterators.
        known = answered.end() - 1;
      }
      uint32_t kept = 0;
      // Each entry keeps only the page's usages inside its own range. Example: the page reports 1,
      // 3 and 9 and the entry covers 1 to 8 with capacity 8, so it holds 1, 3, then 0.
      for (uint16_t usage : known->usages) {
        if (usage >= button.usageMin && usage <= button.usageMax) button.usages[kept++] = usage;
      }
      if (kept < capacity) button.usages[kept] = 0;
      entry.status = known->status;
    } else {
      auto& value = entry.valueData;
      entry.status = preparsed->GetUsageValue(reportKind, entry.usagePage, value.usage,
                                              &value.value, reportBuffer, reportLength);
      // A failed raw value stops the whole call with false, and later entries are not updated; a
      // failed scaled value is only recorded in status.
      if (entry.status != HIDP_STATUS_SUCCESS) return false;
      entry.status = preparsed->GetScaledUsageValue(reportKind, entry.usagePage, value.usage,
                                                    &value.scaledValue, reportBuffer, reportLength);
    }
    entry.isDataSet = true;
  }
  return true;
}

bool CHidDevice::IsPresent(const std::string& path) {
  std::shared_ptr<IHidBackend> backend = GetHidBackend();
  // False when no backend exists.
  return backend && backend->IsPresent(path);
}

CHidDevice::OpenFlags CHidDevice::Flags() const {
  // One lock for all three flags, so Reopen never sees a mix of old and new flags from a
  // concurrent Open.
  std::lock_guard lock(state_->mutex);
  return {state_->readAccess, state_->writeAccess, state_->exclusive};
}

bool CHidDevice::ReadAccess() const {
  std::lock_guard lock(state_->mutex);
  return state_->readAccess;
}

bool CHidDevice::WriteAccess() const {
  std::lock_guard lock(state_->mutex);
  return state_->writeAccess;
}

bool CHidDevice::Overlapped() const {
  std::lock_guard lock(state_->mutex);
  return state_->overlapped;
}

bool CHidDevice::Exclusive() const {
  std::lock_guard lock(state_->mutex);
  return state_->exclusive;
}

bool CHidDevice::ReadPending() const {
  std::lock_guard lock(state_->mutex);
  return state_->readPending != 0;
}

bool CHidDevice::WritePending() const {
  std::lock_guard lock(state_->mutex);
  return state_->writePending != 0;
}

bool CHidDevice::IsOpen() const {
  std::lock_guard lock(state_->mutex);
  return state_->connection != nullptr;
}

std::shared_ptr<IHidConnection> CHidDevice::Connection() const {
  std::lock_guard lock(state_->mutex);
  return state_->connection;
}

uint8_t* CHidDevice::ReportBuffer(HidReportKind kind) {
  // nullptr also when the device is closed or the kind's report length is zero, since the buffer
  // is then empty.
  if (kind >= kHidReportKindCount || tables_[kind].buffer.empty()) return nullptr;
  return tables_[kind].buffer.data();
}

HidReportData* CHidDevice::ReportData(HidReportKind kind) {
  if (kind >= kHidReportKindCount || tables_[kind].data.empty()) return nullptr;
  return tables_[kind].data.data();
}

uint32_t CHidDevice::ReportDataCount(HidReportKind kind) const {
  // Out-of-range kinds count as 0 entries, which matches the nullptr from ReportData.
  return kind < kHidReportKindCount ? static_cast<uint32_t>(tables_[kind].data.size()) : 0;
}

const std::vector<HidButtonCaps>& CHidDevice::ButtonCaps(HidReportKind kind) const {
  return kind < kHidReportKindCount ? tables_[kind].buttonCaps : kNoButtonCaps;
}

const std::vector<HidValueCaps>& CHidDevice::ValueCaps(HidReportKind kind) const {
  return kind < kHidReportKindCount ? tables_[kind].valueCaps : kNoValueCaps;
}

int32_t CHidDevice::ParsePathNumber(const std::string& path, const char* key) {
  const std::string lowered = Lowered(path);
  const std::string loweredKey = Lowered(key);
  const size_t at = lowered.find(loweredKey);
  if (at == std::string::npos) return 0;
  size_t pos = at + loweredKey.size();
  // Like a "%x" conversion: an optional 0x prefix, then hexadecimal digits.
  if (lowered.compare(pos, 2, "0x") == 0 && pos + 2 < path.size() && HexDigit(path[pos + 2]) >= 0) {
    pos += 2;
  }
  uint32_t value = 0;
  // Example: "&MI_02&Col1F" with key "&col" finds "1f" and returns 31; digits stop at the first
  // non-hex character, so "02" before '&' gives 2 for "&mi_".
  for (; pos < path.size() && HexDigit(path[pos]) >= 0; ++pos) {
    // Past eight digits the high bits shift out, so only the last eight digits count.
    value = (value << 4) | static_cast<uint32_t>(HexDigit(path[pos]));
  }
  return static_cast<int32_t>(value);
}

}  // namespace korvalen
