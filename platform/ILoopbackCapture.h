#pragma once
// Recording what the computer plays (the default output's monitor) as 16-bit PCM, for music
// lighting. The capture runs on a thread of its own and reports through the events below; after
// Stop returns no event is reported any more.

#include <cstddef>
#include <cstdint>
#include <string>

namespace korvalen {

struct LoopbackFormat {
  uint32_t rate = 0;
  uint32_t channels = 0;
};

class ILoopbackCaptureEvents {
 public:
  virtual ~ILoopbackCaptureEvents() = default;
  // Capture runs on `device` (the output whose sound is recorded), `periodMs` per block.
  virtual void OnCaptureStarted(const std::string& device, int periodMs) = 0;
  virtual void OnCaptureFormat(const LoopbackFormat& format) = 0;
  // Interleaved samples of one block; valid during the call only.
  virtual void OnCaptureData(const int16_t* samples, size_t count) = 0;
  // The stream ended (server gone, output removed); the capture tries again by itself.
  virtual void OnCaptureStopped() = 0;
};

class ILoopbackCapture {
 public:
  virtual ~ILoopbackCapture() = default;
  // Starts the capture thread; false when it is running already or cannot start.
  virtual bool Start(ILoopbackCaptureEvents& events) = 0;
  // Ends the thread and waits for it.
  virtual void Stop() = 0;
  virtual bool IsRunning() const = 0;
};

}  // namespace korvalen
