// The mouse's system settings page: the page selector, each control's value in the profile's
// "SystemStages" (the report rate beside it untouched), the hand-over to the desktop through a
// recording double, and which desktop's settings serve a session.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/MouseSystemRouting.h"
#include "common/FileUtils.h"
#include "device/MarovexMouseDevice.h"
#include "device/MouseSystemPage.h"
#include "platform/IDesktopMouseSettings.h"
#include "platform/linux/DesktopMouseSettings.h"
#include "support/ProgramFixture.h"
#include "test_device_fixture.h"
#include "uilib/controls/UIOption.h"
#include "uilib/controls/UIProgress.h"
#include "uilib/controls/UITabLayout.h"

namespace korvalen::test {
namespace {

// Records what the page hands over; offers what the test says.
class RecordingDesktop : public IDesktopMouseSettings {
 public:
  // Every setting is offered by default. Offers uses at, so a setting missing from the map throws.
  std::map<DesktopMouseSetting, bool> offers{{DesktopMouseSetting::PointerSpeed, true},
                                             {DesktopMouseSetting::PointerPrecision, true},
                                             {DesktopMouseSetting::WheelLines, true},
                                             {DesktopMouseSetting::DoubleClickTime, true}};
  // One text per hand-over, in call order. Tests compare the whole list.
  std::vector<std::string> calls;

  std::string Name() const override { return "test"; }
  bool Offers(DesktopMouseSetting s) const override { return offers.at(s); }
  bool SetPointerSpeed(int position, int minimum, int maximum) override {
    calls.push_back("speed " + std::to_string(position) + " " + std::to_string(minimum) + ".." +
                    std::to_string(maximum));
    return true;
  }
  bool SetPointerPrecision(bool on) override {
    calls.push_back(std::string("precision ") + (on ? "on" : "off"));
    return true;
  }
  bool SetWheelLines(int lines) override {
    calls.push_back("lines " + std::to_string(lines));
    return true;
  }
  bool SetDoubleClickTime(int ms) override {
    calls.push_back("double-click " + std::to_string(ms));
    return true;
  }
  bool OpenSettingsPanel(int which) override {
    calls.push_back("open " + std::to_string(which));
    return true;
  }
};

// Three options in group pages match three tab pages, and the third page is the included system
// page. The selector test relies on this one-to-one match; option 3 is a plain button.
constexpr const char* kMouseLayout = R"(<MarovexMouseDevice>
  <HorizontalLayout name="mouse_option_layout">
    <Option name="mouse_device_seting_option_0" group="pages"/>
    <Option name="mouse_device_seting_option_1" group="pages"/>
    <Option name="mouse_device_seting_option_2" group="pages"/>
    <Button name="mouse_device_seting_option_3"/>
  </HorizontalLayout>
  <TabLayout name="mouse_device_seting_layout">
    <VerticalLayout/>
    <VerticalLayout/>
    <Include source="XML/CustomControlXML/MouseSystemPage.xml"/>
  </TabLayout>
</MarovexMouseDevice>)";

class MouseSystemSettingsTest : public korvalen::testing::ProgramFixture {
 protected:
  // The recording desktop is installed before the device is built and its profile loaded, so any
  // hand-over from then on is recorded. TearDown releases the page and the device before removing
  // it.
  void SetUp() override {
    ProgramFixture::SetUp();
    SetDesktopMouseSettingsForTesting(&desktop_);
    mouse_ = BuildDevice<CMarovexMouseDevice>(kMouseLayout);
    ASSERT_TRUE(mouse_);
    mouse_->SetKindName("mouse");
    mouse_->SetLightingFileStem("qermo_light");
    mouse_->SetCurrentProfileId("mouse_profile");
    ASSERT_TRUE(mouse_->LoadProfile());
    page_ = std::make_unique<CMouseSystemPage>(mouse_.get());
  }
  void TearDown() override {
    page_.reset();
    mouse_.reset();
    SetDesktopMouseSettingsForTesting(nullptr);
    ProgramFixture::TearDown();
  }

  // The notification a control sends, routed as the main window routes it.
  bool Route(const char* type, const char* name) {
    // Returns true only when the router handled the message and also reported a change.
    DuiLib::TNotifyUI msg;
    msg.sType = type;
    msg.pSender = mouse_->FindSubControl(name);
    EXPECT_NE(msg.pSender, nullptr) << name;
    bool changed = false;
    return RouteMouseSystemNotify(mouse_.get(), msg, &changed) && changed;
  }
  DuiLib::CProgressUI* Slider(const char* name) {
    return static_cast<DuiLib::CProgressUI*>(
        mouse_->FindSubControl(name)->GetInterface("Progress"));
  }
  DuiLib::COptionUI* Check(const char* name) {
    return static_cast<DuiLib::COptionUI*>(mouse_->FindSubControl(name)->GetInterface("Option"));
  }
  // What the saved profile file holds.
  MouseSystemSettings Saved() {
    // Reads the saved file rather than the device, so it shows only what was written. ReportStages
    // is passed as well so that reportRate comes back.
    const Json::Value section =
        LoadJsonFile(mouse_->UserDataFolder() + "mouse_profile.Json")["Device"][0];
    return MouseSystemSettings::FromJson(section["SystemStages"], section["ReportStages"]);
  }

  RecordingDesktop desktop_;
  std::unique_ptr<CMarovexMouseDevice> mouse_;
  std::unique_ptr<CMouseSystemPage> page_;
};

TEST_F(MouseSystemSettingsTest, PageSelectorShowsAPageAndItsOption) {
  auto* tabs = static_cast<DuiLib::CTabLayoutUI*>(
      mouse_->FindSubControl("mouse_device_seting_layout")->GetInterface("TabLayout"));
  struct Case {
    int asked, shown;
  };
  // Requests 9 and -3 are out of range and show page 0. In each case exactly the shown page's
  // option is selected.
  for (const Case c : {Case{2, 2}, Case{9, 0}, Case{1, 1}, Case{-3, 0}}) {
    SCOPED_TRACE(c.asked);
    page_->SelectSettingsPage(c.asked);
    EXPECT_EQ(tabs->GetCurSel(), c.shown);
    for (int n = 0; n < 3; ++n)
      EXPECT_EQ(Check(("mouse_device_seting_option_" + std::to_string(n)).c_str())->IsSelected(),
                n == c.shown);
  }
}

TEST_F(MouseSystemSettingsTest, PointerSpeedKeepsTheReportRateAndGoesToTheDesktop) {
  MouseSystemSettings before = mouse_->Profile().GetSystemSettings();
  before.reportRate = 3;
  before.wheelScrollLines = 7;
  mouse_->Profile().SetSystemSettings(before);
  Slider("pointer_speed_slider")->SetValue(15);
  EXPECT_TRUE(Route(DUI_MSGTYPE_VALUECHANGED, "pointer_speed_slider"));
  const MouseSystemSettings saved = Saved();
  EXPECT_EQ(saved.mouseSpeed, 15);
  EXPECT_EQ(saved.reportRate, 3);
  EXPECT_EQ(saved.wheelScrollLines, 7);
  EXPECT_EQ(desktop_.calls, std::vector<std::string>{"speed 15 1..20"});
}

TEST_F(MouseSystemSettingsTest, ScrollPageStoresOneAndKeepsTheLines) {
  // Route only sends the notification, so the check is selected on the control first. Turning
  // scroll page on stores 1 and hands over the scroll slider's 5 lines. The check and the slider
  // keep their values.
  Slider("scroll_speed_slider")->SetValue(5);
  Check("scrolls_page_check")->Selected(true, false);
  EXPECT_TRUE(Route(DUI_MSGTYPE_SELECTCHANGED, "scrolls_page_check"));
  MouseSystemSettings saved = Saved();
  EXPECT_EQ(saved.scrollPage, 1);
  EXPECT_EQ(saved.wheelScrollLines, 5);
  EXPECT_TRUE(Check("scrolls_page_check")->IsSelected());
  EXPECT_EQ(Slider("scroll_speed_slider")->GetValue(), 5);

  Check("pointer_precision_check")->Selected(false, false);
  EXPECT_TRUE(Route(DUI_MSGTYPE_SELECTCHANGED, "pointer_precision_check"));
  Slider("double_click_slider")->SetValue(650);
  EXPECT_TRUE(Route(DUI_MSGTYPE_VALUECHANGED, "double_click_slider"));
  saved = Saved();
  EXPECT_EQ(saved.pointerPrecision, 0);
  EXPECT_EQ(saved.doubleClickTime, 650);
  EXPECT_EQ(saved.scrollPage, 1);
  EXPECT_EQ(desktop_.calls,
            (std::vector<std::string>{"lines 5", "precision off", "double-click 650"}));
}

TEST_F(MouseSystemSettingsTest, WhatTheDesktopDoesNotTakeIsDisabledAndSaidSo) {
  struct Case {
    bool speed, wheel;
    const char* notice;  // nullptr: hidden
  };
  // Here the speed offer also stands for precision and double-click. Nothing offered shows
  // mouse_system_unavailable, speed without wheel shows mouse_system_partly, and all offered hides
  // the notice. Each control is enabled by its own setting's offer.
  for (const Case c : {Case{false, false, "mouse_system_unavailable"},
                       Case{true, false, "mouse_system_partly"}, Case{true, true, nullptr}}) {
    desktop_.offers[DesktopMouseSetting::PointerSpeed] = c.speed;
    desktop_.offers[DesktopMouseSetting::PointerPrecision] = c.speed;
    desktop_.offers[DesktopMouseSetting::DoubleClickTime] = c.speed;
    desktop_.offers[DesktopMouseSetting::WheelLines] = c.wheel;
    ShowDesktopOffers(*page_, &desktop_);
    EXPECT_EQ(mouse_->FindSubControl("pointer_speed_slider")->IsEnabled(), c.speed);
    EXPECT_EQ(mouse_->FindSubControl("scroll_speed_slider")->IsEnabled(), c.wheel);
    EXPECT_EQ(mouse_->FindSubControl("scrolls_page_check")->IsEnabled(), c.wheel);
    EXPECT_EQ(page_->IsNoticeShown(), c.notice != nullptr);
    if (c.notice)
      EXPECT_EQ(std::string(mouse_->FindSubControl("mouse_system_notice")->GetRawText()), c.notice);
  }
  // A setting the desktop does not take is still kept in the profile, and not handed over.
  desktop_.offers[DesktopMouseSetting::WheelLines] = false;
  // ShowDesktopOffers ran no setter, so calls is still empty here, and the unoffered wheel value
  // must not add one.
  Slider("scroll_speed_slider")->SetValue(9);
  EXPECT_TRUE(Route(DUI_MSGTYPE_VALUECHANGED, "scroll_speed_slider"));
  EXPECT_EQ(Saved().wheelScrollLines, 9);
  EXPECT_TRUE(desktop_.calls.empty());
}

TEST_F(MouseSystemSettingsTest, ButtonsOpenTheDesktopsOwnSettings) {
  // Route gets a null device here. The click opens desktop panel 1 and turns changed from true to
  // false.
  DuiLib::TNotifyUI msg;
  msg.sType = DUI_MSGTYPE_CLICK;
  msg.pSender = mouse_->FindSubControl("windowdeviceset_1");
  bool changed = true;
  EXPECT_TRUE(RouteMouseSystemNotify(nullptr, msg, &changed));
  EXPECT_FALSE(changed);
  EXPECT_EQ(desktop_.calls, std::vector<std::string>{"open 1"});
}

TEST_F(MouseSystemSettingsTest, ScriptChangesAreCheckedFirstAndMoveTheControls) {
  std::string error;
  const MouseSystemSettings before = Saved();
  // Each bad set fails whole. In the first two, the valid wheel-lines value beside a bad one is
  // not applied either, as the unchanged file and empty calls show.
  for (const std::map<std::string, std::string>& bad :
       {std::map<std::string, std::string>{{"pointer-speed", "21"}, {"wheel-lines", "4"}},
        {{"wheel-lines", "4"}, {"scroll-page", "maybe"}},
        {{"double-click", "x"}},
        {{"volume", "3"}}}) {
    EXPECT_FALSE(ChangeMouseSystemSettings(*mouse_, bad, &desktop_, &error));
    EXPECT_FALSE(error.empty());
  }
  EXPECT_EQ(Saved(), before);
  EXPECT_TRUE(desktop_.calls.empty());

  // A good set moves the slider and the check. The read returns each value as text, plus the
  // desktop's Name under "desktop".
  ASSERT_TRUE(ChangeMouseSystemSettings(
      *mouse_, {{"pointer-speed", "4"}, {"scroll-page", "on"}, {"wheel-lines", "6"}}, &desktop_,
      &error))
      << error;
  EXPECT_EQ(Slider("pointer_speed_slider")->GetValue(), 4);
  EXPECT_TRUE(Check("scrolls_page_check")->IsSelected());
  const auto read = ReadMouseSystemSettings(*mouse_, &desktop_);
  EXPECT_EQ(read.at("pointer-speed"), "4");
  EXPECT_EQ(read.at("scroll-page"), "on");
  EXPECT_EQ(read.at("wheel-lines"), "6");
  EXPECT_EQ(read.at("desktop"), "test");
}

// ---- Which desktop serves ----

struct FakeSystem {
  // Each probe lambda captures this, so the DesktopProbes must not outlive the FakeSystem. Entries
  // in keys are schema and key joined by one space, as hasGSettingsKey builds them.
  std::map<std::string, std::string> env;
  std::vector<std::string> programs;
  std::vector<std::string> keys;  // "schema key"
  bool display = false;

  DesktopProbes Probes() const {
    DesktopProbes p;
    p.environment = [this](const std::string& n) {
      auto it = env.find(n);
      return it == env.end() ? std::string() : it->second;
    };
    p.hasProgram = [this](const std::string& program) {
      return std::find(programs.begin(), programs.end(), program) != programs.end();
    };
    p.hasGSettingsKey = [this](const std::string& schema, const std::string& key) {
      return std::find(keys.begin(), keys.end(), schema + " " + key) != keys.end();
    };
    p.x11Display = [this] { return display; };
    return p;
  }
};

TEST(DesktopMouseSettingsChoiceTest, TheSessionPicksItsDesktop) {
  const std::string mouse = "org.gnome.desktop.peripherals.mouse";
  const std::string daemon = "org.gnome.settings-daemon.peripherals.mouse";
  struct Case {
    const char* name;
    FakeSystem system;
    DesktopKind kind;
    std::string doubleClickSchema;
  };
  // GNOME with gsettings takes the double-click schema that holds the key: the peripherals one if
  // present, else the settings-daemon one. A colon list naming GNOME also counts. Without
  // gsettings, but with a display, the choice falls to X11. KDE needs its tools; without them on a
  // wayland session the result is None despite DISPLAY.
  const Case cases[] = {
      {"new GNOME",
       {{{"XDG_CURRENT_DESKTOP", "ubuntu:GNOME"}},
        {"gsettings"},
        {mouse + " speed", mouse + " double-click"}},
       DesktopKind::Gnome,
       mouse},
      {"older GNOME",
       {{{"XDG_CURRENT_DESKTOP", "GNOME"}},
        {"gsettings"},
        {mouse + " speed", daemon + " double-click"}},
       DesktopKind::Gnome,
       daemon},
      {"GNOME without gsettings, on X",
       {{{"XDG_CURRENT_DESKTOP", "GNOME"}, {"DISPLAY", ":0"}}, {}, {}, true},
       DesktopKind::X11,
       ""},
      {"KDE",
       {{{"XDG_CURRENT_DESKTOP", "KDE"}}, {"kwriteconfig5", "systemsettings5"}},
       DesktopKind::Kde,
       ""},
      {"KDE without its tools, Wayland",
       {{{"XDG_CURRENT_DESKTOP", "KDE"}, {"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ":0"}},
        {},
        {},
        true},
       DesktopKind::None,
       ""},
      {"no session", {}, DesktopKind::None, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DesktopChoice choice = ChooseDesktopMouseSettings(c.system.Probes());
    EXPECT_EQ(choice.kind, c.kind);
    EXPECT_EQ(choice.doubleClickSchema, c.doubleClickSchema);
    // Every choice, None included, carries a non-empty reason.
    EXPECT_FALSE(choice.reason.empty());
  }
}

TEST(DesktopMouseSettingsChoiceTest, EachDesktopGetsItsOwnCommands) {
  std::vector<std::vector<std::string>> ran;
  auto runner = [&ran](const std::vector<std::string>& argv) {
    ran.push_back(argv);
    return true;
  };
  DesktopChoice gnome{DesktopKind::Gnome, "org.gnome.desktop.peripherals.mouse", "", "", "gnome"};
  auto g = CreateDesktopMouseSettings(gnome, runner, nullptr);
  // Position 1 in 1..21 goes as -1.000, and precision off goes as accel-profile flat. GNOME has no
  // wheel lines, so SetWheelLines returns false and runs nothing.
  EXPECT_TRUE(g->SetPointerSpeed(1, 1, 21));
  EXPECT_TRUE(g->SetPointerPrecision(false));
  EXPECT_TRUE(g->SetDoubleClickTime(450));
  EXPECT_FALSE(g->Offers(DesktopMouseSetting::WheelLines));
  EXPECT_FALSE(g->SetWheelLines(3));
  EXPECT_TRUE(g->OpenSettingsPanel(1));
  const std::string schema = "org.gnome.desktop.peripherals.mouse";
  EXPECT_EQ(ran, (std::vector<std::vector<std::string>>{
                     {"gsettings", "set", schema, "speed", "-1.000"},
                     {"gsettings", "set", schema, "accel-profile", "flat"},
                     {"gsettings", "set", schema, "double-click", "450"},
                     {"gnome-control-center", "mouse"}}));

  ran.clear();
  DesktopChoice kde{DesktopKind::Kde, "", "kwriteconfig5", "systemsettings5", "kde"};
  auto k = CreateDesktopMouseSettings(kde, runner, nullptr);
  // Wheel lines are written to kdeglobals. Speed 11 is the middle of 1..21 and goes as 0.000, and
  // panel 0 opens kcm_keyboard.
  EXPECT_TRUE(k->SetWheelLines(5));
  EXPECT_TRUE(k->SetPointerSpeed(11, 1, 21));
  EXPECT_TRUE(k->OpenSettingsPanel(0));
  EXPECT_EQ(ran, (std::vector<std::vector<std::string>>{
                     {"kwriteconfig5", "--file", "kdeglobals", "--group", "KDE", "--key",
                      "WheelScrollLines", "5"},
                     {"kwriteconfig5", "--file", "kcminputrc", "--group", "Mouse", "--key",
                      "XLbInptPointerAcceleration", "0.000"},
                     {"systemsettings5", "kcm_keyboard"}}));

  std::vector<std::pair<int, int>> acceleration;
  auto x =
      CreateDesktopMouseSettings({DesktopKind::X11, "", "", "", "x"}, runner, [&](int n, int d) {
        acceleration.emplace_back(n, d);
        return true;
      });
  // Speed 21 in 1..21 reaches the acceleration callback as 20 over 10. X11 has no double-click
  // time, so that setter returns false.
  EXPECT_TRUE(x->SetPointerSpeed(21, 1, 21));
  EXPECT_FALSE(x->Offers(DesktopMouseSetting::DoubleClickTime));
  EXPECT_FALSE(x->SetDoubleClickTime(400));
  EXPECT_EQ(acceleration, (std::vector<std::pair<int, int>>{{20, 10}}));

  // A default choice gives an object with an empty name whose setters return false.
  auto none = CreateDesktopMouseSettings({}, runner, nullptr);
  EXPECT_EQ(none->Name(), "");
  EXPECT_FALSE(none->SetPointerSpeed(3, 1, 20));
}

}  // namespace
}  // namespace korvalen::test
