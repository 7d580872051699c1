// The simulated keyboard's frame dump shows the effect the keyboard draws itself from its active
// onboard profile, and the host's frame in the host-driven modes.

#include <gtest/gtest.h>
#include <json/json.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/SimKeyboardLighting.h"
#include "device/KeyboardParamBlock.h"
#include "sim/SimClock.h"
#include "sim/SimulatedSetup.h"

namespace korvalen {
namespace {

using Rgb = std::vector<uint8_t>;
constexpr unsigned kLeds = 170;

Json::Value Parse(const std::string& text) {
  Json::Value root;
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string errors;
  EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &root, &errors)) << errors;
  return root;
}

Rgb Bytes(const Json::Value& array) {
  Rgb out;
  for (const Json::Value& v : array) out.push_back(static_cast<uint8_t>(v.asUInt()));
  return out;
}

LightSetting Setting(uint8_t mode, uint8_t brightness, Rgb colour = {200, 100, 50}) {
  LightSetting light;
  light.mode = mode;
  light.brightness = brightness;
  light.speed = 4;
  light.red = colour[0];
  light.green = colour[1];
  light.blue = colour[2];
  return light;
}

class SimKeyboardLightingTest : public ::testing::Test {
 protected:
  SimKeyboardLightingTest()
      : clock_(std::make_shared<sim::VirtualClock>(1000)),
        setup_(std::make_unique<sim::SimulatedSetup>(
            std::make_shared<sim::SimulatedHidBackend>(clock_))) {
    setup_->SetKeyboardLighting(std::make_shared<SimKeyboardLighting>());
    setup_->PlugAll();
  }

  // The block of onboard profile `profile`, made the active one, as the program writes it.
  void WriteBlock(const KeyboardParamBlock& block, uint8_t profile = 0) {
    setup_->Keyboard().UpdateMemory([&](sim::SimFirmwareMemory& m) {
      std::copy(block.begin(), block.end(), m.params.begin() + kKeyboardParamStride * profile);
      m.params[0] = profile;
    });
  }
  void WriteSetting(const LightSetting& light, uint8_t profile = 0) {
    WriteBlock(EncodeKeyboardParams(light, {}, IdentityModeCodes(), profile), profile);
  }

  Json::Value Dump(const std::string& product = "keyboard") {
    std::string json, error;
    EXPECT_TRUE(setup_->Dump(product, "frame", &json, &error)) << error;
    return Parse(json);
  }

  static void ExpectEveryLed(const Json::Value& root, const Rgb& rgb) {
    ASSERT_EQ(root["leds"].size(), kLeds);
    for (unsigned led = 0; led < kLeds; ++led)
      ASSERT_EQ(Bytes(root["leds"][led]), rgb) << "LED " << led;
  }

  std::shared_ptr<sim::VirtualClock> clock_;
  std::unique_ptr<sim::SimulatedSetup> setup_;
};

// Mode 6 without the rainbow fills every LED with the colour, scaled by the level's brightness
// (255, 126) the way the host scales its own frames (value × alpha >> 8).
TEST_F(SimKeyboardLightingTest, SteadyColourShowsOnEveryLedAtTheLevelsBrightness) {
  struct Case {
    uint8_t brightness, profile;
    Rgb shown;
  };
  const std::vector<Case> cases = {
      {4, 0, {199, 99, 49}},
      {2, 0, {98, 49, 24}},
      {4, 3, {199, 99, 49}},  // the active profile's block, not profile 0's
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "brightness " << int(c.brightness) << " profile " << int(c.profile));
    if (c.profile != 0) WriteSetting(Setting(28, 4), 0);  // profile 0 dark
    WriteSetting(Setting(6, c.brightness), c.profile);
    const Json::Value root = Dump();
    EXPECT_EQ(root["source"].asString(), "firmware");
    EXPECT_EQ(root["size"].asUInt(), 3 * kLeds);
    ExpectEveryLed(root, c.shown);
  }
}

TEST_F(SimKeyboardLightingTest, AnimatedModeMovesWithTheSimulatorClockOnly) {
  LightSetting wave = Setting(1, 4);
  wave.multiColor = 1;
  WriteSetting(wave);
  const Rgb first = Bytes(Dump()["bytes"]);
  EXPECT_EQ(Bytes(Dump()["bytes"]), first) << "no time passed, no step";
  clock_->Advance(300);
  const Rgb later = Bytes(Dump()["bytes"]);
  EXPECT_NE(later, first);
  EXPECT_NE(later, Rgb(later.size(), 0));
  // A long gap costs only the catch-up window and still moves the effect.
  clock_->Advance(10LL * 3600 * 1000);
  EXPECT_NE(Bytes(Dump()["bytes"]), later);
}

// Music and external colour are drawn by the host: its live frame is what the keyboard shows,
// whether the block holds the host-driven marker or the mode's own code.
TEST_F(SimKeyboardLightingTest, HostDrivenModesShowTheHostsFrame) {
  setup_->Keyboard().UpdateMemory([](sim::SimFirmwareMemory& m) {
    m.lightFrame[3] = 10;
    m.lightFrame[4] = 20;
    m.lightFrame[5] = 30;
  });
  for (uint8_t mode : {kKeyboardModeMusic, kKeyboardModeHostFrames}) {
    SCOPED_TRACE(int(mode));
    KeyboardParamBlock block = EncodeKeyboardParams(Setting(mode, 4), {}, IdentityModeCodes(), 0);
    ASSERT_EQ(block[1], kHostDrivenModeCode);
    for (uint8_t code : {kHostDrivenModeCode, mode}) {
      block[1] = code;
      WriteBlock(block);
      const Json::Value root = Dump();
      EXPECT_EQ(root["source"].asString(), "host");
      EXPECT_EQ(root["size"].asUInt(), 512u);
      EXPECT_EQ(Bytes(root["leds"][1]), (Rgb{10, 20, 30}));
    }
  }
}

TEST_F(SimKeyboardLightingTest, CustomColourModeShowsTheGroupPage) {
  constexpr size_t kGroup = 3;
  auto paint = [this](size_t led, Rgb rgb) {
    setup_->Keyboard().UpdateMemory([&](sim::SimFirmwareMemory& m) {
      for (size_t c = 0; c < 3; ++c) m.pages[512 * kGroup + 3 * led + c] = rgb[c];
    });
  };
  for (size_t led = 0; led < kLeds; ++led) paint(led, {0, 0, 0});
  paint(5, {255, 0, 128});
  paint(169, {0, 255, 0});
  LightSetting custom = Setting(kKeyboardModeCustomColours, 4);
  KeyboardParamBlock block = EncodeKeyboardParams(custom, {}, IdentityModeCodes(), 0);
  block[26] = kGroup;
  WriteBlock(block);

  // The keyboard loads its custom colours with alpha 255 × 255 >> 8 = 254.
  Json::Value root = Dump();
  EXPECT_EQ(root["source"].asString(), "firmware");
  EXPECT_EQ(Bytes(root["leds"][5]), (Rgb{253, 0, 127}));
  EXPECT_EQ(Bytes(root["leds"][169]), (Rgb{0, 253, 0}));
  EXPECT_EQ(Bytes(root["leds"][6]), (Rgb{0, 0, 0}));

  // A page written while the mode runs shows at once.
  paint(6, {0, 0, 255});
  EXPECT_EQ(Bytes(Dump()["leds"][6]), (Rgb{0, 0, 253}));
}

// Memory the keyboard cannot make sense of lights nothing instead of reading past its areas.
TEST_F(SimKeyboardLightingTest, UnusableSettingsGiveADarkFrame) {
  using Change = void (*)(sim::SimFirmwareMemory&);
  struct Case {
    const char* what;
    Change change;
  };
  const std::vector<Case> cases = {
      {"no parameter area", [](sim::SimFirmwareMemory& m) { m.params.clear(); }},
      {"area ends inside the block", [](sim::SimFirmwareMemory& m) { m.params.resize(2); }},
      {"active profile beyond the area", [](sim::SimFirmwareMemory& m) { m.params[0] = 200; }},
      {"unknown mode code", [](sim::SimFirmwareMemory& m) { m.params[1] = 99; }},
      {"effect list (kept on the host)", [](sim::SimFirmwareMemory& m) { m.params[1] = 22; }},
      {"custom colours of a group beyond the pages",
       [](sim::SimFirmwareMemory& m) {
         m.params[1] = kKeyboardModeCustomColours;
         m.params[26] = 40;
       }},
      {"custom colours without pages",
       [](sim::SimFirmwareMemory& m) {
         m.params[1] = kKeyboardModeCustomColours;
         m.pages.clear();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteSetting(Setting(6, 4));
    ASSERT_NE(Bytes(Dump()["leds"][0]), (Rgb{0, 0, 0}));
    setup_->Keyboard().UpdateMemory(c.change);
    const Json::Value root = Dump();
    EXPECT_EQ(root["source"].asString(), "firmware");
    ExpectEveryLed(root, {0, 0, 0});
    setup_->Keyboard().UpdateMemory([](sim::SimFirmwareMemory& m) {
      m.params.assign(512, 0);
      m.pages.assign(512 * 5, 0);
    });
  }
}

TEST_F(SimKeyboardLightingTest, MouseAndMousePadShowTheHostsFrame) {
  WriteSetting(Setting(6, 4));
  for (const std::string product : {"mouse", "mousepad"}) {
    const Json::Value root = Dump(product);
    EXPECT_EQ(root["source"].asString(), "host") << product;
  }
  setup_->SetKeyboardLighting(nullptr);
  EXPECT_EQ(Dump()["source"].asString(), "host");
}

// The program dumps on its bus thread while the firmware threads write the memory and another
// caller dumps too.
TEST(SimKeyboardLightingThreadsTest, DumpsWhileTheSettingsChange) {
  sim::SimProgramOptions options;
  options.timing = sim::SimTransferTiming{};
  auto setup = sim::SimulatedSetup::ForProgram(options);
  setup->SetKeyboardLighting(std::make_shared<SimKeyboardLighting>());
  setup->PlugAll();
  std::atomic<bool> done{false};
  std::thread writer([&] {
    const uint8_t modes[] = {6, 1, kKeyboardModeCustomColours, kKeyboardModeHostFrames, 13};
    for (int i = 0; i < 200; ++i) {
      const KeyboardParamBlock block =
          EncodeKeyboardParams(Setting(modes[i % 5], 4), {}, IdentityModeCodes(), 0);
      setup->Keyboard().UpdateMemory([&](sim::SimFirmwareMemory& m) {
        std::copy(block.begin(), block.end(), m.params.begin());
        m.pages[i % 512] = static_cast<uint8_t>(i);
      });
      std::this_thread::yield();
    }
    done = true;
  });
  auto dumper = [&] {
    int dumps = 0;
    while (!done || dumps == 0) {
      std::string json, error;
      ASSERT_TRUE(setup->Dump("keyboard", "frame", &json, &error)) << error;
      const Json::Value root = Parse(json);
      const unsigned expected = root["source"].asString() == "firmware" ? 3 * kLeds : 512u;
      ASSERT_EQ(root["size"].asUInt(), expected);
      ++dumps;
    }
  };
  std::thread other(dumper);
  dumper();
  other.join();
  writer.join();
}

}  // namespace
}  // namespace korvalen
