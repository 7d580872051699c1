#pragma once
// Base fixture for tests on the headless UI host: a fresh host with its virtual clock, a private
// resource folder, the debug log captured, and windows torn down before the host goes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/DebugLog.h"
#include "uilib/core/UIManager.h"
#include "uilib/core/UIResourceManager.h"
#include "uilib/core/UIWindow.h"
#include "uilib/host/headless/HeadlessHost.h"
#if __has_include("uilib/controls/StandardControls.h")
#include "uilib/controls/StandardControls.h"
#define KORVALEN_HAS_STANDARD_CONTROLS 1
#endif

namespace korvalen::test {

class HeadlessFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = std::make_unique<DuiLib::CHeadlessHost>();
    DuiLib::SetUiHost(host_.get());
    dir_ = std::filesystem::temp_directory_path() /
           ("korvalen-ui-" + std::to_string(::getpid()) + "-" + TestName());
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    std::filesystem::create_directories(dir_);
    // Layouts are looked for in the program folder too: point it here, so files of other tests
    // or of the real program are never found by accident.
    savedInstancePath_ = DuiLib::CPaintManagerUI::GetInstancePath();
    DuiLib::CPaintManagerUI::SetInstancePath(dir_.string() + "/");
    DuiLib::CPaintManagerUI::SetResourcePath(dir_.string());
    DuiLib::CPaintManagerUI().RemoveAllFonts(true);  // shared fonts left by earlier tests
#ifdef KORVALEN_HAS_STANDARD_CONTROLS
    DuiLib::RegisterStandardControls();
#endif
    log_ = std::make_unique<DebugLogCapture>();
  }

  void TearDown() override {
    // Windows first: their paint managers still talk to the host while they go.
    // Destroying one window may take others with it, so ask the host again each time.
    for (int guard = 0; guard < 100; ++guard) {
      auto open = host_->Windows();
      if (open.empty()) break;
      open.front()->Owner()->DestroyWindow();
    }
    windows_.clear();
    host_->RunPending();
    auto* rm = DuiLib::CResourceManager::GetInstance();
    rm->SetTextQueryInterface(nullptr);
    rm->ResetTextMap();
    rm->ResetResourceMap();
    rm->SetLanguage("");
    DuiLib::SetUiHost(nullptr);
    host_.reset();
    DuiLib::CPaintManagerUI::SetResourcePath("");
    DuiLib::CPaintManagerUI::SetInstancePath(savedInstancePath_);
    log_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  DuiLib::CHeadlessHost& Host() {
    return *host_;
  }
  DebugLogCapture& Log() {
    return *log_;
  }
  const std::filesystem::path& Dir() const {
    return dir_;
  }

  // Writes a file below the resource folder and returns its full path.
  std::string WriteFile(const std::string& relative, const std::string& text) {
    std::filesystem::path path = dir_ / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }

  // Keeps a window until tear-down. Windows that delete themselves must not be given here.
  template <class W>
  W* Own(std::unique_ptr<W> window) {
    W* raw = window.get();
    windows_.push_back(std::move(window));
    return raw;
  }

 private:
  static std::string TestName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name)
      if (c == '/' || c == ' ') c = '_';
    return name;
  }

  std::unique_ptr<DuiLib::CHeadlessHost> host_;
  std::unique_ptr<DebugLogCapture> log_;
  std::vector<std::unique_ptr<DuiLib::CWindowWnd>> windows_;
  std::filesystem::path dir_;
  std::string savedInstancePath_;
};

}  // namespace korvalen::test
