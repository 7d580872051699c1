/*
 * Drives the configuration library for one headset. Start copies the process-wide loader under a
 * lock, loads and initialises the library, picks a playback and a capture record, reads their
 * feature numbers, writes defaults for properties that cannot be read, and asks for the hardware
 * paths. Every typed read and write passes through Read or Write, which copy value and parameter
 * into member buffers before Call hands the library pointers to them. The playback record uses one
 * value buffer for both directions; the capture record has separate read and write buffers.
 */
#include "device/HeadsetAudioLibrary.h"

#include <charconv>
#include <cstring>
#include <mutex>
#include <vector>

#include "common/DebugLog.h"

namespace korvalen {

namespace {

// Function-local statics are built on first use, so the lock and the loader exist whichever of
// SetLoader or Start runs first.
std::mutex& LoaderLock() {
  static std::mutex lock;
  return lock;
}

CHeadsetAudioLibrary::Loader& SharedLoader() {
  static CHeadsetAudioLibrary::Loader loader;
  return loader;
}

constexpr size_t kFeatureBufferSize = 2048;
constexpr int32_t kSurroundParam[3] = {4, -1, 0};
constexpr int32_t kChannelAll = -1;
constexpr int32_t kChannelMonitor = 0;

// Skips leading spaces and plus signs, which from_chars does not accept, then parses as much of a
// number as the text holds; trailing text is ignored, so "12 dB" gives 12 and "abc" gives none.
template <typename T>
std::optional<T> ParseNumber(const std::string& text) {
  size_t begin = 0;
  while (begin < text.size() && (text[begin] == ' ' || text[begin] == '+')) ++begin;
  T value{};
  const char* first = text.data() + begin;
  const char* last = text.data() + text.size();
  auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc() || end == first) return std::nullopt;
  return value;
}

// The text a read left in a buffer, up to its first NUL.
std::string TextOf(const char* buffer, size_t size) {
  // strnlen is bounded by size, so a buffer without a NUL gives all size bytes and nothing past
  // them is read.
  return std::string(buffer, strnlen(buffer, size));
}

}  // namespace

void CHeadsetAudioLibrary::SetLoader(Loader loader) {
  std::lock_guard guard(LoaderLock());
  SharedLoader() = std::move(loader);
}

bool CHeadsetAudioLibrary::Start(const std::string& programFolder) {
  Loader loader;
  {
    std::lock_guard guard(LoaderLock());
    // The loader is copied under the lock and called outside it, so the lock is not held while the
    // library loads and a concurrent SetLoader cannot change the function mid-call.
    loader = SharedLoader();
  }
  m_library = loader ? loader(programFolder) : nullptr;
  // Records and paths are cleared before the load check, so a failed restart leaves nothing from
  // an earlier start.
  m_playback = {};
  m_capture = {};
  m_paths.reset();
  if (!m_library) return false;
  // An init failure is only reported; start-up carries on with the device list.
  if (m_library->ConfLibInit() != 0 && m_message) m_message("ConfLibInit called failed!");
  m_library->CreateDeviceList();
  int count = 0;
  // With no playback device the library stays loaded but both records stay invalid, so every read
  // and write fails and Start still returns true.
  if (m_library->GetDeviceCount(kConfFlowPlayback, &count) != 0 || count <= 0) return true;
  SelectDevices();
  ReadSupportFeatures(m_capture);
  ReadSupportFeatures(m_playback);
  ApplyDefaults();
  // The hardware paths are asked of the capture record when one was found, otherwise of the
  // playback record.
  const ConfRecord& asked = m_capture.Valid() ? m_capture : m_playback;
  m_paths = ReadInt(asked, kConfHardwarePathProperty);
  return true;
}

void CHeadsetAudioLibrary::SelectDevices() {
  m_playback = {};
  m_capture = {};
  if (!m_library) return;
  // A device whose lookup fails is skipped, so places in the result need not match the library's
  // indices; a failed count gives an empty list.
  auto list = [this](int flow) {
    std::vector<ConfDeviceInfo> devices;
    int count = 0;
    if (m_library->GetDeviceCount(flow, &count) != 0) return devices;
    for (int i = 0; i < count; ++i) {
      ConfDeviceInfo info{};
      if (m_library->GetDeviceById(flow, i, &info) == 0) devices.push_back(info);
    }
    return devices;
  };
  const std::vector<ConfDeviceInfo> playback = list(kConfFlowPlayback);
  bool found = false;
  // Types are tried in this order; within a type the first device with state 1 wins, and the outer
  // loop stops at the first type that matched.
  for (int32_t type : {1, 12, 7, 4}) {
    for (const ConfDeviceInfo& info : playback) {
      if (info.type == type && info.state == 1) {
        m_playback.info = info;
        found = true;
        break;
      }
    }
    if (found) break;
  }
  // The capture record is the first capture device of kConfCaptureType, whatever its state.
  for (const ConfDeviceInfo& info : list(kConfFlowCapture)) {
    if (info.type == kConfCaptureType) {
      m_capture.info = info;
      break;
    }
  }
}

void CHeadsetAudioLibrary::ReadSupportFeatures(ConfRecord& record) {
  if (!m_library || !record.Valid()) return;
  std::vector<char> buffer(kFeatureBufferSize, 0);
  void* value = buffer.data();
  if (m_library->PropertyControl(record.info, L"GetSupportFeature", &value, nullptr, 0) != 0)
    return;
  // Forces a terminator at the buffer's end so the text stops inside the buffer.
  buffer.back() = 0;
  const std::string text = TextOf(buffer.data(), buffer.size());
  std::vector<std::string> parts;
  size_t start = 0;
  // Splits on every comma and keeps empty fields, so "a,,b" gives three parts and text without a
  // comma gives one.
  for (;;) {
    const size_t comma = text.find(',', start);
    parts.push_back(
        text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // Part 6 is the last one read, so fewer than 7 parts leave the record's features as they were.
  if (parts.size() < 7) {
    if (m_message) m_message("UpdateAPOAvailable failed!");
    return;
  }
  const size_t picked[3] = {0, 4, 6};
  // A part that does not parse counts as 0.
  for (size_t i = 0; i < 3; ++i)
    record.features[i] = ParseNumber<int32_t>(parts[picked[i]]).value_or(0);
}

void CHeadsetAudioLibrary::ApplyDefaults() {
  if (!m_library) return;
  // A default is written only when the read fails or its text is not a number, so values the
  // library already holds are kept.
  auto intDefault = [this](const ConfRecord& record, const wchar_t* name) {
    if (!ReadInt(record, name)) WriteInt(record, name, 0);
  };
  auto floatDefault = [this](const ConfRecord& record, const wchar_t* name, int32_t channel) {
    if (!ReadFloat(record, name, channel)) WriteFloat(record, name, 0.0f, channel);
  };
  std::string text;
  // The surround property is read and, when that fails, written with 0, both with the same
  // parameter bytes.
  if (!Read(m_playback, L"VirtualSurroundEffectControl", kSurroundParam, sizeof kSurroundParam,
            &text)) {
    const int32_t zero = 0;
    Write(m_playback, L"VirtualSurroundEffectControl", &zero, sizeof zero, kSurroundParam,
          sizeof kSurroundParam);
  }
  intDefault(m_capture, L"Enable_ENC_LFX");
  floatDefault(m_capture, L"VolumeControl", kChannelAll);
  intDefault(m_playback, L"Enable_EQ_GFX");
  // Ten sliders, EQ_Slider1 to EQ_Slider10, each defaulted separately.
  for (int band = 1; band <= 10; ++band) {
    const std::wstring name = L"EQ_Slider" + std::to_wstring(band);
    intDefault(m_playback, name.c_str());
  }
  intDefault(m_playback, L"Enable_RFX_GFX");
  intDefault(m_playback, L"RFX_ENVIRONMENT");
  intDefault(m_playback, L"RFX_ROOMSIZE");
  intDefault(m_capture, L"MuteControl");
  floatDefault(m_capture, L"VolumeScalarControl", kChannelAll);
  floatDefault(m_capture, L"AAVolumeControl", kChannelMonitor);
  intDefault(m_capture, L"AAMuteControl");
  floatDefault(m_capture, L"AAVolumeScalarControl", kChannelMonitor);
  intDefault(m_capture, L"Enable_MAGICVOICE");
  intDefault(m_capture, L"MagicVoice_Selection");
}

bool CHeadsetAudioLibrary::Call(const ConfRecord& record, const wchar_t* name, char* value,
                                char* param, bool write) {
  // A missing library or a record with type below 1 fails before the library is called.
  if (!m_library || !record.Valid()) return false;
  void* valuePointer = value;
  void* paramPointer = param;
  // The library gets the addresses of local pointers to the buffers, not the buffers themselves;
  // without a parameter it gets null.
  return m_library->PropertyControl(record.info, name, &valuePointer,
                                    param ? &paramPointer : nullptr, write ? 1 : 0) == 0;
}

bool CHeadsetAudioLibrary::Read(const ConfRecord& record, const wchar_t* name, const void* param,
                                size_t paramSize, std::string* text) {
  // The record is matched by address, so only the member m_playback uses the playback buffer; an
  // equal copy of it uses the read buffer.
  const bool playback = &record == &m_playback;
  char* value = playback ? m_playbackValue.data() : m_readValue.data();
  std::memset(value, 0, kConfBufferSize);
  m_readParam.fill(0);
  // The parameter goes into a zeroed buffer, so bytes past paramSize reach the library as zeros.
  if (param) std::memcpy(m_readParam.data(), param, paramSize);
  if (!Call(record, name, value, param ? m_readParam.data() : nullptr, false)) return false;
  // Terminates the answer inside the buffer before it is turned into text.
  value[kConfBufferSize - 1] = 0;
  *text = TextOf(value, kConfBufferSize);
  return true;
}

bool CHeadsetAudioLibrary::Write(const ConfRecord& record, const wchar_t* name, const void* value,
                                 size_t valueSize, const void* param, size_t paramSize) {
  const bool playback = &record == &m_playback;
  char* buffer = playback ? m_playbackValue.data() : m_writeValue.data();
  std::memset(buffer, 0, kConfBufferSize);
  // The value goes in as raw bytes after the clear, so an int or float is passed in binary and the
  // rest of the buffer is zero.
  std::memcpy(buffer, value, valueSize);
  m_writeParam.fill(0);
  if (param) std::memcpy(m_writeParam.data(), param, paramSize);
  return Call(record, name, buffer, param ? m_writeParam.data() : nullptr, true);
}

std::optional<int32_t> CHeadsetAudioLibrary::ReadInt(const ConfRecord& record,
                                                     const wchar_t* name) {
  std::string text;
  if (!Read(record, name, nullptr, 0, &text)) return std::nullopt;
  return ParseNumber<int32_t>(text);
}

std::optional<float> CHeadsetAudioLibrary::ReadFloat(const ConfRecord& record, const wchar_t* name,
                                                     int32_t channel) {
  std::string text;
  // The channel number is the read's parameter, e.g. kChannelAll for the capture volume.
  if (!Read(record, name, &channel, sizeof channel, &text)) return std::nullopt;
  return ParseNumber<float>(text);
}

bool CHeadsetAudioLibrary::WriteInt(const ConfRecord& record, const wchar_t* name, int32_t value) {
  return Write(record, name, &value, sizeof value, nullptr, 0);
}

bool CHeadsetAudioLibrary::WriteFloat(const ConfRecord& record, const wchar_t* name, float value,
                                      int32_t channel) {
  // The value is written as binary float bytes with the channel as parameter, the same shape
  // ReadFloat asks with.
  return Write(record, name, &value, sizeof value, &channel, sizeof channel);
}

}  // namespace korvalen
