#pragma once
// The headset's side of the chip's configuration library: the chosen playback and capture
// records with their feature numbers, the value buffers, and the typed reads and writes of
// properties in the library's call shapes (common/ConfLibApi.h). One object per headset device;
// the device lives for the whole process, so this is the process's library state.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "common/IConfLibrary.h"

namespace korvalen {

struct ConfRecord {
  ConfDeviceInfo info{};
  std::array<int32_t, 3> features{};  // parts 0, 4 and 6 of "GetSupportFeature"
  bool Valid() const { return info.type >= 1; }
};

class CHeadsetAudioLibrary {
 public:
  // Finds the library for the program folder; null when there is none.
  using Loader = std::function<std::shared_ptr<IConfLibrary>(const std::string& programFolder)>;
  // Shows one of the library's plain failure messages.
  using MessageSink = std::function<void(const std::string& text)>;

  static constexpr int32_t kVoiceChangerFeature = 0x20000;

  // The loader every headset uses (the program sets the plugin loader at start-up); without one
  // the headset has no audio features.
  static void SetLoader(Loader loader);
  void SetMessageSink(MessageSink sink) { m_message = std::move(sink); }

  // Steps 2 to 6 of the start-up: load, init, device list, device selection, features and
  // defaults. False when no library could be loaded.
  bool Start(const std::string& programFolder);
  bool IsLoaded() const { return m_library != nullptr; }

  const ConfRecord& Playback() const { return m_playback; }
  const ConfRecord& Capture() const { return m_capture; }
  bool VoiceChangerAvailable() const {
    return m_capture.Valid() && (m_capture.features[0] & kVoiceChangerFeature) != 0;
  }
  // The library's answer to kConfHardwarePathProperty; none when it does not give one.
  std::optional<int32_t> HardwarePaths() { return m_paths; }

  // Reads and writes on a record; false on failure, an invalid record, or without a library.
  // Reads parse the value buffer's text as a decimal number.
  std::optional<int32_t> ReadInt(const ConfRecord& record, const wchar_t* name);
  std::optional<float> ReadFloat(const ConfRecord& record, const wchar_t* name, int32_t channel);
  bool WriteInt(const ConfRecord& record, const wchar_t* name, int32_t value);
  bool WriteFloat(const ConfRecord& record, const wchar_t* name, float value, int32_t channel);

  // Separate steps, public for the tests.
  void SelectDevices();
  void ReadSupportFeatures(ConfRecord& record);
  void ApplyDefaults();

 private:
  bool Call(const ConfRecord& record, const wchar_t* name, char* value, char* param, bool write);
  bool Read(const ConfRecord& record, const wchar_t* name, const void* param, size_t paramSize,
            std::string* text);
  bool Write(const ConfRecord& record, const wchar_t* name, const void* value, size_t valueSize,
             const void* param, size_t paramSize);

  std::shared_ptr<IConfLibrary> m_library;
  ConfRecord m_playback;
  ConfRecord m_capture;
  std::optional<int32_t> m_paths;
  MessageSink m_message;
  // Write value, write parameter, read value, read parameter and the playback-side value buffer;
  // each is cleared before use.
  std::array<char, kConfBufferSize> m_writeValue{};
  std::array<char, kConfBufferSize> m_writeParam{};
  std::array<char, kConfBufferSize> m_readValue{};
  std::array<char, kConfBufferSize> m_readParam{};
  std::array<char, kConfBufferSize> m_playbackValue{};
};

}  // namespace korvalen
