// The mouse page through the main window: the resolution stage controls and the report rate
// options of the shipped layout change the profile and the mouse's parameter block; the
// keyboard's options of the same name are not touched.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/MainWnd.h"
#include "common/FileUtils.h"
#include "device/MarovexMouseDevice.h"
#include "sim/SimulatedSetup.h"
#include "support/SimulatedMainWindowFixture.h"
#include "uilib/controls/UIEdit.h"
#include "uilib/controls/UIOption.h"
#include "uilib/controls/UISlider.h"
#include "uilib/core/UIBase.h"

namespace korvalen {
namespace {

using namespace DuiLib;

// The entry index passed to ShowEntry.
constexpr int kMouseEntry = 0;

class MousePageRoutingTest : public testing::SimulatedMainWindowFixture {
 protected:
  // The cable is plugged and one discovery pass run. Time then advances by 600 before the entry is
  // shown, and SetUp waits until the profile is loaded. A fatal failure in the base SetUp stops it
  // early.
  void SetUp() override {
    SimulatedMainWindowFixture::SetUp();
    if (HasFatalFailure()) return;
    setup->Mouse().PlugCable();
    ASSERT_TRUE(window->RunDiscoveryPass());
    host.AdvanceTime(600);
    window->ShowEntry(kMouseEntry, true, true);
    mouse = dynamic_cast<CMarovexMouseDevice*>(window->ActiveDevice());
    ASSERT_NE(mouse, nullptr);
    ASSERT_TRUE(host.PumpUntil([&] { return mouse->IsProfileLoaded(); }));
    mouse->SetFunctionPage(4);  // the settings tab, as its tab button shows it
  }
  // EXPECT rather than ASSERT, so a missing control reports its name and null comes back. Click
  // and Notify then do nothing.
  CControlUI* Control(const std::string& name) {
    CControlUI* c = mouse->FindSubControl(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  void Click(const std::string& name) {
    if (CControlUI* c = Control(name)) c->Activate();
  }
  void Notify(const std::string& name, const char* type) {
    if (CControlUI* c = Control(name)) window->GetPaintManager().SendNotify(c, type);
  }
  // Pumps until the command channel is idle, so the params include the write that the last action
  // queued.
  std::vector<uint8_t> Params() {
    host.PumpUntil([&] { return !mouse->CommandChannel().IsBusy(); });
    return setup->Mouse().Memory().params;
  }
  Json::Value Section() {
    return LoadJsonFile(mouse->UserDataFolder() + mouse->GetCurrentProfileId() +
                        ".Json")["Device"][0];
  }

  CMarovexMouseDevice* mouse = nullptr;
};

TEST_F(MousePageRoutingTest, ShippedPageShowsTheStagesInCountsPerInch) {
  EXPECT_EQ(Control("DPI_edit_1")->GetText(), "800");
  EXPECT_EQ(Control("DPI_edit_4")->GetText(), "6400");
  auto* slider = static_cast<CSliderUI*>(Control("DPI_slider_0")->GetInterface("Slider"));
  EXPECT_EQ(slider->GetMaxValue(), 519);
}

TEST_F(MousePageRoutingTest, ReportRateOptionsReachProfileAndMouse) {
  // The order 4, 0, 3 makes each click change the value. Option n sets reportRate,
  // ReportStages.StageActive and params byte 11 to n.
  for (int n : {4, 0, 3}) {
    Click("polling_rate_option_" + std::to_string(n));
    EXPECT_EQ(mouse->WorkingSystem().reportRate, n);
    EXPECT_EQ(Section()["ReportStages"]["StageActive"].asInt(), n);
    EXPECT_EQ(Params().at(11), n);
  }
}

TEST_F(MousePageRoutingTest, SliderAndEditChangeAStage) {
  auto* slider = static_cast<CSliderUI*>(Control("DPI_slider_2")->GetInterface("Slider"));
  slider->SetValue(40);
  // A move notice only updates the edit text; the stored value stays 31 until VALUECHANGED stores
  // 40. Stage s's value sits at params byte 14 + 9 × s + 2, which is byte 34 for stage 2.
  Notify("DPI_slider_2", DUI_MSGTYPE_MOVEVALUECHANGED);
  EXPECT_EQ(Control("DPI_edit_2")->GetText(), "2050");
  EXPECT_EQ(Section()["DPIStages"]["StageDPIs"][2]["StageDPIX"].asInt(), 31);  // not stored
  Notify("DPI_slider_2", DUI_MSGTYPE_VALUECHANGED);
  EXPECT_EQ(Section()["DPIStages"]["StageDPIs"][2]["StageDPIX"].asInt(), 40);
  EXPECT_EQ(Params().at(14 + 9 * 2 + 2), 40);

  // For stage 3 that is byte 43. Entering 1000 keeps the text as typed and writes 19.
  Control("DPI_edit_3")->SetText("1000");
  Notify("DPI_edit_3", DUI_MSGTYPE_RETURN);
  EXPECT_EQ(Control("DPI_edit_3")->GetText(), "1000");
  EXPECT_EQ(Params().at(14 + 9 * 3 + 2), 19);
}

TEST_F(MousePageRoutingTest, SelectCheckMakesTheActiveStage) {
  // The select check sets the active stage in the profile and params byte 12. The enable check
  // clears stage 0's first byte, params byte 14.
  Click("DPI_select_check_3");
  EXPECT_EQ(Section()["DPIStages"]["StageActive"].asInt(), 3);
  EXPECT_EQ(Params().at(12), 3);
  Click("DPI_enable_check_0");
  EXPECT_EQ(mouse->WorkingStages()[0].active, 0);
  EXPECT_EQ(Params().at(14), 0);
}

}  // namespace
}  // namespace korvalen
