// The shipped headset library against a real ALSA mixer: a dummy sound card (snd-dummy) stands
// in for the headset. Skipped where no such card is loaded (loading one needs root).

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "device/HeadsetAudioLibrary.h"
#include "platform/linux/DlConfLibrary.h"
#include "support/ScopedEnv.h"

namespace korvalen {
namespace {

// The id of a loaded dummy card ("Dummy"), or "".
std::string DummyCard() {
  // Returns "Dummy" as soon as any line of the kernel's card list mentions it. An unreadable /proc
  // file gives no lines, so the result is "".
  std::ifstream cards("/proc/asound/cards");
  std::string line;
  while (std::getline(cards, line))
    if (line.find("Dummy") != std::string::npos) return "Dummy";
  return {};
}

TEST(HeadsetAlsaTest, MicrophoneAndSideToneReachTheDummyCardsMixer) {
  if (DummyCard().empty())
    GTEST_SKIP() << "no dummy sound card loaded (modprobe snd-dummy needs root)";
  // The environment names the card the library should use.
  testing::ScopedEnv card("KORVALEN_HEADSET_CARD", "Dummy");
  // The loader is replaced so that Start loads the shipped library from the runtime folder and
  // ignores the folder passed to it. The loader is reset to nullptr at the end so other tests get
  // the default.
  CHeadsetAudioLibrary::SetLoader(
      [](const std::string&) { return LoadConfLibrary(std::string(KORVALEN_RUNTIME_DIR) + "/"); });
  CHeadsetAudioLibrary library;
  ASSERT_TRUE(library.Start("unused/"));
  ASSERT_TRUE(library.Playback().Valid());
  ASSERT_TRUE(library.Capture().Valid()) << "the dummy card has a microphone capture control";
  const std::optional<int32_t> paths = library.HardwarePaths();
  ASSERT_TRUE(paths.has_value());
  EXPECT_TRUE(*paths & kConfPathMicrophone);
  EXPECT_FALSE(*paths & kConfPathEqualiser);

  // Both ends of the range are written and then read back within 0.01.
  for (float level : {0.0f, 1.0f}) {
    ASSERT_TRUE(library.WriteFloat(library.Capture(), L"VolumeScalarControl", level, -1));
    EXPECT_NEAR(*library.ReadFloat(library.Capture(), L"VolumeScalarControl", -1), level, 0.01);
  }
  // Mute is checked only when reading the control gives a value at all.
  if (library.ReadInt(library.Capture(), L"MuteControl")) {
    ASSERT_TRUE(library.WriteInt(library.Capture(), L"MuteControl", 1));
    EXPECT_EQ(library.ReadInt(library.Capture(), L"MuteControl"), 1);
    ASSERT_TRUE(library.WriteInt(library.Capture(), L"MuteControl", 0));
    EXPECT_EQ(library.ReadInt(library.Capture(), L"MuteControl"), 0);
  }
  // Side-tone is checked only when the hardware paths include the monitor bit.
  if (*paths & kConfPathMonitor) {
    ASSERT_TRUE(library.WriteFloat(library.Capture(), L"AAVolumeScalarControl", 1.0f, 0));
    EXPECT_NEAR(*library.ReadFloat(library.Capture(), L"AAVolumeScalarControl", 0), 1.0, 0.01);
    EXPECT_TRUE(library.ReadInt(library.Capture(), L"GetAAMaxVol"));
  }
  // The equaliser stays in the library's own state.
  ASSERT_TRUE(library.WriteInt(library.Playback(), L"EQ_Slider1", 5));
  EXPECT_EQ(library.ReadInt(library.Playback(), L"EQ_Slider1"), 5);
  CHeadsetAudioLibrary::SetLoader(nullptr);
}

TEST(HeadsetAlsaTest, NoMatchingCardMeansNoDevices) {
  // An empty card name and a USB id that matches nothing leave both records invalid, yet Start
  // still succeeds because the library itself loaded.
  testing::ScopedEnv card("KORVALEN_HEADSET_CARD", "");
  testing::ScopedEnv usb("KORVALEN_HEADSET_USBID", "ffff:fffe");
  CHeadsetAudioLibrary::SetLoader(
      [](const std::string&) { return LoadConfLibrary(std::string(KORVALEN_RUNTIME_DIR) + "/"); });
  CHeadsetAudioLibrary library;
  ASSERT_TRUE(library.Start("unused/")) << "the shipped library is built beside the program";
  EXPECT_FALSE(library.Playback().Valid());
  EXPECT_FALSE(library.Capture().Valid());
  CHeadsetAudioLibrary::SetLoader(nullptr);
}

}  // namespace
}  // namespace korvalen
