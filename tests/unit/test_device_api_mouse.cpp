// The mouse's buttons, resolution stages and report rate on the device API, over the main window
// and the simulated mouse: what a script sets reaches the mouse the way the mouse page sends it,
// and a refused call changes nothing.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/DeviceApi.h"
#include "app/MainWnd.h"
#include "device/MarovexMouseDevice.h"
#include "support/SimulatedMainWindowFixture.h"
#include "ui/MacroControlUI.h"
#include "uilib/host/headless/HeadlessHost.h"

namespace korvalen {
namespace {

using Bytes = std::vector<uint8_t>;

class DeviceApiMouseTest : public testing::SimulatedMainWindowFixture {
 protected:
  void SetUp() override {
    SimulatedMainWindowFixture::SetUp();
    if (HasFatalFailure()) return;
    api = std::make_unique<CDeviceApi>(*window);
    setup->Mouse().PlugCable();
    ASSERT_TRUE(window->RunDiscoveryPass());
    host.AdvanceTime(1500);
    ASSERT_TRUE(api->Properties(ApiFamily::Mouse).present);
    ASSERT_TRUE(Mouse()->IsProfileLoaded());
  }
  void TearDown() override {
    api.reset();
    SimulatedMainWindowFixture::TearDown();
  }
  CMarovexMouseDevice* Mouse() {
    return dynamic_cast<CMarovexMouseDevice*>(window->DevicesOfKind(ToInt(KindRow::Mouse)).front());
  }
  Bytes Params() {
    host.PumpUntil([&] { return !Mouse()->CommandChannel().IsBusy(); });
    return setup->Mouse().Memory().params;
  }

  std::unique_ptr<CDeviceApi> api;
};

TEST_F(DeviceApiMouseTest, StagesAndReportRateReachTheMouse) {
  const DeviceApiStatus status =
      api->SetMouseSettings(ApiFamily::Mouse, {{"stage0-cpi", "800"},
                                               {"stage1-cpi", "1600"},
                                               {"stage2-cpi", "3200"},
                                               {"stage2-colour", "00FF80"},
                                               {"report-rate", "1000"}});
  ASSERT_TRUE(status.ok()) << status.message;
  const Bytes p = Params();
  EXPECT_EQ(p.at(11), 3);
  EXPECT_EQ(p.at(14 + 2), 15);
  EXPECT_EQ(p.at(23 + 2), 31);
  EXPECT_EQ(p.at(32 + 2), 63);
  EXPECT_EQ(Bytes(p.begin() + 32 + 6, p.begin() + 32 + 9), (Bytes{0x00, 0xFF, 0x80}));
  const auto read = api->GetMouseSettings(ApiFamily::Mouse);
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read.value.at("stage2-cpi"), "3200");
  EXPECT_EQ(read.value.at("stage2-position"), "63");
  EXPECT_EQ(read.value.at("stage2-colour"), "00FF80");
  EXPECT_EQ(read.value.at("report-rate"), "1000");
}

TEST_F(DeviceApiMouseTest, BadValuesChangeNothing) {
  const Bytes before = Params();
  for (const ApiMouseSettings& bad :
       {ApiMouseSettings{{"report-rate", "999"}}, ApiMouseSettings{{"stage5-cpi", "800"}},
        ApiMouseSettings{{"stage0-cpi", "800"}, {"stage1-colour", "GG0000"}},
        ApiMouseSettings{{"active-stage", "5"}}, ApiMouseSettings{}}) {
    EXPECT_EQ(api->SetMouseSettings(ApiFamily::Mouse, bad).error, DeviceApiError::InvalidArgument);
  }
  EXPECT_EQ(Params(), before);
  EXPECT_EQ(api->GetMouseSettings(ApiFamily::Keyboard).status.error,
            DeviceApiError::InvalidArgument);
}

TEST_F(DeviceApiMouseTest, ButtonSetAndSaveWriteTheButtonMap) {
  ASSERT_TRUE(api->SetKey(ApiFamily::Mouse, "forward", "mouse_key_DPI_add").ok());
  ASSERT_TRUE(api->SaveToKeyboard(ApiFamily::Mouse).ok());
  host.PumpUntil([&] { return !Mouse()->CommandChannel().IsBusy(); });
  const Bytes map = setup->Mouse().Memory().configBlock;
  // Forward sits at position 4 of the simulated mouse.
  EXPECT_EQ(Bytes(map.begin() + 12, map.begin() + 15), (Bytes{0x13, 0x01, 0x00}));
  const auto keys = api->ListKeys(ApiFamily::Mouse);
  ASSERT_TRUE(keys.ok());
  ASSERT_EQ(keys.value.size(), 11u);
  EXPECT_EQ(keys.value[3].name, "forward");
  EXPECT_EQ(keys.value[3].code, "13-01-00");
  // The only left button keeps its function.
  EXPECT_EQ(api->SetKey(ApiFamily::Mouse, "left", "A").error, DeviceApiError::InvalidArgument);
  EXPECT_EQ(api->SetKey(ApiFamily::Mouse, "wheel", "A").error, DeviceApiError::InvalidArgument);
}

// Deleting a macro on the mouse's macro page moves the buttons that play a later macro down by
// one and gives the ones that played it their factory function back.
TEST_F(DeviceApiMouseTest, DeletingAMacroRenumbersTheMouseButtons) {
  host.SetModalDriver([this](DuiLib::CWindowWnd* w) {
    DuiLib::CPaintManagerUI& pm = static_cast<DuiLib::WindowImplBase*>(w)->GetPaintManager();
    pm.UpdateLayout();
    const DuiLib::RECT rc = pm.FindControl("confirm_btn")->GetPos();
    host.WindowOf(w)->Click((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
  });
  window->ShowEntry(0, true, true);
  ASSERT_EQ(window->ActiveDevice(), Mouse());
  Mouse()->SetFunctionPage(3);  // the macro tab
  window->BindMacroPanel(Mouse());
  CMacroControlUI* panel = CMainWnd::MacroPanelOf(Mouse());
  ASSERT_NE(panel, nullptr);
  for (int i = 0; i < 3; ++i) Mouse()->FindSubControl("macro_btn_name_add")->Activate();
  const std::vector<std::string> names = panel->MacroNames();
  ASSERT_EQ(names.size(), 3u);
  ASSERT_TRUE(api->SetKey(ApiFamily::Mouse, "forward", "macro:" + names[2]).ok());
  ASSERT_TRUE(api->SetKey(ApiFamily::Mouse, "back", "macro:" + names[1]).ok());
  const KeyAssignmentHalf backDefault = Mouse()->WorkingKeys()[4].defaultAssignment;

  panel->SelectMacro(1);
  Mouse()->FindSubControl("macro_btn_name_sub")->Activate();
  EXPECT_EQ(panel->MacroNames(), (std::vector<std::string>{names[0], names[2]}));
  const KeyAssignmentHalf forward = Mouse()->WorkingKeys()[3].assignment;
  EXPECT_EQ(forward.type, 0x70);
  EXPECT_EQ(forward.param1, 1) << "the third macro is now the second";
  EXPECT_EQ(Mouse()->WorkingKeys()[4].assignment, backDefault);
}

// The mouse keeps macros of its own on the bus as on its macro page: made, listed, played by a
// button, and deleted with the button given its factory function back.
TEST_F(DeviceApiMouseTest, MacrosOnTheBus) {
  const auto made = api->CreateMacro(ApiFamily::Mouse, "Burst", "A down 20, A up 20");
  ASSERT_TRUE(made.ok()) << made.status.message;
  const auto list = api->ListMacros(ApiFamily::Mouse);
  ASSERT_TRUE(list.ok());
  ASSERT_EQ(list.value.size(), 1u);
  EXPECT_EQ(list.value[0].name, "Burst");
  EXPECT_EQ(api->MacroEvents(ApiFamily::Mouse, "Burst").value,
            (std::vector<std::string>{"A down 20", "A up 20"}));
  ASSERT_TRUE(api->SetKey(ApiFamily::Mouse, "forward", "macro:Burst").ok());
  EXPECT_EQ(Mouse()->WorkingKeys()[3].assignment.type, 0x70);
  ASSERT_TRUE(api->DeleteMacro(ApiFamily::Mouse, "Burst").ok());
  EXPECT_TRUE(api->ListMacros(ApiFamily::Mouse).value.empty());
  EXPECT_EQ(Mouse()->WorkingKeys()[3].assignment, Mouse()->WorkingKeys()[3].defaultAssignment);
}

}  // namespace
}  // namespace korvalen
