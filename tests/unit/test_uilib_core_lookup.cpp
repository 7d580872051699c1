// Finding controls by name: case, duplicates, renames, removals and subtree searches.

#include <gtest/gtest.h>

#include "test_uilib_core_helpers.h"

namespace korvalen::test {
namespace {

using namespace DuiLib;

// Fixture tree: root holds left_panel and then right_panel, and the names "dup" and "shared_btn"
// appear once in each panel. Each copy has its own text, so a test can tell which duplicate a
// lookup returned.
class LookupTest : public UiCoreTest {
 protected:
  void SetUp() override {
    UiCoreTest::SetUp();
    WriteFile("main.xml",
              "<Window size=\"400,300\"><Container name=\"root\">"
              "<Container name=\"left_panel\">"
              "<ProbeButton name=\"default_btn\"/><ProbeLabel name=\"dup\" text=\"first\"/>"
              "<ProbeButton name=\"shared_btn\" text=\"in left\"/>"
              "</Container>"
              "<Container name=\"right_panel\">"
              "<ProbeLabel name=\"dup\" text=\"second\"/>"
              "<ProbeButton name=\"shared_btn\" text=\"in right\"/>"
              "</Container>"
              "</Container></Window>");
    CDialogBuilder builder;
    root_ = builder.Create("main.xml", nullptr, &pm_);
    ASSERT_NE(root_, nullptr);
    // AttachDialog makes the built tree the manager's root, and every pm_ lookup below searches
    // it.
    pm_.AttachDialog(root_);
  }

  CContainerUI* Panel(const char* name) {
    // Finds the control by name and narrows it through GetInterface("Container"). Callers pass
    // only names of containers that are present in the tree.
    return static_cast<CContainerUI*>(pm_.FindControl(name)->GetInterface("Container"));
  }

  CPaintManagerUI pm_;
  CControlUI* root_ = nullptr;
};

TEST_F(LookupTest, NamesAreFoundWhateverTheirCase) {
  CControlUI* btn = pm_.FindControl("default_btn");
  ASSERT_NE(btn, nullptr);
  // Every spelling must return the very same pointer, both through FindControl and through
  // FindSubControlByName with a null subtree, so name matching ignores case.
  for (const char* query : {"default_btn", "DEFAULT_BTN", "Default_Btn", "dEfAuLt_BtN"}) {
    SCOPED_TRACE(query);
    EXPECT_EQ(pm_.FindControl(query), btn);
    EXPECT_EQ(pm_.FindSubControlByName(nullptr, query), btn);
  }
  // A prefix, a trailing space, a dropped underscore and the empty name all find nothing, so
  // matching ignores case only and tolerates no other difference.
  for (const char* query : {"default", "default_btn ", "defaultbtn", ""}) {
    SCOPED_TRACE(query);
    EXPECT_EQ(pm_.FindControl(query), nullptr);
  }
}

TEST_F(LookupTest, FirstControlOfADuplicatedNameWins) {
  EXPECT_EQ(pm_.FindControl("dup")->GetText(), "first");
  EXPECT_EQ(pm_.FindControl("DUP")->GetText(), "first");
  // A later arrival with the same name does not take over.
  auto* late = new CProbeLabelUI;
  late->SetName("dup");
  late->SetText("late");
  Panel("left_panel")->AddAt(late, 0);
  EXPECT_EQ(pm_.FindControl("dup")->GetText(), "first");
  // Once the first is gone the next one in line is found.
  ASSERT_TRUE(Panel("left_panel")->Remove(pm_.FindControl("dup")));
  ASSERT_NE(pm_.FindControl("dup"), nullptr);
  EXPECT_EQ(pm_.FindControl("dup")->GetText(), "second");
}

TEST_F(LookupTest, AncestorSharingANameWithADescendantIsFoundFirst) {
  // Document order: the outer element comes first in the layout.
  WriteFile("nested.xml",
            "<Container name=\"group\"><Container name=\"inner\">"
            "<ProbeLabel name=\"group\"/></Container></Container>");
  CPaintManagerUI pm;
  CDialogBuilder builder;
  CControlUI* root = builder.Create("nested.xml", nullptr, &pm);
  ASSERT_NE(root, nullptr);
  pm.AttachDialog(root);
  // The root, named "group", wins over the label of the same name nested under it.
  EXPECT_EQ(pm.FindControl("group"), root);
  EXPECT_EQ(pm.FindSubControlByName(root, "group"), root);
  // A search starting at "inner" leaves the root outside the subtree, so the nested label answers.
  EXPECT_EQ(pm.FindSubControlByName(pm.FindControl("inner"), "group")->GetClass(), "ProbeLabelUI");
}

TEST_F(LookupTest, RenamedControlIsFoundUnderTheNewNameOnly) {
  CControlUI* btn = pm_.FindControl("default_btn");
  // After the rename, the new name resolves in any case and the old one no longer resolves.
  btn->SetName("reset_btn");
  EXPECT_EQ(pm_.FindControl("reset_btn"), btn);
  EXPECT_EQ(pm_.FindControl("RESET_BTN"), btn);
  EXPECT_EQ(pm_.FindControl("default_btn"), nullptr);
  // An empty name takes the control out of lookup entirely.
  btn->SetName("");
  EXPECT_EQ(pm_.FindControl("reset_btn"), nullptr);
}

TEST_F(LookupTest, ChangingOnlyTheCaseOfANameKeepsItsPlaceAmongDuplicates) {
  CControlUI* first = pm_.FindControl("dup");
  // Only the case changes, so "dup" still resolves to this control ahead of the right-panel
  // duplicate, while GetName keeps the new spelling.
  first->SetName("DUP");
  EXPECT_EQ(pm_.FindControl("dup"), first);
  EXPECT_EQ(first->GetName(), "DUP");
}

TEST_F(LookupTest, ControlNamedBeforeItJoinsTheTreeIsFoundAfterwards) {
  // Both names are set while the box belongs to no manager's tree. They become findable once Add
  // hangs the box under right_panel.
  auto* box = new CContainerUI;
  box->SetName("late_box");
  auto* inner = new CProbeLabelUI;
  box->Add(inner);
  inner->SetName("late_inner");  // renamed while detached
  Panel("right_panel")->Add(box);
  EXPECT_EQ(pm_.FindControl("late_box"), box);
  EXPECT_EQ(pm_.FindControl("late_inner"), inner);
}

// Parameter of the removal test: an instance name and the keep-alive flag passed to Remove.
struct RemovalCase {
  const char* name;
  bool keepAlive;  // Remove(..., doNotDestroy)
};

class LookupRemovalTest : public LookupTest, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(LookupRemovalTest, RemovedSubtreeIsNoLongerFoundAndItsTimersStop) {
  CContainerUI* left = Panel("left_panel");
  CControlUI* btn = pm_.FindControl("default_btn");
  // One timer sits on the removed panel and one on a descendant, so the test covers the whole
  // subtree.
  ASSERT_TRUE(pm_.SetTimer(left, 1, 100));
  ASSERT_TRUE(pm_.SetTimer(btn, 2, 100));
  struct Counter : INotifyUI {
    int timers = 0;
    // Adds one only for timer notifications, because the comparison yields 1 or 0.
    void Notify(TNotifyUI& msg) override { timers += msg.sType == DUI_MSGTYPE_TIMER; }
  } counter;
  pm_.AddNotifier(&counter);

  ASSERT_TRUE(Panel("root")->Remove(left, GetParam().keepAlive));
  struct Expect {
    const char* name;
    const char* text;  // nullptr: not found
  };
  // Once left_panel is gone its names vanish and the right-panel duplicates take over:
  // "shared_btn" answers "in right" and "dup" answers "second".
  for (const Expect& e : {Expect{"left_panel", nullptr}, Expect{"default_btn", nullptr},
                          Expect{"shared_btn", "in right"}, Expect{"dup", "second"}}) {
    SCOPED_TRACE(e.name);
    CControlUI* found = pm_.FindControl(e.name);
    if (!e.text) {
      EXPECT_EQ(found, nullptr);
    } else {
      ASSERT_NE(found, nullptr);
      EXPECT_EQ(found->GetText(), e.text);
    }
  }
  EXPECT_FALSE(pm_.HasTimer(left, 1));
  EXPECT_FALSE(pm_.HasTimer(btn, 2));
  // A full second would have fired each 100 ms timer ten times had it survived.
  Host().AdvanceTime(1000);
  EXPECT_EQ(counter.timers, 0);

  // Only in the kept-alive case may left and btn be touched again.
  if (GetParam().keepAlive) {
    // Put back, it is found again.
    Panel("root")->Add(left);
    EXPECT_EQ(pm_.FindControl("left_panel"), left);
    EXPECT_EQ(pm_.FindControl("default_btn"), btn);
  }
  // counter is a stack object and is unregistered before it goes out of scope.
  pm_.RemoveNotifier(&counter);
}

// The name generator takes RemovalCase::name, so the instances end in /Destroyed and /KeptAlive.
INSTANTIATE_TEST_SUITE_P(Removal, LookupRemovalTest,
                         ::testing::Values(RemovalCase{"Destroyed", false},
                                           RemovalCase{"KeptAlive", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LookupTest, RemoveAllForgetsTheChildrensNames) {
  // RemoveAll drops the panel's children, but the panel stays findable and "dup" falls to the
  // right-panel label.
  Panel("left_panel")->RemoveAll();
  EXPECT_EQ(pm_.FindControl("default_btn"), nullptr);
  EXPECT_EQ(pm_.FindControl("dup")->GetText(), "second");
  EXPECT_NE(pm_.FindControl("left_panel"), nullptr);
}

TEST_F(LookupTest, FindSubControlByNameSearchesOnlyTheGivenSubtree) {
  CControlUI* right = pm_.FindControl("right_panel");
  CControlUI* inRight = pm_.FindSubControlByName(right, "shared_btn");
  ASSERT_NE(inRight, nullptr);
  EXPECT_EQ(inRight->GetText(), "in right");
  EXPECT_EQ(pm_.FindSubControlByName(right, "SHARED_BTN"), inRight);
  // A whole-tree lookup of the same name still gives the left-panel copy, which comes first.
  EXPECT_EQ(pm_.FindControl("shared_btn")->GetText(), "in left");
  EXPECT_EQ(pm_.FindSubControlByName(right, "default_btn"), nullptr);
  // FindSubControl on the container itself performs the same subtree-limited, case-ignoring
  // search.
  EXPECT_EQ(Panel("right_panel")->FindSubControl("dup")->GetText(), "second");
  // nullptr means the whole tree.
  EXPECT_EQ(pm_.FindSubControlByName(nullptr, "default_btn"), pm_.FindControl("default_btn"));
}

TEST_F(LookupTest, AttachingANewRootForgetsTheOldNames) {
  auto* fresh = new CContainerUI;
  fresh->SetName("fresh_root");
  // Attaching a new root drops every name of the old tree, including the old root's own "root",
  // while the new root's name resolves.
  pm_.AttachDialog(fresh);
  EXPECT_EQ(pm_.FindControl("default_btn"), nullptr);
  EXPECT_EQ(pm_.FindControl("root"), nullptr);
  EXPECT_EQ(pm_.FindControl("fresh_root"), fresh);
}

}  // namespace
}  // namespace korvalen::test
