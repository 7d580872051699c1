// The headset's use of its configuration library on the recording fake, loaded by the program's
// own loader: which records become the playback and capture device, the feature numbers and the
// library's plain messages, and a missing library.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "device/HeadsetAudioLibrary.h"
#include "platform/linux/DlConfLibrary.h"
#include "support/FakeConfControl.h"

namespace korvalen {
namespace {

// SetUp requires the recording fake to have loaded, installs it, and collects the library's plain
// messages into messages for comparison.
class HeadsetLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fake.Loaded());
    fake.Install();
    library.SetMessageSink([this](const std::string& text) { messages.push_back(text); });
  }

  testing::FakeConf fake;
  CHeadsetAudioLibrary library;
  std::vector<std::string> messages;
};

TEST_F(HeadsetLibraryTest, PlaybackRecordFollowsTheTypeOrderAmongUsableDevices) {
  struct Case {
    std::vector<ConfDeviceInfo> playback;
    int32_t chosenId;  // 0: none
  };
  // Records are {id, type, reserved, state}, and only state 1 counts as usable. In these cases
  // type 1 wins over 12, 12 wins over 7, and type 4 is taken when it is the only one. A usable
  // type 5 is never taken, so the last case chooses nothing.
  const std::vector<Case> cases = {
      {{{1, 4, 0, 1}, {2, 7, 0, 1}, {3, 12, 0, 1}, {4, 1, 0, 1}}, 4},
      {{{1, 1, 0, 0}, {2, 12, 0, 1}, {3, 7, 0, 1}}, 2},  // a type 1 that is not usable
      {{{1, 4, 0, 1}}, 1},                               // only type 4
      {{{1, 7, 0, 1}, {2, 7, 0, 1}}, 1},                 // the first of a type
      {{{1, 5, 0, 1}, {2, 4, 0, 0}}, 0},
  };
  for (const Case& c : cases) {
    fake.SetDevices(kConfFlowPlayback, c.playback);
    ASSERT_TRUE(library.Start("unused/"));
    EXPECT_EQ(library.Playback().Valid(), c.chosenId != 0);
    if (c.chosenId) {
      EXPECT_EQ(library.Playback().info.id, c.chosenId);
    }
  }
}

TEST_F(HeadsetLibraryTest, CaptureRecordIsTheFirstOfTheCaptureKind) {
  // Id 6 wins as the first record of type 2 even though its state is 0; the type 3 record before
  // it is passed over.
  fake.SetDevices(kConfFlowCapture, {{5, 3, 0, 1}, {6, 2, 7, 0}, {7, 2, 0, 1}});
  ASSERT_TRUE(library.Start("unused/"));
  EXPECT_EQ(library.Capture().info.id, 6) << "the capture state is not looked at";
  EXPECT_EQ(library.Capture().info.reserved, 7);
}

TEST_F(HeadsetLibraryTest, WithoutPlaybackDevicesNothingMoreIsAsked) {
  fake.SetDevices(kConfFlowPlayback, {});
  ASSERT_TRUE(library.Start("unused/"));
  // With zero playback devices, Start stops right after the count and asks for nothing else.
  EXPECT_EQ(fake.Calls(),
            (std::vector<std::string>{"ConfLibInit", "CreateDeviceList", "GetDeviceCount 0"}));
  EXPECT_FALSE(library.Playback().Valid());
  // With no capture record, writes fail instead of reaching the library.
  EXPECT_FALSE(library.WriteInt(library.Capture(), L"MuteControl", 1));
}

TEST_F(HeadsetLibraryTest, FeatureNumbersAndTheLibrarysMessages) {
  // From the capture list, the values at positions 0, 4 and 6 become the features. The playback
  // list "1,2,3" is too short and gives zeros.
  fake.SetFeatures(true, "131072,9,9,9,44,9,66,9");
  fake.SetFeatures(false, "1,2,3");
  // An init result of -3 still lets Start succeed, but the library's failure message is passed to
  // the sink.
  fake.SetInitResult(-3);
  ASSERT_TRUE(library.Start("unused/"));
  EXPECT_EQ(messages,
            (std::vector<std::string>{"ConfLibInit called failed!", "UpdateAPOAvailable failed!"}));
  EXPECT_EQ(library.Capture().features, (std::array<int32_t, 3>{131072, 44, 66}));
  EXPECT_TRUE(library.VoiceChangerAvailable());
  EXPECT_EQ(library.Playback().features, (std::array<int32_t, 3>{0, 0, 0}));
  // The voice changer follows the capture features: 131072 turns it on, and this list turns it
  // off.
  fake.SetFeatures(true, "4,0,0,0,0,0,0");
  ASSERT_TRUE(library.Start("unused/"));
  EXPECT_FALSE(library.VoiceChangerAvailable());
}

TEST_F(HeadsetLibraryTest, ValuesTravelInTheirFormats) {
  ASSERT_TRUE(library.Start("unused/"));
  fake.TakeCalls();
  EXPECT_TRUE(library.WriteFloat(library.Capture(), L"VolumeScalarControl", 0.25f, -1));
  EXPECT_EQ(library.ReadFloat(library.Capture(), L"VolumeScalarControl", -1), 0.25f);
  EXPECT_TRUE(library.WriteInt(library.Playback(), L"EQ_Slider2", -7));
  EXPECT_EQ(library.ReadInt(library.Playback(), L"EQ_Slider2"), -7);
  // A stored value that is not a number reads as nullopt rather than a partial number.
  fake.SetValue("C", "Garbled", "x12");
  EXPECT_EQ(library.ReadInt(library.Capture(), L"Garbled"), std::nullopt);
  // The call log shows "C" for capture and "P" for playback. Float calls carry the channel
  // argument; int calls do not.
  EXPECT_EQ(fake.Calls(),
            (std::vector<std::string>{"write VolumeScalarControl C 0.25 ch=-1",
                                      "read VolumeScalarControl C ch=-1", "write EQ_Slider2 P -7",
                                      "read EQ_Slider2 P", "read Garbled C"}));
}

TEST_F(HeadsetLibraryTest, AMissingLibraryMeansNoAudioFeatures) {
  // A loader that points at a folder with no library makes Start fail and leaves the fake never
  // called.
  CHeadsetAudioLibrary::SetLoader(
      [](const std::string&) { return LoadConfLibrary("/nonexistent/korvalen/"); });
  EXPECT_FALSE(library.Start("unused/"));
  EXPECT_FALSE(library.IsLoaded());
  EXPECT_FALSE(library.WriteInt(library.Capture(), L"MuteControl", 1));
  EXPECT_TRUE(fake.Calls().empty());
}

}  // namespace
}  // namespace korvalen
