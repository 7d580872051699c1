// Events read on the capture thread reach the sink on the UI thread only while the capture that
// read them is still the one in force: Stop, a new Start, a loss and the capture's end all cut
// off what was posted before.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "platform/linux/CaptureDelivery.h"

namespace korvalen {
namespace {

class Sink : public IInputSink {
 public:
  void OnKeyInput(const KeyInputEvent& event) override { keys.push_back(event.scanCode); }
  void OnMouseInput(const MouseInputEvent& event) override { mice.push_back(event.message); }
  void OnCaptureLost(const std::string& reason) override { losses.push_back(reason); }
  std::vector<uint32_t> keys;
  std::vector<uint32_t> mice;
  std::vector<std::string> losses;
};

class CaptureDeliveryTest : public ::testing::Test {
 protected:
  void Pump() {
    while (!tasks.empty()) {
      auto task = std::move(tasks.front());
      tasks.pop_front();
      task();
    }
  }
  static KeyInputEvent Key(uint32_t scan) { return {kWmKeyDown, 0, scan, false}; }

  std::deque<std::function<void()>> tasks;
  std::unique_ptr<CaptureDelivery> delivery = std::make_unique<CaptureDelivery>(
      [this](std::function<void()> task) { tasks.push_back(std::move(task)); });
  Sink first;
  Sink second;
};

TEST_F(CaptureDeliveryTest, OnlyTheCurrentGenerationReachesItsSink) {
  const uint64_t a = delivery->Begin(&first);
  delivery->PostKey(a, Key(0x1E));
  delivery->PostMouse(a, {kWmRButtonDown, 1, 2, 0});
  Pump();
  EXPECT_EQ(first.keys, std::vector<uint32_t>{0x1E});
  EXPECT_EQ(first.mice, std::vector<uint32_t>{kWmRButtonDown});

  delivery->PostKey(a, Key(0x30));  // read before Stop, run after it
  delivery->End();
  delivery->PostKey(a, Key(0x2E));  // read in the old generation, posted late
  const uint64_t b = delivery->Begin(&second);
  EXPECT_NE(a, b);
  delivery->PostKey(a, Key(0x20));
  delivery->PostKey(b, Key(0x12));
  Pump();
  EXPECT_EQ(first.keys, std::vector<uint32_t>{0x1E});
  EXPECT_EQ(second.keys, std::vector<uint32_t>{0x12});
}

TEST_F(CaptureDeliveryTest, LossIsHeardOnceAndEndsTheGeneration) {
  const uint64_t a = delivery->Begin(&first);
  int cleared = 0;
  delivery->PostLoss(a, "gone", [&] { ++cleared; });
  delivery->PostKey(a, Key(0x1E));
  delivery->PostLoss(a, "gone again", [&] { ++cleared; });
  Pump();
  EXPECT_EQ(first.losses, std::vector<std::string>{"gone"});
  EXPECT_EQ(cleared, 1);
  EXPECT_TRUE(first.keys.empty());

  // A loss of a generation already stopped is not heard, and its clean-up does not run.
  const uint64_t b = delivery->Begin(&second);
  delivery->End();
  delivery->PostLoss(b, "late", [&] { ++cleared; });
  Pump();
  EXPECT_TRUE(second.losses.empty());
  EXPECT_EQ(cleared, 1);
}

TEST_F(CaptureDeliveryTest, TasksThatOutliveTheCaptureFindNothing) {
  const uint64_t a = delivery->Begin(&first);
  delivery->PostKey(a, Key(0x1E));
  delivery->PostLoss(a, "gone", [] { FAIL() << "ran after the capture ended"; });
  delivery.reset();
  Pump();
  EXPECT_TRUE(first.keys.empty());
  EXPECT_TRUE(first.losses.empty());
}

}  // namespace
}  // namespace korvalen
