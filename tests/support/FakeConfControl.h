/*
 * Opening the fake through dlopen gives a handle whose exported functions the methods look up by
 * name and call. The setters shape the devices, features, values, failures and init result the
 * fake reports, while Calls and TakeCalls read back what it recorded. Install points the headset
 * library's loader at the fake's folder, and the destructor clears that loader before closing the
 * handle.
 */
#pragma once
// The tests' handle on the fake headset configuration library (tests/fakes/FakeConfLib.cpp),
// loaded through the program's own loader from the fake's program folder.

#include <dlfcn.h>

#include <string>
#include <vector>

#include "common/ConfLibApi.h"
#include "device/HeadsetAudioLibrary.h"
#include "platform/linux/DlConfLibrary.h"

namespace korvalen::testing {

class FakeConf {
 public:
  static std::string Folder() { return KORVALEN_FAKE_CONF_DIR; }

  FakeConf() {
    // dlopen of a library already open in the process reuses it with its state, so the reset gives
    // each FakeConf a fresh fake.
    handle_ = dlopen((Folder() + ConfLibRelativePath()).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) return;
    Call<void (*)()>("FakeConfReset")();
  }
  ~FakeConf() {
    // Clears the loader Install set, so headsets made after this object no longer find the fake.
    CHeadsetAudioLibrary::SetLoader(nullptr);
    if (handle_) dlclose(handle_);
  }
  bool Loaded() const { return handle_ != nullptr; }

  // Every headset of the test finds this library.
  void Install() {
    CHeadsetAudioLibrary::SetLoader(
        [](const std::string&) { return LoadConfLibrary(FakeConf::Folder()); });
  }

  std::vector<std::string> Calls() {
    std::vector<std::string> calls;
    // Each recorded call is copied by index into a 512-byte buffer whose size the fake is told.
    const int n = Call<int (*)()>("FakeConfCallCount")();
    for (int i = 0; i < n; ++i) {
      char line[512];
      Call<void (*)(int, char*, int)>("FakeConfCall")(i, line, sizeof line);
      calls.push_back(line);
    }
    return calls;
  }
  // The calls so far, then forgets them.
  std::vector<std::string> TakeCalls() {
    std::vector<std::string> calls = Calls();
    Call<void (*)()>("FakeConfClearCalls")();
    return calls;
  }
  void SetDevices(int flow, const std::vector<ConfDeviceInfo>& devices) {
    Call<void (*)(int, const ConfDeviceInfo*, int)>("FakeConfSetDevices")(
        flow, devices.data(), static_cast<int>(devices.size()));
  }
  void SetFeatures(bool capture, const std::string& text) {
    Call<void (*)(int, const char*)>("FakeConfSetFeatures")(capture ? 1 : 0, text.c_str());
  }
  void SetValue(const std::string& side, const std::string& name, const char* text) {
    Call<void (*)(const char*, const char*, const char*)>("FakeConfSetValue")(side.c_str(),
                                                                              name.c_str(), text);
  }
  void Fail(const std::string& name, bool failing = true) {
    Call<void (*)(const char*, int)>("FakeConfFail")(name.c_str(), failing ? 1 : 0);
  }
  void SetInitResult(int result) { Call<void (*)(int)>("FakeConfSetInitResult")(result); }

 private:
  template <typename Fn>
  Fn Call(const char* name) {
    return reinterpret_cast<Fn>(dlsym(handle_, name));
  }
  void* handle_ = nullptr;
};

}  // namespace korvalen::testing
