// Gun files: bullets read and written with the six records of the file format, the type checks
// that refuse damaged files instead of throwing, and the file copies (import, export, reset)
// that never replace a file from itself and never leave a half-written one.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "common/FileUtils.h"
#include "device/RecoilImage.h"
#include "macro/RecoilGunFiles.h"
#include "support/FileText.h"

namespace korvalen {
namespace {

namespace fs = std::filesystem;

// Returns the reader's value without checking whether parsing worked, so the damaged texts below
// reach ReadRecoilBullet as whatever the reader left.
Json::Value Parse(const std::string& text) {
  Json::Value v;
  Json::Reader().parse(text, v);
  return v;
}

// Bullet b occupies events 6b to 6b+5, so writing bullet 1 into an empty document first fills
// bullet 0 and yields twelve events. The six records are a 10 ms left press, its release, the x
// move (type 4, delay 5), the y move (type 5, carrying the bullet's delay) and two zero moves;
// here left=true gives the x record the down action and up=false gives the y record the up action.
TEST(RecoilGunFile, ABulletIsWrittenAsSixRecordsAndReadBack) {
  Json::Value doc;
  const RecoilBullet bullet{12, true, 30, false, 95};
  ASSERT_TRUE(WriteRecoilBullet(doc, 1, bullet));
  const Json::Value& events = doc["Events"];
  ASSERT_EQ(events.size(), 12u);  // bullet 0 filled with an empty bullet
  const Json::Value expected = Parse(R"([
    {"Action":"down","Button":1,"Delay":10,"Type":1},
    {"Action":"up","Button":1,"Delay":0,"Type":1},
    {"Action":"down","Button":12,"Delay":5,"Type":4},
    {"Action":"up","Button":30,"Delay":95,"Type":5},
    {"Action":"down","Button":0,"Delay":0,"Type":4},
    {"Action":"up","Button":0,"Delay":0,"Type":5}])");
  for (Json::ArrayIndex k = 0; k < 6; ++k) EXPECT_EQ(events[6 + k], expected[k]) << k;
  EXPECT_TRUE(events[6]["Delay"].isInt()) << "delays are integers in gun files";
  EXPECT_EQ(ReadRecoilBullet(doc, 1), bullet);
  EXPECT_EQ(ReadRecoilBullet(doc, 0), RecoilBullet{});
  // The filled bullet is a valid one: the file still makes an image.
  EXPECT_TRUE(ReadRecoilGunDocument(doc).ok());
}

// A negative index is refused before anything is touched: the write returns false and leaves the
// document equal to its copy, and the read gives the default bullet.
TEST(RecoilGunFile, NegativeBulletsChangeNothingAndValuesAreClamped) {
  Json::Value doc = Parse(R"({"Events":[]})");
  const Json::Value before = doc;
  EXPECT_FALSE(WriteRecoilBullet(doc, -1, RecoilBullet{1, true, 1, true, 1}));
  EXPECT_EQ(doc, before);
  EXPECT_EQ(ReadRecoilBullet(doc, -1), RecoilBullet{});

  // Values are clamped on writing: x 300 becomes 255, y -4 becomes 0 and delay 70000 becomes
  // 65535, so x and y fit a byte and the delay a 16-bit field.
  ASSERT_TRUE(WriteRecoilBullet(doc, 0, RecoilBullet{300, false, -4, false, 70000}));
  EXPECT_EQ(ReadRecoilBullet(doc, 0), (RecoilBullet{255, false, 0, false, 65535}));
}

// The whole text must be a decimal integer: surrounding spaces and a sign are accepted, but
// trailing letters, a fraction or an empty text give 0, not a partial number.
TEST(RecoilGunFile, EditTextsReadAsDecimalNumbersOrZero) {
  const std::pair<const char*, int> cases[] = {
      {"12", 12}, {" 7 ", 7}, {"+3", 3}, {"-5", -5}, {"abc", 0}, {"12ab", 0}, {"", 0}, {"1.5", 0},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(RecoilNumberOfText(text), value) << text;
}

// Each damaged text maps to one error and an empty event list, never an exception: empty text is
// Missing, a non-object top level or non-array Events is NotAGunFile, and a non-object event, a
// wrongly typed field or button 256 is BadEvent.
TEST(RecoilGunFile, WrongTypesRefuseTheFileWithoutThrowing) {
  struct Case {
    const char* text;
    RecoilFileError error;
  };
  const Case cases[] = {
      {"", RecoilFileError::Missing},
      {"{not json", RecoilFileError::NotJson},
      {"[1,2]", RecoilFileError::NotAGunFile},
      {R"({"Events":{}})", RecoilFileError::NotAGunFile},
      {R"({"Events":[5]})", RecoilFileError::BadEvent},
      {R"({"Events":[{"Type":1,"Button":{},"Action":"up","Delay":0}]})", RecoilFileError::BadEvent},
      {R"({"Events":[{"Type":"x","Button":1,"Action":"up","Delay":0}]})",
       RecoilFileError::BadEvent},
      {R"({"Events":[{"Type":1,"Button":1,"Action":7,"Delay":0}]})", RecoilFileError::BadEvent},
      {R"({"Events":[{"Type":1,"Button":1,"Action":"up","Delay":true}]})",
       RecoilFileError::BadEvent},
      {R"({"Events":[{"Type":1,"Button":256,"Action":"up","Delay":0}]})",
       RecoilFileError::BadEvent},
  };
  for (const Case& c : cases) {
    RecoilGunRead read;
    ASSERT_NO_THROW(read = ReadRecoilGunText(c.text)) << c.text;
    EXPECT_EQ(read.error, c.error) << c.text;
    EXPECT_TRUE(read.events.empty()) << c.text;
    // The panel's reads of such a document show zeros instead of throwing.
    EXPECT_NO_THROW(ReadRecoilBullet(Parse(c.text), 0)) << c.text;
  }
  // Four events are fewer than the six a bullet needs and none has usable fields, yet bullet 0
  // still reads as all zeros.
  EXPECT_EQ(ReadRecoilBullet(Parse(R"({"Events":[0,0,{"Button":"x","Action":[]},
                                       {"Button":{},"Delay":null}]})"),
                             0),
            RecoilBullet{});
}

// Each test gets its own folder named by process id and test name, cleared before and after, so
// separate runs and tests do not share files.
class RecoilGunFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() /
           ("korvalen-recoil-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "user");
    user = (root / "user").string() + "/";
    factory = std::string(KORVALEN_SOURCE_DIR) + "/resources/DefaultData/";
    // Every gun starts as a copy of its factory file, so each test begins from the same four guns.
    for (int g = 0; g < kRecoilGunCount; ++g) ASSERT_TRUE(ResetRecoilGun(user, factory, g).ok());
  }
  void TearDown() override { fs::remove_all(root); }
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = (root / name).string();
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // Writes bullets until they cover count events, then resizes Events to exactly count, so a count
  // that is not a multiple of six cuts the last bullet short; x and y equal the bullet index,
  // clamped at 255.
  static std::string Events(int count) {
    Json::Value doc;
    for (int b = 0; b * 6 < count; ++b)
      WriteRecoilBullet(doc, b, RecoilBullet{b, false, b, false, 50});
    doc["Events"].resize(static_cast<Json::ArrayIndex>(count));
    return StyledJsonText(doc);
  }

  fs::path root;
  std::string user;
  std::string factory;
};

// Gun 0 keeps its 180 factory events, so gun 1's block begins at 24 + 4 + 4 × 180 = 748 and its
// first byte holds the imported count 12; the image is 40 fixed bytes plus 4 per event, 40 + 4 ×
// 552 = 2248.
TEST_F(RecoilGunFilesTest, AShortImportGivesItsGunABlockOfItsOwnLength) {
  const std::string source = Write("short.shoot", Events(12));
  ASSERT_TRUE(ImportRecoilGun(user, 1, source).ok());
  EXPECT_EQ(testing::ReadFileText(RecoilGunPath(user, 1)), testing::ReadFileText(source))
      << "copied whole";
  const RecoilImageBuild build = BuildRecoilImage(ReadRecoilGuns(user));
  ASSERT_TRUE(build.ok());
  EXPECT_EQ(build.image.size(), 40u + 4u * (3 * 180 + 12));
  const size_t gun1 = build.image[18] | (build.image[19] << 8);
  EXPECT_EQ(gun1, 748u);
  EXPECT_EQ(build.image[gun1], 12);
}

// Each bad source is refused as BadSource carrying the reading error, and gun 0's file stays as
// before; an empty file and a missing path both count as Missing.
TEST_F(RecoilGunFilesTest, RefusedImportsChangeNothing) {
  const std::string before = testing::ReadFileText(RecoilGunPath(user, 0));
  std::string big(kMaxRecoilFileBytes + 1, ' ');
  const std::pair<std::string, RecoilFileError> cases[] = {
      {Write("bad.shoot", R"({"Events":[{"Type":1,"Button":[1],"Delay":0}]})"),
       RecoilFileError::BadEvent},
      {Write("text.shoot", "hello"), RecoilFileError::NotJson},
      {Write("empty.shoot", ""), RecoilFileError::Missing},
      {(root / "none.shoot").string(), RecoilFileError::Missing},
      {Write("huge.shoot", big), RecoilFileError::TooLarge},
      {Write("many.shoot", Events(static_cast<int>(kMaxRecoilGunEvents) + 1)),
       RecoilFileError::TooManyEvents},
  };
  for (const auto& [path, error] : cases) {
    const RecoilCopyResult result = ImportRecoilGun(user, 0, path);
    EXPECT_EQ(result.error, RecoilCopyError::BadSource) << path;
    EXPECT_EQ(result.source, error) << path;
    EXPECT_EQ(testing::ReadFileText(RecoilGunPath(user, 0)), before) << path;
  }
  EXPECT_EQ(ImportRecoilGun(user, 4, Write("ok.shoot", Events(6))).error, RecoilCopyError::BadGun);
  EXPECT_EQ(ImportRecoilGun(user, -1, Write("ok.shoot", Events(6))).error, RecoilCopyError::BadGun);
}

// The gun's own path, a symlink to it and a .. detour must all be recognised, so comparing path
// text alone would not catch them; reset with the user folder as factory folder is refused
// likewise.
TEST_F(RecoilGunFilesTest, CopiesOntoTheSameFileAreRefusedAndLeaveItWhole) {
  const std::string gun = RecoilGunPath(user, 2);
  const std::string before = testing::ReadFileText(gun);
  fs::create_symlink(gun, root / "link.shoot");
  const std::string aliases[] = {gun, (root / "link.shoot").string(),
                                 user + "../user/" + RecoilGunFileName(2)};
  for (const std::string& alias : aliases) {
    EXPECT_EQ(ImportRecoilGun(user, 2, alias).error, RecoilCopyError::SameFile) << alias;
    EXPECT_EQ(ExportRecoilGun(user, 2, alias).error, RecoilCopyError::SameFile) << alias;
    EXPECT_EQ(testing::ReadFileText(gun), before) << alias;
  }
  EXPECT_EQ(ResetRecoilGun(user, user, 2).error, RecoilCopyError::SameFile);
  EXPECT_EQ(testing::ReadFileText(gun), before);
}

// The old target text is longer than nothing, so equal contents show it is replaced whole; a
// target in a missing folder fails as WriteFailed with the errno kept.
TEST_F(RecoilGunFilesTest, ExportCopiesTheFileAsItIsAndReportsAFailedWrite) {
  const std::string target = (root / "out.shoot").string();
  Write("out.shoot", "old content that is longer than nothing");
  ASSERT_TRUE(ExportRecoilGun(user, 3, target).ok());
  EXPECT_EQ(testing::ReadFileText(target), testing::ReadFileText(RecoilGunPath(user, 3)));

  const RecoilCopyResult failed =
      ExportRecoilGun(user, 3, (root / "no/such/folder.shoot").string());
  EXPECT_EQ(failed.error, RecoilCopyError::WriteFailed);
  EXPECT_NE(failed.errnoValue, 0);
}

// A missing factory file is not an error: the user file becomes empty, which loads as a null
// document.
TEST_F(RecoilGunFilesTest, ResetWithoutAFactoryFileLeavesAnEmptyUserFile) {
  ASSERT_TRUE(ResetRecoilGun(user, (root / "nofactory").string() + "/", 1).ok());
  EXPECT_EQ(testing::ReadFileText(RecoilGunPath(user, 1)), "");
  EXPECT_TRUE(LoadJsonFile(RecoilGunPath(user, 1)).isNull());
}

}  // namespace
}  // namespace korvalen
