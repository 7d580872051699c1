#pragma once
// A window over a layout of standard controls that records its notifications and messages, and
// the fixture that opens it on the headless host.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/HeadlessFixture.h"
#include "uilib/controls/StandardControls.h"
#include "uilib/core/UIWindow.h"

namespace korvalen::test {

class CControlsWindow : public DuiLib::WindowImplBase {
 public:
  explicit CControlsWindow(std::string skin) : skin_(std::move(skin)) {}

  std::string GetWindowClassName() const override { return "ControlsWnd"; }
  void Notify(DuiLib::TNotifyUI& msg) override {
    notes.push_back(Note{msg.sType, msg.pSender ? std::string(msg.pSender->GetName()) : "",
                         msg.wParam, msg.lParam,
                         msg.pSender ? std::string(msg.pSender->GetText()) : ""});
    if (onNotify) onNotify(msg);
    WindowImplBase::Notify(msg);
  }
  bool Open() {
    return Create(nullptr, "controls", DuiLib::WS_POPUP | DuiLib::WS_VISIBLE, 0) != nullptr;
  }
  // The named control as the interface asked for ("Combo", "List", ...), or nullptr.
  template <class T>
  T* Find(const std::string& name, const char* interfaceName) {
    DuiLib::CControlUI* c = m_pm.FindControl(name);
    return c ? static_cast<T*>(c->GetInterface(interfaceName)) : nullptr;
  }

  struct Note {
    std::string type;
    std::string sender;
    DuiLib::WPARAM wParam;
    DuiLib::LPARAM lParam;
    std::string senderText;  // the sender's text when the notification went out
  };
  std::vector<Note> NotesOf(const std::string& type) const {
    std::vector<Note> out;
    for (const auto& n : notes)
      if (n.type == type) out.push_back(n);
    return out;
  }

  struct Message {
    DuiLib::UINT msg;
    DuiLib::WPARAM wParam;
    DuiLib::LPARAM lParam;
  };
  std::vector<Message> MessagesOf(DuiLib::UINT msg) const {
    std::vector<Message> out;
    for (const auto& m : messages)
      if (m.msg == msg) out.push_back(m);
    return out;
  }

  std::vector<Note> notes;
  std::vector<Message> messages;
  std::function<void(DuiLib::TNotifyUI&)> onNotify;

 protected:
  std::string GetSkinFile() const override { return skin_; }
  DuiLib::LRESULT HandleCustomMessage(DuiLib::UINT msg, DuiLib::WPARAM wParam,
                                      DuiLib::LPARAM lParam, bool&) override {
    if (msg >= DuiLib::WM_USER) messages.push_back(Message{msg, wParam, lParam});
    return 0;
  }

 private:
  std::string skin_;
};

class ControlsTest : public HeadlessFixture {
 protected:
  // Writes `body` inside a <Window> of the given size and opens it.
  CControlsWindow* OpenWindow(const std::string& body, int cx = 400, int cy = 300,
                              const std::string& file = "controls.xml") {
    WriteFile(file, "<Window size=\"" + std::to_string(cx) + "," + std::to_string(cy) + "\">" +
                        body + "</Window>");
    auto* w = Own(std::make_unique<CControlsWindow>(file));
    EXPECT_TRUE(w->Open()) << "layout did not open";
    w->GetPaintManager().UpdateLayout();
    return w;
  }

  DuiLib::CHeadlessWindow* HostOf(DuiLib::CWindowWnd* w) { return Host().WindowOf(w); }

  static DuiLib::POINT Center(const DuiLib::RECT& rc) {
    return DuiLib::POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
  }
  // Clicks the middle of a control through its window, as the host delivers a click.
  void ClickControl(CControlsWindow* w, DuiLib::CControlUI* c) {
    DuiLib::POINT p = Center(c->GetPos());
    HostOf(w)->Click(p.x, p.y);
  }
};

}  // namespace korvalen::test
