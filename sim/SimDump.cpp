/*
 * Renders a caller-taken snapshot of a simulated product's firmware as single-line JSON.
 * SimDumpKinds lists the `what` values each product accepts. DumpPeripheral and DumpHeadset
 * dispatch on `what`, and every result starts with the product and `what` from Header. Raw areas
 * go out through PutBytes as an integer array plus a hex string. The mouse's parameter block and
 * the recoil image are decoded field by field. An unknown `what` fails through Fail with the valid
 * choices in the message.
 */
#include "sim/SimDump.h"

#include <json/json.h>

#include <cstdio>

namespace korvalen::sim {

namespace {

// Used only to count pages, and integer division drops a trailing partial page.
constexpr size_t kPageSize = 512;

std::string Joined(const std::vector<std::string>& items) {
  std::string out;
  // The separator goes only between items, so one item gives just that item.
  for (const std::string& item : items) out += (out.empty() ? "" : ", ") + item;
  return out;
}

std::string Hex(const uint8_t* data, size_t size) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(2 * size);
  for (size_t i = 0; i < size; ++i) {
    // High nibble first, so byte 0x3C becomes "3C".
    out += kDigits[data[i] >> 4];
    out += kDigits[data[i] & 0x0F];
  }
  return out;
}

Json::Value Header(const std::string& product, const std::string& what) {
  Json::Value root(Json::objectValue);
  root["product"] = product;
  root["what"] = what;
  return root;
}

// The bytes of an area as integers and as one hexadecimal string.
void PutBytes(Json::Value& root, const uint8_t* data, size_t size) {
  Json::Value bytes(Json::arrayValue);
  for (size_t i = 0; i < size; ++i) bytes.append(data[i]);
  root["size"] = static_cast<Json::UInt64>(size);
  root["bytes"] = std::move(bytes);
  root["hex"] = Hex(data, size);
}

void PutBytes(Json::Value& root, const std::vector<uint8_t>& area) {
  PutBytes(root, area.data(), area.size());
}

std::string Write(const Json::Value& root) {
  Json::StreamWriterBuilder builder;
  // Empty indentation keeps the whole document on one line.
  builder["indentation"] = "";
  builder["emitUTF8"] = true;
  return Json::writeString(builder, root);
}

uint16_t U16At(const std::vector<uint8_t>& area, size_t at) {
  // Little-endian, so the caller must keep `at + 1` inside the area.
  return static_cast<uint16_t>(area[at] | (area[at + 1] << 8));
}

// The recoil image in the mouse's 0x17 area: the header, then each gun's events decoded. Any
// length or offset that leaves the area ends the decoding there ("valid": false).
void PutRecoil(Json::Value& root, const std::vector<uint8_t>& area) {
  constexpr size_t kHeader = 16;
  root["valid"] = false;
  // A header that fails the check still gets "size": 0, an empty "bytes" and an empty "hex".
  if (area.size() < kHeader || area[0] != 0xAA || area[1] != 0x55) {
    PutBytes(root, area.data(), 0);
    return;
  }
  const size_t length = U16At(area, 2);
  const size_t guns = U16At(area, 4);
  root["length"] = static_cast<Json::UInt64>(length);
  root["gunCount"] = static_cast<Json::UInt64>(guns);
  // After the 16-byte header sits a table of 2-byte gun offsets, and it must fit in `length`.
  // Example: with length 40, 12 guns need 16 + 24 = 40 and pass, while 13 guns need 42 and fail.
  if (length > area.size() || kHeader + 2 * guns > length) {
    PutBytes(root, area.data(), 0);
    return;
  }
  PutBytes(root, area.data(), length);
  Json::Value list(Json::arrayValue);
  for (size_t g = 0; g < guns; ++g) {
    const size_t block = U16At(area, kHeader + 2 * g);
    // Each gun block holds a count, a 4-byte head and 4 bytes per event. Example: block 40 with
    // count 3 needs 40 + 4 + 12 = 56 ≤ length. An early return here writes no "guns" at all, so
    // guns decoded so far are dropped too.
    if (block + 4 > length) return;
    const size_t count = U16At(area, block);
    if (block + 4 + 4 * count > length) return;
    Json::Value gun(Json::objectValue);
    gun["offset"] = static_cast<Json::UInt64>(block);
    Json::Value events(Json::arrayValue);
    for (size_t e = 0; e < count; ++e) {
      const size_t at = block + 4 + 4 * e;
      Json::Value event(Json::objectValue);
      event["Delay"] = U16At(area, at);
      // Bit 7 of the third event byte is the action and the low seven bits are the type.
      event["Type"] = area[at + 2] & 0x7F;
      event["Action"] = (area[at + 2] & 0x80) ? "down" : "up";
      event["Button"] = area[at + 3];
      events.append(std::move(event));
    }
    gun["eventCount"] = static_cast<Json::UInt64>(count);
    gun["events"] = std::move(events);
    list.append(std::move(gun));
  }
  root["guns"] = std::move(list);
  root["valid"] = true;
}

bool Fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return false;
}

bool UnknownWhat(const std::string& product, const std::string& what, std::string* error) {
  return Fail(error, "unknown dump for " + product + ": \"" + what + "\" (one of " +
                         Joined(SimDumpKinds(product)) + ")");
}

// The firmware's own reading of a position: its step from its information record, and above
// position 48 steps of 200 cpi on model 0x3325.
int MouseCpiOf(const SimFirmwareMemory& memory, int position) {
  const auto& info = memory.deviceInfo;
  // The model, step and minimum are little-endian fields of the information record. Example:
  // minimum 100 and step 50 give 600 at position 10. Model 0x3325 at position 50 gives 100 + 48·50
  // + 200·2 = 2900.
  const int model = info[9] | info[10] << 8;
  const int step = info[11];
  const int minimum = info[14] | info[15] << 8;
  if (model == 0x3325 && position > 48) return minimum + 48 * step + 200 * (position - 48);
  return minimum + step * position;
}

// The active onboard profile's report rate option, active stage and five stages.
void PutMouseBlock(Json::Value& root, const SimFirmwareMemory& memory) {
  constexpr size_t kStride = 128;
  constexpr size_t kLength = 66;
  // Each profile takes 128 bytes, chosen by params[0]. Example: profile 2 starts at 256 and needs
  // at least 322 bytes, or nothing is added.
  const size_t base = kStride * (memory.params.empty() ? 0 : memory.params[0]);
  if (base + kLength > memory.params.size()) return;
  const uint8_t* b = memory.params.data() + base;
  root["reportRate"] = b[11];
  root["activeStage"] = b[12];
  Json::Value stages(Json::arrayValue);
  for (size_t s = 0; s < 5; ++s) {
    // The five 9-byte stages run from offset 14 to 58, with X at bytes 2..3, Y at 4..5 and the
    // colour at 6..8.
    const uint8_t* at = b + 14 + 9 * s;
    Json::Value stage(Json::objectValue);
    stage["enabled"] = at[0] != 0;
    stage["positionX"] = at[2] | at[3] << 8;
    stage["positionY"] = at[4] | at[5] << 8;
    // The cpi is derived from the X position alone.
    stage["cpi"] = MouseCpiOf(memory, at[2] | at[3] << 8);
    char colour[8];
    // Six hex digits plus the terminator fit in eight bytes.
    std::snprintf(colour, sizeof colour, "%02X%02X%02X", at[6], at[7], at[8]);
    stage["colour"] = colour;
    stages.append(std::move(stage));
  }
  root["stages"] = std::move(stages);
  root["screenWidth"] = b[60] | b[61] << 8;
  root["screenHeight"] = b[62] | b[63] << 8;
}

}  // namespace

std::vector<std::string> SimDumpProducts() {
  return {"keyboard", "mouse", "mousepad", "headset"};
}

std::vector<std::string> SimDumpKinds(const std::string& product) {
  if (product == "mouse") {
    return {"frame",  "params",  "keymap", "macros", "data17", "recoil",
            "ledmap", "colours", "pages",  "status", "info",   "state"};
  }
  if (product == "keyboard" || product == "mousepad") {
    return {"frame",   "params", "keymap", "macros", "data17", "ledmap",
            "colours", "pages",  "status", "info",   "state"};
  }
  if (product == "headset") return {"leds", "state", "reports"};
  return {};
}

bool DumpPeripheral(const std::string& product, const SimFirmwareMemory& memory,
                    const SimLinkState& links, const std::string& what, std::string* json,
                    std::string* error, const std::optional<std::vector<uint8_t>>& shownFrame) {
  const std::vector<std::string> kinds = SimDumpKinds(product);
  // The headset has dump kinds but is refused here, because DumpHeadset serves it.
  if (kinds.empty() || product == "headset") {
    return Fail(error, "not a keyboard, mouse or mouse pad: \"" + product + "\"");
  }
  Json::Value root = Header(product, what);
  if (what == "frame") {
    // Either frame carries three bytes (red, green, blue) per LED.
    const std::vector<uint8_t>& frame = shownFrame ? *shownFrame : memory.lightFrame;
    root["source"] = shownFrame ? "firmware" : "host";
    PutBytes(root, frame);
    Json::Value leds(Json::arrayValue);
    // Bytes beyond the last full triple appear in "bytes" but in no LED entry.
    for (size_t at = 0; at + 3 <= frame.size(); at += 3) {
      Json::Value rgb(Json::arrayValue);
      for (size_t c = 0; c < 3; ++c) rgb.append(frame[at + c]);
      leds.append(std::move(rgb));
    }
    root["leds"] = std::move(leds);
    root["chunks"] = memory.lightFrameChunks;
  } else if (what == "params") {
    PutBytes(root, memory.params);
    if (!memory.params.empty()) root["activeProfile"] = memory.params[0];
    if (product == "mouse") PutMouseBlock(root, memory);
  } else if (what == "keymap") {
    PutBytes(root, memory.configBlock);
    // Each key position's three bytes as one code, the way the device API writes codes.
    Json::Value codes(Json::arrayValue);
    for (size_t at = 0; at + 3 <= memory.configBlock.size(); at += 3) {
      char code[16];
      std::snprintf(code, sizeof code, "%02X-%02X-%02X", memory.configBlock[at],
                    memory.configBlock[at + 1], memory.configBlock[at + 2]);
      codes.append(code);
    }
    root["codes"] = std::move(codes);
  } else if (what == "macros") {
    PutBytes(root, memory.macroMemory);
  } else if (what == "data17") {
    PutBytes(root, memory.data17);
  } else if (what == "recoil" && product == "mouse") {
    PutRecoil(root, memory.data17);
  } else if (what == "ledmap") {
    PutBytes(root, memory.ledMap);
  } else if (what == "colours" || what == "pages") {
    PutBytes(root, memory.pages);
    root["pageSize"] = static_cast<Json::UInt64>(kPageSize);
    root["pageCount"] = static_cast<Json::UInt64>(memory.pages.size() / kPageSize);
  } else if (what == "status") {
    PutBytes(root, memory.status.data(), memory.status.size());
  } else if (what == "info") {
    const auto& info = memory.deviceInfo;
    PutBytes(root, info.data(), info.size());
    char firmware[16];
    // Example: info[1] = 0x1 and info[0] = 0x05 give "1.05".
    std::snprintf(firmware, sizeof firmware, "%X.%02X", info[1], info[0]);
    root["firmware"] = firmware;
    root["onboardProfiles"] = info[4];
    root["keyPositions"] = info[5];
    root["macroUnits"] = info[6];
  } else if (what == "state") {
    root["inConfig"] = memory.inConfig;
    root["beginConfigCount"] = memory.beginConfigCount;
    root["endConfigCount"] = memory.endConfigCount;
    root["hostLightingClaimed"] = memory.hostLightingClaimed;
    root["lightFrameChunks"] = memory.lightFrameChunks;
    // A two-link device counts as connected through the cable or a receiver that reaches it. A
    // cable-only device counts as connected while plugged.
    if (links.wireless) {
      root["cablePlugged"] = links.cablePlugged;
      root["receiverPlugged"] = links.receiverPlugged;
      root["switchedOn"] = links.switchedOn;
      root["receiverReachesDevice"] = links.receiverReachesDevice;
      root["connected"] = links.cablePlugged || links.receiverReachesDevice;
    } else {
      root["plugged"] = links.cablePlugged;
      root["connected"] = links.cablePlugged;
    }
  } else {
    return UnknownWhat(product, what, error);
  }
  // A null `json` still returns true, so a call can check only that `what` is valid.
  if (json) *json = Write(root);
  return true;
}

bool DumpHeadset(const SimHeadsetLeds& leds, bool plugged, const std::string& what,
                 std::string* json, std::string* error) {
  Json::Value root = Header("headset", what);
  if (what == "leds") {
    static const char* const kBankNames[] = {"0x22", "0x44"};
    Json::Value banks(Json::arrayValue);
    for (size_t b = 0; b < leds.colour.size(); ++b) {
      Json::Value bank(Json::objectValue);
      // Bank names follow the bank's index in `colour`.
      bank["bank"] = kBankNames[b];
      Json::Value list(Json::arrayValue);
      for (int led = 0; led < kHeadsetLeds; ++led) {
        Json::Value rgb(Json::arrayValue);
        // Colours are indexed by bank, then channel, then LED.
        for (size_t c = 0; c < 3; ++c) rgb.append(leds.colour[b][c][led]);
        list.append(std::move(rgb));
      }
      bank["leds"] = std::move(list);
      banks.append(std::move(bank));
    }
    root["banks"] = std::move(banks);
  } else if (what == "reports") {
    // The output reports as they came, each as hex bytes, oldest first.
    Json::Value list(Json::arrayValue);
    for (const std::vector<uint8_t>& report : leds.reports) {
      std::string hex;
      for (uint8_t byte : report) {
        char two[4];
        // A space goes before every byte but the first, and three characters plus the terminator
        // fit in `two`.
        std::snprintf(two, sizeof two, "%s%02X", hex.empty() ? "" : " ", byte);
        hex += two;
      }
      list.append(hex);
    }
    root["reports"] = std::move(list);
  } else if (what == "state") {
    root["plugged"] = plugged;
    root["connected"] = plugged;
    root["reportsTaken"] = leds.reportsTaken;
    root["reportsIgnored"] = leds.reportsIgnored;
  } else {
    return UnknownWhat("headset", what, error);
  }
  if (json) *json = Write(root);
  return true;
}

}  // namespace korvalen::sim
