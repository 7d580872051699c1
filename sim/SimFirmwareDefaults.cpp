#include "sim/SimFirmwareDefaults.h"

#include <array>

namespace korvalen::sim {

namespace {

constexpr int kMatrixRows = 6;
constexpr int kMatrixColumns = 21;
constexpr uint8_t kNoLed = 0xFF;

// Factory code of each matrix cell, row by row.
constexpr std::array<uint32_t, 126> kKeyboardCells = {
    // Row 0: Esc, F1..F12, Print Screen, Scroll Lock, Pause, (none), three media keys, (none).
    0x200029,
    0x20003A,
    0x20003B,
    0x20003C,
    0x20003D,
    0x20003E,
    0x20003F,
    0x200040,
    0x200041,
    0x200042,
    0x200043,
    0x200044,
    0x200045,
    0x200046,
    0x200047,
    0x200048,
    0x200000,
    0x30B600,
    0x30CD00,
    0x30B500,
    0x200000,
    // Row 1: ` 1..0 - = Backspace Insert Home PageUp NumLock / * -.
    0x200035,
    0x20001E,
    0x20001F,
    0x200020,
    0x200021,
    0x200022,
    0x200023,
    0x200024,
    0x200025,
    0x200026,
    0x200027,
    0x20002D,
    0x20002E,
    0x20002A,
    0x200049,
    0x20004A,
    0x20004B,
    0x200053,
    0x200054,
    0x200055,
    0x200056,
    // Row 2: Tab Q..P [ ] \ Delete End PageDown 7 8 9, non-US #.
    0x20002B,
    0x200014,
    0x20001A,
    0x200008,
    0x200015,
    0x200017,
    0x20001C,
    0x200018,
    0x20000C,
    0x200012,
    0x200013,
    0x20002F,
    0x200030,
    0x200031,
    0x20004C,
    0x20004D,
    0x20004E,
    0x20005F,
    0x200060,
    0x200061,
    0x200032,
    // Row 3: CapsLock A..' Enter 4 5 6 and five international keys.
    0x200039,
    0x200004,
    0x200016,
    0x200007,
    0x200009,
    0x20000A,
    0x20000B,
    0x20000D,
    0x20000E,
    0x20000F,
    0x200033,
    0x200034,
    0x200028,
    0x20005C,
    0x20005D,
    0x20005E,
    0x20008A,
    0x20008B,
    0x200090,
    0x200091,
    0x200088,
    // Row 4: LShift Z../ RShift Up 1 2 3 and four international keys, (none).
    0x200200,
    0x20001D,
    0x20001B,
    0x200006,
    0x200019,
    0x200005,
    0x200011,
    0x200010,
    0x200036,
    0x200037,
    0x200038,
    0x202000,
    0x200052,
    0x200059,
    0x20005A,
    0x20005B,
    0x200087,
    0x200089,
    0x200064,
    0x200085,
    0x200000,
    // Row 5: LCtrl LWin LAlt Space RAlt Fn App RCtrl Left Down Right 0 . Enter + M1..M5, (none).
    0x200100,
    0x200800,
    0x200400,
    0x20002C,
    0x204000,
    0xA00100,
    0x200065,
    0x201000,
    0x200050,
    0x200051,
    0x20004F,
    0x200062,
    0x200063,
    0x200058,
    0x200057,
    0xD0A201,
    0xD0A202,
    0xD0A203,
    0xD0A204,
    0xD0A205,
    0x000000,
};

bool IsKeyboardHole(int cell) {
  return cell == 16 || cell == 20 || cell == 104 || cell == 125;
}

// Factory button map of the mouse, in position order: back comes before forward, and the three
// special buttons are wired in another order than the program lists them.
constexpr std::array<uint32_t, kMouseButtonPositions> kMouseButtons = {
    0x100100, 0x100200, 0x100400, 0x100800, 0x101000, 0x130100,
    0x130200, 0x130300, 0x147802, 0x169001, 0xA01B00,
};

void PutCode(std::vector<uint8_t>& map, int position, uint32_t code) {
  map[3 * position] = uint8_t(code >> 16);
  map[3 * position + 1] = uint8_t(code >> 8);
  map[3 * position + 2] = uint8_t(code);
}

void PutU16(uint8_t* at, uint16_t value) {
  at[0] = uint8_t(value & 0xFF);
  at[1] = uint8_t(value >> 8);
}

// An empty macro image: magic, its own length (16) and no macros.
void PutEmptyMacroImage(std::vector<uint8_t>& memory) {
  if (memory.size() < 16) return;
  memory[0] = 0xAA;
  memory[1] = 0x55;
  memory[2] = 16;
}

}  // namespace

uint32_t KeyboardFactoryCode(int cell) {
  return cell >= 0 && cell < int(kKeyboardCells.size()) ? kKeyboardCells[cell] : 0;
}

int KeyboardPositionOfCell(int cell) {
  const int row = cell / kMatrixColumns;
  const int column = cell % kMatrixColumns;
  return column * kMatrixRows + row;
}

SimFirmwareMemory KeyboardFactoryMemory() {
  SimFirmwareMemory m;
  m.deviceInfo[0] = 0x07;  // firmware 1.07
  m.deviceInfo[1] = 0x01;
  m.deviceInfo[4] = 4;  // onboard profiles
  m.deviceInfo[5] = kKeyboardKeyPositions;
  m.deviceInfo[6] = kKeyboardMacroUnits;

  m.configBlock.assign(512, 0);
  m.ledMap.assign(170, kNoLed);
  for (int cell = 0; cell < int(kKeyboardCells.size()); ++cell) {
    const int position = KeyboardPositionOfCell(cell);
    PutCode(m.configBlock, position, kKeyboardCells[cell]);
    m.ledMap[position] = IsKeyboardHole(cell) ? kNoLed : uint8_t(cell);
  }

  // Four profiles of 30 bytes at 29 × p; byte 0 of profile 0 is the active profile.
  m.params.assign(512, 0);
  constexpr uint8_t kModes[4] = {1, 3, 5, 2};
  for (int p = 3; p >= 0; --p) {
    uint8_t* b = m.params.data() + 29 * p;
    b[1] = kModes[p];
    b[2] = 4;      // brightness
    b[3] = 4 - 2;  // speed 2
    b[4] = 1;      // direction
    b[5] = p == 0 ? 1 : 0;
    b[6] = 255;
    b[7] = p == 1 ? 255 : 0;
    b[8] = p == 2 ? 255 : 0;
  }
  m.params[0] = 0;

  m.macroMemory.assign(128 * kKeyboardMacroUnits, 0);
  PutEmptyMacroImage(m.macroMemory);
  m.data17.assign(1024, 0);

  m.pages.assign(512 * kKeyboardColourGroups, 0);
  constexpr uint8_t kGroupColours[kKeyboardColourGroups][3] = {
      {255, 255, 255}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 128, 0}};
  for (int g = 0; g < kKeyboardColourGroups; ++g) {
    for (int cell = 0; cell < int(kKeyboardCells.size()); ++cell) {
      if (IsKeyboardHole(cell)) continue;
      for (int c = 0; c < 3; ++c) m.pages[512 * g + 3 * cell + c] = kGroupColours[g][c];
    }
  }
  m.lightFrame.assign(512, 0);
  m.status = {100, 0, 0, 0, 0, 0};
  return m;
}

SimFirmwareMemory MouseFactoryMemory() {
  SimFirmwareMemory m;
  m.deviceInfo[0] = 0x12;  // firmware 2.12
  m.deviceInfo[1] = 0x02;
  m.deviceInfo[4] = 4;  // onboard profiles
  m.deviceInfo[5] = kMouseButtonPositions;
  m.deviceInfo[6] = kMouseMacroUnits;
  PutU16(&m.deviceInfo[9], kMouseModel);
  m.deviceInfo[11] = kMouseDpiStep;
  PutU16(&m.deviceInfo[12], kMouseDpiSteps);
  PutU16(&m.deviceInfo[14], kMouseDpiMinimum);  // cpi at step 0

  m.configBlock.assign(512, 0);
  for (int p = 0; p < kMouseButtonPositions; ++p) PutCode(m.configBlock, p, kMouseButtons[p]);
  m.ledMap.assign(170, kNoLed);

  // Four profiles of 71 bytes at 128 × p.
  m.params.assign(2048, 0);
  constexpr uint8_t kStagePositions[5] = {15, 31, 63, 95, 127};  // 800 .. 6400 cpi
  constexpr uint8_t kStageColours[5][3] = {
      {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {255, 0, 255}};
  for (int p = 0; p < 4; ++p) {
    uint8_t* b = m.params.data() + 128 * p;
    b[1] = 0;      // wave
    b[2] = 4;      // brightness
    b[3] = 4 - 2;  // speed 2
    b[4] = 1;      // direction
    b[5] = 1;      // multicolour
    b[6] = 0;
    b[7] = 128;
    b[8] = 255;
    b[11] = 3;  // report rate option
    b[12] = 1;  // active stage
    for (int s = 0; s < 5; ++s) {
      uint8_t* stage = b + 14 + 9 * s;
      stage[0] = 1;
      stage[1] = 0;
      PutU16(stage + 2, kStagePositions[s]);
      PutU16(stage + 4, kStagePositions[s]);
      stage[6] = kStageColours[s][0];
      stage[7] = kStageColours[s][1];
      stage[8] = kStageColours[s][2];
    }
    b[59] = 1;
    PutU16(b + 60, 1920);
    PutU16(b + 62, 1080);
  }
  m.params[0] = 0;

  m.macroMemory.assign(128 * kMouseMacroUnits, 0);
  PutEmptyMacroImage(m.macroMemory);
  m.data17.assign(4096, 0);
  m.pages.assign(512, 0);
  m.lightFrame.assign(512, 0);
  m.status = {85, 0, 0, 0, 0, 0};
  return m;
}

SimFirmwareMemory MousePadFactoryMemory() {
  SimFirmwareMemory m;
  m.deviceInfo[0] = 0x03;  // firmware 1.03
  m.deviceInfo[1] = 0x01;
  m.deviceInfo[4] = 4;  // onboard profiles; no keys and no macro memory
  m.configBlock.assign(512, 0);
  m.ledMap.assign(170, kNoLed);

  // Read as 30 bytes at 29 × p, written as 21 bytes at 64 × p.
  m.params.assign(1024, 0);
  for (int p = 3; p >= 0; --p) {
    uint8_t* b = m.params.data() + 29 * p;
    b[1] = uint8_t(p);  // wave, colour cycle, breathing, static
    b[2] = 4;
    b[3] = 4 - 2;
    b[4] = 0;
    b[5] = 1;
    b[6] = 0;
    b[7] = 255;
    b[8] = 128;
  }
  m.params[0] = 0;
  m.pages.assign(512, 0);
  m.lightFrame.assign(512, 0);
  m.status = {100, 0, 0, 0, 0, 0};
  return m;
}

}  // namespace korvalen::sim
