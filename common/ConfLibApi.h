#pragma once
// The binary interface of the headset chip's configuration library (the plugin in the program's
// "SDK" folder): the device record, the exports and their call shapes. Both the program and every
// plugin build against this header, so it holds only C types.
//
// Conventions every plugin keeps:
// - Results are 0 for success and anything else for failure.
// - PropertyControl gets the record by value, a wide property name and the addresses of pointers
//   to two 1024-byte buffers (the parameter one may be null). With write 0 the property is read
//   into the value buffer as NUL-terminated narrow text (a decimal number, or for
//   "GetSupportFeature" comma-separated numbers); with write 1 the value buffer holds the new
//   value: a 32-bit float for volume properties, an int32 for everything else. Volume properties
//   carry an int32 channel in the parameter buffer.
// - A property the plugin does not know, or cannot reach on this system, fails.

#include <cstdint>

extern "C" {

// The 16-byte device record GetDeviceById fills.
struct ConfDeviceInfo {
  int32_t id;        // the plugin's device handle, passed back unchanged
  int32_t type;      // 1, 12, 7, 4 playback kinds; 2 the capture kind
  int32_t reserved;  // passed back unchanged
  int32_t state;     // 1 = usable
};
static_assert(sizeof(ConfDeviceInfo) == 16);

using ConfLibInitFn = int (*)();
using CreateDeviceListFn = int (*)();
using GetDeviceCountFn = int (*)(int flow, int* count);
using GetDeviceByIdFn = int (*)(int flow, int index, ConfDeviceInfo* info);
using PropertyControlFn = int (*)(ConfDeviceInfo info, const wchar_t* name, void** value,
                                  void** param, int write);
using ConfLibUnInitFn = int (*)();
}

namespace korvalen {

inline constexpr int kConfFlowPlayback = 0;
inline constexpr int kConfFlowCapture = 1;
inline constexpr int kConfBufferSize = 1024;
inline constexpr int kConfCaptureType = 2;

// Every export the loader resolves by name; the first five are the ones the program calls.
inline constexpr const char* kConfLibExports[] = {
    "ConfLibInit",   "CreateDeviceList", "GetDeviceCount",
    "GetDeviceById", "PropertyControl",  "RegisterCallbackFunction",
    "ConfLibUnInit", "ShowAsioPanel",    "PlayTestSound",
    "StopTestSound", "CloseTestSound"};
inline constexpr int kConfLibCalledExports = 5;

// A plugin's answer to the read of kConfHardwarePathProperty: a decimal mask of the settings
// that reach the headset itself on this system. A plugin that does not answer says nothing
// about it.
inline constexpr const wchar_t* kConfHardwarePathProperty = L"GetHardwarePath";
enum ConfHardwarePath : int32_t {
  kConfPathMicrophone = 1,
  kConfPathMonitor = 2,
  kConfPathEqualiser = 4,
  kConfPathVoiceChanger = 8,
  kConfPathSurround = 16,
};

}  // namespace korvalen
