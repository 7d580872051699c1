#pragma once
// Small controls and a window for the UI-library core tests. They use only the core, so these
// tests do not depend on the standard controls.

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "support/HeadlessFixture.h"
#include "uilib/core/UIContainer.h"
#include "uilib/core/UIControlFactory.h"
#include "uilib/core/UIDlgBuilder.h"
#include "uilib/core/UIWindow.h"

namespace DuiLib {
// Readable rectangles in test failures.
inline void PrintTo(const RECT& rc, std::ostream* os) {
  *os << "{" << rc.left << "," << rc.top << "," << rc.right << "," << rc.bottom << "}";
}
}  // namespace DuiLib

namespace korvalen::test {

// Paints its (possibly translated) text with a font id and colour from its attributes.
class CProbeLabelUI : public DuiLib::CControlUI {
 public:
  std::string GetClass() const override { return "ProbeLabelUI"; }
  void* GetInterface(std::string_view name) override {
    if (DuiLib::EqualsNoCase(name, "ProbeLabel")) return this;
    return CControlUI::GetInterface(name);
  }
  void SetAttribute(std::string_view name, std::string_view value) override {
    if (DuiLib::EqualsNoCase(name, "font")) {
      font = DuiLib::ParseInt(value, -1);
    } else if (DuiLib::EqualsNoCase(name, "textcolor")) {
      color = DuiLib::ParseColor(value);
    } else {
      CControlUI::SetAttribute(name, value);
    }
  }
  void PaintText(DuiLib::IRenderContext& ctx) override {
    std::string text = GetText();
    if (text.empty()) return;
    DuiLib::TFontInfo f = m_pManager ? m_pManager->GetFontInfo(font) : DuiLib::TFontInfo{};
    ctx.DrawText(m_rcItem, text, color, f, DuiLib::DT_LEFT | DuiLib::DT_SINGLELINE);
  }

  int font = -1;
  DuiLib::ARGB color = 0xFFFFFFFF;
};

// Sends "click" when the left button goes up over it; remembers the events it saw.
class CProbeButtonUI : public CProbeLabelUI {
 public:
  std::string GetClass() const override { return "ProbeButtonUI"; }
  void DoEvent(DuiLib::TEventUI& event) override {
    events.push_back(event.Type);
    if (event.Type == DuiLib::UIEVENT_BUTTONDOWN) {
      if (onPress) onPress();
      return;
    }
    if (event.Type == DuiLib::UIEVENT_BUTTONUP) {
      if (m_pManager && DuiLib::CDuiRect(m_rcItem).Contains(event.ptMouse))
        m_pManager->SendNotify(this, DUI_MSGTYPE_CLICK);
      return;
    }
    CProbeLabelUI::DoEvent(event);
  }

  std::vector<int> events;
  std::function<void()> onPress;
};

inline void RegisterProbeControls() {
  DUI_REGISTER_CONTROL(CProbeLabelUI);
  DUI_REGISTER_CONTROL(CProbeButtonUI);
}

// A library window over a layout file, with hooks for what the tests observe.
class CProbeWindow : public DuiLib::WindowImplBase {
 public:
  explicit CProbeWindow(std::string skin, std::string className = "ProbeWnd")
      : skin_(std::move(skin)), className_(std::move(className)) {}

  std::string GetWindowClassName() const override { return className_; }
  DuiLib::CControlUI* CreateControl(const std::string& tag) override {
    return createControl ? createControl(tag) : nullptr;
  }
  void Notify(DuiLib::TNotifyUI& msg) override {
    notes.push_back(msg);
    if (onNotify) onNotify(msg);
    WindowImplBase::Notify(msg);
  }
  // Opens the window with the layout's size, visible.
  bool Open(DuiLib::HWND parent = nullptr) {
    return Create(parent, className_, DuiLib::WS_POPUP | DuiLib::WS_VISIBLE, 0) != nullptr;
  }
  DuiLib::CControlUI* Find(const std::string& name) { return m_pm.FindControl(name); }
  // Notifications of one type, in order.
  std::vector<DuiLib::TNotifyUI> NotesOf(const std::string& type) const {
    std::vector<DuiLib::TNotifyUI> out;
    for (const auto& n : notes)
      if (n.sType == type) out.push_back(n);
    return out;
  }

  std::function<DuiLib::CControlUI*(const std::string&)> createControl;
  std::function<void(DuiLib::TNotifyUI&)> onNotify;
  std::function<DuiLib::LRESULT(DuiLib::UINT, DuiLib::WPARAM, DuiLib::LPARAM, bool&)> onCustom;
  std::vector<DuiLib::TNotifyUI> notes;
  std::vector<DuiLib::TNotifyUI> pumped;  // reached this window's own pump
  std::vector<DuiLib::UINT> customSeen;
  bool deleteOnFinal = false;
  int* finalCount = nullptr;  // survives the window when it deletes itself

 protected:
  std::string GetSkinFile() const override { return skin_; }
  DuiLib::LRESULT HandleCustomMessage(DuiLib::UINT msg, DuiLib::WPARAM wParam,
                                      DuiLib::LPARAM lParam, bool& handled) override {
    customSeen.push_back(msg);
    return onCustom ? onCustom(msg, wParam, lParam, handled) : 0;
  }
  bool OnPumpNotify(DuiLib::TNotifyUI& msg) override {
    pumped.push_back(msg);
    return true;
  }
  void OnFinalMessage(DuiLib::HWND) override {
    if (finalCount) ++*finalCount;
    if (deleteOnFinal) delete this;
  }

 private:
  std::string skin_;
  std::string className_;
};

// A virtual window's pump ("mainpage"): remembers what was routed to it.
class CProbePump : public DuiLib::CNotifyPump {
 public:
  std::vector<DuiLib::TNotifyUI> got;

 protected:
  bool OnPumpNotify(DuiLib::TNotifyUI& msg) override {
    got.push_back(msg);
    return true;
  }
};

// Fixture with the probe controls registered.
class UiCoreTest : public HeadlessFixture {
 protected:
  void SetUp() override {
    HeadlessFixture::SetUp();
    RegisterProbeControls();
  }

  // Writes a layout and opens a window on it, kept until tear-down.
  CProbeWindow* OpenWindow(const std::string& layout, const std::string& file = "wnd.xml") {
    WriteFile(file, layout);
    auto* w = Own(std::make_unique<CProbeWindow>(file));
    EXPECT_TRUE(w->Open()) << "layout " << file << " did not open";
    return w;
  }
};

}  // namespace korvalen::test
