// Building a device panel: the set-up operations the main window runs, binding key and LED
// buttons, function pages, the shipped device layouts, notifications, data folders.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "common/DataFolders.h"
#include "device/DeviceIdentity.h"
#include "device/MarovexHS6533Device.h"
#include "device/MarovexKeyboardDevice.h"
#include "device/MarovexMouseDevice.h"
#include "device/MarovexMousePadDevice.h"
#include "test_device_fixture.h"
#include "ui/DeviceKeyButtonUI.h"
#include "ui/SelectPanelUI.h"
#include "uilib/controls/UITabLayout.h"
#include "uilib/core/UIControlFactory.h"

namespace korvalen::test {
namespace {

// Adds nothing of its own; every test below uses the device helpers it inherits, such as
// BuildDevice, which read a layout string into a device of the given class.
class DeviceBindingTest : public DeviceFixture {};

// Layout built to test each binding rule. It has a key button nested outside the first direct
// SelectPanel and a second panel after it. It also has names in the wrong case, a name without an
// underscore, a non-numeric or negative number, a wrong prefix, a plain Button, and indices at or
// past the counts.
constexpr const char* kBindingLayout =
    "<MarovexUSBDevice>"
    "  <Control name=\"before\"/>"
    "  <VerticalLayout><SelectPanel name=\"nested\">"
    "    <DeviceKeyButton name=\"key_1\" userdata=\"light_1\"/>"
    "  </SelectPanel></VerticalLayout>"
    "  <SelectPanel name=\"panel\">"
    "    <DeviceKeyButton name=\"key_0\" userdata=\"light_0\"/>"
    "    <DeviceKeyButton name=\"key_10\" userdata=\"light_14\"/>"
    "    <DeviceKeyButton name=\"key_11\" userdata=\"light_15\"/>"
    "    <DeviceKeyButton name=\"key_12\"/>"
    "    <DeviceKeyButton name=\"KEY_3\" userdata=\"Light_4\"/>"
    "    <DeviceKeyButton name=\"nounderscore\" userdata=\"light_5\"/>"
    "    <Button name=\"key_5\" userdata=\"light_6\"/>"
    "    <DeviceKeyButton name=\"key_x\" userdata=\"light_7\"/>"
    "    <DeviceKeyButton name=\"key_-2\" userdata=\"light_-1\"/>"
    "    <DeviceKeyButton name=\"my_key_2\" userdata=\"a_light_8\"/>"
    "  </SelectPanel>"
    "  <SelectPanel name=\"second\"><DeviceKeyButton name=\"key_9\"/></SelectPanel>"
    "</MarovexUSBDevice>";

// The factory accepts both the C-prefixed class name and the bare tag. Each spelling yields a
// control whose GetClass is the tag used in layout XML.
TEST_F(DeviceBindingTest, FactoryKnowsTheDeviceClassesByClassNameAndTag) {
  struct Case {
    const char* name;
    const char* cls;
  };
  for (const Case& c :
       {Case{"CMarovexKeyboardDevice", "MarovexKeyboardDevice"},
        Case{"MarovexMouseDevice", "MarovexMouseDevice"},
        Case{"CMarovexMousePadDevice", "MarovexMousePadDevice"},
        Case{"MarovexHS6533Device", "MarovexHS6533Device"},
        Case{"CMarovexUSBDevice", "MarovexUSBDevice"},
        Case{"CDeviceKeyButtonUI", "DeviceKeyButton"}, Case{"SelectPanel", "SelectPanel"}}) {
    // The unique_ptr owns the created control, so each case's control is freed before the next one
    // is made.
    std::unique_ptr<DuiLib::CControlUI> control(
        DuiLib::CControlFactory::GetInstance()->CreateControl(c.name));
    ASSERT_TRUE(control) << c.name;
    EXPECT_EQ(control->GetClass(), c.cls);
  }
}

// Only the first direct SelectPanel child is walked. A DeviceKeyButton binds as key N when its
// name is "key_N" (prefix compared without case) and N is below the key count. It binds as LED M
// when its userdata is exactly "light_M" and M is below the LED count.
TEST_F(DeviceBindingTest, BindsByNameAndUserDataWithinTheCounts) {
  auto device = BuildDevice<CMarovexUSBDevice>(kBindingLayout);
  ASSERT_TRUE(device);
  // A layout file must be set before binding: NoLayoutFileMeansNoKeysAndNoLeds shows that without
  // one both counts drop to zero.
  device->SetLayoutFile("XML/DeviceXml/mousedevice.xml");
  device->SetKeyCount(11);
  device->SetLedCount(15);
  device->BindKeyButtons();

  ASSERT_TRUE(device->GetSelectPanel());
  // The panel found is "panel". "nested" sits inside a VerticalLayout and "second" comes after
  // "panel", so neither is chosen.
  EXPECT_EQ(device->GetSelectPanel()->GetName(), "panel");  // first direct SelectPanel child
  auto named = [&](const std::string& name) {
    return dynamic_cast<CDeviceKeyButtonUI*>(device->GetSelectPanel()->FindSubControl(name));
  };
  EXPECT_EQ(device->GetKeyButton(0), named("key_0"));
  EXPECT_EQ(device->GetKeyButton(10), named("key_10"));
  EXPECT_EQ(device->GetKeyButton(3), named("KEY_3"));  // key_ compared without case
  EXPECT_EQ(device->GetKeyButton(11), nullptr);        // key count 11
  EXPECT_EQ(device->GetKeyButton(1), nullptr);         // only inside the select panel
  EXPECT_EQ(device->GetKeyButton(5), nullptr);         // a plain Button
  EXPECT_EQ(device->GetKeyButton(2), nullptr);         // "my_key_2": prefix "my_key_"
  EXPECT_EQ(device->GetKeyButton(9), nullptr);         // a later select panel

  EXPECT_EQ(device->GetLedButton(0), named("key_0"));
  EXPECT_EQ(device->GetLedButton(14), named("key_10"));
  EXPECT_EQ(device->GetLedButton(7), named("key_x"));  // no key number, the LED still binds
  EXPECT_EQ(device->GetLedButton(4), nullptr);         // "Light_" is not "light_"
  EXPECT_EQ(device->GetLedButton(5), nullptr);         // name without "_": skipped entirely
  EXPECT_EQ(device->GetLedButton(6), nullptr);
  EXPECT_EQ(device->GetLedButton(8), nullptr);
  // Only light_0, light_14 and light_7 bind. light_15 equals the count of 15, light_-1 is
  // negative, Light_4 has the wrong case, light_5 is on a name without an underscore, light_6 is
  // on a plain Button, a_light_8 has the wrong prefix, and light_1 is outside the panel.
  int bound = 0;
  for (int i = 0; i < 15; ++i) bound += device->GetLedButton(i) != nullptr;
  EXPECT_EQ(bound, 3);

  // Bound LED buttons start lit white.
  EXPECT_EQ(named("key_10")->GetLightColor(), 0x00FFFFFFu);
  EXPECT_EQ(named("key_10")->GetLightAlpha(), 255);
  EXPECT_TRUE(named("key_10")->IsLightOn());
  // key_12 has no userdata, so it gets no LED and is not lit.
  EXPECT_FALSE(named("key_12")->IsLightOn());
}

// With 11 keys the valid indices are 0 to 10, so only key_10 binds. Raising the count to 13 and
// calling BindKeyButtons again picks up key_12, so binding can be rerun with new counts.
TEST_F(DeviceBindingTest, KeyTwelveIsNotBoundWithElevenKeys) {
  auto device = BuildDevice<CMarovexUSBDevice>(
      "<MarovexUSBDevice><SelectPanel><DeviceKeyButton name=\"key_12\"/>"
      "<DeviceKeyButton name=\"key_10\"/></SelectPanel></MarovexUSBDevice>");
  device->SetLayoutFile("x.xml");
  device->SetKeyCount(11);
  device->BindKeyButtons();
  for (int i = 0; i < 10; ++i) EXPECT_EQ(device->GetKeyButton(i), nullptr);
  EXPECT_NE(device->GetKeyButton(10), nullptr);
  device->SetKeyCount(13);
  device->BindKeyButtons();
  EXPECT_NE(device->GetKeyButton(12), nullptr);
}

// With no layout file, BindKeyButtons sets both counts to zero. LED reads then return 0, even for
// a colour written before binding. Later writes and SendLightFrame have no LED to act on.
TEST_F(DeviceBindingTest, NoLayoutFileMeansNoKeysAndNoLeds) {
  auto device = BuildDevice<CMarovexUSBDevice>(kBindingLayout);
  device->SetKeyCount(11);
  device->SetLedCount(15);
  device->SetLedColor(0, 77);
  device->BindKeyButtons();
  EXPECT_EQ(device->GetKeyCount(), 0);
  EXPECT_EQ(device->GetLedCount(), 0);
  EXPECT_EQ(device->GetKeyButton(0), nullptr);
  EXPECT_EQ(device->GetLedButton(0), nullptr);
  EXPECT_EQ(device->GetLedColor(0), 0u);
  device->SetLedColor(0, 5);  // ignored, no crash
  device->SendLightFrame();   // nothing to send
}

// Runs the main window's set-up calls in order. The power panel is attached after
// SetPowerPolling(1), yet it records exactly one true by the end. Each later SetPowerPolling adds
// one entry with the new value.
TEST_F(DeviceBindingTest, SetUpSequenceStoresEverythingAndTellsThePowerPanel) {
  CMarovexMouseDevice device;
  FakePowerPanel power;
  DuiLib::CPaintManagerUI manager;
  device.AttachPaintManager(&manager);
  device.SetLayoutFile("XML/DeviceXml/mousedevice.xml");
  device.SetMainWindow(nullptr);
  device.SetKeyCount(11);
  device.SetLedCount(15);
  device.SetKindRow(0);
  device.SetPowerPolling(1);
  device.SetMouseLedIndex(-1);
  device.SetKindName("mouse");
  device.SetPowerPanel(&power);
  // Slot 4 of SupportedDevices. The test expects the device type, role and product id read back
  // below to match this identity.
  DeviceIdentity identity = SupportedDevices()[4];
  device.SetIdentity(identity);
  device.SetKindIndex(1);
  device.SetLightingFileStem("qermo_light");

  EXPECT_EQ(device.GetAttachedPaintManager(), &manager);
  EXPECT_EQ(device.GetKeyCount(), 11);
  EXPECT_EQ(device.GetLedCount(), 15);
  EXPECT_EQ(device.GetKindRow(), 0);
  EXPECT_EQ(device.GetPowerPolling(), 1);
  EXPECT_EQ(device.GetKindName(), "mouse");
  EXPECT_EQ(device.GetDeviceType(), DeviceType::MouseWired);
  EXPECT_EQ(device.GetRole(), 0);
  EXPECT_EQ(device.GetIdentity().productId, 0x221C);
  EXPECT_EQ(device.GetKindIndex(), 1);
  EXPECT_EQ(device.GetLightingFileStem(), "qermo_light");
  EXPECT_EQ(power.layoutCalls, (std::vector<bool>{true}));
  device.SetPowerPolling(0);
  EXPECT_EQ(power.layoutCalls, (std::vector<bool>{true, false}));
}

// Expected state of a device before any set-up: no selected key or kind row, function page 1,
// lighting output and preview on, and the wireless link reported up. Profile and key-map calls
// return false, 0 or empty.
TEST_F(DeviceBindingTest, DefaultsOfANewDevice) {
  CMarovexUSBDevice device;
  EXPECT_EQ(device.GetClass(), "MarovexUSBDevice");
  EXPECT_EQ(device.GetSelectedKey(), -1);
  EXPECT_EQ(device.GetKindRow(), -1);
  EXPECT_EQ(device.GetFunctionPage(), 1);
  EXPECT_TRUE(device.IsLightingOutputEnabled());
  EXPECT_TRUE(device.IsPreviewEnabled());
  EXPECT_EQ(device.GetLightParams(), (std::array<uint32_t, 4>{}));
  EXPECT_EQ(device.GetListEntry(), nullptr);
  EXPECT_EQ(device.GetSelectPanel(), nullptr);
  EXPECT_TRUE(device.IsWirelessLinkUp());
  EXPECT_FALSE(device.LoadProfile());
  EXPECT_EQ(device.ShowKeyAssignments(), 0);
  EXPECT_EQ(device.WriteDeviceParams(0, 0, 1, 1920, 1080), 0);
  EXPECT_EQ(device.WriteCurrentKeyMap(0), 0);
  EXPECT_TRUE(device.CollectUsedMacros().empty());
  EXPECT_EQ(device.GetProfileName(), "");
}

// SetPollingPaused has no effect while power polling is 0. A pause is kept only after polling is
// switched on.
TEST_F(DeviceBindingTest, PollingPauseIsOnlyKeptWithPowerPolling) {
  CMarovexUSBDevice device;
  device.SetPollingPaused(1);
  EXPECT_EQ(device.IsPollingPaused(), 0);
  device.SetPowerPolling(1);
  device.SetPollingPaused(1);
  EXPECT_EQ(device.IsPollingPaused(), 1);
}

// SetLightColor stores the three words and also shows them on an attached lighting panel.
// GetLightColor(false) asks the panel, passing false on. The panel's answer then becomes the
// stored music colour. With no panel, GetLightColor(true) returns the stored words.
TEST_F(DeviceBindingTest, MusicColourGoesThroughTheLightingPanel) {
  CMarovexUSBDevice device;
  device.SetLightColor(1, 2, 3);  // no panel yet: stored only
  EXPECT_EQ(device.GetLightColor(true), (MusicColourWords{1, 2, 3}));
  FakeLightingPanel panel;
  device.SetLightingPanel(&panel);
  device.SetLightColor(4, 5, 6);
  ASSERT_EQ(panel.shown.size(), 1u);
  EXPECT_EQ(panel.shown[0], (MusicColourWords{4, 5, 6}));
  panel.answer = {7, 8, 9};
  EXPECT_EQ(device.GetLightColor(false), (MusicColourWords{7, 8, 9}));
  EXPECT_EQ(panel.reads, (std::vector<bool>{false}));
  EXPECT_EQ(device.GetMusicColour(), (MusicColourWords{7, 8, 9}));
}

// Two tab layouts that SetFunctionPage finds by name: device_function_switch with four tabs and
// device_key_function_switch with three.
constexpr const char* kPagesLayout =
    "<MarovexUSBDevice><VerticalLayout>"
    "<TabLayout name=\"device_function_switch\">"
    "  <Control name=\"f0\"/><Control name=\"f1\"/><Control name=\"f2\"/><Control name=\"f3\"/>"
    "</TabLayout>"
    "<TabLayout name=\"device_key_function_switch\">"
    "  <Control name=\"k0\"/><Control name=\"k1\"/><Control name=\"k2\"/>"
    "</TabLayout></VerticalLayout></MarovexUSBDevice>";

// One row per device type and page, giving the tab each switch should show afterwards.
struct PageCase {
  uint16_t type;
  int page;
  int f;
  int k;  // with the key function switch on tab 1 before the call
};

class FunctionPageTest : public DeviceFixture, public ::testing::WithParamInterface<PageCase> {};

TEST_P(FunctionPageTest, SelectsTheTabsOfThePage) {
  const PageCase& c = GetParam();
  auto device = BuildDevice<CMarovexUSBDevice>(kPagesLayout);
  DeviceIdentity identity;
  identity.deviceType = c.type;
  device->SetIdentity(identity);
  auto* f = static_cast<DuiLib::CTabLayoutUI*>(
      device->FindSubControl("device_function_switch")->GetInterface("TabLayout"));
  auto* k = static_cast<DuiLib::CTabLayoutUI*>(
      device->FindSubControl("device_key_function_switch")->GetInterface("TabLayout"));
  // The tabs are preset to 2 and 1, so cases that leave a switch untouched can be seen. For
  // example, type 2 on page 5 expects f = 2 and k = 1, both unchanged.
  f->SelectItem(2);
  k->SelectItem(1);
  device->SetFunctionPage(c.page);
  EXPECT_EQ(device->GetFunctionPage(), c.page);
  EXPECT_EQ(f->GetCurSel(), c.f);
  EXPECT_EQ(k->GetCurSel(), c.k);
}

// Page 4 gives f = 3 with k untouched for types 1 and 2, but f = 0 and k = 2 for types 3 and 7.
// Page 1 moves both switches to tab 0, and so does page 0 for type 3.
INSTANTIATE_TEST_SUITE_P(Pages, FunctionPageTest,
                         ::testing::Values(PageCase{1, 1, 0, 0}, PageCase{1, 2, 0, 1},
                                           PageCase{1, 3, 1, 1}, PageCase{1, 4, 3, 1},
                                           PageCase{2, 4, 3, 1}, PageCase{3, 4, 0, 2},
                                           PageCase{7, 4, 0, 2}, PageCase{2, 5, 2, 1},
                                           PageCase{2, 6, 0, 1}, PageCase{2, 7, 0, 2},
                                           PageCase{3, 8, 1, 1}, PageCase{3, 9, 0, 0},
                                           PageCase{3, 0, 0, 0}));

// Without device_key_function_switch, SetFunctionPage still records the page but leaves
// device_function_switch on its current tab 0.
TEST_F(DeviceBindingTest, FunctionPageWithoutTabsOnlyStoresThePage) {
  auto device = BuildDevice<CMarovexUSBDevice>(
      "<MarovexUSBDevice><TabLayout name=\"device_function_switch\"><Control/><Control/>"
      "</TabLayout></MarovexUSBDevice>");
  auto* f = static_cast<DuiLib::CTabLayoutUI*>(
      device->FindSubControl("device_function_switch")->GetInterface("TabLayout"));
  device->SetFunctionPage(3);
  EXPECT_EQ(device->GetFunctionPage(), 3);
  EXPECT_EQ(f->GetCurSel(), 0);
}

// The shipped layouts, set up as the main window does it from the kind tables.
struct KindCase {
  // File name under XML/DeviceXml/, which the kind table must name as well.
  const char* file;
  // Index into both kKindLayouts and kDeviceKinds.
  int kindRow;
  // Number of key buttons expected to bind under the kind's key count.
  int boundKeys;
  // Number of LED buttons expected to bind under the kind's LED count.
  int boundLeds;
};

class ShippedLayoutTest : public DeviceFixture, public ::testing::WithParamInterface<KindCase> {};

// Repeats the main window's set-up from the kind tables for one shipped layout. It then counts the
// bound buttons and checks where page 4 leaves both switches.
TEST_P(ShippedLayoutTest, BuildsBindsAndSwitchesPages) {
  const KindCase& c = GetParam();
  const KindLayout& kind = kKindLayouts[static_cast<size_t>(c.kindRow)];
  const DeviceKind& row = kDeviceKinds[static_cast<size_t>(c.kindRow)];
  auto device = BuildDeviceFromFile<CMarovexUSBDevice>(ShippedLayout(c.file));
  ASSERT_TRUE(device) << c.file;
  // Checks that the kind table names this layout file, so the file under test is the one the main
  // window would load for this row.
  EXPECT_EQ("XML/DeviceXml/" + std::string(c.file), kind.deviceLayoutFile);
  device->SetLayoutFile(std::string(kind.deviceLayoutFile));
  device->SetKeyCount(kind.keyCount);
  device->SetLedCount(kind.ledCount);
  device->SetKindRow(c.kindRow);
  device->SetPowerPolling(kind.powerPolling);
  device->SetKindName(std::string(row.kindName));
  // FindSlot turns the row's vendor, product, type and role into an index into SupportedDevices.
  DeviceIdentity identity = SupportedDevices()[static_cast<size_t>(
      FindSlot(row.vendorId, row.productId, row.deviceType, row.role))];
  device->SetIdentity(identity);
  device->SetKindIndex(row.kindIndex);
  device->BindKeyButtons();

  ASSERT_TRUE(device->GetSelectPanel());
  EXPECT_EQ(device->GetSelectPanel()->GetClass(), "SelectPanel");
  int keys = 0, leds = 0;
  // A bound key i must be the button named key_<i>, and a bound LED i must carry userdata
  // light_<i>.
  for (int i = 0; i < kind.keyCount; ++i) {
    if (auto* b = dynamic_cast<CDeviceKeyButtonUI*>(device->GetKeyButton(i))) {
      ++keys;
      EXPECT_EQ(b->GetName(), "key_" + std::to_string(i));
    }
  }
  for (int i = 0; i < kind.ledCount; ++i) {
    if (auto* b = dynamic_cast<CDeviceKeyButtonUI*>(device->GetLedButton(i))) {
      ++leds;
      EXPECT_EQ(b->GetUserData(), "light_" + std::to_string(i));
    }
  }
  EXPECT_EQ(keys, c.boundKeys);
  EXPECT_EQ(leds, c.boundLeds);

  auto tab = [&](const char* name) {
    DuiLib::CControlUI* control = device->FindSubControl(name);
    return control ? static_cast<DuiLib::CTabLayoutUI*>(control->GetInterface("TabLayout"))
                   : nullptr;
  };
  ASSERT_TRUE(tab("device_function_switch"));
  ASSERT_TRUE(tab("device_key_function_switch"));
  device->SetFunctionPage(4);
  // For types 1 and 2, page 4 leaves the key switch alone, so it stays on its first tab 0. Other
  // types move it to tab 2, as in FunctionPageTest.
  const bool mouseOrKeyboard = row.deviceType == 1 || row.deviceType == 2;
  EXPECT_EQ(tab("device_function_switch")->GetCurSel(), mouseOrKeyboard ? 3 : 0);
  EXPECT_EQ(tab("device_key_function_switch")->GetCurSel(), mouseOrKeyboard ? 0 : 2);
}

// The keyboard's layout has a button for each of its 122 keys, each on the LED of the same
// number; the mouse has its 11 buttons and 15 LEDs; the pad and the headset only LEDs.
INSTANTIATE_TEST_SUITE_P(Kinds, ShippedLayoutTest,
                         ::testing::Values(KindCase{"mousedevice.xml", 0, 11, 15},
                                           KindCase{"keyboarddevice.xml", 1, 122, 122},
                                           KindCase{"mousepaddevice.xml", 2, 0, 15},
                                           KindCase{"hs6533device.xml", 3, 0, 13}));

// Each shipped layout's root tag creates its own device subclass, even though every file is loaded
// through BuildDeviceFromFile<CMarovexUSBDevice>.
TEST_F(DeviceBindingTest, ShippedLayoutsNameTheirDeviceClass) {
  struct Case {
    const char* file;
    const char* cls;
  };
  for (const Case& c : {Case{"keyboarddevice.xml", "MarovexKeyboardDevice"},
                        Case{"mousedevice.xml", "MarovexMouseDevice"},
                        Case{"mousepaddevice.xml", "MarovexMousePadDevice"},
                        Case{"hs6533device.xml", "MarovexHS6533Device"}}) {
    auto device = BuildDeviceFromFile<CMarovexUSBDevice>(ShippedLayout(c.file));
    ASSERT_TRUE(device) << c.file;
    EXPECT_EQ(device->GetClass(), c.cls);
  }
}

// Notify acts only on messages whose sender is inside the device's own tree. The click from the
// outside button writes no log line; the click from "inner" writes exactly one.
TEST_F(DeviceBindingTest, NotificationsOfOwnSubControlsReachThePump) {
  auto device = BuildDevice<CMarovexUSBDevice>(
      "<MarovexUSBDevice><VerticalLayout><Button name=\"inner\"/></VerticalLayout>"
      "</MarovexUSBDevice>");
  DuiLib::CButtonUI outside;
  outside.SetName("outside");
  DuiLib::TNotifyUI msg;
  msg.sType = "click";
  msg.pSender = &outside;
  device->Notify(msg);
  EXPECT_FALSE(Log().Contains("测试成功   、n"));
  msg.pSender = device->FindSubControl("inner");
  device->Notify(msg);
  EXPECT_EQ(Log().Count("测试成功   、n"), 1u);
}

// The user folder is built from XDG_DATA_HOME and the kind name, and it exists on disk once
// UserDataFolder returns. Default data comes from the program folder. The environment variable and
// program folder are restored at the end so later tests see the old values.
TEST_F(DeviceBindingTest, DataFoldersOfTheKind) {
  const std::string home = (Dir() / "xdg").string();
  const char* old = std::getenv("XDG_DATA_HOME");
  const std::string saved = old ? old : "";
  ::setenv("XDG_DATA_HOME", home.c_str(), 1);
  SetProgramFolderForTesting((Dir() / "program").string() + "/");
  CMarovexUSBDevice device;
  device.SetKindName("MousePad");
  // The program folder is passed in with a trailing "/", so DefaultData/ is appended directly. The
  // default profile is then <program>/DefaultData/<kind name>.Json.
  EXPECT_EQ(device.DefaultDataFolder(), (Dir() / "program").string() + "/DefaultData/");
  EXPECT_EQ(device.DefaultProfilePath(),
            (Dir() / "program").string() + "/DefaultData/MousePad.Json");
  const std::string user = device.UserDataFolder();
  EXPECT_EQ(user, home + "/KORVALEN/MousePad/");
  EXPECT_TRUE(std::filesystem::is_directory(user));
  SetProgramFolderForTesting("");
  if (old)
    ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else
    ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace korvalen::test
