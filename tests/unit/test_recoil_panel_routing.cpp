// The mouse's recoil page through the main window over the simulated mouse: binding with the
// factory files, bullet and gun selection, when edits and direction boxes reach the gun file,
// import and export through the file dialog, and the exact image that reaches the mouse on its
// cable and through its receiver.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/MainWnd.h"
#include "app/RecoilRouting.h"
#include "common/FileUtils.h"
#include "device/DeviceIdentity.h"
#include "device/MarovexMouseDevice.h"
#include "macro/RecoilGunFiles.h"
#include "support/FileText.h"
#include "support/SimulatedMainWindowFixture.h"
#include "ui/ShootControlUI.h"
#include "uilib/controls/UIOption.h"
#include "uilib/controls/UITabLayout.h"
#include "uilib/core/UIBase.h"
#include "uilib/host/headless/HeadlessHost.h"

namespace korvalen {
namespace {

using namespace DuiLib;

// Entry index handed to ShowEntry; the cast in Start checks that it is the mouse.
constexpr int kMouseEntry = 0;

// Factory files the binding copies from; restored guns are compared with them.
const std::string kFactory = std::string(KORVALEN_RUNTIME_DIR) + "/DefaultData/";

class RecoilPanelTest : public testing::SimulatedMainWindowFixture {
 protected:
  // Picks the kind row whose user folder ends in /mouse/, then writes nothing for gun 0, a valid
  // one-bullet file for gun 1 and non-JSON text for gun 2, one case each for the binding test.
  void BeforeCreate() override {
    // A damaged user file is replaced at binding; a good one is kept.
    for (int row = 0; row < 4 && user.empty(); ++row)
      if (KindUserFolder(row).ends_with("/mouse/")) user = KindUserFolder(row);
    ASSERT_FALSE(user.empty());
    Json::Value doc;
    WriteRecoilBullet(doc, 0, RecoilBullet{9, true, 8, true, 77});
    keptGun1 = StyledJsonText(doc);
    testing::WriteFileText(RecoilGunPath(user, 1), keptGun1);
    testing::WriteFileText(RecoilGunPath(user, 2), "{broken");
  }

  // Plugs the mouse by cable or receiver, runs discovery, lets 600 units of simulated time pass
  // and opens the mouse entry; the folder check ties the bound device to the files prepared
  // earlier.
  void Start(bool receiver) {
    if (receiver)
      setup->Mouse().PlugReceiver();
    else
      setup->Mouse().PlugCable();
    ASSERT_TRUE(window->RunDiscoveryPass());
    host.AdvanceTime(600);
    window->ShowEntry(kMouseEntry, true, true);
    mouse = dynamic_cast<CMarovexMouseDevice*>(window->ActiveDevice());
    ASSERT_NE(mouse, nullptr);
    ASSERT_EQ(mouse->UserDataFolder(), user);
    mouse->SetFunctionPage(5);  // the pointer tab
    panel = RecoilPanelOf(mouse);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->IsBound());
    // Every modal box is answered at once: its text is recorded in boxes and its confirm button
    // clicked at its centre, so a message never blocks the test and the shown messages can be
    // checked in order.
    host.SetModalDriver([this](CWindowWnd* w) {
      CPaintManagerUI& pm = static_cast<WindowImplBase*>(w)->GetPaintManager();
      pm.UpdateLayout();
      boxes.push_back(pm.FindControl("MessageText")->GetRawText());
      RECT rc = pm.FindControl("confirm_btn")->GetPos();
      host.WindowOf(w)->Click((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    });
  }

  // EXPECT rather than ASSERT lets a missing control fail the test while the helpers below fall
  // back to null or an empty text.
  CControlUI* Control(const std::string& name) {
    CControlUI* c = mouse->FindSubControl(name);
    EXPECT_NE(c, nullptr) << name;
    return c;
  }
  COptionUI* Option(const std::string& name) {
    CControlUI* c = Control(name);
    return c ? static_cast<COptionUI*>(c->GetInterface("Option")) : nullptr;
  }
  void Click(const std::string& name) {
    if (CControlUI* c = Control(name)) c->Activate();
  }
  // Sends the kill-focus notice, the event on which the panel writes the edits and boxes to the
  // gun file.
  void Leave(const std::string& name) {
    if (CControlUI* c = Control(name))
      window->GetPaintManager().SendNotify(c, DUI_MSGTYPE_KILLFOCUS);
  }
  std::string Text(const std::string& name) {
    CControlUI* c = Control(name);
    return c ? std::string(c->GetRawText()) : std::string();
  }
  std::string GunText(int gun) { return testing::ReadFileText(RecoilGunPath(user, gun)); }
  // Reads a bullet from the file on disk, independent of what the panel shows.
  RecoilBullet Saved(int gun, int bullet) {
    return ReadRecoilBullet(LoadJsonFile(RecoilGunPath(user, gun)), bullet);
  }
  // The bullet the edits and boxes show.
  RecoilBullet Shown() {
    return {RecoilNumberOfText(Text("bullet_x_eidt")), Option("bullet_x_check")->IsSelected(),
            RecoilNumberOfText(Text("bullet_y_eidt")), Option("bullet_y_check")->IsSelected(),
            RecoilNumberOfText(Text("bullet_delay_eidt"))};
  }

  std::string user;
  std::string keptGun1;
  CMarovexMouseDevice* mouse = nullptr;
  CShootControlUI* panel = nullptr;
  std::vector<std::string> boxes;
};

// Gun 0 has no file and gun 2 is damaged, so both are copied from the factory while gun 1 parses
// and is kept. The index text is 1-based while GetCurrentBullet is 0-based.
TEST_F(RecoilPanelTest, BindingRestoresBrokenGunsAndShowsBulletOneOfGunOne) {
  Start(false);
  EXPECT_EQ(GunText(0), testing::ReadFileText(kFactory + RecoilGunFileName(0))) << "missing";
  EXPECT_EQ(GunText(1), keptGun1) << "a good file is kept";
  EXPECT_EQ(GunText(2), testing::ReadFileText(kFactory + RecoilGunFileName(2))) << "damaged";
  EXPECT_EQ(panel->GetCurrentGun(), 0);
  EXPECT_EQ(panel->GetCurrentBullet(), 0);
  EXPECT_EQ(Text("bullet_select_index"), "1");
  EXPECT_TRUE(Option("shoot_gun_op_0")->IsSelected());
  EXPECT_TRUE(Option("bullet_op_0")->IsSelected());
  EXPECT_EQ(Shown(), Saved(0, 0));
}

// Prev at bullet 0 and next at bullet 29 leave the choice in place, so bullets run 0 to 29;
// switching to gun 2 keeps bullet 6, shows gun 2's saved bullet 6 and moves the image tab to page
// 2.
TEST_F(RecoilPanelTest, PrevAndNextStopAtTheEndsAndAGunSwitchKeepsTheBullet) {
  Start(false);
  Click("bullet_selected_prev");
  EXPECT_EQ(panel->GetCurrentBullet(), 0);
  EXPECT_EQ(Text("bullet_select_index"), "1");
  Click("bullet_op_29");
  Click("bullet_selected_next");
  EXPECT_EQ(panel->GetCurrentBullet(), 29);
  EXPECT_EQ(Text("bullet_select_index"), "30");
  Click("bullet_selected_prev");
  EXPECT_EQ(Text("bullet_select_index"), "29");
  EXPECT_TRUE(Option("bullet_op_28")->IsSelected());
  EXPECT_FALSE(Option("bullet_op_29")->IsSelected());

  Click("bullet_op_6");
  Click("shoot_gun_op_2");
  EXPECT_EQ(panel->GetCurrentGun(), 2);
  EXPECT_EQ(panel->GetCurrentBullet(), 6);
  EXPECT_EQ(Text("bullet_select_index"), "7");
  EXPECT_EQ(Shown(), Saved(2, 6));
  EXPECT_FALSE(Option("shoot_gun_op_0")->IsSelected());
  auto* images =
      static_cast<CTabLayoutUI*>(Control("shoot_image_display_switch")->GetInterface("TabLayout"));
  EXPECT_EQ(images->GetCurSel(), 2);
}

// A box click only changes what is shown, with the label following the selection (selected x shows
// left). Choosing another bullet and coming back reloads the file's direction, dropping the
// unsaved toggle; toggling both boxes and leaving the x edit writes both.
TEST_F(RecoilPanelTest, ADirectionBoxReachesTheFileOnlyWhenAnEditIsLeft) {
  Start(false);
  const bool left = Saved(0, 0).left;
  const bool up = Saved(0, 0).up;
  const std::string before = GunText(0);
  Click("bullet_x_check");
  EXPECT_EQ(Text("bullet_x_check"), left ? "mouse_move_to_right_text" : "mouse_move_to_left_text");
  Click("bullet_op_1");
  EXPECT_EQ(GunText(0), before) << "choosing another bullet saves nothing";
  Click("bullet_op_0");
  EXPECT_EQ(Option("bullet_x_check")->IsSelected(), left) << "the file's direction is shown";

  Click("bullet_y_check");
  Click("bullet_x_check");
  Leave("bullet_x_eidt");
  const RecoilBullet saved = Saved(0, 0);
  EXPECT_EQ(saved.left, !left);
  EXPECT_EQ(saved.up, !up);
  EXPECT_EQ(Text("bullet_y_check"), saved.up ? "mouse_move_to_up_text" : "mouse_move_to_down_text");
}

// Leaving one edit saves all three: abc and 9x are stored as 0, 12 as 12, and the file remains a
// valid gun file.
TEST_F(RecoilPanelTest, LettersInAnEditAreStoredAsZero) {
  Start(false);
  Click("bullet_op_4");
  Control("bullet_x_eidt")->SetText("abc");
  Control("bullet_y_eidt")->SetText("12");
  Control("bullet_delay_eidt")->SetText("9x");
  Leave("bullet_delay_eidt");
  const RecoilBullet saved = Saved(0, 4);
  EXPECT_EQ(saved.x, 0);
  EXPECT_EQ(saved.y, 12);
  EXPECT_EQ(saved.delay, 0);
  EXPECT_TRUE(ReadRecoilGunFile(RecoilGunPath(user, 0)).ok());
}

// Gun 1 gets a two-bullet, twelve-event file while bullet 1 is selected; the open dialog offers
// *.shoot files, no message appears and the shown bullet is reloaded from the new file.
TEST_F(RecoilPanelTest, ATwelveEventImportShowsEmptyBulletsAndGoesIntoTheImage) {
  Start(false);
  Json::Value doc;
  WriteRecoilBullet(doc, 0, RecoilBullet{1, true, 2, true, 40});
  WriteRecoilBullet(doc, 1, RecoilBullet{3, true, 4, true, 50});
  const std::string source = tempFolder + "/twelve.shoot";
  testing::WriteFileText(source, StyledJsonText(doc));
  Click("shoot_gun_op_1");
  Click("bullet_op_1");
  host.QueueFileDialogAnswer(source);
  Click("shootdate_import_btn");
  ASSERT_FALSE(host.FileDialogRequests().empty());
  EXPECT_FALSE(host.FileDialogRequests().back().save);
  EXPECT_EQ(host.FileDialogRequests().back().filters.at(0),
            (std::pair<std::string, std::string>{"Shoot Files(*.shoot)", "*.shoot;"}));
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(Shown(), (RecoilBullet{3, true, 4, true, 50})) << "the shown bullet is reloaded";
  // Bullets 2 to 29 have no records in the file yet show zeros with both boxes unselected.
  for (int b = 2; b < 30; ++b) {
    Click("bullet_op_" + std::to_string(b));
    EXPECT_EQ(Shown(), RecoilBullet{}) << b;
    EXPECT_EQ(Text("bullet_x_check"), "mouse_move_to_right_text") << b;
    EXPECT_EQ(Text("bullet_y_check"), "mouse_move_to_down_text") << b;
  }
  // Saving sends the image: gun 0 still has 180 events, so gun 1 starts at 748 with count 12 and
  // the length is 40 + 4 × (3 × 180 + 12) = 2248.
  Click("shootdate_save_btn");
  const std::vector<uint8_t> memory = setup->Mouse().Memory().data17;
  const size_t gun1 = memory[18] | (memory[19] << 8);
  EXPECT_EQ(gun1, 748u);
  EXPECT_EQ(memory[gun1], 12);
  EXPECT_EQ(memory[2] | (memory[3] << 8), 40 + 4 * (3 * 180 + 12));

  // A cancelled dialog does nothing; a damaged file is refused with a message.
  const std::string imported = GunText(1);
  host.QueueFileDialogAnswer(std::nullopt);
  Click("shootdate_import_btn");
  testing::WriteFileText(source, R"({"Events":[{"Type":1,"Button":"far","Delay":0}]})");
  host.QueueFileDialogAnswer(source);
  Click("shootdate_import_btn");
  // The cancel shows nothing and the refused import leaves gun 1 as it was, so exactly one message
  // is recorded.
  EXPECT_EQ(GunText(1), imported);
  EXPECT_EQ(boxes, (std::vector<std::string>{"message_text_recoil_import_failed"}));
}

// The save dialog copies gun 3 out unchanged; choosing gun 3's own file for export and then import
// is refused twice with the same-file message and leaves it untouched.
TEST_F(RecoilPanelTest, ExportCopiesTheGunAndRefusesItsOwnFile) {
  Start(false);
  Click("shoot_gun_op_3");
  const std::string target = tempFolder + "/gun3.shoot";
  host.QueueFileDialogAnswer(target);
  Click("shootdate_export_btn");
  EXPECT_TRUE(host.FileDialogRequests().back().save);
  EXPECT_EQ(testing::ReadFileText(target), GunText(3));

  const std::string before = GunText(3);
  host.QueueFileDialogAnswer(RecoilGunPath(user, 3));
  Click("shootdate_export_btn");
  host.QueueFileDialogAnswer(RecoilGunPath(user, 3));
  Click("shootdate_import_btn");
  EXPECT_EQ(GunText(3), before);
  EXPECT_EQ(boxes, (std::vector<std::string>{"message_text_recoil_same_file",
                                             "message_text_recoil_same_file"}));
}

// Gun 1 shows the bullet written in BeforeCreate until reset copies the factory file and reloads
// bullet 0.
TEST_F(RecoilPanelTest, ResetBringsBackTheFactoryGunAndShowsIt) {
  Start(false);
  Click("shoot_gun_op_1");
  EXPECT_EQ(Shown(), (RecoilBullet{9, true, 8, true, 77}));
  Click("shootdate_reset_btn");
  EXPECT_EQ(GunText(1), testing::ReadFileText(kFactory + RecoilGunFileName(1)));
  EXPECT_EQ(Shown(), Saved(1, 0));
}

// Gun 0 with one bullet and three empty guns: the image of one gun, byte for byte.
const std::vector<uint8_t> kOneGunImage = {
    0xAA, 0x55, 64,   0, 4,  0, 0,    0, 0, 0, 0, 0, 0, 0, 0, 0,  // header
    24,   0,    52,   0, 56, 0, 60,   0,                          // block offsets
    6,    0,    0,    0,                                          // gun 0: six events
    10,   0,    0x81, 1, 0,  0, 0x01, 1,                          // press, release
    5,    0,    0x84, 3, 90, 0, 0x05, 7,                          // 3 left, 7 down after 90 ms
    0,    0,    0x84, 0, 0,  0, 0x05, 0,                          // the zero moves
    0,    0,    0,    0, 0,  0, 0,    0, 0, 0, 0, 0,              // guns 1 to 3: empty
};

// Runs each write test once over the cable (false) and once through the receiver (true).
class RecoilWriteTest : public RecoilPanelTest, public ::testing::WithParamInterface<bool> {
 protected:
  // Rewrites the files after binding: guns 1 to 3 get empty Events arrays and gun 0 one bullet, so
  // the save must produce the 64-byte kOneGunImage, 40 + 4 × 6.
  void PrepareOneGun() {
    Json::Value empty;
    empty["Events"] = Json::Value(Json::arrayValue);
    for (int g = 1; g < 4; ++g)
      testing::WriteFileText(RecoilGunPath(user, g), StyledJsonText(empty));
    Json::Value doc;
    WriteRecoilBullet(doc, 0, RecoilBullet{3, true, 7, false, 90});
    testing::WriteFileText(RecoilGunPath(user, 0), StyledJsonText(doc));
  }
};

// Only the first 64 bytes are compared since the stored data may be longer; exactly one end of
// config, no open config, no message and a re-enabled save button show the write finished.
TEST_P(RecoilWriteTest, TheImageOfOneGunReachesTheMouseExactly) {
  Start(GetParam());
  PrepareOneGun();
  const int ends = setup->Mouse().Memory().endConfigCount;
  Click("shootdate_save_btn");
  const sim::SimFirmwareMemory memory = setup->Mouse().Memory();
  ASSERT_GE(memory.data17.size(), kOneGunImage.size());
  EXPECT_EQ(std::vector<uint8_t>(memory.data17.begin(), memory.data17.begin() + 64), kOneGunImage);
  EXPECT_EQ(memory.endConfigCount, ends + 1);
  EXPECT_FALSE(memory.inConfig);
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(Control("shootdate_save_btn")->IsEnabled()) << "the write has ended";
}

// A damaged gun 2 stops the save with the bad-file message before any config begins, so the begin
// count stays as captured.
TEST_P(RecoilWriteTest, DamagedFilesAndAnUnreachableMouseSendNothing) {
  Start(GetParam());
  PrepareOneGun();
  const sim::SimFirmwareMemory before = setup->Mouse().Memory();
  testing::WriteFileText(RecoilGunPath(user, 2), R"({"Events":[{"Type":[],"Button":1}]})");
  Click("shootdate_save_btn");
  EXPECT_EQ(boxes, (std::vector<std::string>{"message_text_recoil_bad_file"}));
  EXPECT_EQ(setup->Mouse().Memory().beginConfigCount, before.beginConfigCount);

  // Only the receiver case can be put out of range; with valid files again, memory and both config
  // counts stay unchanged.
  if (!GetParam()) return;
  PrepareOneGun();
  setup->Mouse().SetInRange(false);
  Click("shootdate_save_btn");
  const sim::SimFirmwareMemory after = setup->Mouse().Memory();
  EXPECT_EQ(after.data17, before.data17);
  EXPECT_EQ(after.beginConfigCount, before.beginConfigCount);
  EXPECT_EQ(after.endConfigCount, before.endConfigCount);
}

INSTANTIATE_TEST_SUITE_P(CableAndReceiver, RecoilWriteTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Receiver" : "Cable"; });

}  // namespace
}  // namespace korvalen
