#pragma once
// Input capture from the event nodes (/dev/input/event*) through libevdev: works in any session
// where the user may read the nodes (the "input" group). Key capture grabs the keyboards for the
// one key; recording never grabs. The nodes carry no pointer position, so button events report
// kPointerPositionUnknown for x and y.

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "platform/IInputCapture.h"
#include "platform/linux/CaptureDelivery.h"
#include "platform/linux/EvdevCaptureCore.h"

struct libevdev;

namespace korvalen {

inline constexpr const char* kInputNodeFolder = "/dev/input";

// Whether an event node in `folder` that belongs to a keyboard can be opened for reading.
bool AnyReadableKeyboardNode(const std::string& folder = kInputNodeFolder);

class EvdevCapture : public IInputCapture, private IEvdevGrabber {
 public:
  explicit EvdevCapture(UiPoster poster, std::string folder = kInputNodeFolder);
  ~EvdevCapture() override;
  EvdevCapture(const EvdevCapture&) = delete;
  EvdevCapture& operator=(const EvdevCapture&) = delete;

  bool Start(HookMode mode, IInputSink* sink) override;
  void Stop() override;
  HookMode ActiveMode() const override { return mode_.load(); }
  CaptureStatus Status() const override;

 private:
  struct Node {
    int fd = -1;
    libevdev* dev = nullptr;
    std::string path;
  };

  bool SetGrab(int device, bool grab) override;
  void OpenNewNodes();
  void CloseNode(int id);
  void CloseAllNodes();
  // One pass of the worker: waits for input or a wake-up, then handles what came.
  void Step();
  void ReadNode(int id);
  void Deliver(const std::optional<CapturedInput>& input);
  void Wake();

  const std::string folder_;
  CaptureDelivery delivery_;
  std::atomic<HookMode> mode_{HookMode::None};

  mutable std::mutex mutex_;  // everything below
  EvdevCaptureCore core_{*this};
  std::map<int, Node> nodes_;
  int nextId_ = 1;
  std::string limitation_;

  int wakeFd_ = -1;
  std::atomic<bool> quit_{false};
  std::thread worker_;
};

}  // namespace korvalen
