#pragma once
// A control with children. The base places every child over the whole inset area; the vertical,
// horizontal and tab layouts override SetPos.

#include <vector>

#include "uilib/core/UIControl.h"

namespace DuiLib {

class IContainerUI {
 public:
  virtual ~IContainerUI() = default;
  virtual CControlUI* GetItemAt(int index) const = 0;
  virtual int GetItemIndex(CControlUI* control) const = 0;
  virtual bool SetItemIndex(CControlUI* control, int index) = 0;
  virtual int GetCount() const = 0;
  virtual bool Add(CControlUI* control) = 0;
  virtual bool AddAt(CControlUI* control, int index) = 0;
  virtual bool Remove(CControlUI* control, bool doNotDestroy = false) = 0;
  virtual bool RemoveAt(int index, bool doNotDestroy = false) = 0;
  virtual void RemoveAll() = 0;
};

class CContainerUI : public CControlUI, public IContainerUI {
 public:
  CContainerUI();
  ~CContainerUI() override;

  std::string GetClass() const override;
  void* GetInterface(std::string_view name) override;

  CControlUI* GetItemAt(int index) const override;
  int GetItemIndex(CControlUI* control) const override;
  bool SetItemIndex(CControlUI* control, int index) override;
  int GetCount() const override;
  bool Add(CControlUI* control) override;
  bool AddAt(CControlUI* control, int index) override;
  bool Remove(CControlUI* control, bool doNotDestroy = false) override;
  bool RemoveAt(int index, bool doNotDestroy = false) override;
  void RemoveAll() override;
  // Children are owned and deleted by the container unless this is turned off.
  void SetAutoDestroy(bool autoDestroy) { m_bAutoDestroy = autoDestroy; }

  RECT GetInset() const;
  void SetInset(RECT rc);
  int GetChildPadding() const;
  void SetChildPadding(int padding);
  UINT GetChildAlign() const { return m_iChildAlign; }
  UINT GetChildVAlign() const { return m_iChildVAlign; }

  void SetVisible(bool visible = true) override;
  void SetInternVisible(bool visible = true) override;
  void SetEnabled(bool enabled = true) override;
  void SetManager(CPaintManagerUI* manager, CControlUI* parent, bool init = true) override;
  void SetAttribute(std::string_view name, std::string_view value) override;
  void SetPos(RECT rc, bool needInvalidate = true) override;
  bool DoPaint(IRenderContext& ctx, const RECT& rcPaint, CControlUI* stopControl) override;
  void DoEvent(TEventUI& event) override;
  CControlUI* FindControl(const FINDCONTROLPROC& proc, void* data, UINT flags) override;

  // Finds a named descendant (case-insensitive).
  CControlUI* FindSubControl(std::string_view name);

  // Vertical scroll offset for containers with more content than room (lists).
  SIZE GetScrollPos() const { return m_szScrollPos; }
  virtual void SetScrollPos(SIZE pos);
  SIZE GetScrollRange() const { return m_szScrollRange; }
  bool IsScrollEnabled() const { return m_bScrollEnabled; }
  void EnableScrollBar(bool enable) { m_bScrollEnabled = enable; }

 protected:
  // Places a float child by its fixed position relative to the container.
  void SetFloatPos(int index);

  std::vector<CControlUI*> m_items;
  RECT m_rcInset;
  int m_iChildPadding = 0;
  UINT m_iChildAlign = DT_LEFT;
  UINT m_iChildVAlign = 0;
  bool m_bAutoDestroy = true;
  bool m_bScrollEnabled = false;
  SIZE m_szScrollPos;
  SIZE m_szScrollRange;
};

}  // namespace DuiLib
