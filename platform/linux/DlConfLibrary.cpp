#include "platform/linux/DlConfLibrary.h"

#include <dlfcn.h>

#include <map>
#include <mutex>

#include "common/DebugLog.h"

namespace korvalen {

namespace {

class DlConfLibrary : public IConfLibrary {
 public:
  ConfLibInitFn init = nullptr;
  CreateDeviceListFn createList = nullptr;
  GetDeviceCountFn count = nullptr;
  GetDeviceByIdFn byId = nullptr;
  PropertyControlFn property = nullptr;

  int ConfLibInit() override { return init(); }
  int CreateDeviceList() override { return createList(); }
  int GetDeviceCount(int flow, int* n) override { return count(flow, n); }
  int GetDeviceById(int flow, int index, ConfDeviceInfo* info) override {
    return byId(flow, index, info);
  }
  int PropertyControl(ConfDeviceInfo info, const wchar_t* name, void** value, void** param,
                      int write) override {
    return property(info, name, value, param, write);
  }
};

template <typename Fn>
Fn Resolve(void* handle, const char* name) {
  return reinterpret_cast<Fn>(dlsym(handle, name));
}

}  // namespace

std::string ConfLibRelativePath() {
  return sizeof(void*) == 8 ? "SDK/x64/vista/osConfLib.so" : "SDK/x86/vista/osConfLib.so";
}

std::shared_ptr<IConfLibrary> LoadConfLibrary(const std::string& programFolder) {
  static std::mutex lock;
  static std::map<std::string, std::shared_ptr<IConfLibrary>> loaded;
  const std::string path = programFolder + ConfLibRelativePath();
  std::lock_guard guard(lock);
  if (auto it = loaded.find(path); it != loaded.end()) return it->second;
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    DebugLog("加载osConfLib失败: %s", why ? why : path.c_str());
    return nullptr;
  }
  auto library = std::make_shared<DlConfLibrary>();
  library->init = Resolve<ConfLibInitFn>(handle, "ConfLibInit");
  library->createList = Resolve<CreateDeviceListFn>(handle, "CreateDeviceList");
  library->count = Resolve<GetDeviceCountFn>(handle, "GetDeviceCount");
  library->byId = Resolve<GetDeviceByIdFn>(handle, "GetDeviceById");
  library->property = Resolve<PropertyControlFn>(handle, "PropertyControl");
  if (!library->init || !library->createList || !library->count || !library->byId ||
      !library->property) {
    // Kept open: a library that was loaded may have started threads of its own.
    DebugLog("osConfLib缺少导出函数: %s", path.c_str());
    return nullptr;
  }
  // The others are resolved only to say which ones a plugin lacks; the program never calls them.
  for (const char* name : kConfLibExports)
    if (!dlsym(handle, name)) DebugLog("osConfLib未导出 %s", name);
  loaded[path] = library;
  return library;
}

}  // namespace korvalen
