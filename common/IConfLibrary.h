#pragma once
// The headset chip's configuration library as the headset device uses it: the exports the
// program calls, with the call shapes of common/ConfLibApi.h. The real one is a plugin loaded at
// run time (platform/linux/DlConfLibrary.h).

#include <memory>
#include <string>

#include "common/ConfLibApi.h"

namespace korvalen {

class IConfLibrary {
 public:
  virtual ~IConfLibrary() = default;
  virtual int ConfLibInit() = 0;
  virtual int CreateDeviceList() = 0;
  virtual int GetDeviceCount(int flow, int* count) = 0;
  virtual int GetDeviceById(int flow, int index, ConfDeviceInfo* info) = 0;
  virtual int PropertyControl(ConfDeviceInfo info, const wchar_t* name, void** value, void** param,
                              int write) = 0;
};

}  // namespace korvalen
