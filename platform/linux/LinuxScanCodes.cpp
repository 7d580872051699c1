// Codes 1 to 88 are the set-1 scan codes themselves (the kernel took its numbering from them);
// the keys a PC keyboard sends with the E0 prefix, the Japanese, Korean and Brazilian keys and
// the media keys need rows of their own. Num Lock carries the extended flag and Pause does not,
// as the keyboard hook and the key tables have them.

#include "platform/linux/LinuxScanCodes.h"

#include <linux/input-event-codes.h>

#include <array>

namespace korvalen {
namespace {

struct Row {
  uint16_t linuxCode;
  Set1Key key;
};

constexpr Row kRows[] = {
    {KEY_ESC, {0x01, false, 0x1B}},        {KEY_1, {0x02, false, '1'}},
    {KEY_2, {0x03, false, '2'}},           {KEY_3, {0x04, false, '3'}},
    {KEY_4, {0x05, false, '4'}},           {KEY_5, {0x06, false, '5'}},
    {KEY_6, {0x07, false, '6'}},           {KEY_7, {0x08, false, '7'}},
    {KEY_8, {0x09, false, '8'}},           {KEY_9, {0x0A, false, '9'}},
    {KEY_0, {0x0B, false, '0'}},           {KEY_MINUS, {0x0C, false, 0xBD}},
    {KEY_EQUAL, {0x0D, false, 0xBB}},      {KEY_BACKSPACE, {0x0E, false, 0x08}},
    {KEY_TAB, {0x0F, false, 0x09}},        {KEY_Q, {0x10, false, 'Q'}},
    {KEY_W, {0x11, false, 'W'}},           {KEY_E, {0x12, false, 'E'}},
    {KEY_R, {0x13, false, 'R'}},           {KEY_T, {0x14, false, 'T'}},
    {KEY_Y, {0x15, false, 'Y'}},           {KEY_U, {0x16, false, 'U'}},
    {KEY_I, {0x17, false, 'I'}},           {KEY_O, {0x18, false, 'O'}},
    {KEY_P, {0x19, false, 'P'}},           {KEY_LEFTBRACE, {0x1A, false, 0xDB}},
    {KEY_RIGHTBRACE, {0x1B, false, 0xDD}}, {KEY_ENTER, {0x1C, false, 0x0D}},
    {KEY_LEFTCTRL, {0x1D, false, 0xA2}},   {KEY_A, {0x1E, false, 'A'}},
    {KEY_S, {0x1F, false, 'S'}},           {KEY_D, {0x20, false, 'D'}},
    {KEY_F, {0x21, false, 'F'}},           {KEY_G, {0x22, false, 'G'}},
    {KEY_H, {0x23, false, 'H'}},           {KEY_J, {0x24, false, 'J'}},
    {KEY_K, {0x25, false, 'K'}},           {KEY_L, {0x26, false, 'L'}},
    {KEY_SEMICOLON, {0x27, false, 0xBA}},  {KEY_APOSTROPHE, {0x28, false, 0xDE}},
    {KEY_GRAVE, {0x29, false, 0xC0}},      {KEY_LEFTSHIFT, {0x2A, false, 0xA0}},
    {KEY_BACKSLASH, {0x2B, false, 0xDC}},  {KEY_Z, {0x2C, false, 'Z'}},
    {KEY_X, {0x2D, false, 'X'}},           {KEY_C, {0x2E, false, 'C'}},
    {KEY_V, {0x2F, false, 'V'}},           {KEY_B, {0x30, false, 'B'}},
    {KEY_N, {0x31, false, 'N'}},           {KEY_M, {0x32, false, 'M'}},
    {KEY_COMMA, {0x33, false, 0xBC}},      {KEY_DOT, {0x34, false, 0xBE}},
    {KEY_SLASH, {0x35, false, 0xBF}},      {KEY_RIGHTSHIFT, {0x36, false, 0xA1}},
    {KEY_KPASTERISK, {0x37, false, 0x6A}}, {KEY_LEFTALT, {0x38, false, 0xA4}},
    {KEY_SPACE, {0x39, false, 0x20}},      {KEY_CAPSLOCK, {0x3A, false, 0x14}},
    {KEY_F1, {0x3B, false, 0x70}},         {KEY_F2, {0x3C, false, 0x71}},
    {KEY_F3, {0x3D, false, 0x72}},         {KEY_F4, {0x3E, false, 0x73}},
    {KEY_F5, {0x3F, false, 0x74}},         {KEY_F6, {0x40, false, 0x75}},
    {KEY_F7, {0x41, false, 0x76}},         {KEY_F8, {0x42, false, 0x77}},
    {KEY_F9, {0x43, false, 0x78}},         {KEY_F10, {0x44, false, 0x79}},
    {KEY_NUMLOCK, {0x45, true, 0x90}},     {KEY_SCROLLLOCK, {0x46, false, 0x91}},
    {KEY_KP7, {0x47, false, 0x67}},        {KEY_KP8, {0x48, false, 0x68}},
    {KEY_KP9, {0x49, false, 0x69}},        {KEY_KPMINUS, {0x4A, false, 0x6D}},
    {KEY_KP4, {0x4B, false, 0x64}},        {KEY_KP5, {0x4C, false, 0x65}},
    {KEY_KP6, {0x4D, false, 0x66}},        {KEY_KPPLUS, {0x4E, false, 0x6B}},
    {KEY_KP1, {0x4F, false, 0x61}},        {KEY_KP2, {0x50, false, 0x62}},
    {KEY_KP3, {0x51, false, 0x63}},        {KEY_KP0, {0x52, false, 0x60}},
    {KEY_KPDOT, {0x53, false, 0x6E}},      {KEY_ZENKAKUHANKAKU, {0x76, false, 0}},
    {KEY_102ND, {0x56, false, 0xE2}},      {KEY_F11, {0x57, false, 0x7A}},
    {KEY_F12, {0x58, false, 0x7B}},        {KEY_RO, {0x73, false, 0xC1}},
    {KEY_HENKAN, {0x79, false, 0x1C}},     {KEY_KATAKANAHIRAGANA, {0x70, false, 0}},
    {KEY_MUHENKAN, {0x7B, false, 0x1D}},   {KEY_KPENTER, {0x1C, true, 0x0D}},
    {KEY_RIGHTCTRL, {0x1D, true, 0xA3}},   {KEY_KPSLASH, {0x35, true, 0x6F}},
    {KEY_SYSRQ, {0x37, true, 0x2C}},       {KEY_RIGHTALT, {0x38, true, 0xA5}},
    {KEY_HOME, {0x47, true, 0x24}},        {KEY_UP, {0x48, true, 0x26}},
    {KEY_PAGEUP, {0x49, true, 0x21}},      {KEY_LEFT, {0x4B, true, 0x25}},
    {KEY_RIGHT, {0x4D, true, 0x27}},       {KEY_END, {0x4F, true, 0x23}},
    {KEY_DOWN, {0x50, true, 0x28}},        {KEY_PAGEDOWN, {0x51, true, 0x22}},
    {KEY_INSERT, {0x52, true, 0x2D}},      {KEY_DELETE, {0x53, true, 0x2E}},
    {KEY_MUTE, {0x20, true, 0xAD}},        {KEY_VOLUMEDOWN, {0x2E, true, 0xAE}},
    {KEY_VOLUMEUP, {0x30, true, 0xAF}},    {KEY_POWER, {0x5E, true, 0}},
    {KEY_KPEQUAL, {0x59, false, 0}},       {KEY_PAUSE, {0x45, false, 0x13}},
    {KEY_KPCOMMA, {0x7E, false, 0xC2}},    {KEY_HANGEUL, {0x72, false, 0x15}},
    {KEY_HANJA, {0x71, false, 0x19}},      {KEY_YEN, {0x7D, false, 0}},
    {KEY_LEFTMETA, {0x5B, true, 0x5B}},    {KEY_RIGHTMETA, {0x5C, true, 0x5C}},
    {KEY_COMPOSE, {0x5D, true, 0x5D}},     {KEY_CALC, {0x21, true, 0}},
    {KEY_SLEEP, {0x5F, true, 0x5F}},       {KEY_WAKEUP, {0x63, true, 0}},
    {KEY_MAIL, {0x6C, true, 0xB4}},        {KEY_BACK, {0x6A, true, 0xA6}},
    {KEY_FORWARD, {0x69, true, 0xA7}},     {KEY_NEXTSONG, {0x19, true, 0xB0}},
    {KEY_PLAYPAUSE, {0x22, true, 0xB3}},   {KEY_PREVIOUSSONG, {0x10, true, 0xB1}},
    {KEY_STOPCD, {0x24, true, 0xB2}},      {KEY_HOMEPAGE, {0x32, true, 0xAC}},
    {KEY_REFRESH, {0x67, true, 0xA8}},     {KEY_SEARCH, {0x65, true, 0xAA}},
};

constexpr size_t kTableSize = 256;

struct Slot {
  bool present = false;
  Set1Key key;
};

constexpr std::array<Slot, kTableSize> BuildTable() {
  std::array<Slot, kTableSize> table{};
  for (const Row& row : kRows) table[row.linuxCode] = Slot{true, row.key};
  return table;
}

constexpr std::array<Slot, kTableSize> kTable = BuildTable();

}  // namespace

std::optional<Set1Key> LinuxKeyToSet1(uint32_t linuxCode) {
  if (linuxCode >= kTableSize || !kTable[linuxCode].present) return std::nullopt;
  return kTable[linuxCode].key;
}

std::optional<Set1Key> XKeycodeToSet1(uint32_t xKeycode) {
  if (xKeycode < kXKeycodeOffset) return std::nullopt;
  return LinuxKeyToSet1(xKeycode - kXKeycodeOffset);
}

}  // namespace korvalen
