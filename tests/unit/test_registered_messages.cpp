/*
 * Checks how message names map to numbers: a name gets the same number from 0xC000 to 0xFFFF
 * regardless of ASCII case, and the empty name gets 0. The program's and the game's message sets
 * must all be distinct, threads registering the same names at once must agree, and
 * IsGameMessageName must accept exactly four names with case respected.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/RegisteredMessages.h"

namespace korvalen {
namespace {

TEST(RegisteredMessagesTest, SameNameSameNumberInTheRegisteredRange) {
  const uint32_t a = RegisterWindowMessage("test_message_alpha");
  const uint32_t b = RegisterWindowMessage("test_message_beta");
  EXPECT_GE(a, 0xC000u);
  EXPECT_LE(a, 0xFFFFu);
  EXPECT_NE(a, b);
  EXPECT_EQ(RegisterWindowMessage("test_message_alpha"), a);
  // Names are compared without regard to ASCII case.
  EXPECT_EQ(RegisterWindowMessage("TEST_Message_Alpha"), a);
  // An empty name is refused with 0, a value no registered number can take since the range starts
  // at 0xC000.
  EXPECT_EQ(RegisterWindowMessage(""), 0u);
}

TEST(RegisteredMessagesTest, ProgramMessagesAreDistinctAndMatchTheirNames) {
  const ProgramMessages m = RegisterProgramMessages();
  EXPECT_EQ(m.product, RegisterWindowMessage("KORVALEN"));
  EXPECT_EQ(m.settingsForward, RegisterWindowMessage("{4695579F-999A-41d4-9FAF-EFFCE93EBF15}"));
  EXPECT_EQ(m.lightingControlBroadcast,
            RegisterWindowMessage("{4695579F-999A-41d4-9FAF-EFFCE93EBF16}"));
  EXPECT_EQ(m.lightingControlSet, RegisterWindowMessage("{4695579F-999A-41d4-9FAF-EFFCE93EBF17}"));
  EXPECT_EQ(m.deviceSummaryRequest,
            RegisterWindowMessage("{4695579F-999A-41d4-9FAF-EFFCE93EBF18}"));
  // The reserved entry's name ends in E19 rather than F19, so it must not get the number of the
  // F-spelled name that would continue the sequence.
  EXPECT_EQ(m.reserved, RegisterWindowMessage("{4695579F-999A-41d4-9FAF-EFFCE93EBE19}"));
  EXPECT_NE(m.reserved, RegisterWindowMessage("{4695579F-999A-41d4-9FAF-EFFCE93EBF19}"));

  std::set<uint32_t> numbers{m.product,
                             m.settingsForward,
                             m.lightingControlBroadcast,
                             m.lightingControlSet,
                             m.deviceSummaryRequest,
                             m.reserved};
  for (uint32_t g : RegisterGameMessages()) numbers.insert(g);
  // Ten distinct numbers in all, six program messages and four game ones, with 0 (the refusal
  // value) nowhere among them.
  EXPECT_EQ(numbers.size(), 10u);
  EXPECT_EQ(numbers.count(0), 0u);
}

TEST(RegisteredMessagesTest, ConcurrentRegistrationAgrees) {
  constexpr int kThreads = 8;
  constexpr int kNames = 50;
  // Each thread writes only its own row, indexed by name number rather than by order, so after the
  // joins the rows can be compared whole without locking.
  std::vector<std::vector<uint32_t>> seen(kThreads, std::vector<uint32_t>(kNames));
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&seen, t] {
      for (int i = 0; i < kNames; ++i) {
        // Each thread starts at a different name.
        int n = (i + t * 7) % kNames;
        seen[t][n] = RegisterWindowMessage("concurrent_" + std::to_string(n));
      }
    });
  for (auto& th : threads) th.join();
  std::set<uint32_t> distinct(seen[0].begin(), seen[0].end());
  EXPECT_EQ(distinct.size(), static_cast<size_t>(kNames));
  for (int t = 1; t < kThreads; ++t) EXPECT_EQ(seen[t], seen[0]);
}

TEST(RegisteredMessagesTest, OnlyTheFourGameNamesAreGameMessages) {
  for (const char* name : {"Game_Start", "Game_End", "Game_Kill", "Game_Death"})
    EXPECT_TRUE(IsGameMessageName(name)) << name;
  // Unlike RegisterWindowMessage, this test expects exact case: lower-case game_start is not a
  // game name.
  for (const char* name : {"game_start", "Game_Pause", "KORVALEN", ""})
    EXPECT_FALSE(IsGameMessageName(name)) << name;
}

}  // namespace
}  // namespace korvalen
