/*
 * Tests the loading of private fonts through two host callbacks. One takes a font's bytes and
 * returns a handle, or 0 to refuse it; the other removes a handle. The fixture's doubles record
 * every added font and removed handle, and hand out handles from 101. Load reads the files in the
 * given folder's Font subfolder and returns how many the host accepted. Release, or else the
 * destructor, removes them in reverse order.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/PrivateFonts.h"
#include "common/DebugLog.h"

namespace korvalen {
namespace {

namespace fs = std::filesystem;

class PrivateFontsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so the array then holds the created folder's
    // path.
    char pattern[] = "/tmp/korvalen-fonts-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    folder_ = pattern;
    fs::create_directory(folder_ + "/Font");
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  void PutFont(const std::string& relative, const std::string& content) {
    // Binary mode keeps the embedded NUL of the Simplified_Chinese file's content intact.
    std::ofstream(folder_ + "/" + relative, std::ios::binary) << content;
  }

  // The host side: hands out handles and remembers what it holds.
  PrivateFonts MakeFonts() {
    return PrivateFonts(
        [this](const std::vector<uint8_t>& data) {
          std::string text(data.begin(), data.end());
          if (text == "refused") return 0;
          added_.push_back(text);
          return ++nextHandle_;
        },
        [this](int handle) { removed_.push_back(handle); });
  }

  std::string folder_;
  std::vector<std::string> added_;
  std::vector<int> removed_;
  int nextHandle_ = 100;
};

TEST_F(PrivateFontsTest, LoadsPresentFontsInOrderAndRemovesThemInReverse) {
  PutFont("Font/arial.ttf", "arial-data");
  PutFont("Font/Simplified_Chinese.ttf", std::string("sc\0data", 7));
  PutFont("Font/NotoSansThai-Regular.ttf", "thai-data");
  PutFont("Font/Halvard-Regular.otf", "");               // empty: skipped
  PutFont("Font/NotoSansCJKtc-Regular.otf", "refused");  // the host refuses it

  {
    PrivateFonts fonts = MakeFonts();
    DebugLogCapture log;
    // Three of the five files are accepted: the empty file is skipped and the refused one gets no
    // handle. The accepted ones arrive in the order the class loads them, not the order they were
    // written.
    EXPECT_EQ(fonts.Load(folder_), 3);
    EXPECT_EQ(added_,
              (std::vector<std::string>{std::string("sc\0data", 7), "thai-data", "arial-data"}));
    EXPECT_EQ(fonts.Handles(), (std::vector<int>{101, 102, 103}));
    EXPECT_EQ(log.Count("font "), 2u);

    fonts.Release();
    EXPECT_EQ(removed_, (std::vector<int>{103, 102, 101}));
    fonts.Release();  // nothing left to remove
    EXPECT_EQ(removed_.size(), 3u);
  }
}

TEST_F(PrivateFontsTest, MissingFolderLoadsNothingAndExitRemovesWhatWasLoaded) {
  {
    PrivateFonts fonts = MakeFonts();
    EXPECT_EQ(fonts.Load(folder_ + "/nowhere/"), 0);
    EXPECT_TRUE(added_.empty());
  }
  EXPECT_TRUE(removed_.empty());

  PutFont("Font/arial.ttf", "arial-data");
  {
    PrivateFonts fonts = MakeFonts();
    EXPECT_EQ(fonts.Load(folder_ + "/"), 1);
  }  // destroyed at exit without an explicit Release
  EXPECT_EQ(removed_, std::vector<int>{101});
}

}  // namespace
}  // namespace korvalen
