// The simulated mouse's recoil dump: the image in its 0x17 area decoded gun by gun, and images
// whose lengths or offsets leave the area shown as invalid instead of read past it.

#include <gtest/gtest.h>
#include <json/json.h>

#include <string>

#include "device/RecoilImage.h"
#include "sim/SimDump.h"

namespace korvalen {
namespace {

// The empty third argument is passed straight to DumpPeripheral. The parse result is ignored, so
// bad output gives a null root and the later checks fail.
Json::Value Dump(const sim::SimFirmwareMemory& memory, const std::string& product = "mouse") {
  std::string json, error;
  EXPECT_TRUE(sim::DumpPeripheral(product, memory, {}, "recoil", &json, &error)) << error;
  Json::Value root;
  Json::Reader().parse(json, root);
  return root;
}

// The 0x17 area is 4096 zero bytes with the image at its start, so an image must fit in 4096
// bytes. The other memory fields keep their defaults.
sim::SimFirmwareMemory WithImage(const std::vector<uint8_t>& image) {
  sim::SimFirmwareMemory memory;
  memory.data17.assign(4096, 0);
  std::copy(image.begin(), image.end(), memory.data17.begin());
  return memory;
}

TEST(SimDumpRecoil, TheImageIsDecodedGunByGun) {
  RecoilGunEvents guns;
  // Events are given as type, button, down flag and delay. Only gun 2 has any, so the other guns
  // decode with no events.
  guns[2] = {{1, 1, true, 10}, {5, 7, false, 300}};
  const std::vector<uint8_t> image = BuildRecoilImage(guns).image;
  const Json::Value root = Dump(WithImage(image));
  ASSERT_TRUE(root["valid"].asBool());
  EXPECT_EQ(root["length"].asUInt(), image.size());
  // size counts only the image's bytes, not the 4096-byte area.
  EXPECT_EQ(root["size"].asUInt(), image.size()) << "only the image's bytes";
  ASSERT_EQ(root["guns"].size(), 4u);
  EXPECT_EQ(root["guns"][0]["eventCount"].asUInt(), 0u);
  const Json::Value& events = root["guns"][2]["events"];
  ASSERT_EQ(events.size(), 2u);
  // A down flag of true is shown as the action "down".
  EXPECT_EQ(events[0]["Action"].asString(), "down");
  EXPECT_EQ(events[1]["Type"].asInt(), 5);
  EXPECT_EQ(events[1]["Button"].asInt(), 7);
  EXPECT_EQ(events[1]["Delay"].asInt(), 300);
}

TEST(SimDumpRecoil, ImagesThatLeaveTheAreaAreInvalid) {
  RecoilGunEvents guns;
  guns[0] = {{1, 1, true, 10}};
  const std::vector<uint8_t> good = BuildRecoilImage(guns).image;
  struct Case {
    const char* what;
    size_t at;
    uint8_t value;
  };
  const Case cases[] = {{"no magic", 0, 0x00},
                        {"length beyond the area", 3, 0xFF},
                        {"block beyond the image", 17, 0x40},
                        {"count beyond the image", 25, 0x10}};
  // Each case starts again from the good image and changes one byte, so every failure comes from
  // that byte alone.
  for (const Case& c : cases) {
    std::vector<uint8_t> image = good;
    image[c.at] = c.value;
    EXPECT_FALSE(Dump(WithImage(image))["valid"].asBool()) << c.what;
  }
  std::string json, error;
  // Recoil is a mouse kind; asking for it on the keyboard is refused.
  EXPECT_FALSE(sim::DumpPeripheral("keyboard", WithImage(good), {}, "recoil", &json, &error));
}

}  // namespace
}  // namespace korvalen
