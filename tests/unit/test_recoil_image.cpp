// The recoil image built from the four gun files: the layout and exact bytes, the factory files,
// a short imported gun, delays written as text, and the refusals that keep the 16-bit header
// from wrapping.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "device/RecoilImage.h"
#include "macro/RecoilGunFiles.h"

namespace korvalen {
namespace {

// Reads a little-endian 16-bit value; at() makes a short image fail the test instead of reading
// past its end.
uint16_t U16(const std::vector<uint8_t>& image, size_t at) {
  return static_cast<uint16_t>(image.at(at) | (image.at(at + 1) << 8));
}

std::string FactoryFolder() {
  return std::string(KORVALEN_SOURCE_DIR) + "/resources/DefaultData/";
}

// Four factory guns of 180 events give 40 + 4 × 4 × 180 = 2920 bytes; each block takes 4 + 4 × 180
// = 724 bytes, hence offsets 24, 748, 1472 and 2196, and each event is a 16-bit delay, a type byte
// with 0x80 for down and a button byte.
TEST(RecoilImage, FourFactoryGunsGiveTheWholeLayout) {
  const auto reads = ReadRecoilGuns(FactoryFolder());
  for (const auto& read : reads) {
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read.events.size(), 180u);
  }
  const RecoilImageBuild build = BuildRecoilImage(reads);
  ASSERT_TRUE(build.ok());
  const std::vector<uint8_t>& image = build.image;
  ASSERT_EQ(image.size(), 2920u);
  EXPECT_EQ(image[0], 0xAA);
  EXPECT_EQ(image[1], 0x55);
  EXPECT_EQ(U16(image, 2), 2920);
  EXPECT_EQ(U16(image, 4), 4);
  for (size_t at = 6; at < 16; ++at) EXPECT_EQ(image[at], 0) << at;
  const uint16_t offsets[] = {24, 748, 1472, 2196};
  for (size_t g = 0; g < 4; ++g) {
    EXPECT_EQ(U16(image, 16 + 2 * g), offsets[g]);
    EXPECT_EQ(U16(image, offsets[g]), 180);
    EXPECT_EQ(U16(image, offsets[g] + 2u), 0);
    // Every bullet starts with the left button's press: 10 ms, type 1 with the down bit.
    EXPECT_EQ(U16(image, offsets[g] + 4u), 10);
    EXPECT_EQ(image[offsets[g] + 6u], 0x81);
    EXPECT_EQ(image[offsets[g] + 7u], 1);
  }
}

// Empty guns still take a 4-byte block, so gun 0 spans 24 to 27, gun 1 starts at 28 with 4 + 4 × 4
// bytes and ends at 48, and the delay 300 is written low byte first as 0x2C 0x01.
TEST(RecoilImage, OneShortGunGivesExactBytes) {
  RecoilGunEvents guns;
  guns[1] = {{1, 1, true, 10}, {1, 1, false, 0}, {4, 3, true, 5}, {5, 7, false, 300}};
  const RecoilImageBuild build = BuildRecoilImage(guns);
  ASSERT_TRUE(build.ok());
  const std::vector<uint8_t> expected = {
      0xAA, 0x55, 56,   0, 4,  0, 0,    0, 0, 0, 0,    0, 0,    0,    0,    0,  // header
      24,   0,    28,   0, 48, 0, 52,   0,                                      // block offsets
      0,    0,    0,    0,                                                      // gun 0: no events
      4,    0,    0,    0,  // gun 1: four events
      10,   0,    0x81, 1, 0,  0, 0x01, 1, 5, 0, 0x84, 3, 0x2C, 0x01, 0x05, 7, 0, 0, 0, 0,  // gun 2
      0,    0,    0,    0,                                                                  // gun 3
  };
  EXPECT_EQ(build.image, expected);
}

TEST(RecoilImage, DelaysAsTextGiveTheSameBytesAsNumbers) {
  const auto asNumber =
      ReadRecoilGunText(R"({"Events":[{"Type":5,"Button":4,"Action":"up","Delay":1234}]})");
  const auto asText =
      ReadRecoilGunText(R"({"Events":[{"Type":5,"Button":4,"Action":"up","Delay":"1234"}]})");
  ASSERT_TRUE(asNumber.ok());
  ASSERT_TRUE(asText.ok());
  RecoilGunEvents a, b;
  a[0] = asNumber.events;
  b[0] = asText.events;
  EXPECT_EQ(BuildRecoilImage(a).image, BuildRecoilImage(b).image);
  // Gun 0's block starts at 24, so its first event's delay sits at 24 + 4 = 28.
  EXPECT_EQ(U16(BuildRecoilImage(b).image, 28), 1234);
}

// Missing guns count as empty blocks, leaving only the 40 fixed bytes; one damaged gun refuses the
// whole image and names that gun.
TEST(RecoilImage, MissingGunsCountNothingAndADamagedGunRefusesTheImage) {
  std::array<RecoilGunRead, kRecoilGunCount> reads;
  for (auto& r : reads) r.error = RecoilFileError::Missing;
  RecoilImageBuild build = BuildRecoilImage(reads);
  ASSERT_TRUE(build.ok());
  EXPECT_EQ(build.image.size(), 40u);

  reads[2].error = RecoilFileError::BadEvent;
  build = BuildRecoilImage(reads);
  EXPECT_EQ(build.error, RecoilImageError::BadGunFile);
  EXPECT_EQ(build.gun, 2);
  EXPECT_TRUE(build.image.empty());
}

// 16374 / 4 = 4093 events per gun plus the remaining 2 on gun 0; RecoilImageLength gives the size
// without building, and dropping one event brings it to 65532.
TEST(RecoilImage, AnImageBeyond16BitsIsRefusedNotWrapped) {
  RecoilGunEvents guns;
  // 40 + 4 × 16374 = 65536: one byte too many for the header's length.
  for (auto& g : guns) g.assign(16374 / 4, MacroEvent{});
  guns[0].resize(guns[0].size() + 16374 % 4);
  EXPECT_EQ(RecoilImageLength(guns), 65536u);
  RecoilImageBuild build = BuildRecoilImage(guns);
  EXPECT_EQ(build.error, RecoilImageError::TooLarge);
  EXPECT_TRUE(build.image.empty());

  guns[0].pop_back();
  build = BuildRecoilImage(guns);
  ASSERT_TRUE(build.ok());
  EXPECT_EQ(U16(build.image, 2), 65532);
}

// The per-gun import limit keeps four full guns within the header's 16-bit length.
TEST(RecoilImage, GunsWithinTheImportLimitAlwaysFit) {
  RecoilGunEvents guns;
  for (auto& g : guns) g.assign(kMaxRecoilGunEvents, MacroEvent{});
  EXPECT_TRUE(BuildRecoilImage(guns).ok());
}

}  // namespace
}  // namespace korvalen
