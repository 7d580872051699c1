#pragma once
// The base of every control in the retained tree: geometry, visibility, text (plain or a
// language text id), colours, attributes from layout files, input events and painting.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "uilib/core/UIBase.h"
#include "uilib/core/UIRender.h"
#include "uilib/core/UIString.h"

namespace DuiLib {

class CPaintManagerUI;
class CContainerUI;

// FindControl flags.
constexpr UINT UIFIND_ALL = 0x00000000;
constexpr UINT UIFIND_VISIBLE = 0x00000001;
constexpr UINT UIFIND_ENABLED = 0x00000002;
constexpr UINT UIFIND_HITTEST = 0x00000004;
constexpr UINT UIFIND_TOP_FIRST = 0x00000008;
constexpr UINT UIFIND_ME_FIRST = 0x80000000;

using FINDCONTROLPROC = std::function<CControlUI*(CControlUI*, void*)>;

class CControlUI {
 public:
  CControlUI();
  virtual ~CControlUI();
  CControlUI(const CControlUI&) = delete;
  CControlUI& operator=(const CControlUI&) = delete;

  // Class identity: GetClass gives the registered class name, GetInterface answers a cast by
  // interface name (the class name without the C and the UI suffix, for example "Button").
  virtual std::string GetClass() const;
  virtual void* GetInterface(std::string_view name);

  virtual CDuiString GetName() const { return m_sName; }
  virtual void SetName(const std::string& name);

  virtual CPaintManagerUI* GetManager() const { return m_pManager; }
  virtual void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true);
  virtual CControlUI* GetParent() const { return m_pParent; }

  // Text. With the resource-text flag set, the stored text is a language text id and GetText
  // gives its translation in the current language.
  virtual CDuiString GetText() const;
  virtual void SetText(const std::string& text);
  const CDuiString& GetRawText() const { return m_sText; }
  bool IsResourceText() const { return m_bResourceText; }
  void SetResourceText(bool resource);
  virtual CDuiString GetToolTip() const { return m_sToolTip; }
  virtual void SetToolTip(const std::string& tip) { m_sToolTip = tip; }

  // Colours and images.
  ARGB GetBkColor() const { return m_dwBackColor; }
  void SetBkColor(ARGB color);
  ARGB GetBkColor2() const { return m_dwBackColor2; }
  void SetBkColor2(ARGB color);
  ARGB GetBorderColor() const { return m_dwBorderColor; }
  void SetBorderColor(ARGB color);
  int GetBorderSize() const { return m_nBorderSize; }
  void SetBorderSize(int size);
  int GetBorderRound() const { return m_nBorderRound; }
  void SetBorderRound(int radius);
  const CDuiString& GetBkImage() const { return m_sBkImage; }
  void SetBkImage(const std::string& image);
  const CDuiString& GetForeImage() const { return m_sForeImage; }
  void SetForeImage(const std::string& image);

  // Geometry. Sizes given in layouts are at 96 DPI; the getters return them scaled by the
  // manager's DPI.
  virtual const RECT& GetPos() const { return m_rcItem; }
  virtual void SetPos(RECT rc, bool needInvalidate = true);
  virtual int GetWidth() const { return m_rcItem.right - m_rcItem.left; }
  virtual int GetHeight() const { return m_rcItem.bottom - m_rcItem.top; }
  virtual RECT GetPadding() const;
  virtual void SetPadding(RECT rc);
  virtual SIZE GetFixedXY() const;
  virtual void SetFixedXY(SIZE xy);
  virtual int GetFixedWidth() const;
  virtual void SetFixedWidth(int cx);
  virtual int GetFixedHeight() const;
  virtual void SetFixedHeight(int cy);
  // The fixed height as the layout wrote it, before DPI scaling: the unit SetFixedHeight takes.
  int GetDesignHeight() const { return m_cxyFixed.cy; }
  virtual int GetMinWidth() const;
  virtual void SetMinWidth(int cx);
  virtual int GetMaxWidth() const;
  virtual void SetMaxWidth(int cx);
  virtual int GetMinHeight() const;
  virtual void SetMinHeight(int cy);
  virtual int GetMaxHeight() const;
  virtual void SetMaxHeight(int cy);
  virtual bool IsFloat() const { return m_bFloat; }
  virtual void SetFloat(bool f);
  // Size wanted inside the available size; fixed sizes win, 0 means "take what is offered".
  virtual SIZE EstimateSize(SIZE available);

  // State.
  virtual bool IsVisible() const { return m_bVisible && m_bInternVisible; }
  virtual bool IsOwnVisible() const { return m_bVisible; }
  virtual void SetVisible(bool visible = true);
  virtual void SetInternVisible(bool visible = true);
  virtual bool IsEnabled() const { return m_bEnabled; }
  virtual void SetEnabled(bool enabled = true);
  virtual bool IsMouseEnabled() const { return m_bMouseEnabled; }
  virtual void SetMouseEnabled(bool enabled = true) { m_bMouseEnabled = enabled; }
  virtual bool IsKeyboardEnabled() const { return m_bKeyboardEnabled; }
  virtual void SetKeyboardEnabled(bool enabled = true) { m_bKeyboardEnabled = enabled; }
  virtual bool IsFocused() const { return m_bFocused; }
  virtual void SetFocus();

  // Data that callers attach.
  virtual CDuiString GetUserData() const { return m_sUserData; }
  virtual void SetUserData(const std::string& data) { m_sUserData = data; }
  virtual UINT_PTR GetTag() const { return m_pTag; }
  virtual void SetTag(UINT_PTR tag) { m_pTag = tag; }
  CDuiString GetVirtualWnd() const;
  void SetVirtualWnd(const std::string& name) { m_sVirtualWnd = name; }

  // Attributes from layout files. Unknown names are ignored.
  virtual void SetAttribute(std::string_view name, std::string_view value);
  void ApplyAttributeList(std::string_view list);  // name="value" name2="value2"

  // Tree.
  virtual CControlUI* FindControl(const FINDCONTROLPROC& proc, void* data, UINT flags);
  virtual void Init();
  virtual void DoInit() {}
  virtual void Event(TEventUI& event);
  virtual void DoEvent(TEventUI& event);
  virtual bool Activate();

  // Painting and layout.
  virtual void Invalidate();
  virtual void NeedUpdate();
  virtual void NeedParentUpdate();
  bool IsUpdateNeeded() const { return m_bUpdateNeeded; }
  virtual bool DoPaint(IRenderContext& ctx, const RECT& rcPaint, CControlUI* stopControl);
  virtual void PaintBkColor(IRenderContext& ctx);
  virtual void PaintBkImage(IRenderContext& ctx);
  virtual void PaintStatusImage(IRenderContext& ctx);
  virtual void PaintText(IRenderContext& ctx);
  virtual void PaintBorder(IRenderContext& ctx);

  // Fires on every event before DoEvent; returning false swallows it.
  std::vector<std::function<bool(TEventUI&)>> OnEvent;

 protected:
  CPaintManagerUI* m_pManager = nullptr;
  CControlUI* m_pParent = nullptr;
  CDuiString m_sName;
  CDuiString m_sText;
  CDuiString m_sToolTip;
  CDuiString m_sUserData;
  CDuiString m_sVirtualWnd;
  CDuiString m_sBkImage;
  CDuiString m_sForeImage;
  UINT_PTR m_pTag = 0;
  bool m_bResourceText = false;
  bool m_bUpdateNeeded = true;
  bool m_bVisible = true;
  bool m_bInternVisible = true;
  bool m_bEnabled = true;
  bool m_bMouseEnabled = true;
  bool m_bKeyboardEnabled = true;
  bool m_bFocused = false;
  bool m_bFloat = false;
  RECT m_rcItem;
  RECT m_rcPadding;
  SIZE m_cXY;
  SIZE m_cxyFixed;
  SIZE m_cxyMin;
  SIZE m_cxyMax{9999, 9999};
  ARGB m_dwBackColor = 0;
  ARGB m_dwBackColor2 = 0;
  ARGB m_dwBorderColor = 0;
  int m_nBorderSize = 0;
  int m_nBorderRound = 0;
};

// Parsing helpers for attribute values, shared by the controls.
ARGB ParseColor(std::string_view value);  // "#AARRGGBB", "#RRGGBB" or "0xAARRGGBB"
RECT ParseRect(std::string_view value);   // "l,t,r,b"
SIZE ParseSize(std::string_view value);   // "cx,cy"
bool ParseBool(std::string_view value);   // "true"/"false"/"1"/"0"
int ParseInt(std::string_view value, int fallback = 0);
// Pulls file='...' out of an image description, or takes the whole value as a file name.
std::string ParseImageFile(std::string_view value);

}  // namespace DuiLib
