// Language files: controls with the resource-text flag show the translation of their text id in
// the current language, and a bad language file leaves the current texts alone.

#include <gtest/gtest.h>

#include "test_uilib_core_helpers.h"
#include "uilib/core/UIResourceManager.h"

namespace korvalen::test {
namespace {

using namespace DuiLib;

// The Chinese file carries an XML declaration with UTF-8, and txt_only_cn exists only in this
// file.
const char* kChinese =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Language>\n"
    "  <Text id=\"txt_title\" value=\"设置\"/>\n"
    "  <Text id=\"txt_ok\" value=\"确定\"/>\n"
    "  <Text id=\"txt_only_cn\" value=\"仅中文\"/>\n"
    "</Language>\n";
// This file has no declaration; txt_amp holds an &amp; entity, and txt_only_cn is absent.
const char* kEnglish =
    "<Language>\n"
    "  <Text id=\"txt_title\" value=\"Settings\"/>\n"
    "  <Text id=\"txt_ok\" value=\"OK\"/>\n"
    "  <Text id=\"txt_amp\" value=\"Save &amp; close\"/>\n"
    "</Language>\n";

// Opens three float labels, each with its own rect so that each paints. title and ok carry the
// resource-text flag, while raw has the same id as title but no flag.
class LanguageTest : public UiCoreTest {
 protected:
  void SetUp() override {
    UiCoreTest::SetUp();
    WriteFile("lan_cn.xml", kChinese);
    WriteFile("lan_en.xml", kEnglish);
    w_ = OpenWindow(
        "<Window size=\"300,200\"><Container>"
        "<ProbeLabel name=\"title\" resourcetext=\"true\" text=\"txt_title\" float=\"true\" "
        "pos=\"0,0,100,20\"/>"
        "<ProbeLabel name=\"ok\" resourcetext=\"true\" text=\"txt_ok\" float=\"true\" "
        "pos=\"0,20,100,40\"/>"
        "<ProbeLabel name=\"raw\" text=\"txt_title\" float=\"true\" pos=\"0,40,100,60\"/>"
        "</Container></Window>");
  }

  // Returns the texts in paint order, which the cases rely on as title, ok, raw.
  std::vector<std::string> Painted() { return Host().Paint(w_).Texts(); }
  // The resource manager is a singleton shared by every window.
  CResourceManager* Rm() { return CResourceManager::GetInstance(); }

  CProbeWindow* w_ = nullptr;
};

struct LanguageCase {
  const char* name;
  const char* file;
  std::vector<std::string> painted;  // title, ok, raw
};

class LanguageFileTest : public LanguageTest, public ::testing::WithParamInterface<LanguageCase> {};

TEST_P(LanguageFileTest, ResourceTextControlsShowTheTranslation) {
  const LanguageCase& c = GetParam();
  // The name passed to SetLanguage is what GetLanguage reports; LoadLanguage reads the file, and
  // ReloadText pushes it to the open windows.
  Rm()->SetLanguage(c.name);
  ASSERT_TRUE(Rm()->LoadLanguage(c.file));
  Rm()->ReloadText();
  EXPECT_EQ(Rm()->GetLanguage(), c.name);
  EXPECT_EQ(Painted(), c.painted);
  EXPECT_EQ(w_->Find("title")->GetText(), c.painted[0]);
  // GetText returns the translation while GetRawText keeps the id, so the id is still there for
  // the next switch.
  EXPECT_EQ(w_->Find("title")->GetRawText(), "txt_title");
}

// raw has no flag and shows its id in every language.
INSTANTIATE_TEST_SUITE_P(
    Files, LanguageFileTest,
    ::testing::Values(LanguageCase{"Chinese", "lan_cn.xml", {"设置", "确定", "txt_title"}},
                      LanguageCase{"English", "lan_en.xml", {"Settings", "OK", "txt_title"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LanguageTest, SwitchingLanguageChangesWhatIsPainted) {
  ASSERT_TRUE(Rm()->LoadLanguage("lan_cn.xml"));
  Rm()->ReloadText();
  EXPECT_TRUE(Host().Paint(w_).DrewText("设置"));

  // The invalidation count is taken before the switch, so the test can see ReloadText request a
  // repaint.
  int before = Host().WindowOf(w_)->Invalidations();
  Rm()->SetLanguage("English");
  ASSERT_TRUE(Rm()->LoadLanguage("lan_en.xml"));
  Rm()->ReloadText();
  EXPECT_GT(Host().WindowOf(w_)->Invalidations(), before);  // open windows are repainted
  CRecordingRenderContext ctx = Host().Paint(w_);
  EXPECT_TRUE(ctx.DrewText("Settings"));
  EXPECT_FALSE(ctx.DrewText("设置"));
  // Texts of the old language do not linger: an id only the old file knew shows as the id.
  EXPECT_EQ(Rm()->GetText("txt_only_cn"), "txt_only_cn");
  // The &amp; entity in the English file reads back as a plain ampersand.
  EXPECT_EQ(Rm()->GetText("txt_amp"), "Save & close");
}

// There is no ReloadText call here, yet the flagged labels paint English. Turning the flag on
// makes raw translate its id too, and turning it off gives the id back.
TEST_F(LanguageTest, FlagSwitchedAtRunTimeShowsTranslationOrId) {
  ASSERT_TRUE(Rm()->LoadLanguage("lan_en.xml"));
  CControlUI* raw = w_->Find("raw");
  raw->SetResourceText(true);
  EXPECT_EQ(Painted(), (std::vector<std::string>{"Settings", "OK", "Settings"}));
  raw->SetResourceText(false);
  EXPECT_EQ(raw->GetText(), "txt_title");
}

struct BadLanguageCase {
  const char* name;
  const char* content;  // nullptr: no such file
};

class BadLanguageTest : public LanguageTest,
                        public ::testing::WithParamInterface<BadLanguageCase> {};

TEST_P(BadLanguageTest, KeepsThePreviousTextsAndLogsWhy) {
  // English is loaded first so the test can check that it survives; Log().Clear drops earlier
  // lines, so the single line checked comes from the bad load.
  ASSERT_TRUE(Rm()->LoadLanguage("lan_en.xml"));
  if (GetParam().content) WriteFile("lan_bad.xml", GetParam().content);
  Log().Clear();
  EXPECT_FALSE(Rm()->LoadLanguage("lan_bad.xml"));
  // ReloadText after the failed load still paints the English texts.
  Rm()->ReloadText();
  ASSERT_EQ(Log().Lines().size(), 1u);
  EXPECT_NE(Log().Lines()[0].find("lan_bad.xml"), std::string::npos) << Log().Lines()[0];
  EXPECT_EQ(Painted(), (std::vector<std::string>{"Settings", "OK", "txt_title"}));
}

// Missing and empty files, truncated markup, mismatched tags and a wrong root element are all
// refused.
INSTANTIATE_TEST_SUITE_P(
    Files, BadLanguageTest,
    ::testing::Values(BadLanguageCase{"Missing", nullptr}, BadLanguageCase{"Empty", ""},
                      BadLanguageCase{"Truncated", "<Language><Text id=\"txt_title\" value=\"X\""},
                      BadLanguageCase{"Mismatched", "<Language><Text id=\"a\"></Language>"},
                      BadLanguageCase{"WrongRoot",
                                      "<Window><Text id=\"txt_title\" value=\"X\"/></Window>"}),
    [](const auto& info) { return std::string(info.param.name); });

// Answers ids the language file does not know; counts what it was asked.
struct TextQuery : IQueryControlText {
  // Records every id it is asked for and answers from its map; an empty string means no answer.
  // The type argument is not used.
  std::string QueryControlText(const std::string& id, const std::string& type) override {
    asked.push_back(id);
    auto it = answers.find(id);
    return it == answers.end() ? std::string() : it->second;
  }
  std::map<std::string, std::string> answers;
  std::vector<std::string> asked;
};

TEST_F(LanguageTest, TextQueryInterfaceAnswersUnknownIdsOnly) {
  ASSERT_TRUE(Rm()->LoadLanguage("lan_en.xml"));
  TextQuery query;
  query.answers["txt_dynamic"] = "From the program";
  // txt_title is in the English file, so this answer is never asked for.
  query.answers["txt_title"] = "never used";
  Rm()->SetTextQueryInterface(&query);

  CControlUI* raw = w_->Find("raw");
  raw->SetText("txt_dynamic");
  raw->SetResourceText(true);
  EXPECT_EQ(Painted(), (std::vector<std::string>{"Settings", "OK", "From the program"}));
  // Only the id the language file lacks reached the query.
  EXPECT_EQ(query.asked, std::vector<std::string>{"txt_dynamic"});

  // No answer either: the id itself is shown rather than nothing.
  raw->SetText("txt_nobody_knows");
  EXPECT_EQ(Painted()[2], "txt_nobody_knows");
  // query is a local, so the singleton's pointer to it is cleared before the test ends.
  Rm()->SetTextQueryInterface(nullptr);
}

// A Text element without a value attribute takes its element text, and one without an id is
// ignored without failing the load.
TEST_F(LanguageTest, TextsWithoutValueAttributeTakeTheElementText) {
  WriteFile("lan_alt.xml",
            "<Language><Text id=\"txt_title\">Inline</Text><Text value=\"no id\"/></Language>");
  ASSERT_TRUE(Rm()->LoadLanguage("lan_alt.xml"));
  EXPECT_EQ(Rm()->GetText("txt_title"), "Inline");
  EXPECT_TRUE(Rm()->HasText("txt_title"));
  // lan_alt.xml defines no txt_ok, so HasText reports it unknown.
  EXPECT_FALSE(Rm()->HasText("txt_ok"));
}

}  // namespace
}  // namespace korvalen::test
