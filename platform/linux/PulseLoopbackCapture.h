#pragma once
// Loopback capture through the PulseAudio client library (also served by PipeWire): records the
// monitor of the default output as 16-bit PCM in blocks of about 10 ms, follows the default
// output when the user changes it, and comes back by itself when the sound server restarts.
// One thread ("kv-audio") runs the client's main loop; every event is reported on it.

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "platform/ILoopbackCapture.h"

struct pa_mainloop;

namespace korvalen {

class PulseLoopbackCapture : public ILoopbackCapture {
 public:
  // `server`: a server address ("unix:/path"); empty for the user's default server.
  explicit PulseLoopbackCapture(std::string server = {});
  ~PulseLoopbackCapture() override;

  bool Start(ILoopbackCaptureEvents& events) override;
  void Stop() override;
  bool IsRunning() const override;

  // Between two attempts to reach a server that is gone: kRetryMs after a lost server, doubled
  // after each attempt that did not reach one, up to kLongestRetryMs (a system without a sound
  // server is asked a few times a minute, not four times a second).
  static constexpr int kRetryMs = 250;
  static constexpr int kLongestRetryMs = 2000;
  static constexpr int kBlockMs = 10;

 private:
  class Session;
  void Run(ILoopbackCaptureEvents& events);
  // Waits `ms` unless a stop comes first; false once stopping.
  bool WaitBeforeRetry(int ms);

  std::string m_server;
  std::thread m_thread;
  std::atomic<bool> m_stop{false};
  mutable std::mutex m_mutex;
  std::condition_variable m_wake;
  pa_mainloop* m_loop = nullptr;  // the running loop, for the stop's wake-up (under m_mutex)
};

}  // namespace korvalen
