// Dumps of what the simulated firmware holds: every product and area, and the refusals that name
// the valid choices.

#include <gtest/gtest.h>
#include <json/json.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "sim/SimClock.h"
#include "sim/SimCommandFrame.h"
#include "sim/SimDump.h"
#include "sim/SimulatedSetup.h"

namespace korvalen::sim {
namespace {

// Parses with a CharReader. A parse failure is recorded as a non-fatal failure that shows the
// reader's errors. Whatever root holds is still returned, so the caller's later checks fail on
// missing members instead of the test stopping here.
Json::Value Parse(const std::string& text) {
  Json::Value root;
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string errors;
  EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &root, &errors)) << errors;
  return root;
}

// Turns a JSON array of numbers into bytes. Each element is cast to uint8_t, so only its low eight
// bits are kept.
std::vector<uint8_t> Bytes(const Json::Value& array) {
  std::vector<uint8_t> out;
  for (const Json::Value& v : array) out.push_back(static_cast<uint8_t>(v.asUInt()));
  return out;
}

// Each test gets its own SimulatedSetup, driven by a VirtualClock, with every product plugged
// before the test body runs. Firmware memory and link state therefore never carry over from one
// test to the next.
class SimDumpTest : public ::testing::Test {
 protected:
  SimDumpTest()
      : setup_(std::make_unique<SimulatedSetup>(
            std::make_shared<SimulatedHidBackend>(std::make_shared<VirtualClock>()))) {
    // Plugging here means the dumps below see connected products unless a test unplugs them
    // through Apply.
    setup_->PlugAll();
  }

  // A refused dump is a non-fatal failure that names the product, the kind and the error. The json
  // string is parsed either way, so the following checks report what is missing.
  Json::Value Dump(const std::string& product, const std::string& what) {
    std::string json, error;
    EXPECT_TRUE(setup_->Dump(product, what, &json, &error)) << product << " " << what << error;
    return Parse(json);
  }

  // Any name other than "keyboard" or "mouse" selects the mouse pad, so a misspelt product quietly
  // tests the pad.
  SimCommandPeripheral& Peripheral(const std::string& product) {
    if (product == "keyboard") return setup_->Keyboard();
    if (product == "mouse") return setup_->Mouse();
    return setup_->MousePad();
  }

  std::unique_ptr<SimulatedSetup> setup_;
};

// Every byte area of every command peripheral, compared with the firmware's own copy.
TEST_F(SimDumpTest, ByteAreasCarryTheFirmwareBytesAsIntegersAndHex) {
  using Area = std::vector<uint8_t> (*)(const SimFirmwareMemory&);
  // Maps each dump kind to the memory field it must reproduce. "pages" and "colours" both read
  // m.pages, so those two kinds must dump the same bytes. The lambdas capture nothing, which lets
  // them convert to the Area function pointer.
  const std::vector<std::pair<std::string, Area>> areas = {
      {"frame", [](const SimFirmwareMemory& m) { return m.lightFrame; }},
      {"params", [](const SimFirmwareMemory& m) { return m.params; }},
      {"keymap", [](const SimFirmwareMemory& m) { return m.configBlock; }},
      {"macros", [](const SimFirmwareMemory& m) { return m.macroMemory; }},
      {"data17", [](const SimFirmwareMemory& m) { return m.data17; }},
      {"ledmap", [](const SimFirmwareMemory& m) { return m.ledMap; }},
      {"pages", [](const SimFirmwareMemory& m) { return m.pages; }},
      {"colours", [](const SimFirmwareMemory& m) { return m.pages; }},
      {"status",
       [](const SimFirmwareMemory& m) {
         // status and deviceInfo are copied into vectors so they compare with the dumped bytes the
         // same way as the vector areas.
         return std::vector<uint8_t>(m.status.begin(), m.status.end());
       }},
      {"info",
       [](const SimFirmwareMemory& m) {
         return std::vector<uint8_t>(m.deviceInfo.begin(), m.deviceInfo.end());
       }},
  };
  // Only the three command peripherals are looped over. Peripheral() has no branch for the
  // headset.
  for (const std::string product : {"keyboard", "mouse", "mousepad"}) {
    // A distinct byte in every area, so that a dump of the wrong area shows.
    Peripheral(product).UpdateMemory([](SimFirmwareMemory& m) {
      // tag rises by one for each of the seven vector areas, even when an area is empty and
      // skipped. lightFrame therefore ends in 0xA0 and pages in 0xA6; status[5] gets 0xA7 and
      // deviceInfo[33] gets 0xA8.
      uint8_t tag = 0xA0;
      for (auto* area : {&m.lightFrame, &m.params, &m.configBlock, &m.macroMemory, &m.data17,
                         &m.ledMap, &m.pages}) {
        // back() on an empty vector is undefined, so empty areas are left alone.
        if (!area->empty()) area->back() = tag;
        ++tag;
      }
      // These indexes are written without a bounds check, so the test relies on status holding at
      // least 6 bytes and deviceInfo at least 34.
      m.status[5] = tag++;
      m.deviceInfo[33] = tag;
    });
    // The snapshot is taken after the update, so the expected bytes and the dump read the same
    // memory.
    const SimFirmwareMemory memory = Peripheral(product).Memory();
    for (const auto& [what, area] : areas) {
      SCOPED_TRACE(product + " " + what);
      const Json::Value root = Dump(product, what);
      const std::vector<uint8_t> expected = area(memory);
      EXPECT_EQ(root["product"].asString(), product);
      EXPECT_EQ(root["what"].asString(), what);
      EXPECT_EQ(root["size"].asUInt64(), expected.size());
      EXPECT_EQ(Bytes(root["bytes"]), expected);
      // ASSERT_EQ here ends the whole test, not only this area. The hex string has two characters
      // per byte and no separators.
      ASSERT_EQ(root["hex"].asString().size(), 2 * expected.size());
      if (!expected.empty()) {
        // Only the last byte's hex is checked, and it must be upper case. For the pages area that
        // byte is the tag 0xA6, so the hex string must end in "A6".
        char last[3];
        std::snprintf(last, sizeof last, "%02X", expected.back());
        EXPECT_EQ(root["hex"].asString().substr(2 * expected.size() - 2), last);
      }
    }
  }
}

// LED n is frame bytes 3n to 3n+2, so bytes 3 to 5 form LED 1. The expected 170 entries is 512 / 3
// rounded down, which leaves the last two bytes of a 512-byte frame in no LED.
TEST_F(SimDumpTest, FrameListsThreeBytesPerLedAndTheChunksTaken) {
  setup_->Keyboard().UpdateMemory([](SimFirmwareMemory& m) {
    m.lightFrame[3] = 10;
    m.lightFrame[4] = 20;
    m.lightFrame[5] = 30;
    // The chunk count is stored in memory and must come back unchanged as "chunks".
    m.lightFrameChunks = 7;
  });
  const Json::Value root = Dump("keyboard", "frame");
  ASSERT_EQ(root["leds"].size(), 512u / 3);
  EXPECT_EQ(Bytes(root["leds"][1]), (std::vector<uint8_t>{10, 20, 30}));
  EXPECT_EQ(Bytes(root["leds"][0]), (std::vector<uint8_t>{0, 0, 0}));
  EXPECT_EQ(root["chunks"].asInt(), 7);
  EXPECT_EQ(root["source"].asString(), "host") << "no firmware lighting installed";
}

// The mouse's block of its active profile: stages by position and by the firmware's 50-cpi step.
TEST_F(SimDumpTest, MouseParamsDecodeTheActiveStages) {
  // params[0] = 1 is read as the active profile, and that profile's block is decoded from byte
  // 128.
  setup_->Mouse().UpdateMemory([](SimFirmwareMemory& m) {
    m.params[0] = 1;
    // Within the block, byte 11 is the report rate and byte 12 the active stage. From byte 14 each
    // stage takes 9 bytes, so stage 2 starts at 32, with its position at +2 and the first byte of
    // its colour at +6.
    uint8_t* b = m.params.data() + 128;
    b[11] = 3;
    b[12] = 2;
    b[14 + 9 * 2 + 2] = 63;  // stage 2 at position 63
    b[14 + 9 * 2 + 6] = 0x12;
  });
  const Json::Value params = Dump("mouse", "params");
  EXPECT_EQ(params["reportRate"].asInt(), 3);
  EXPECT_EQ(params["activeStage"].asInt(), 2);
  ASSERT_EQ(params["stages"].size(), 5u);
  EXPECT_EQ(params["stages"][2]["positionX"].asInt(), 63);
  // cpi is one more than the position, times 50: (63 + 1) × 50 = 3200. The colour's leading "12"
  // comes from byte +6.
  EXPECT_EQ(params["stages"][2]["cpi"].asInt(), 3200);
  EXPECT_EQ(params["stages"][2]["colour"].asString(), "1200FF");
  // Stage 0 was not written, so its 800 comes from the default memory the setup starts with.
  EXPECT_EQ(params["stages"][0]["cpi"].asInt(), 800);
  // Stages are decoded only for the mouse; the keyboard's params dump has no such member.
  EXPECT_FALSE(Dump("keyboard", "params").isMember("stages"));
}

TEST_F(SimDumpTest, InfoAndParamsDecodeTheirLeadingFields) {
  // Firmware version and profile count come from the default memory of each product, with no
  // writes before the dump.
  const Json::Value info = Dump("keyboard", "info");
  EXPECT_EQ(info["firmware"].asString(), "1.07");
  EXPECT_EQ(info["onboardProfiles"].asInt(), 4);
  EXPECT_EQ(Dump("mouse", "info")["firmware"].asString(), "2.12");

  // Switching the onboard profile on the device must show in the params dump's activeProfile.
  setup_->Mouse().SwitchOnboardProfile(2);
  EXPECT_EQ(Dump("mouse", "params")["activeProfile"].asInt(), 2);
  EXPECT_EQ(Dump("keyboard", "pages")["pageCount"].asInt(), 5);
  // Both page kinds read the same bytes, so both report the same page count.
  EXPECT_EQ(Dump("keyboard", "colours")["pageCount"].asInt(), 5);

  setup_->Keyboard().UpdateMemory([](SimFirmwareMemory& m) {
    m.configBlock[3] = 0x70;
    m.configBlock[4] = 0x01;
    m.configBlock[5] = 0xAB;
  });
  const Json::Value keymap = Dump("keyboard", "keymap");
  // One code per three bytes, rounded down. Each code is printed as three upper-case hex bytes
  // joined by dashes.
  ASSERT_EQ(keymap["codes"].size(), keymap["size"].asUInt64() / 3);
  EXPECT_EQ(keymap["codes"][1].asString(), "70-01-AB") << "position 1, bytes 3 to 5";
}

TEST_F(SimDumpTest, StateFollowsTheFirmwareAndTheLinks) {
  setup_->Keyboard().UpdateMemory([](SimFirmwareMemory& m) {
    m.inConfig = true;
    m.beginConfigCount = 3;
    m.endConfigCount = 2;
    m.hostLightingClaimed = true;
  });
  // The keyboard was plugged by cable only, so it counts as connected with no receiver.
  Json::Value keyboard = Dump("keyboard", "state");
  EXPECT_TRUE(keyboard["inConfig"].asBool());
  EXPECT_EQ(keyboard["beginConfigCount"].asInt(), 3);
  EXPECT_EQ(keyboard["endConfigCount"].asInt(), 2);
  EXPECT_TRUE(keyboard["hostLightingClaimed"].asBool());
  EXPECT_TRUE(keyboard["cablePlugged"].asBool());
  EXPECT_FALSE(keyboard["receiverPlugged"].asBool());
  EXPECT_TRUE(keyboard["connected"].asBool());

  std::string error;
  // Apply takes an action and a link or product name. The mouse ends up reachable only by
  // receiver, and then the device is switched off.
  ASSERT_TRUE(setup_->Apply("unplug", "mouse-cable", &error));
  ASSERT_TRUE(setup_->Apply("plug", "mouse-receiver", &error));
  ASSERT_TRUE(setup_->Apply("switch-off", "mouse", &error));
  Json::Value mouse = Dump("mouse", "state");
  EXPECT_FALSE(mouse["cablePlugged"].asBool());
  EXPECT_TRUE(mouse["receiverPlugged"].asBool());
  EXPECT_FALSE(mouse["switchedOn"].asBool());
  // With the device switched off, the receiver cannot reach it, so the mouse is not connected even
  // though a receiver is plugged.
  EXPECT_FALSE(mouse["receiverReachesDevice"].asBool());
  EXPECT_FALSE(mouse["connected"].asBool());
  ASSERT_TRUE(setup_->Apply("switch-on", "mouse", &error));
  // Switching the device back on reconnects it through the receiver alone, with the cable still
  // unplugged.
  EXPECT_TRUE(Dump("mouse", "state")["connected"].asBool());

  ASSERT_TRUE(setup_->Apply("unplug", "mousepad", &error));
  // The mouse pad has a single link, so its state dump reports "plugged" and has no receiver
  // members.
  const Json::Value pad = Dump("mousepad", "state");
  EXPECT_FALSE(pad["plugged"].asBool());
  EXPECT_FALSE(pad.isMember("receiverPlugged"));
}

TEST_F(SimDumpTest, HeadsetDumpsBothLedBanksAndItsState) {
  // DumpHeadset works on a bare SimHeadsetLeds with no setup behind it. Its second argument is the
  // plugged flag the state dump reports. colour is indexed by bank, then channel, then LED.
  SimHeadsetLeds leds;
  leds.colour[1][0][12] = 200;  // bank 0x44, red, last LED
  leds.colour[0][2][0] = 9;     // bank 0x22, blue, first LED
  leds.reportsTaken = 12;
  std::string json, error;
  ASSERT_TRUE(DumpHeadset(leds, true, "leds", &json, &error)) << error;
  const Json::Value root = Parse(json);
  // Two banks; bank index 1 is named "0x44" in the dump. Each LED is dumped as three bytes in red,
  // green, blue order.
  ASSERT_EQ(root["banks"].size(), 2u);
  EXPECT_EQ(root["banks"][1]["bank"].asString(), "0x44");
  ASSERT_EQ(root["banks"][0]["leds"].size(), static_cast<unsigned>(kHeadsetLeds));
  EXPECT_EQ(Bytes(root["banks"][1]["leds"][12]), (std::vector<uint8_t>{200, 0, 0}));
  EXPECT_EQ(Bytes(root["banks"][0]["leds"][0]), (std::vector<uint8_t>{0, 0, 9}));

  ASSERT_TRUE(DumpHeadset(leds, false, "state", &json, &error));
  EXPECT_EQ(Parse(json)["reportsTaken"].asInt(), 12);
  EXPECT_FALSE(Parse(json)["plugged"].asBool());
  // The setup's own headset was plugged by PlugAll, unlike the bare flag of false passed above.
  EXPECT_TRUE(Dump("headset", "state")["plugged"].asBool());
}

TEST_F(SimDumpTest, UnknownProductOrWhatIsRefusedNamingTheChoices) {
  struct Case {
    std::string product, what, mentions;
  };
  // "mouse-cable" names a link that Apply accepts but is not a dump product. "colors" is refused
  // even though "colours" is a kind. Each refusal must name the valid choices, except the empty
  // product, which only says it is unknown.
  const std::vector<Case> cases = {
      {"phone", "frame", "keyboard, mouse, mousepad, headset"},
      {"mouse-cable", "frame", "keyboard, mouse, mousepad, headset"},
      {"", "", "unknown product"},
      {"keyboard", "colors", "frame, params, keymap"},
      {"mousepad", "", "state"},
      {"headset", "frame", "leds, state, reports"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.product + "/" + c.what);
    // json is preset so the test can prove that a refused dump leaves the output untouched.
    std::string json = "untouched", error;
    EXPECT_FALSE(setup_->Dump(c.product, c.what, &json, &error));
    EXPECT_EQ(json, "untouched");
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
  }
}

TEST(SimDumpKindsTest, EveryListedKindDumpsAndUnknownProductsListNone) {
  // No PlugAll here, so every listed kind must dump even while all products are unplugged.
  auto setup = std::make_unique<SimulatedSetup>(
      std::make_shared<SimulatedHidBackend>(std::make_shared<VirtualClock>()));
  for (const std::string& product : SimDumpProducts()) {
    // DumpKinds is static and needs no setup. Every product in SimDumpProducts must list at least
    // one kind.
    const std::vector<std::string> kinds = SimulatedSetup::DumpKinds(product);
    ASSERT_FALSE(kinds.empty()) << product;
    for (const std::string& what : kinds) {
      std::string json, error;
      EXPECT_TRUE(setup->Dump(product, what, &json, &error)) << product << " " << what;
    }
  }
  // A link name and the empty string are not products, so both list no kinds.
  EXPECT_TRUE(SimulatedSetup::DumpKinds("mouse-cable").empty());
  EXPECT_TRUE(SimulatedSetup::DumpKinds("").empty());
}

// The program dumps on its UI thread while the firmware threads write the memory.
TEST(SimDumpThreadsTest, DumpsWhileTheFirmwareAnswersOnItsThread) {
  // ForProgram builds the setup whose firmware answers on its own threads, using a
  // default-constructed SimTransferTiming.
  SimProgramOptions options;
  options.timing = SimTransferTiming{};
  auto setup = SimulatedSetup::ForProgram(options);
  setup->PlugAll();
  auto connection = setup->Backend()->Open(setup->Keyboard().Cable().PathOf(InterfaceRole::Command),
                                           true, true, false);
  ASSERT_TRUE(connection);
  constexpr int kFrames = 40;
  std::atomic<bool> hostDone{false};
  // The host thread sends 40 light-frame writes, each with the frame index as its first data byte.
  // It waits for the answer before sending the next. Any failed write or read ends the loop early,
  // which would show in the final chunk count.
  std::thread host([&] {
    for (int i = 0; i < kFrames; ++i) {
      const auto frame = BuildCommandFrame(kCmdWriteLightFrame, 0, {uint8_t(i), 1, 2});
      if (connection->Write(frame.data(), frame.size(), 5000).status != HidIoStatus::Ok) break;
      std::vector<uint8_t> answer(64, 0);
      if (connection->Read(answer.data(), answer.size(), 5000).status != HidIoStatus::Ok) break;
    }
    // hostDone is atomic because the host thread writes it while the loop below reads it.
    hostDone = true;
  });
  int lastChunks = 0;
  while (!hostDone) {
    std::string json, error;
    ASSERT_TRUE(setup->Dump("keyboard", "state", &json, &error)) << error;
    const int chunks = Parse(json)["lightFrameChunks"].asInt();
    // Dumps taken while the firmware writes must never see the chunk count go backwards.
    EXPECT_GE(chunks, lastChunks);
    lastChunks = chunks;
    ASSERT_TRUE(setup->Dump("keyboard", "frame", &json, &error)) << error;
    // yield lets the host and firmware threads run between dumps.
    std::this_thread::yield();
  }
  host.join();
  std::string json, error;
  ASSERT_TRUE(setup->Dump("keyboard", "state", &json, &error));
  EXPECT_EQ(Parse(json)["lightFrameChunks"].asInt(), kFrames);
  ASSERT_TRUE(setup->Dump("keyboard", "frame", &json, &error));
  // After all 40 frames, LED 0 holds the last frame's bytes: index 39, then 1 and 2.
  EXPECT_EQ(Bytes(Parse(json)["leds"][0]), (std::vector<uint8_t>{kFrames - 1, 1, 2}));
}

}  // namespace
}  // namespace korvalen::sim
