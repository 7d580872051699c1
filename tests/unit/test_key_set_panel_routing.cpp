// The key assignment panel through the main window over the simulated keyboard and mouse: a key
// click shows the key's record, the panel's choices reach the device's key list, the profile and
// (with "key_butt_prosave") the keyboard's key map; the capture edit captures through the input
// capture only while it has the focus and its page is shown.

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/DeviceApi.h"
#include "app/MainWnd.h"
#include "common/FileUtils.h"
#include "common/InputEvents.h"
#include "device/MarovexKeyboardDevice.h"
#include "device/MarovexMouseDevice.h"
#include "keys/CategoryTables.h"
#include "keys/KeySetPanelModel.h"
#include "platform/IInputCapture.h"
#include "support/SimulatedMainWindowFixture.h"
#include "ui/KeySetControlUI.h"
#include "uilib/controls/UICombo.h"
#include "uilib/controls/UIOption.h"
#include "uilib/controls/UITabLayout.h"
#include "uilib/core/UIBase.h"

namespace korvalen {
namespace {

using namespace DuiLib;

constexpr int kMouseEntry = 0;
constexpr int kKeyboardEntry = 1;
constexpr int kKeyQ = 43;
constexpr int kKeyPage = 2;

// Input capture that hands the test's key events to whoever started it.
class PanelTestCapture : public IInputCapture {
 public:
  // Every attempt is counted, refused ones included, so a test can tell a refused start from no
  // start at all.
  bool Start(HookMode mode, IInputSink* sink) override {
    ++starts;
    if (refuse) return false;
    mode_ = mode;
    sink_ = sink;
    return true;
  }
  void Stop() override {
    mode_ = HookMode::None;
    sink_ = nullptr;
  }
  HookMode ActiveMode() const override { return mode_; }
  CaptureStatus Status() const override { return {CaptureSource::OwnWindow, false, "test"}; }

  void Key(uint32_t message, uint32_t scan, bool extended) {
    if (sink_) sink_->OnKeyInput({message, 0, scan, extended});
  }
  // The sink is saved before Stop clears it, so the sink hears of the loss with the capture
  // already stopped, as after a real device removal.
  void Lose() {
    IInputSink* sink = sink_;
    Stop();
    if (sink) sink->OnCaptureLost("device removed");
  }
  // True only in key-capture mode with a sink, so a capture started for another mode does not
  // count.
  bool Capturing() const { return mode_ == HookMode::KeyCapture && sink_; }

  int starts = 0;
  bool refuse = false;

 private:
  HookMode mode_ = HookMode::None;
  IInputSink* sink_ = nullptr;
};

class KeySetPanelRoutingTest : public testing::SimulatedMainWindowFixture {
 protected:
  // Order matters: the cables are plugged before the discovery pass so both devices are found, and
  // the capture is set before Open so the keyboard page's panel can start key capture through it.
  void SetUp() override {
    SimulatedMainWindowFixture::SetUp();
    if (HasFatalFailure()) return;
    setup->Keyboard().PlugCable();
    setup->Mouse().PlugCable();
    ASSERT_TRUE(window->RunDiscoveryPass());
    host.AdvanceTime(600);
    window->SetInputCapture(&capture);
    Open(kKeyboardEntry);
  }

  // Opens one device page and waits for its profile before touching the panel, because StoredCode
  // and ProfileCode read the loaded key list and the profile file. It also stops the lighting
  // thread and switches to the key page, whose panel is then fetched fresh each time.
  void Open(int entry) {
    window->ShowEntry(entry, true, true);
    device = window->ActiveDevice();
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(host.PumpUntil([&] { return device->IsProfileLoaded(); }));
    device->StopLightingThread();
    device->SetFunctionPage(kKeyPage);
    panel = window->ActiveKeySetPanel();
    ASSERT_NE(panel, nullptr);
  }
  CMarovexKeyboardDevice* Keyboard() { return dynamic_cast<CMarovexKeyboardDevice*>(device); }

  // In the device page first, then anywhere in the window (tabs, caption buttons).
  CControlUI* Control(const std::string& name) {
    // EXPECT rather than ASSERT: a missing name is recorded as a failure and null comes back, so
    // every caller checks for null before using the control.
    CControlUI* c = device->FindSubControl(name);
    if (!c) c = window->GetPaintManager().FindControl(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  void Click(const std::string& name) {
    // The click is delivered as a notification, without layout or hit testing. Tests that need
    // real focus click the host window at the control's centre instead.
    if (CControlUI* c = Control(name)) window->GetPaintManager().SendNotify(c, DUI_MSGTYPE_CLICK);
  }
  CComboUI* Combo(const std::string& name) {
    CControlUI* c = Control(name);
    return c ? static_cast<CComboUI*>(c->GetInterface("Combo")) : nullptr;
  }
  void Select(const std::string& combo, int index) {
    if (CComboUI* c = Combo(combo)) {
      ASSERT_TRUE(c->SelectItem(index)) << combo << " " << index;
    }
  }
  void SelectCategory(int category) {
    // Categories and combo items are mapped both ways by the panel. SelectCategory goes from
    // category to item, and ShownCategory reads the selected item back to a category.
    Select("keyset_function_combo", panel->ItemOfCategory(category));
  }
  int ShownCategory() { return panel->CategoryOfItem(Combo("keyset_function_combo")->GetCurSel()); }
  void Notify(const std::string& name, const char* type, WPARAM wParam = 0) {
    if (CControlUI* c = Control(name)) window->GetPaintManager().SendNotify(c, type, wParam);
  }
  // Edits apply their value only when they lose the focus, so setting the text alone would store
  // nothing. KILLFOCUS follows each SetText.
  void Type(const std::string& edit, const std::string& text) {
    if (CControlUI* c = Control(edit)) {
      c->SetText(text);
      window->GetPaintManager().SendNotify(c, DUI_MSGTYPE_KILLFOCUS);
    }
  }
  // Packs the three fields one byte each. For example, type 0x12, param1 0x10 and param2 0xFD give
  // 0x1210FD, the same bytes the keyboard stores for that key.
  int Packed(KeyAssignmentHalf h) { return h.type << 16 | h.param1 << 8 | h.param2; }
  int StoredCode(int key) {
    // at() throws on a key index past the end of the device's key list.
    return Packed(device->KeyAssignments().at(static_cast<size_t>(key)).assignment);
  }
  int ProfileCode(int key) {
    // The profile file is read back from disk, so a match here shows the change was written out,
    // not only held in memory.
    return LoadJsonFile(device->UserDataFolder() + device->GetCurrentProfileId() +
                        ".Json")["Device"][0]["KeyList"][key]["Assignment"]
        .asInt();
  }
  std::vector<uint8_t> KeyboardBytes(int key) {
    const auto tables = Keyboard()->KeyTables();
    // Three bytes per key, at the key's position in the keyboard's table rather than its key
    // index. Position 5 reads bytes 15 to 17. A block too short for that position gives an empty
    // vector.
    const size_t at = 3 * size_t{tables->PositionOf(key)};
    const std::vector<uint8_t> map = setup->Keyboard().Memory().configBlock;
    if (at + 3 > map.size()) return {};
    return {map[at], map[at + 1], map[at + 2]};
  }

  PanelTestCapture capture;
  CMarovexUSBDevice* device = nullptr;
  CKeySetControlUI* panel = nullptr;
};

TEST_F(KeySetPanelRoutingTest, SkinHoldsEveryControlAndCategoryPage) {
  // Each Control call fails the test through its EXPECT if the skin lacks the name, so the loop
  // needs no assertion of its own.
  for (const char* name : {"keyset_layout",
                           "keyset_function_combo",
                           "key_butt_keydefalut",
                           "key_butt_keysave",
                           "key_butt_keycancel",
                           "key_butt_prosave",
                           "function_switch_tablayout",
                           "keyset_mousekey_combo",
                           "keyset_mouseswing_combo",
                           "keyset_mouseswing_num_edit",
                           "keyset_mouseswing_delay_edit",
                           "keyset_mouseswing_speed_edit",
                           "keyset_mousewheel_combo",
                           "keyset_mousewheel_num_edit",
                           "keyset_mousewheel_delay_edit",
                           "keyset_mousewheel_speed_edit",
                           "keyset_mousedpi_combo",
                           "keyset_mousefire_interval_edit",
                           "keyset_mousefire_num_edit",
                           "keyset_keyboard_text_edit",
                           "key_ComBox_check_0",
                           "key_ComBox_check_4",
                           "keyset_media_combo",
                           "keyset_system_combo",
                           "keyset_macro_combo",
                           "keyset_macro_over_combo",
                           "keyset_macro_cycle_layout",
                           "keyset_macro_cycle_edit",
                           "keyset_gunkey_combo",
                           "keyset_combokey_combo"})
    Control(name);
  // Categories 0 to 11 must round-trip through the combo. One past the range and an item of -1
  // both map to -1, and the tab layout has one page per category.
  for (int category = 0; category < 12; ++category) {
    const int item = panel->ItemOfCategory(category);
    EXPECT_GE(item, 0) << category;
    EXPECT_EQ(panel->CategoryOfItem(item), category);
  }
  EXPECT_EQ(panel->ItemOfCategory(12), -1);
  EXPECT_EQ(panel->CategoryOfItem(-1), -1);
  auto* tabs =
      static_cast<CTabLayoutUI*>(Control("function_switch_tablayout")->GetInterface("TabLayout"));
  EXPECT_EQ(tabs->GetCount(), 12);
  // Item i of a category combo is entry i of its table.
  const std::pair<const char*, std::span<const CategoryItem>> tables[] = {
      {"keyset_mousekey_combo", MouseButtonTable()}, {"keyset_mousedpi_combo", DpiFunctionTable()},
      {"keyset_media_combo", MediaTable()},          {"keyset_system_combo", SystemTable()},
      {"keyset_combokey_combo", CombinationTable()},
  };
  for (const auto& [name, table] : tables) {
    CComboUI* combo = Combo(name);
    ASSERT_EQ(combo->GetCount(), static_cast<int>(table.size())) << name;
    // Raw text is compared, the caption id before translation, so the check does not depend on the
    // current language.
    for (size_t i = 0; i < table.size(); ++i)
      EXPECT_EQ(combo->GetItemAt(static_cast<int>(i))->GetRawText(), table[i].captionId)
          << name << " " << i;
  }
  // One play-mode entry for each value from 0 through kRepeatPlayMode.
  EXPECT_EQ(Combo("keyset_macro_over_combo")->GetCount(), kRepeatPlayMode + 1);
  // The panel waits for a key.
  EXPECT_FALSE(panel->IsVisible());
}

TEST_F(KeySetPanelRoutingTest, ClickingAKeyShowsItsRecordAndApplyingReachesProfileAndKeyboard) {
  Click("key_" + std::to_string(kKeyQ));
  EXPECT_TRUE(panel->IsVisible());
  EXPECT_EQ(device->GetSelectedKey(), kKeyQ);
  EXPECT_EQ(ShownCategory(), 0);  // Q does what its cap says
  // Unpacked: type 0x20, param1 0x00, param2 0x14.
  EXPECT_EQ(Packed(panel->Current()), 0x200014);

  // Picking a category without an item keeps the key as it is.
  SelectCategory(7);
  EXPECT_EQ(StoredCode(kKeyQ), 0x200014);
  Select("keyset_media_combo", 1);  // play / pause
  // The media choice is stored and written to the profile at once, without the key save button,
  // and the save button is enabled afterwards.
  EXPECT_EQ(StoredCode(kKeyQ), 0x30CD00);
  EXPECT_EQ(ProfileCode(kKeyQ), 0x30CD00);
  EXPECT_TRUE(Control("key_butt_keysave")->IsEnabled());

  // Scroll edits apply when they lose the focus.
  SelectCategory(3);
  Select("keyset_mousewheel_combo", 1);
  Type("keyset_mousewheel_delay_edit", "1");
  Type("keyset_mousewheel_num_edit", "3");
  // Wheel item 1, delay 1 and count 3 end up as 0x1210FD, the code the bus API produces in its own
  // test for "vscroll:down,count=3,delay=1".
  EXPECT_EQ(StoredCode(kKeyQ), 0x1210FD);

  Click("key_butt_prosave");
  // Writing to the keyboard leaves nothing pending, so the key save button turns disabled.
  EXPECT_EQ(KeyboardBytes(kKeyQ), (std::vector<uint8_t>{0x12, 0x10, 0xFD}));
  EXPECT_FALSE(Control("key_butt_keysave")->IsEnabled());

  // Another key and back: the stored record is shown.
  Click("key_0");
  EXPECT_EQ(ShownCategory(), 0);
  Click("key_" + std::to_string(kKeyQ));
  EXPECT_EQ(ShownCategory(), 3);
  EXPECT_EQ(Control("keyset_mousewheel_num_edit")->GetText(), "3");
}

TEST_F(KeySetPanelRoutingTest, DefaultCancelAndTheUnappliedChoiceWrittenBySave) {
  Click("key_" + std::to_string(kKeyQ));
  SelectCategory(8);
  Select("keyset_system_combo", 2);
  EXPECT_EQ(StoredCode(kKeyQ), 0x400400);

  // Default changes only what the panel shows. Cancel then returns to the stored record, category
  // 8, and leaves nothing to save.
  Click("key_butt_keydefalut");
  EXPECT_EQ(ShownCategory(), 0);
  EXPECT_EQ(StoredCode(kKeyQ), 0x400400);  // shown, not applied
  Click("key_butt_keycancel");
  EXPECT_EQ(ShownCategory(), 8);
  EXPECT_FALSE(Control("key_butt_prosave")->IsEnabled());

  // Shown but not applied: the save stores it before writing.
  Click("key_butt_keydefalut");
  Click("key_butt_prosave");
  EXPECT_EQ(StoredCode(kKeyQ), 0x200014);
  EXPECT_EQ(ProfileCode(kKeyQ), 0x200014);
  EXPECT_EQ(KeyboardBytes(kKeyQ), (std::vector<uint8_t>{0x20, 0x00, 0x14}));
}

// Category 6 with no key yet stores type 0x20 with both parameters zero, and the modifier reads -1
// until a modifier is captured.
TEST_F(KeySetPanelRoutingTest, CapturedKeysWithRightHandModifiersAreApplied) {
  Click("key_" + std::to_string(kKeyQ));
  SelectCategory(6);
  EXPECT_EQ(StoredCode(kKeyQ), 0x200000);  // no key yet: no function
  EXPECT_EQ(panel->GetModifier(), -1);

  // A real click on the edit gives it the focus.
  window->GetPaintManager().UpdateLayout();
  const RECT rc = Control("keyset_keyboard_text_edit")->GetPos();
  // A real click through the host window is used here, rather than a notification, so that focus
  // handling starts the capture as it would for a user.
  host.WindowOf(window.get())->Click((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
  ASSERT_TRUE(capture.Capturing());
  EXPECT_TRUE(window->IsKeyCaptureActive());
  capture.Key(kWmKeyDown, 0x36, false);  // right Shift
  EXPECT_EQ(panel->GetModifier(), 2);
  // Right Shift sets param1 to 0x20 while param2 stays zero until a key arrives, giving 0x202000.
  EXPECT_EQ(Packed(panel->Current()), 0x202000);
  // Releases change nothing: the release of a key pressed before the focus came is no capture.
  capture.Key(kWmKeyUp, 0x1E, false);  // A released
  EXPECT_EQ(Packed(panel->Current()), 0x202000);
  EXPECT_EQ(Control("keyset_keyboard_text_edit")->GetText(), "");
  capture.Key(kWmKeyDown, 0x10, false);  // Q
  EXPECT_EQ(Packed(panel->Current()), 0x202014);
  EXPECT_EQ(Control("keyset_keyboard_text_edit")->GetText(), "Q");
  Notify("keyset_keyboard_text_edit", DUI_MSGTYPE_KILLFOCUS);
  // Losing the focus stops the capture, though the captured choice stays in the panel until the
  // key save button stores it.
  EXPECT_FALSE(capture.Capturing());

  Click("key_butt_keysave");
  EXPECT_EQ(StoredCode(kKeyQ), 0x202014);
  // Choosing the Shift option again keeps the right hand; Alt takes its left-hand bit.
  Notify("key_ComBox_check_2", DUI_MSGTYPE_SELECTCHANGED, 1);
  EXPECT_EQ(StoredCode(kKeyQ), 0x202014);
  Notify("key_ComBox_check_3", DUI_MSGTYPE_SELECTCHANGED, 1);
  // Param1 goes from 0x20 to 0x04, so picking Alt replaces the Shift bit instead of adding to it:
  // 0x202014 becomes 0x200414.
  EXPECT_EQ(StoredCode(kKeyQ), 0x200414);
}

TEST_F(KeySetPanelRoutingTest, CaptureEndsWithFocusPageDeviceAndLoss) {
  Click("key_" + std::to_string(kKeyQ));
  SelectCategory(6);
  // Focus is set by notification each time, and each call must start a new capture, because every
  // step below ends the one before.
  auto focus = [&] {
    Notify("keyset_keyboard_text_edit", DUI_MSGTYPE_SETFOCUS);
    ASSERT_TRUE(capture.Capturing());
  };
  focus();
  Notify("deng_Op_tab", DUI_MSGTYPE_SELECTCHANGED, 1);  // the lighting page
  EXPECT_FALSE(capture.Capturing());
  EXPECT_FALSE(window->IsKeyCaptureActive());

  // The lighting tab left the key page, so the page is set back before the next capture can start.
  device->SetFunctionPage(kKeyPage);
  focus();
  capture.Lose();
  EXPECT_FALSE(window->IsKeyCaptureActive());

  focus();
  Click("closebtn");  // hidden to the tray
  EXPECT_FALSE(capture.Capturing());
  // The window was hidden to the tray, so it is brought back before the next focus.
  window->BringToFront();

  focus();
  setup->Keyboard().UnplugCable();
  ASSERT_TRUE(window->RunDiscoveryPass());
  EXPECT_FALSE(capture.Capturing());
}

TEST_F(KeySetPanelRoutingTest, WithoutACaptureTheEditDoesNothing) {
  Click("key_" + std::to_string(kKeyQ));
  SelectCategory(6);
  window->SetInputCapture(nullptr);
  Notify("keyset_keyboard_text_edit", DUI_MSGTYPE_SETFOCUS);
  EXPECT_FALSE(window->IsKeyCaptureActive());
  Notify("keyset_keyboard_text_edit", DUI_MSGTYPE_KILLFOCUS);

  window->SetInputCapture(&capture);
  capture.refuse = true;
  Notify("keyset_keyboard_text_edit", DUI_MSGTYPE_SETFOCUS);
  // Exactly one start: the refused attempt is made once and not retried, and the stored code keeps
  // the value category 6 stored.
  EXPECT_EQ(capture.starts, 1);
  EXPECT_FALSE(window->IsKeyCaptureActive());
  EXPECT_EQ(StoredCode(kKeyQ), 0x200000);
}

TEST_F(KeySetPanelRoutingTest, MacroPlayModesAndTheMacroList) {
  Click("key_" + std::to_string(kKeyQ));
  panel->FillMacroNames({"Door", "Reload"});
  panel->AddMacroItem("Jump");
  panel->RenameMacroItem(0, "Open");
  // An empty name leaves "Reload" as it was, and removing index -1 removes nothing, so three items
  // remain with none selected.
  panel->RenameMacroItem(1, "");
  panel->RemoveMacroItem(-1);
  CComboUI* macros = Combo("keyset_macro_combo");
  ASSERT_EQ(macros->GetCount(), 3);
  EXPECT_EQ(macros->GetItemAt(0)->GetText(), "Open");
  EXPECT_EQ(macros->GetItemAt(1)->GetText(), "Reload");
  EXPECT_EQ(macros->GetCurSel(), -1);

  SelectCategory(9);
  Select("keyset_macro_combo", 2);
  // Macro item 2 goes into param1. Param2 then holds the play mode, here 0 because none is chosen
  // yet.
  EXPECT_EQ(StoredCode(kKeyQ), 0x700200);  // no play mode yet: the first
  Select("keyset_macro_over_combo", 4);
  EXPECT_TRUE(Control("keyset_macro_cycle_layout")->IsVisible());
  Type("keyset_macro_cycle_edit", "3");
  // Play mode 4 shows the count edit. Its count of 3 lands in param2, and the type becomes 0x71,
  // giving 0x710203. Mode 2 goes back to type 0x70 with the mode in param2, giving 0x700202.
  EXPECT_EQ(StoredCode(kKeyQ), 0x710203);
  Select("keyset_macro_over_combo", 2);
  EXPECT_FALSE(Control("keyset_macro_cycle_layout")->IsVisible());
  EXPECT_EQ(StoredCode(kKeyQ), 0x700202);

  panel->RemoveMacroItem(2);
  EXPECT_EQ(macros->GetCount(), 2);
  // A macro beyond the list shows no macro and no play mode.
  panel->ShowCurrent();
  EXPECT_EQ(macros->GetCurSel(), -1);
  EXPECT_EQ(Combo("keyset_macro_over_combo")->GetCurSel(), -1);
}

TEST_F(KeySetPanelRoutingTest, UnknownTypesHideTheEditingArea) {
  Click("key_" + std::to_string(kKeyQ));
  KeyAssignmentRecord record = device->KeyAssignments().at(kKeyQ);
  record.assignment.type = 0x99;
  // An unknown type hides the whole editing area instead of showing the wrong category.
  panel->ShowRecord(record);
  EXPECT_FALSE(Control("keyset_layout")->IsVisible());
  // Type 0x72 is the type the bus API stores for "gun:2" in another test (0x720100), and it shows
  // in category 10 with gun item 1.
  record.assignment = {kKeyQ, 0x72, 1, 0};
  panel->ShowRecord(record);
  EXPECT_TRUE(Control("keyset_layout")->IsVisible());
  EXPECT_EQ(ShownCategory(), 10);
  EXPECT_EQ(Combo("keyset_gunkey_combo")->GetCurSel(), 1);
}

TEST_F(KeySetPanelRoutingTest, TheBusApiTakesThePanelsPathAndThePanelFollows) {
  Click("key_" + std::to_string(kKeyQ));
  // The API goes through the same path as the panel, so the stored code, the profile and the
  // panel's display all change together.
  CDeviceApi api(*window);
  ASSERT_TRUE(api.SetKey(ApiFamily::Keyboard, "Q", "vscroll:down,count=3,delay=1").ok());
  EXPECT_EQ(StoredCode(kKeyQ), 0x1210FD);
  EXPECT_EQ(ProfileCode(kKeyQ), 0x1210FD);
  // The panel shows the key it had selected with its new assignment.
  EXPECT_EQ(ShownCategory(), 3);
  EXPECT_EQ(Control("keyset_mousewheel_num_edit")->GetText(), "3");
  EXPECT_EQ(Packed(panel->Current()), 0x1210FD);
  // Another key changes behind the panel's back without touching what it shows.
  ASSERT_TRUE(api.SetKey(ApiFamily::Keyboard, "key_0", "gun:2").ok());
  // Key 0 is not the panel's key, so the panel keeps showing Q's category.
  EXPECT_EQ(StoredCode(0), 0x720100);
  EXPECT_EQ(ShownCategory(), 3);
  ASSERT_TRUE(api.SaveToKeyboard(ApiFamily::Keyboard).ok());
  EXPECT_EQ(KeyboardBytes(kKeyQ), (std::vector<uint8_t>{0x12, 0x10, 0xFD}));
}

TEST_F(KeySetPanelRoutingTest, TheCapturedKeyIsNamedInTheNewLanguage) {
  Click("key_" + std::to_string(kKeyQ));
  SelectCategory(6);
  Notify("keyset_keyboard_text_edit", DUI_MSGTYPE_SETFOCUS);
  // Scan 0x1C with the extended flag is named "Num Enter" by the test. Without the flag it would
  // be a different key.
  capture.Key(kWmKeyDown, 0x1C, true);  // keypad Enter
  EXPECT_EQ(Control("keyset_keyboard_text_edit")->GetText(), "Num Enter");
  window->ApplyLanguage(0);  // Chinese
  // A language change renames the captured key in the edit, but the code saved below is the same
  // 0x200058 it would be in any language.
  EXPECT_EQ(Control("keyset_keyboard_text_edit")->GetText(), "小键盘回车");
  Click("key_butt_keysave");
  EXPECT_EQ(StoredCode(kKeyQ), 0x200058);
}

TEST_F(KeySetPanelRoutingTest, FactorySettingsShowInThePanel) {
  Click("key_" + std::to_string(kKeyQ));
  SelectCategory(7);
  Select("keyset_media_combo", 4);
  ASSERT_EQ(ShownCategory(), 7);
  // The modal driver answers the confirmation dialog by clicking its confirm button. Without it,
  // the factory reset below would not proceed.
  host.SetModalDriver([&](CWindowWnd* w) {
    CPaintManagerUI& pm = static_cast<WindowImplBase*>(w)->GetPaintManager();
    pm.UpdateLayout();
    RECT rc = pm.FindControl("confirm_btn")->GetPos();
    host.WindowOf(w)->Click((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
  });
  Click("default_btn");
  // The factory reset both restores the stored code and refreshes what the panel shows, including
  // its category and current code.
  EXPECT_EQ(StoredCode(kKeyQ), 0x200014);
  EXPECT_EQ(ShownCategory(), 0);
  EXPECT_EQ(Packed(panel->Current()), 0x200014);
}

TEST_F(KeySetPanelRoutingTest, TheMousePageHasItsOwnPanel) {
  CKeySetControlUI* keyboardPanel = panel;
  Open(kMouseEntry);
  // Each device page owns its panel, so the fixture's panel pointer is replaced when the mouse
  // page opens.
  ASSERT_NE(panel, keyboardPanel);
  ASSERT_FALSE(device->KeyAssignments().empty());
  Click("key_2");
  EXPECT_TRUE(panel->IsVisible());
  SelectCategory(4);
  Select("keyset_mousedpi_combo", 2);
  // DPI item 2 is stored as type 0x13 with param1 3.
  EXPECT_EQ(StoredCode(2), 0x130300);
  EXPECT_EQ(ProfileCode(2), 0x130300);
}

TEST_F(KeySetPanelRoutingTest, TheMousesOnlyLeftButtonCannotBePicked) {
  Open(kMouseEntry);
  const std::vector<KeyAssignmentRecord> keys = device->KeyAssignments();
  int left = -1;
  // Scans the whole list, so if several keys carry 0x100100 the last one wins.
  for (size_t i = 0; i < keys.size(); ++i)
    if (Packed(keys[i].assignment) == 0x100100) left = static_cast<int>(i);
  ASSERT_GE(left, 0);
  std::vector<std::string> boxes;
  // The modal driver records each message box's raw text id and closes it with result 1, so the
  // test runs on without waiting for a user.
  host.SetModalDriver([&](CWindowWnd* w) {
    CPaintManagerUI& pm = static_cast<WindowImplBase*>(w)->GetPaintManager();
    pm.UpdateLayout();
    boxes.push_back(pm.FindControl("MessageText")->GetRawText());
    w->Close(1);
  });
  Click("key_2");
  // Another key is selected first, so the refusal shows by the selection staying on key 2 when the
  // only left button is clicked.
  Click("key_" + std::to_string(left));
  EXPECT_EQ(boxes, std::vector<std::string>{"message_text_6"});
  EXPECT_EQ(device->GetSelectedKey(), 2);
  // A second left button frees the first.
  SelectCategory(1);
  // Mouse item 0 gives key 2 the left button as well. With two left buttons, the first can now be
  // selected, and no new message box appears.
  Select("keyset_mousekey_combo", 0);
  Click("key_" + std::to_string(left));
  EXPECT_EQ(device->GetSelectedKey(), left);
  EXPECT_EQ(boxes.size(), 1u);
}

}  // namespace
}  // namespace korvalen
