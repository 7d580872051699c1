// A headset configuration library for the tests: it keeps every property it is given, answers
// reads from what it holds, and records every call as one line of text:
//   "ConfLibInit", "CreateDeviceList", "GetDeviceCount 0", "GetDeviceById 1 0",
//   "read MuteControl C", "read VolumeScalarControl C ch=-1",
//   "write EQ_Slider3 P 2", "write VolumeScalarControl C 0.5 ch=-1",
//   "write VirtualSurroundEffectControl P 0 p=4,-1,0".
// P and C say whether the record is a playback or the capture kind (type 2). Volume properties
// carry a float; everything else an int32. The control functions (FakeConf*) set it up.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "common/ConfLibApi.h"

namespace {

std::mutex g_lock;
std::vector<std::string> g_calls;
std::vector<ConfDeviceInfo> g_devices[2];
std::string g_features[2];
std::map<std::string, std::string> g_values;  // "P name" / "C name" → text
std::set<std::string> g_failing;
int g_initResult = 0;

std::string Narrow(const wchar_t* name) {
  std::string out;
  for (; name && *name; ++name) out.push_back(static_cast<char>(*name));
  return out;
}

bool IsVolume(const std::string& name) {
  return name.find("VolumeControl") != std::string::npos ||
         name.find("VolumeScalarControl") != std::string::npos;
}

void Defaults() {
  g_calls.clear();
  g_values.clear();
  g_failing.clear();
  g_initResult = 0;
  g_devices[0] = {{10, 1, 0, 1}};
  g_devices[1] = {{20, 2, 0, 1}};
  g_features[0] = "0,0,0,0,0,0,0";
  g_features[1] = "131072,1,2,3,4,5,6";
}

struct Init {
  Init() { Defaults(); }
} g_init;

void Put(void** value, const std::string& text) {
  char* out = static_cast<char*>(*value);
  const size_t n = std::min(text.size(), static_cast<size_t>(korvalen::kConfBufferSize - 1));
  std::memcpy(out, text.data(), n);
  out[n] = 0;
}

}  // namespace

extern "C" {

// ---- The library's exports ----

__attribute__((visibility("default"))) int ConfLibInit() {
  std::lock_guard guard(g_lock);
  g_calls.push_back("ConfLibInit");
  return g_initResult;
}

__attribute__((visibility("default"))) int CreateDeviceList() {
  std::lock_guard guard(g_lock);
  g_calls.push_back("CreateDeviceList");
  return 0;
}

__attribute__((visibility("default"))) int GetDeviceCount(int flow, int* count) {
  std::lock_guard guard(g_lock);
  g_calls.push_back("GetDeviceCount " + std::to_string(flow));
  if (flow < 0 || flow > 1 || !count) return -1;
  *count = static_cast<int>(g_devices[flow].size());
  return 0;
}

__attribute__((visibility("default"))) int GetDeviceById(int flow, int index,
                                                         ConfDeviceInfo* info) {
  std::lock_guard guard(g_lock);
  g_calls.push_back("GetDeviceById " + std::to_string(flow) + " " + std::to_string(index));
  if (flow < 0 || flow > 1 || !info || index < 0 ||
      index >= static_cast<int>(g_devices[flow].size()))
    return -1;
  *info = g_devices[flow][static_cast<size_t>(index)];
  return 0;
}

__attribute__((visibility("default"))) int PropertyControl(ConfDeviceInfo info,
                                                           const wchar_t* wideName, void** value,
                                                           void** param, int write) {
  std::lock_guard guard(g_lock);
  const std::string name = Narrow(wideName);
  const std::string side = info.type == 2 ? "C" : "P";
  std::string line = (write ? "write " : "read ") + name + " " + side;
  std::string stored;
  if (write && value && *value) {
    char text[64];
    if (IsVolume(name)) {
      float v;
      std::memcpy(&v, *value, sizeof v);
      std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    } else {
      int32_t v;
      std::memcpy(&v, *value, sizeof v);
      std::snprintf(text, sizeof text, "%d", v);
    }
    stored = text;
    line += " " + stored;
  }
  if (param && *param) {
    int32_t p[3];
    std::memcpy(p, *param, sizeof p);
    if (name == "VirtualSurroundEffectControl")
      line +=
          " p=" + std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]);
    else
      line += " ch=" + std::to_string(p[0]);
  }
  g_calls.push_back(line);
  if (!value || !*value || g_failing.count(name)) return -1;
  if (name == "GetSupportFeature") {
    if (write) return -1;
    Put(value, g_features[info.type == 2 ? 1 : 0]);
    return 0;
  }
  const std::string key = side + " " + name;
  if (write) {
    g_values[key] = stored;
    return 0;
  }
  auto it = g_values.find(key);
  if (it == g_values.end()) return -1;
  Put(value, it->second);
  return 0;
}

// ---- Control of the fake ----

__attribute__((visibility("default"))) void FakeConfReset() {
  std::lock_guard guard(g_lock);
  Defaults();
}

__attribute__((visibility("default"))) void FakeConfClearCalls() {
  std::lock_guard guard(g_lock);
  g_calls.clear();
}

__attribute__((visibility("default"))) int FakeConfCallCount() {
  std::lock_guard guard(g_lock);
  return static_cast<int>(g_calls.size());
}

// Copies call `index` into `out` (NUL-terminated, cut to `size`).
__attribute__((visibility("default"))) void FakeConfCall(int index, char* out, int size) {
  std::lock_guard guard(g_lock);
  if (size <= 0) return;
  out[0] = 0;
  if (index < 0 || index >= static_cast<int>(g_calls.size())) return;
  std::snprintf(out, static_cast<size_t>(size), "%s", g_calls[static_cast<size_t>(index)].c_str());
}

__attribute__((visibility("default"))) void FakeConfSetDevices(int flow, const ConfDeviceInfo* list,
                                                               int count) {
  std::lock_guard guard(g_lock);
  if (flow < 0 || flow > 1) return;
  g_devices[flow].assign(list, list + count);
}

__attribute__((visibility("default"))) void FakeConfSetFeatures(int capture, const char* text) {
  std::lock_guard guard(g_lock);
  g_features[capture ? 1 : 0] = text;
}

// side "P" or "C"; a null text forgets the value, so reads of it fail.
__attribute__((visibility("default"))) void FakeConfSetValue(const char* side, const char* name,
                                                             const char* text) {
  std::lock_guard guard(g_lock);
  const std::string key = std::string(side) + " " + name;
  if (text)
    g_values[key] = text;
  else
    g_values.erase(key);
}

__attribute__((visibility("default"))) void FakeConfFail(const char* name, int failing) {
  std::lock_guard guard(g_lock);
  if (failing)
    g_failing.insert(name);
  else
    g_failing.erase(name);
}

__attribute__((visibility("default"))) void FakeConfSetInitResult(int result) {
  std::lock_guard guard(g_lock);
  g_initResult = result;
}

}  // extern "C"
