#pragma once
// Fixture for tests of the program's own windows: the headless host, the real resources laid
// beside the test build (layouts, language files) and a captured debug log.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "app/DeviceControlClasses.h"
#include "app/DeviceOptionUI.h"
#include "common/DataFolders.h"
#include "common/DebugLog.h"
#include "ui/DeviceProfileUI.h"
#include "ui/LightControlUI.h"
#include "ui/MacroControlUI.h"
#include "ui/MpDevicePowerUI.h"
#include "uilib/controls/StandardControls.h"
#include "uilib/core/UIManager.h"
#include "uilib/core/UIResourceManager.h"
#include "uilib/host/headless/HeadlessHost.h"

namespace korvalen::testing {

class ProgramFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // Settings and user data go to a folder of this test, never to the user's own.
    char pattern[] = "/tmp/korvalen-test-XXXXXX";
    tempFolder = mkdtemp(pattern);
    setenv("XDG_CONFIG_HOME", (tempFolder + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (tempFolder + "/data").c_str(), 1);
    DuiLib::SetUiHost(&host);
    DuiLib::RegisterStandardControls();
    RegisterDeviceControlClasses();
    RegisterDeviceOptionClass();
    RegisterPowerPanelClass();
    RegisterProfilePanelClass();
    RegisterLightControlClass();
    RegisterMacroControlClass();
    programFolder = std::string(KORVALEN_RUNTIME_DIR) + "/";
    SetProgramFolderForTesting(programFolder);
    DuiLib::CPaintManagerUI::SetInstancePath(programFolder);
    DuiLib::CPaintManagerUI::SetResourcePath(programFolder + "skin/");
    DuiLib::CResourceManager::GetInstance()->LoadResource("res.xml");
    DuiLib::CResourceManager::GetInstance()->LoadLanguage("lan_en.xml");
    DuiLib::CPaintManagerUI::SetAllDPI(96);
  }

  void TearDown() override {
    host.RunPending();
    DuiLib::CResourceManager::GetInstance()->SetTextQueryInterface(nullptr);
    DuiLib::CResourceManager::GetInstance()->ResetResourceMap();
    SetProgramFolderForTesting("");
    DuiLib::SetUiHost(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(tempFolder, ec);
  }

  DuiLib::CHeadlessHost host;
  DebugLogCapture log;
  std::string programFolder;
  std::string tempFolder;
};

}  // namespace korvalen::testing
