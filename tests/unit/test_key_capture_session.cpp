// The capture edit's key capture session: key events reach the handler only while the session
// runs, a lost capture ends it, and stopping never ends a capture someone else started since.

#include <gtest/gtest.h>

#include <vector>

#include "app/KeyCaptureSession.h"

namespace korvalen {
namespace {

class SessionTestCapture : public IInputCapture {
 public:
  bool Start(HookMode mode, IInputSink* sink) override {
    if (refuse) return false;
    mode_ = mode;
    sink_ = sink;
    return true;
  }
  void Stop() override {
    ++stops;
    mode_ = HookMode::None;
    sink_ = nullptr;
  }
  HookMode ActiveMode() const override { return mode_; }
  CaptureStatus Status() const override { return {}; }

  void Key(uint32_t message, uint32_t scan) {
    if (sink_) sink_->OnKeyInput({message, 0, scan, false});
  }

  bool refuse = false;
  int stops = 0;
  HookMode mode_ = HookMode::None;
  IInputSink* sink_ = nullptr;
};

TEST(KeyCaptureSession, KeysReachTheHandlerWhileItRuns) {
  SessionTestCapture capture;
  KeyCaptureSession session;
  std::vector<uint32_t> scans;
  EXPECT_FALSE(session.Start([&](const KeyInputEvent& e) { scans.push_back(e.scanCode); }))
      << "no capture set";
  session.SetCapture(&capture);
  ASSERT_TRUE(session.Start([&](const KeyInputEvent& e) { scans.push_back(e.scanCode); }));
  EXPECT_EQ(capture.ActiveMode(), HookMode::KeyCapture);
  capture.Key(kWmKeyDown, 0x10);
  capture.Key(kWmKeyUp, 0x10);  // the panel decides what releases mean
  session.Stop();
  EXPECT_EQ(capture.ActiveMode(), HookMode::None);
  session.OnKeyInput({kWmKeyDown, 0, 0x11, false});  // late event after the stop
  EXPECT_EQ(scans, (std::vector<uint32_t>{0x10, 0x10}));
  EXPECT_FALSE(session.IsActive());
}

TEST(KeyCaptureSession, LossRefusalAndOtherUsers) {
  SessionTestCapture capture;
  KeyCaptureSession session;
  session.SetCapture(&capture);
  int keys = 0;
  auto count = [&](const KeyInputEvent&) { ++keys; };

  ASSERT_TRUE(session.Start(count));
  session.OnCaptureLost("grab refused");
  EXPECT_FALSE(session.IsActive());
  session.OnKeyInput({});
  EXPECT_EQ(keys, 0);

  // Recording took the capture over: stopping the key capture leaves the recording running.
  ASSERT_TRUE(session.Start(count));
  capture.mode_ = HookMode::RecordAppend;
  const int stopsBefore = capture.stops;
  session.Stop();
  EXPECT_EQ(capture.stops, stopsBefore);
  EXPECT_EQ(capture.ActiveMode(), HookMode::RecordAppend);

  capture.refuse = true;
  EXPECT_FALSE(session.Start(count));
  EXPECT_FALSE(session.IsActive());
}

TEST(KeyCaptureSession, ReplacingTheCaptureStopsTheRunningSession) {
  SessionTestCapture first, second;
  KeyCaptureSession session;
  session.SetCapture(&first);
  ASSERT_TRUE(session.Start([](const KeyInputEvent&) {}));
  session.SetCapture(&second);
  EXPECT_EQ(first.ActiveMode(), HookMode::None);
  EXPECT_FALSE(session.IsActive());
}

}  // namespace
}  // namespace korvalen
