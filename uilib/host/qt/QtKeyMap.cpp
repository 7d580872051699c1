/*
 * Maps Qt key codes to virtual-key numbers. Letters, digits and F1 to F24 go by their offset from
 * the start of their range. The other keys come from a lookup table, and anything else gives 0.
 */
#include "uilib/host/qt/QtKeyMap.h"

#include <Qt>

namespace DuiLib {

namespace {

// Keys outside the few that UIBase.h names; the numbers are the conventional ones.
constexpr UINT kVkShift = 0x10;
constexpr UINT kVkControl = 0x11;
constexpr UINT kVkMenu = 0x12;
constexpr UINT kVkPause = 0x13;
constexpr UINT kVkCapital = 0x14;
constexpr UINT kVkInsert = 0x2D;
constexpr UINT kVkDelete = 0x2E;
constexpr UINT kVkLWin = 0x5B;
constexpr UINT kVkApps = 0x5D;
constexpr UINT kVkF1 = 0x70;
constexpr UINT kVkNumLock = 0x90;
constexpr UINT kVkScroll = 0x91;
constexpr UINT kVkPrint = 0x2C;

// One Qt key and its virtual-key code; several Qt keys may share a code.
struct KeyPair {
  int qt;
  UINT vk;
};

// Searched in order, and the first match wins. Backtab and Tab both give VK_TAB, and Return and
// Enter both give VK_RETURN.
constexpr KeyPair kKeys[] = {
    {Qt::Key_Backspace, VK_BACK},  {Qt::Key_Tab, VK_TAB},           {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN},   {Qt::Key_Enter, VK_RETURN},      {Qt::Key_Escape, VK_ESCAPE},
    {Qt::Key_Space, VK_SPACE},     {Qt::Key_PageUp, VK_PRIOR},      {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},         {Qt::Key_Home, VK_HOME},         {Qt::Key_Left, VK_LEFT},
    {Qt::Key_Up, VK_UP},           {Qt::Key_Right, VK_RIGHT},       {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Shift, kVkShift},     {Qt::Key_Control, kVkControl},   {Qt::Key_Alt, kVkMenu},
    {Qt::Key_Pause, kVkPause},     {Qt::Key_CapsLock, kVkCapital},  {Qt::Key_Insert, kVkInsert},
    {Qt::Key_Delete, kVkDelete},   {Qt::Key_Meta, kVkLWin},         {Qt::Key_Menu, kVkApps},
    {Qt::Key_NumLock, kVkNumLock}, {Qt::Key_ScrollLock, kVkScroll}, {Qt::Key_Print, kVkPrint},
};

}  // namespace

UINT QtKeyToVirtualKey(int qtKey) {
  // Qt::Key_C is two past Qt::Key_A, so it gives 'A' + 2 = 'C'.
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return static_cast<UINT>('A' + (qtKey - Qt::Key_A));
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return static_cast<UINT>('0' + (qtKey - Qt::Key_0));
  // The F keys count up from kVkF1, so Qt::Key_F3 gives kVkF1 + 2.
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
    return kVkF1 + static_cast<UINT>(qtKey - Qt::Key_F1);
  for (const KeyPair& pair : kKeys) {
    if (pair.qt == qtKey) return pair.vk;
  }
  return 0;
}

}  // namespace DuiLib
