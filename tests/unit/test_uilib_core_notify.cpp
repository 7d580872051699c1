// Notifications (receivers, virtual-window routing, asynchronous delivery) and the order in
// which window messages reach the program and the library.

#include <gtest/gtest.h>

#include <algorithm>

#include "test_uilib_core_helpers.h"

namespace korvalen::test {
namespace {

using namespace DuiLib;

// Keeps each notification by value in arrival order, then runs an optional hook that lets a test
// act from inside delivery.
struct Receiver : INotifyUI {
  void Notify(TNotifyUI& msg) override {
    got.push_back(msg);
    if (onNotify) onNotify(msg);
  }
  std::vector<TNotifyUI> got;
  std::function<void(TNotifyUI&)> onNotify;
};

// Fixture: one root container holding the named button that sends every notification here.
class NotifyTest : public UiCoreTest {
 protected:
  void SetUp() override {
    UiCoreTest::SetUp();
    auto* root = new CContainerUI;
    btn_ = new CProbeButtonUI;
    btn_->SetName("ok_btn");
    root->Add(btn_);
    pm_.AttachDialog(root);
  }
  CPaintManagerUI pm_;
  CProbeButtonUI* btn_ = nullptr;
};

// One notification's type string and its two parameters.
struct NotifyCase {
  const char* type;
  WPARAM wParam;
  LPARAM lParam;
};

class NotifyFieldsTest : public NotifyTest, public ::testing::WithParamInterface<NotifyCase> {};

TEST_P(NotifyFieldsTest, EveryReceiverGetsTypeSenderAndParameters) {
  const NotifyCase& c = GetParam();
  Receiver first, second;
  ASSERT_TRUE(pm_.AddNotifier(&first));
  ASSERT_TRUE(pm_.AddNotifier(&second));
  // A repeated add returns false. Had it been accepted, first would receive two copies and the
  // size check below would fail.
  EXPECT_FALSE(pm_.AddNotifier(&first));  // once is enough
  // Moves the virtual clock to 1234 ms so dwTimestamp can be compared with a known value.
  Host().AdvanceTime(1234);
  pm_.SendNotify(btn_, c.type, c.wParam, c.lParam);
  for (Receiver* r : {&first, &second}) {
    ASSERT_EQ(r->got.size(), 1u);
    EXPECT_EQ(r->got[0].sType, c.type);
    EXPECT_EQ(r->got[0].pSender, btn_);
    EXPECT_EQ(r->got[0].wParam, c.wParam);
    EXPECT_EQ(r->got[0].lParam, c.lParam);
    EXPECT_EQ(r->got[0].dwTimestamp, 1234u);
  }
  // Both receivers live on the stack and are removed before the test ends.
  pm_.RemoveNotifier(&first);
  pm_.RemoveNotifier(&second);
}

// The last case pairs a custom type string with the largest 32-bit unsigned and signed values, to
// show that parameters pass through unchanged.
INSTANTIATE_TEST_SUITE_P(Types, NotifyFieldsTest,
                         ::testing::Values(NotifyCase{DUI_MSGTYPE_CLICK, 0, 0},
                                           NotifyCase{DUI_MSGTYPE_VALUECHANGED, 42, -7},
                                           NotifyCase{DUI_MSGTYPE_ITEMSELECT, 3, 1},
                                           NotifyCase{"click_select_end", 0xFFFFFFFFu,
                                                      0x7FFFFFFF}));

TEST_F(NotifyTest, ReceiverRemovedDuringANotificationGetsNoMore) {
  Receiver first, second, third;
  pm_.AddNotifier(&first);
  pm_.AddNotifier(&second);
  pm_.AddNotifier(&third);
  // The first removes itself and the third while the notification is on its way.
  first.onNotify = [&](TNotifyUI&) {
    pm_.RemoveNotifier(&first);
    pm_.RemoveNotifier(&third);
  };
  // On the first send, first is notified and removes both itself and third before third's turn.
  // The counts therefore end at first 1, second 2 (both sends) and third 0.
  pm_.SendNotify(btn_, DUI_MSGTYPE_CLICK);
  pm_.SendNotify(btn_, DUI_MSGTYPE_CLICK);
  EXPECT_EQ(first.got.size(), 1u);
  EXPECT_EQ(second.got.size(), 2u);
  EXPECT_EQ(third.got.size(), 0u);
  pm_.RemoveNotifier(&second);
}

TEST_F(NotifyTest, AsynchronousNotificationsArriveInOrderWhenPosted) {
  Receiver r;
  pm_.AddNotifier(&r);
  // The trailing true makes the notification asynchronous. Nothing arrives until the host runs its
  // pending work, and then it arrives in posting order.
  pm_.SendNotify(btn_, DUI_MSGTYPE_VALUECHANGED, 1, 0, true);
  pm_.SendNotify(btn_, DUI_MSGTYPE_VALUECHANGED, 2, 0, true);
  EXPECT_TRUE(r.got.empty());
  Host().RunPending();
  ASSERT_EQ(r.got.size(), 2u);
  EXPECT_EQ(r.got[0].wParam, 1u);
  EXPECT_EQ(r.got[1].wParam, 2u);
  // A second run delivers nothing more, so each posted notification arrives exactly once.
  Host().RunPending();
  EXPECT_EQ(r.got.size(), 2u);
  pm_.RemoveNotifier(&r);
}

TEST_F(NotifyTest, AsynchronousNotificationOfARemovedControlIsDropped) {
  Receiver r;
  pm_.AddNotifier(&r);
  auto* other = new CProbeLabelUI;
  static_cast<CContainerUI*>(pm_.GetRoot())->Add(other);
  // Both are posted before btn_ leaves the tree.
  pm_.SendNotify(btn_, DUI_MSGTYPE_VALUECHANGED, 1, 0, true);
  pm_.SendNotify(other, DUI_MSGTYPE_VALUECHANGED, 2, 0, true);
  // Once btn_ is removed, its queued notification is dropped at delivery time, while other's still
  // arrives.
  static_cast<CContainerUI*>(pm_.GetRoot())->Remove(btn_);
  Host().RunPending();
  ASSERT_EQ(r.got.size(), 1u);
  EXPECT_EQ(r.got[0].pSender, other);
  pm_.RemoveNotifier(&r);
}

TEST_F(NotifyTest, AsynchronousNotificationOfAGoneManagerIsDropped) {
  Receiver r;
  {
    // The manager exists only in this block, so it is gone before pending work runs and its posted
    // notification must not reach r.
    CPaintManagerUI pm;
    auto* c = new CProbeLabelUI;
    pm.AttachDialog(c);
    pm.AddNotifier(&r);
    pm.SendNotify(c, DUI_MSGTYPE_VALUECHANGED, 1, 0, true);
  }
  Host().RunPending();
  EXPECT_TRUE(r.got.empty());
}

// ---- routing by virtual window ----------------------------------------------------------------

class PumpTest : public UiCoreTest {
 protected:
  // "page" declares virtualwnd "mainpage". page_btn, page_inner and deep_btn declare none and take
  // page's value, other_btn declares its own, and caps_btn uses another spelling of the same name.
  void SetUp() override {
    UiCoreTest::SetUp();
    w_ = OpenWindow(
        "<Window size=\"300,200\"><Container name=\"root\">"
        "<Container name=\"page\" virtualwnd=\"mainpage\">"
        "<ProbeButton name=\"page_btn\"/>"
        "<Container name=\"page_inner\"><ProbeButton name=\"deep_btn\"/></Container>"
        "<ProbeButton name=\"other_btn\" virtualwnd=\"elsewhere\"/>"
        "</Container>"
        "<ProbeButton name=\"plain_btn\"/>"
        "<ProbeButton name=\"caps_btn\" virtualwnd=\"MAINPAGE\"/>"
        "</Container></Window>");
    // Registers page_ under "mainpage". Notifications whose virtual window matches this name,
    // ignoring case, go to page_, and all others go to w_->pumped.
    ASSERT_TRUE(w_->AddVirtualWnd("mainpage", &page_));
  }
  CProbeWindow* w_ = nullptr;
  CProbePump page_;
};

// The sender's name, the sVirtualWnd it should carry, and whether page_ or the window should
// receive it.
struct RouteCase {
  const char* control;
  const char* virtualWnd;
  bool toMainPage;
};

class PumpRouteTest : public PumpTest, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(PumpRouteTest, NotificationGoesToThePumpOfItsVirtualWindow) {
  const RouteCase& c = GetParam();
  CControlUI* sender = w_->Find(c.control);
  ASSERT_NE(sender, nullptr);
  // Empties the window's list so only this send is counted.
  w_->pumped.clear();
  w_->GetPaintManager().SendNotify(sender, DUI_MSGTYPE_CLICK, 5, 6);
  // to must receive exactly one notification and notTo none.
  const auto& to = c.toMainPage ? page_.got : w_->pumped;
  const auto& notTo = c.toMainPage ? w_->pumped : page_.got;
  ASSERT_EQ(to.size(), 1u);
  EXPECT_TRUE(notTo.empty());
  EXPECT_EQ(to[0].pSender, sender);
  EXPECT_EQ(to[0].sVirtualWnd, c.virtualWnd);
  EXPECT_EQ(to[0].wParam, 5u);
  EXPECT_EQ(to[0].lParam, 6);
}

// caps_btn keeps "MAINPAGE" in sVirtualWnd yet still reaches page_. other_btn's "elsewhere" has no
// registered pump and falls to the window. plain_btn and root carry an empty name.
INSTANTIATE_TEST_SUITE_P(Controls, PumpRouteTest,
                         ::testing::Values(RouteCase{"page", "mainpage", true},
                                           RouteCase{"page_btn", "mainpage", true},
                                           RouteCase{"deep_btn", "mainpage", true},
                                           RouteCase{"caps_btn", "MAINPAGE", true},
                                           RouteCase{"other_btn", "elsewhere", false},
                                           RouteCase{"plain_btn", "", false},
                                           RouteCase{"root", "", false}),
                         [](const auto& info) { return std::string(info.param.control); });

TEST_F(PumpTest, VirtualWindowNamesAreUniqueAndCanBeRemoved) {
  CProbePump second;
  // Names are unique ignoring case, so "MainPage" is refused while "mainpage" exists, and a null
  // pump is refused too.
  EXPECT_FALSE(w_->AddVirtualWnd("MainPage", &second));
  EXPECT_FALSE(w_->AddVirtualWnd("x", nullptr));
  // Removal also matches ignoring case, so the second attempt finds nothing left.
  ASSERT_TRUE(w_->RemoveVirtualWnd("MAINPAGE"));
  EXPECT_FALSE(w_->RemoveVirtualWnd("mainpage"));
  w_->pumped.clear();
  // With the name unregistered, page_btn's notification falls back to the window's own list.
  w_->GetPaintManager().SendNotify(w_->Find("page_btn"), DUI_MSGTYPE_CLICK);
  EXPECT_TRUE(page_.got.empty());
  EXPECT_EQ(w_->pumped.size(), 1u);
}

TEST_F(PumpTest, AsynchronousNotificationIsRoutedWhenPosted) {
  // Routing happens at delivery, so page_ sees the posted notification only after RunPending.
  w_->GetPaintManager().SendNotify(w_->Find("deep_btn"), DUI_MSGTYPE_SELECTCHANGED, 0, 0, true);
  EXPECT_TRUE(page_.got.empty());
  Host().RunPending();
  ASSERT_EQ(page_.got.size(), 1u);
  EXPECT_EQ(page_.got[0].sType, DUI_MSGTYPE_SELECTCHANGED);
}

// ---- window messages: the program first ------------------------------------------------------

class MessageOrderTest : public UiCoreTest {
 protected:
  // One floating button at 10,10 to 90,40, so a click at 20,20 lands on it.
  void SetUp() override {
    UiCoreTest::SetUp();
    w_ = OpenWindow(
        "<Window size=\"200,100\"><Container name=\"root\">"
        "<ProbeButton name=\"btn\" float=\"true\" pos=\"10,10,90,40\"/>"
        "</Container></Window>");
    btn_ = static_cast<CProbeButtonUI*>(w_->Find("btn"));
    ASSERT_NE(btn_, nullptr);
  }
  CProbeWindow* w_ = nullptr;
  CProbeButtonUI* btn_ = nullptr;
};

TEST_F(MessageOrderTest, ClickReachesTheProgramAndThenTheControl) {
  // The program's handler must see the move, button-down and button-up messages, and the library
  // must still turn them into one click sent by btn_.
  Host().WindowOf(w_)->Click(20, 20);
  EXPECT_EQ(w_->NotesOf(DUI_MSGTYPE_CLICK).size(), 1u);
  EXPECT_EQ(w_->NotesOf(DUI_MSGTYPE_CLICK)[0].pSender, btn_);
  for (UINT m : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP})
    EXPECT_NE(std::find(w_->customSeen.begin(), w_->customSeen.end(), m), w_->customSeen.end())
        << m;
}

// A message the program marks as handled, and whether a click should still result.
struct HandledCase {
  const char* name;
  UINT message;  // swallowed by the program
  bool clickExpected;
};

class MessageHandledTest : public MessageOrderTest,
                           public ::testing::WithParamInterface<HandledCase> {};

TEST_P(MessageHandledTest, HandledByTheProgramStopsTheLibrary) {
  const HandledCase& c = GetParam();
  // Swallowing button-down keeps UIEVENT_BUTTONDOWN from the button and prevents the click.
  // Swallowing button-up lets the press through but still prevents the click. WM_NULL matches none
  // of the click's messages, so nothing is swallowed.
  w_->onCustom = [&](UINT msg, WPARAM, LPARAM, bool& handled) -> LRESULT {
    if (msg == c.message) handled = true;
    return 0;
  };
  Host().WindowOf(w_)->Click(20, 20);
  EXPECT_EQ(w_->NotesOf(DUI_MSGTYPE_CLICK).size(), c.clickExpected ? 1u : 0u);
  bool sawDown =
      std::find(btn_->events.begin(), btn_->events.end(), UIEVENT_BUTTONDOWN) != btn_->events.end();
  EXPECT_EQ(sawDown, c.message != WM_LBUTTONDOWN);
}

INSTANTIATE_TEST_SUITE_P(Messages, MessageHandledTest,
                         ::testing::Values(HandledCase{"None", WM_NULL, true},
                                           HandledCase{"ButtonDown", WM_LBUTTONDOWN, false},
                                           HandledCase{"ButtonUp", WM_LBUTTONUP, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MessageOrderTest, ProgramSeesMessagesBeforeTheManagersFilters) {
  // Pre-message filter that records its turn as 2, marks WM_APP+1 handled and answers it with 22.
  struct Filter : IMessageFilterUI {
    std::vector<UINT>* order;
    LRESULT MessageHandler(UINT msg, WPARAM, LPARAM, bool& handled) override {
      if (msg == WM_APP + 1) {
        order->push_back(2);
        handled = true;
        return 22;
      }
      return 0;
    }
  } filter;
  std::vector<UINT> order;
  filter.order = &order;
  w_->GetPaintManager().AddPreMessageFilter(&filter);
  // The program records 1 without handling the message. The message therefore reaches the filter,
  // and SendMessage returns the filter's 22.
  w_->onCustom = [&](UINT msg, WPARAM, LPARAM, bool&) -> LRESULT {
    if (msg == WM_APP + 1) order.push_back(1);
    return 0;
  };
  EXPECT_EQ(SendMessage(*w_, WM_APP + 1, 0, 0), 22);
  EXPECT_EQ(order, (std::vector<UINT>{1, 2}));

  // Handled by the program: the filter never sees it, and the program's result comes back.
  order.clear();
  // Now the program handles the message and returns wParam*2, so 21 gives 42, and order shows the
  // filter was skipped.
  w_->onCustom = [&](UINT msg, WPARAM wParam, LPARAM, bool& handled) -> LRESULT {
    if (msg != WM_APP + 1) return 0;
    order.push_back(1);
    handled = true;
    return static_cast<LRESULT>(wParam * 2);
  };
  EXPECT_EQ(SendMessage(*w_, WM_APP + 1, 21, 0), 42);
  EXPECT_EQ(order, (std::vector<UINT>{1}));
  // filter is a stack object and is removed before it goes out of scope.
  w_->GetPaintManager().RemovePreMessageFilter(&filter);
}

TEST_F(MessageOrderTest, ProgramCanRefuseToClose) {
  // Handling WM_CLOSE refuses the close. After the posted close runs the window remains, and the
  // program saw WM_CLOSE exactly once.
  w_->onCustom = [](UINT msg, WPARAM, LPARAM, bool& handled) -> LRESULT {
    handled = msg == WM_CLOSE;
    return 0;
  };
  w_->Close(3);
  Host().RunPending();
  EXPECT_TRUE(IsWindow(*w_));
  EXPECT_EQ(std::count(w_->customSeen.begin(), w_->customSeen.end(), WM_CLOSE), 1);
  // With no handler, WM_CLOSE proceeds and the window is gone once pending work runs.
  w_->onCustom = nullptr;
  w_->Close(3);
  Host().RunPending();
  EXPECT_FALSE(IsWindow(w_));
}

TEST_F(MessageOrderTest, CloseButtonClosesTheWindow) {
  WriteFile("closable.xml",
            "<Window size=\"200,100\"><Container>"
            "<ProbeButton name=\"CloseBtn\" float=\"true\" pos=\"0,0,20,20\"/>"
            "</Container></Window>");
  auto* w = Own(std::make_unique<CProbeWindow>("closable.xml"));
  ASSERT_TRUE(w->Open());
  // The click lands on "CloseBtn" at 0,0 to 20,20. No handler is set in this test, so the close
  // comes from the library acting on that button name.
  Host().WindowOf(w)->Click(5, 5);
  EXPECT_TRUE(IsWindow(w));  // closing is posted
  Host().RunPending();
  EXPECT_FALSE(IsWindow(w));
}

}  // namespace
}  // namespace korvalen::test
