// Edit fields: typing without a native box, number-only and length limits, the min/max clamp
// on commit, and the native edit box of the host window with its notifications.

#include <gtest/gtest.h>

#include "test_uilib_controls_helpers.h"
#include "uilib/controls/UIEdit.h"
#include "uilib/controls/UIVerticalLayout.h"

namespace korvalen::test {
namespace {

using namespace DuiLib;

// Records notifications of a manager that has no window.
class Recorder : public INotifyUI {
 public:
  // Stores the type and the sender's text as they are at the moment of the notification, so later
  // changes to the control don't alter the record.
  void Notify(TNotifyUI& msg) override {
    types.push_back(msg.sType);
    texts.push_back(msg.pSender ? std::string(msg.pSender->GetText()) : "");
  }
  int Count(const std::string& type) const {
    return static_cast<int>(std::count(types.begin(), types.end(), type));
  }
  std::vector<std::string> types;
  std::vector<std::string> texts;  // the sender's text at each notification
};

// An edit in a paint manager without a host window: input arrives as key messages.
class WindowlessEditTest : public HeadlessFixture {
 protected:
  // Builds an edit plus a second control to take focus away, attaches them to a paint manager with
  // no host window, registers the recorder and focuses the edit. The focus comes last so the
  // WM_CHAR messages sent by Type go to the edit.
  CEditUI* Make(const std::string& attrs) {
    auto* root = new CVerticalLayoutUI;
    edit_ = new CEditUI;
    edit_->ApplyAttributeList(attrs);
    other_ = new CControlUI;
    root->Add(edit_);
    root->Add(other_);
    pm_.AttachDialog(root);
    pm_.AddNotifier(&recorder_);
    pm_.SetFocus(edit_);
    return edit_;
  }
  // Sends each byte as one WM_CHAR. Reading it as unsigned char keeps bytes of 0x80 and above from
  // turning negative when widened to WPARAM.
  void Type(const std::string& text) {
    LRESULT r = 0;
    for (unsigned char ch : text) pm_.MessageHandler(WM_CHAR, ch, 0, r);
  }
  // Sends a single key press to the focused control.
  void Key(UINT vk) {
    LRESULT r = 0;
    pm_.MessageHandler(WM_KEYDOWN, vk, 0, r);
  }

  CPaintManagerUI pm_;
  Recorder recorder_;
  CEditUI* edit_ = nullptr;
  CControlUI* other_ = nullptr;
};

struct TypingCase {
  const char* name;
  const char* attrs;
  const char* typed;
  const char* expected;
};

void PrintTo(const TypingCase& c, std::ostream* os) {
  *os << c.name;
}

class EditTypingTest : public WindowlessEditTest,
                       public ::testing::WithParamInterface<TypingCase> {};

// Exactly one textchanged goes out per kept character, so refused characters send nothing. For
// example, "a1b-2." under numberonly keeps 1 and 2, giving "12" and two notes.
TEST_P(EditTypingTest, KeptText) {
  const TypingCase& c = GetParam();
  CEditUI* edit = Make(c.attrs);
  ASSERT_EQ(pm_.GetFocus(), edit);
  EXPECT_FALSE(edit->IsNativeEditing());
  Type(c.typed);
  EXPECT_EQ(edit->GetText(), c.expected);
  EXPECT_EQ(recorder_.Count(DUI_MSGTYPE_TEXTCHANGED),
            static_cast<int>(std::string(c.expected).size()));
}

// In BothLimits, "x9y87" drops x and y as non-digits, keeps 9 and 8, and refuses 7 because maxchar
// 2 is already reached, giving "98".
INSTANTIATE_TEST_SUITE_P(
    Cases, EditTypingTest,
    ::testing::Values(TypingCase{"PlainTextTakesEverything", "", "a1 b2", "a1 b2"},
                      TypingCase{"NumberOnlyRejectsLetters", "numberonly=\"true\"", "a1b-2.", "12"},
                      TypingCase{"MaxCharStopsTheText", "maxchar=\"3\"", "12345", "123"},
                      TypingCase{"BothLimits", "numberonly=\"true\" maxchar=\"2\"", "x9y87", "98"},
                      TypingCase{"ReadOnlyTakesNothing", "readonly=\"true\"", "abc", ""}),
    [](const ::testing::TestParamInfo<TypingCase>& info) { return std::string(info.param.name); });

// The characters arrive as code points and are stored as UTF-8: 0xE9 takes two bytes and 0x4E2D
// three. maxchar counts the two characters, not five bytes, so 0x41 is refused. Backspace then
// removes the whole three-byte character.
TEST_F(WindowlessEditTest, MaxCharCountsCharactersNotBytes) {
  CEditUI* edit = Make("maxchar=\"2\"");
  LRESULT r = 0;
  for (uint32_t ch : {0x00E9u, 0x4E2Du, 0x0041u}) pm_.MessageHandler(WM_CHAR, ch, 0, r);
  EXPECT_EQ(edit->GetText(), "\xC3\xA9\xE4\xB8\xAD");  // é中, the A refused
  Key(VK_BACK);
  EXPECT_EQ(edit->GetText(), "\xC3\xA9");
}

struct ClampCase {
  const char* name;
  const char* typed;
  const char* expected;
};

void PrintTo(const ClampCase& c, std::ostream* os) {
  *os << c.name;
}

class EditClampTest : public WindowlessEditTest, public ::testing::WithParamInterface<ClampCase> {};

// Return clamps first and then sends return, so the text recorded with the note is already the
// clamped value.
TEST_P(EditClampTest, ReturnClampsBeforeReporting) {
  const ClampCase& c = GetParam();
  CEditUI* edit = Make("numberonly=\"true\" minnum=\"200\" maxnum=\"6500\"");
  Type(c.typed);
  Key(VK_RETURN);
  EXPECT_EQ(edit->GetText(), c.expected);
  ASSERT_EQ(recorder_.Count(DUI_MSGTYPE_RETURN), 1);
  EXPECT_EQ(recorder_.texts.back(), c.expected);  // the handler already sees the clamped text
}

// Typing alone sends no killfocus. Moving the focus clamps the text and then sends one killfocus,
// and the text recorded at that note is checked by locating the note's index.
TEST_P(EditClampTest, LeavingTheFieldClampsBeforeKillFocus) {
  const ClampCase& c = GetParam();
  CEditUI* edit = Make("numberonly=\"true\" minnum=\"200\" maxnum=\"6500\"");
  Type(c.typed);
  EXPECT_EQ(recorder_.Count(DUI_MSGTYPE_KILLFOCUS), 0);
  pm_.SetFocus(other_);
  EXPECT_EQ(edit->GetText(), c.expected);
  ASSERT_EQ(recorder_.Count(DUI_MSGTYPE_KILLFOCUS), 1);
  auto at = std::find(recorder_.types.begin(), recorder_.types.end(), DUI_MSGTYPE_KILLFOCUS);
  EXPECT_EQ(recorder_.texts[static_cast<size_t>(at - recorder_.types.begin())], c.expected);
}

// Letters (all refused under numberonly) and an empty field both give the minimum 200. Twenty
// nines, beyond the 64-bit range, must come out as the maximum 6500.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditClampTest,
    ::testing::Values(ClampCase{"BelowMinimum", "50", "200"},
                      ClampCase{"AboveMaximum", "9999", "6500"},
                      ClampCase{"LettersOnlyGiveTheMinimum", "abc", "200"},
                      ClampCase{"EmptyGivesTheMinimum", "", "200"},
                      ClampCase{"InRangeIsKept", "1234", "1234"},
                      ClampCase{"HugeNumberSaturates", "99999999999999999999", "6500"}),
    [](const ::testing::TestParamInfo<ClampCase>& info) { return std::string(info.param.name); });

// SetText neither filters nor clamps nor notifies. CommitText clamps 42 to the maximum 10 and
// returns true. With no minimum set, "abc" is left unchanged and CommitText returns false.
TEST_F(WindowlessEditTest, SetTextIsTheProgramsAndSendsNothing) {
  CEditUI* edit = Make("numberonly=\"true\" maxnum=\"10\"");
  edit->SetText("42");
  EXPECT_EQ(edit->GetText(), "42");
  EXPECT_EQ(recorder_.Count(DUI_MSGTYPE_TEXTCHANGED), 0);
  EXPECT_TRUE(edit->CommitText());
  EXPECT_EQ(edit->GetText(), "10");
  // With only a maximum, text that is no number is left alone.
  edit->SetText("abc");
  EXPECT_FALSE(edit->CommitText());
  EXPECT_EQ(edit->GetText(), "abc");
}

// ---- with a host window: the native edit box ------------------------------------------------

constexpr const char* kEditLayout =
    "<VerticalLayout>"
    "<Edit name=\"dpi\" height=\"30\" numberonly=\"true\" maxchar=\"5\" minnum=\"200\" "
    "maxnum=\"6500\" password=\"false\"/>"
    "<Button name=\"other\" height=\"30\"/>"
    "</VerticalLayout>";

// Focusing by a click opens the host's native box. The box is configured from the layout's
// attributes: current text, number-only, 5 characters, no password. It also has to lie inside the
// edit's rectangle.
TEST_F(ControlsTest, FocusOpensANativeBoxThatReportsTheText) {
  auto* w = OpenWindow(kEditLayout);
  auto* edit = w->Find<CEditUI>("dpi", "Edit");
  ASSERT_NE(edit, nullptr);
  edit->SetText("400");
  CHeadlessWindow* host = HostOf(w);
  ASSERT_EQ(host->ActiveEdit(), nullptr);

  ClickControl(w, edit);
  const TNativeEditRequest* box = host->ActiveEdit();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->text, "400");
  EXPECT_TRUE(box->numberOnly);
  EXPECT_EQ(box->maxChars, 5);
  EXPECT_FALSE(box->password);
  RECT rc = edit->GetPos();
  EXPECT_TRUE(box->rc.left >= rc.left && box->rc.right <= rc.right && box->rc.top >= rc.top &&
              box->rc.bottom <= rc.bottom);

  // What the box reports is filtered like typed text.
  host->TypeIntoEdit("12x3456", false);
  // The x is dropped and the five-character limit cuts "123456" to "12345", with one textchanged
  // for the whole report.
  EXPECT_EQ(edit->GetText(), "12345");
  EXPECT_EQ(w->NotesOf(DUI_MSGTYPE_TEXTCHANGED).size(), 1u);
  host->TypeIntoEdit("12x3456", false);  // the same text again is no change
  EXPECT_EQ(w->NotesOf(DUI_MSGTYPE_TEXTCHANGED).size(), 1u);

  // A text the program sets while the box is open goes into the box, without a notification.
  edit->SetText("300");
  EXPECT_EQ(host->ActiveEdit()->text, "300");
  EXPECT_EQ(w->NotesOf(DUI_MSGTYPE_TEXTCHANGED).size(), 1u);

  // Return: clamped, reported, and the box shows the clamped value.
  host->TypeIntoEdit("99999", true, true);
  EXPECT_EQ(edit->GetText(), "6500");
  auto returns = w->NotesOf(DUI_MSGTYPE_RETURN);
  ASSERT_EQ(returns.size(), 1u);
  EXPECT_EQ(returns[0].senderText, "6500");
  ASSERT_NE(host->ActiveEdit(), nullptr);
  EXPECT_EQ(host->ActiveEdit()->text, "6500");

  // Clicking elsewhere closes the box: clamp, then one "killfocus".
  host->TypeIntoEdit("7", false);
  ClickControl(w, w->Find<CControlUI>("other", "Button"));
  EXPECT_EQ(host->ActiveEdit(), nullptr);
  EXPECT_EQ(edit->GetText(), "200");
  auto kills = w->NotesOf(DUI_MSGTYPE_KILLFOCUS);
  ASSERT_EQ(kills.size(), 1u);
  EXPECT_EQ(kills[0].sender, "dpi");
  EXPECT_EQ(kills[0].senderText, "200");
}

// A box that closes on its own (the false last argument) sends no return. It still clamps 50 to
// 200, clears the manager's focus and sends one killfocus.
TEST_F(ControlsTest, NativeBoxClosingByItselfTakesTheFocusAway) {
  auto* w = OpenWindow(kEditLayout);
  auto* edit = w->Find<CEditUI>("dpi", "Edit");
  CHeadlessWindow* host = HostOf(w);
  ClickControl(w, edit);
  ASSERT_NE(host->ActiveEdit(), nullptr);

  host->TypeIntoEdit("50", true, false);  // the window lost the focus
  EXPECT_EQ(host->ActiveEdit(), nullptr);
  EXPECT_FALSE(edit->IsNativeEditing());
  EXPECT_EQ(w->GetPaintManager().GetFocus(), nullptr);
  EXPECT_EQ(edit->GetText(), "200");
  EXPECT_EQ(w->NotesOf(DUI_MSGTYPE_KILLFOCUS).size(), 1u);
  EXPECT_TRUE(w->NotesOf(DUI_MSGTYPE_RETURN).empty());
}

// Keeps a copy of the box's change callback, removes the edit, then calls the copy. The call must
// send nothing, since the box has already been dropped.
TEST_F(ControlsTest, NativeBoxReportAfterTheEditWentIsIgnored) {
  auto* w = OpenWindow(kEditLayout);
  auto* edit = w->Find<CEditUI>("dpi", "Edit");
  CHeadlessWindow* host = HostOf(w);
  ClickControl(w, edit);
  ASSERT_NE(host->ActiveEdit(), nullptr);
  auto callback = host->ActiveEdit()->onChange;  // what a slow native box still holds

  auto* parent = static_cast<CContainerUI*>(edit->GetParent()->GetInterface("Container"));
  ASSERT_TRUE(parent->Remove(edit));
  EXPECT_EQ(host->ActiveEdit(), nullptr);
  callback("123", true, true);  // must not touch the deleted control
  EXPECT_TRUE(w->NotesOf(DUI_MSGTYPE_RETURN).empty());
}

}  // namespace
}  // namespace korvalen::test
