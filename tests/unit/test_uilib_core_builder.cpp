// Layout builder: which tags become which controls, what happens with tags and files nobody
// can build, the window-level elements and Include.

#include <gtest/gtest.h>

#include "test_uilib_core_helpers.h"
#include "uilib/core/UIResourceManager.h"

namespace korvalen::test {
namespace {

using namespace DuiLib;

// Fixture for the builder tests, with the probe controls registered through UiCoreTest.
class BuilderTest : public UiCoreTest {
 protected:
  // Builds a layout file into a standalone manager, the way a window does.
  CControlUI* BuildInto(CPaintManagerUI& pm, const std::string& file,
                        IDialogBuilderCallback* callback = nullptr) {
    CDialogBuilder builder;
    CControlUI* root = builder.Create(file, callback, &pm);
    // Attaching is skipped when the build fails, so a null root never reaches the manager; the
    // tests' FindControl lookups on pm run after this step.
    if (root) pm.AttachDialog(root);
    return root;
  }
};

// A program callback that answers one tag with a panel built from its own layout file.
class PanelCallback : public IDialogBuilderCallback {
 public:
  // Records each tag it is offered. For DevicePanel, matched without regard to case, it builds
  // panel.xml with itself as the callback, so unknown tags inside that file come back here too.
  // Any other tag gets nullptr, which refuses it.
  CControlUI* CreateControl(const std::string& tag) override {
    asked.push_back(tag);
    if (EqualsNoCase(tag, "DevicePanel")) {
      CDialogBuilder builder;
      return builder.Create("panel.xml", this);
    }
    return nullptr;
  }
  std::vector<std::string> asked;
};

// A tag spelling and the GetClass result the factory must produce for it.
struct TagCase {
  const char* tag;
  const char* expectedClass;
};

class BuilderTagTest : public BuilderTest, public ::testing::WithParamInterface<TagCase> {};

// The tag is wrapped in a Window element; the returned root is the tag's own control, not the
// Window, and the build must log nothing.
TEST_P(BuilderTagTest, FactoryTagBecomesItsClassWithAttributes) {
  const TagCase& c = GetParam();
  WriteFile("tag.xml", std::string("<Window size=\"100,50\"><") + c.tag +
                           " name=\"probe\" text=\"hello\" width=\"40\"/></Window>");
  CPaintManagerUI pm;
  CControlUI* root = BuildInto(pm, "tag.xml");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetClass(), c.expectedClass);
  EXPECT_EQ(root->GetName(), "probe");
  EXPECT_EQ(root->GetText(), "hello");
  EXPECT_EQ(root->GetFixedWidth(), 40);
  EXPECT_EQ(pm.FindControl("probe"), root);
  EXPECT_TRUE(Log().Lines().empty());
}

// Matching ignores case ("container", "PROBEBUTTON") and also accepts the class-name form
// CContainerUI; ProbeLabel and ProbeButton resolve only because the fixture registered them.
INSTANTIATE_TEST_SUITE_P(Tags, BuilderTagTest,
                         ::testing::Values(TagCase{"Control", "ControlUI"},
                                           TagCase{"Container", "ContainerUI"},
                                           TagCase{"container", "ContainerUI"},
                                           TagCase{"CContainerUI", "ContainerUI"},
                                           TagCase{"ProbeLabel", "ProbeLabelUI"},
                                           TagCase{"PROBEBUTTON", "ProbeButtonUI"}));

// DevicePanel is unknown to the factory, so only the callback can build it, and panel.xml supplies
// the panel's root control and its first child.
TEST_F(BuilderTest, TagTheLibraryDoesNotKnowIsAnsweredByTheCallbackFromItsOwnLayout) {
  WriteFile("panel.xml",
            "<Container name=\"panel_root\" bkcolor=\"#FF102030\">"
            "<ProbeLabel name=\"panel_title\" text=\"from panel file\"/></Container>");
  WriteFile("main.xml",
            "<Window size=\"300,200\"><Container name=\"main\">"
            "<DevicePanel name=\"mouse_panel\"><ProbeButton name=\"extra\"/></DevicePanel>"
            "</Container></Window>");
  PanelCallback callback;
  CPaintManagerUI pm;
  ASSERT_NE(BuildInto(pm, "main.xml", &callback), nullptr);

  // Asked exactly once: Container and ProbeLabel inside panel.xml are factory tags and never reach
  // the callback.
  EXPECT_EQ(callback.asked, std::vector<std::string>{"DevicePanel"});
  // The tag's own attributes win over the panel file's, and the tag's children go into it.
  CControlUI* panel = pm.FindControl("mouse_panel");
  ASSERT_NE(panel, nullptr);
  // The tag's name replaces panel_root, so the panel file's name no longer resolves.
  EXPECT_EQ(pm.FindControl("panel_root"), nullptr);
  // The tag sets no bkcolor, so the colour from the panel file stays.
  EXPECT_EQ(panel->GetBkColor(), 0xFF102030u);
  auto* container = static_cast<CContainerUI*>(panel->GetInterface("Container"));
  ASSERT_NE(container, nullptr);
  // Children from the panel file come first, then the tag's own children: panel_title, then extra.
  ASSERT_EQ(container->GetCount(), 2);
  EXPECT_EQ(container->GetItemAt(0), pm.FindControl("panel_title"));
  EXPECT_EQ(container->GetItemAt(1), pm.FindControl("extra"));
  EXPECT_EQ(pm.FindControl("panel_title")->GetText(), "from panel file");
  EXPECT_TRUE(Log().Lines().empty());
}

// Container, ProbeLabel and Control are all known to the factory, so the callback's asked list
// stays empty.
TEST_F(BuilderTest, FactoryTagsAreNotOfferedToTheCallback) {
  WriteFile("main.xml", "<Container><ProbeLabel/><Control/></Container>");
  PanelCallback callback;
  CPaintManagerUI pm;
  ASSERT_NE(BuildInto(pm, "main.xml", &callback), nullptr);
  EXPECT_TRUE(callback.asked.empty());
}

// Selects whether an unknown tag meets no callback at all or one that returns nullptr for it.
struct UnknownTagCase {
  const char* name;
  bool withCallback;
};

class BuilderUnknownTagTest : public BuilderTest,
                              public ::testing::WithParamInterface<UnknownTagCase> {};

// FancyWidget and its whole subtree, ghost_child included, are dropped, while the siblings before
// and after it are still built.
TEST_P(BuilderUnknownTagTest, IsLoggedOnceAndTheRestOfTheTreeIsBuilt) {
  WriteFile("main.xml",
            "<Window size=\"300,200\"><Container name=\"root\">"
            "<ProbeLabel name=\"before\"/>"
            "<FancyWidget name=\"ghost\"><ProbeLabel name=\"ghost_child\"/></FancyWidget>"
            "<Container name=\"after\"><ProbeButton name=\"after_child\"/></Container>"
            "</Container></Window>");
  PanelCallback callback;
  CPaintManagerUI pm;
  CControlUI* root = BuildInto(pm, "main.xml", GetParam().withCallback ? &callback : nullptr);
  ASSERT_NE(root, nullptr);

  // Exactly one log line in all, and it names the tag.
  EXPECT_EQ(Log().Count("FancyWidget"), 1u);
  EXPECT_EQ(Log().Lines().size(), 1u);
  EXPECT_NE(pm.FindControl("before"), nullptr);
  EXPECT_NE(pm.FindControl("after"), nullptr);
  EXPECT_NE(pm.FindControl("after_child"), nullptr);
  EXPECT_EQ(pm.FindControl("ghost"), nullptr);
  EXPECT_EQ(pm.FindControl("ghost_child"), nullptr);
  // The returned root is the Container named root, and only before and after remain in it.
  EXPECT_EQ(static_cast<CContainerUI*>(root->GetInterface("Container"))->GetCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(Callback, BuilderUnknownTagTest,
                         ::testing::Values(UnknownTagCase{"NoCallback", false},
                                           UnknownTagCase{"CallbackSaysNo", true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BadFileCase {
  const char* name;
  const char* content;  // nullptr: the file does not exist
};

class BuilderBadFileTest : public BuilderTest, public ::testing::WithParamInterface<BadFileCase> {};

// The builder is used directly rather than through BuildInto, so GetLastError can be read after
// the failure.
TEST_P(BuilderBadFileTest, GivesNoTreeAndOneLogLine) {
  const BadFileCase& c = GetParam();
  if (c.content) WriteFile("bad.xml", c.content);
  CPaintManagerUI pm;
  CDialogBuilder builder;
  EXPECT_EQ(builder.Create("bad.xml", nullptr, &pm), nullptr);
  EXPECT_FALSE(builder.GetLastError().empty());
  ASSERT_EQ(Log().Lines().size(), 1u);
  // The single log line must name the file; it is streamed on failure so it can be inspected.
  EXPECT_NE(Log().Lines()[0].find("bad.xml"), std::string::npos) << Log().Lines()[0];
}

// WindowWithoutControls and UnknownRoot parse as XML, yet they give no tree, just as a missing or
// empty file does.
INSTANTIATE_TEST_SUITE_P(
    Files, BuilderBadFileTest,
    ::testing::Values(BadFileCase{"Missing", nullptr}, BadFileCase{"Empty", ""},
                      BadFileCase{"Unclosed", "<Window size=\"10,10\"><Container></Window>"},
                      BadFileCase{"NotXml", "this is not a layout"},
                      BadFileCase{"WindowWithoutControls", "<Window size=\"10,10\"/>"},
                      BadFileCase{"UnknownRoot", "<Nothing name=\"x\"/>"}),
    [](const auto& info) { return std::string(info.param.name); });

// The window is built directly instead of through OpenWindow, which writes the layout and expects
// Open to succeed.
TEST_F(BuilderTest, WindowWithMissingLayoutIsNotCreated) {
  CProbeWindow window("absent.xml");
  EXPECT_FALSE(window.Open());
  EXPECT_EQ(window.GetHWND(), nullptr);
  // The failed open leaves no host window behind.
  EXPECT_TRUE(Host().Windows().empty());
  EXPECT_TRUE(Log().Contains("absent.xml"));
}

// Window-level elements: size, caption, mininfo and roundcorner feed the manager. Font elements
// with an id fill the font table, while the one marked default has no id. Default supplies
// attributes per tag.
TEST_F(BuilderTest, WindowElementSetsSizeCaptionFontsAndDefaults) {
  WriteFile("main.xml",
            "<Window size=\"640,480\" caption=\"0,0,0,32\" mininfo=\"320,200\" roundcorner=\"6,6\">"
            "<Font id=\"0\" name=\"Face A\" size=\"15\"/>"
            "<Font id=\"3\" name=\"Face B\" size=\"30\" bold=\"true\" underline=\"true\"/>"
            "<Font name=\"Face D\" size=\"13\" default=\"true\"/>"
            "<Default name=\"ProbeLabel\" value=\"textcolor=&quot;#FF00FF00&quot; "
            "height=&quot;24&quot;\"/>"
            "<Container name=\"root\">"
            "<ProbeLabel name=\"plain\"/>"
            "<ProbeLabel name=\"own\" height=\"40\"/>"
            "<ProbeButton name=\"other_class\"/>"
            "</Container></Window>");
  CPaintManagerUI pm;
  ASSERT_NE(BuildInto(pm, "main.xml"), nullptr);

  EXPECT_EQ(pm.GetInitSize().cx, 640);
  EXPECT_EQ(pm.GetInitSize().cy, 480);
  EXPECT_EQ(pm.GetCaptionRect(), (RECT{0, 0, 0, 32}));
  EXPECT_EQ(pm.GetMinInfo().cx, 320);
  EXPECT_EQ(pm.GetRoundCorner(), 6);

  TFontInfo f0 = pm.GetFontInfo(0);
  EXPECT_EQ(f0.sFontName, "Face A");
  EXPECT_EQ(f0.iSize, 15);
  EXPECT_FALSE(f0.bBold);
  TFontInfo f3 = pm.GetFontInfo(3);
  EXPECT_EQ(f3.sFontName, "Face B");
  EXPECT_EQ(f3.iSize, 30);
  EXPECT_TRUE(f3.bBold);
  EXPECT_TRUE(f3.bUnderline);
  // Unknown ids fall back to the default font.
  EXPECT_EQ(pm.GetDefaultFontInfo().sFontName, "Face D");
  // Id 42 was never defined, so both the name and the size come from Face D.
  EXPECT_EQ(pm.GetFontInfo(42).sFontName, "Face D");
  EXPECT_EQ(pm.GetFontInfo(42).iSize, 13);

  // CProbeButtonUI derives from CProbeLabelUI, so casting all three controls to CProbeLabelUI is
  // valid.
  auto* plain = static_cast<CProbeLabelUI*>(pm.FindControl("plain"));
  auto* own = static_cast<CProbeLabelUI*>(pm.FindControl("own"));
  auto* other = static_cast<CProbeLabelUI*>(pm.FindControl("other_class"));
  ASSERT_TRUE(plain && own && other);
  // The Default value is an attribute list whose &quot; escapes decode to textcolor="#FF00FF00"
  // height="24". It is applied before each ProbeLabel's own attributes.
  EXPECT_EQ(plain->color, 0xFF00FF00u);
  EXPECT_EQ(plain->GetFixedHeight(), 24);
  EXPECT_EQ(own->color, 0xFF00FF00u);
  EXPECT_EQ(own->GetFixedHeight(), 40);  // the element's own attribute wins
  EXPECT_EQ(other->color, 0xFFFFFFFFu);  // defaults are per tag
  EXPECT_EQ(other->GetFixedHeight(), 0);
}

TEST_F(BuilderTest, WindowOpensAtTheLayoutSize) {
  // The window's size comes from the Window element, and the attached root is the Container.
  CProbeWindow* w = OpenWindow("<Window size=\"640,480\"><Container name=\"root\"/></Window>");
  RECT rc = w->GetWindowRect();
  EXPECT_EQ(rc.right - rc.left, 640);
  EXPECT_EQ(rc.bottom - rc.top, 480);
  EXPECT_EQ(w->GetPaintManager().GetRoot(), w->Find("root"));
  // WINDOWINIT arrives exactly once after opening.
  EXPECT_EQ(w->NotesOf(DUI_MSGTYPE_WINDOWINIT).size(), 1u);
}

// The Include's height of 50 overrides the 30 in the included file, and the included root hangs
// directly under root, with no extra level for the Include element.
TEST_F(BuilderTest, IncludeInsertsTheOtherFilesTreeWithOverrides) {
  WriteFile("parts/toolbar.xml",
            "<Container name=\"toolbar\" height=\"30\"><ProbeButton name=\"tool_a\"/>"
            "<ProbeButton name=\"tool_b\"/></Container>");
  WriteFile("main.xml",
            "<Window size=\"300,200\"><Container name=\"root\">"
            "<Include source=\"parts/toolbar.xml\" height=\"50\"/>"
            "<Include source=\"parts/nowhere.xml\"/>"
            "<ProbeLabel name=\"after\"/>"
            "</Container></Window>");
  CPaintManagerUI pm;
  CControlUI* root = BuildInto(pm, "main.xml");
  ASSERT_NE(root, nullptr);

  CControlUI* toolbar = pm.FindControl("toolbar");
  ASSERT_NE(toolbar, nullptr);
  EXPECT_EQ(toolbar->GetParent(), root);
  EXPECT_EQ(toolbar->GetFixedHeight(), 50);
  EXPECT_EQ(pm.FindControl("tool_b")->GetParent(), toolbar);
  EXPECT_NE(pm.FindControl("after"), nullptr);
  // The missing include adds nothing, so root holds only toolbar and after.
  EXPECT_EQ(static_cast<CContainerUI*>(root->GetInterface("Container"))->GetCount(), 2);
  // The missing include is reported, once.
  EXPECT_EQ(Log().Count("nowhere.xml"), 1u);
}

// main includes loop_a, which includes loop_b, which includes loop_a again. The repeat is refused
// with one log line naming loop_a.xml, and everything built before it, b_label included, stays.
TEST_F(BuilderTest, IncludeCycleIsReportedInsteadOfRecursingForever) {
  WriteFile("loop_a.xml", "<Container name=\"a\"><Include source=\"loop_b.xml\"/></Container>");
  WriteFile("loop_b.xml",
            "<Container name=\"b\"><ProbeLabel name=\"b_label\"/>"
            "<Include source=\"loop_a.xml\"/></Container>");
  WriteFile("main.xml", "<Window size=\"10,10\"><Include source=\"loop_a.xml\"/></Window>");
  CPaintManagerUI pm;
  ASSERT_NE(BuildInto(pm, "main.xml"), nullptr);
  EXPECT_NE(pm.FindControl("b_label"), nullptr);
  EXPECT_EQ(Log().Count("loop_a.xml"), 1u);
}

// ProbeLabel holds no children, so orphan is dropped with one log line while leaf itself is still
// built.
TEST_F(BuilderTest, ChildrenOfAControlThatHoldsNoneAreSkippedWithALogLine) {
  WriteFile("main.xml",
            "<Container><ProbeLabel name=\"leaf\"><ProbeLabel name=\"orphan\"/></ProbeLabel>"
            "</Container>");
  CPaintManagerUI pm;
  ASSERT_NE(BuildInto(pm, "main.xml"), nullptr);
  EXPECT_NE(pm.FindControl("leaf"), nullptr);
  EXPECT_EQ(pm.FindControl("orphan"), nullptr);
  EXPECT_EQ(Log().Lines().size(), 1u);
}

// res.xml maps the name XML_MAIN to a path, and building from "xml_main" shows that names are
// looked up without regard to case. LoadResource fills the singleton resource manager.
TEST_F(BuilderTest, ResourceNameFromResourceListNamesTheLayoutFile) {
  WriteFile("res.xml", "<Res><Xml name=\"XML_MAIN\" path=\"layouts/main.xml\"/></Res>");
  WriteFile("layouts/main.xml", "<Window size=\"10,10\"><ProbeLabel name=\"in_main\"/></Window>");
  ASSERT_TRUE(CResourceManager::GetInstance()->LoadResource("res.xml"));
  CPaintManagerUI pm;
  ASSERT_NE(BuildInto(pm, "xml_main"), nullptr);
  EXPECT_NE(pm.FindControl("in_main"), nullptr);
}

}  // namespace
}  // namespace korvalen::test
