// The PulseAudio loopback capture against a real, private sound server with null outputs: a
// 3 kHz tone lights the bands it belongs to, a new default output is followed, a restarted
// server is found again, and nothing is reported once Stop has returned. Skipped (with the
// reason) only where no server can be started.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "audio/AudioManager.h"
#include "audio/BandReducer.h"
#include "platform/linux/PulseLoopbackCapture.h"

namespace korvalen::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Used for the tone and for the expected capture format; it matches the rate=48000 given to both
// null sinks and to pacat.
constexpr uint32_t kRate = 48000;

// A private server in a temporary folder: its own socket, two null outputs.
class PrivateSoundServer {
 public:
  // mkdtemp fills in the X's in place. On failure m_dir stays empty, and Start then fails with a
  // reason.
  PrivateSoundServer() {
    char pattern[] = "/tmp/kv-pulse-XXXXXX";
    if (mkdtemp(pattern)) m_dir = pattern;
  }
  ~PrivateSoundServer() {
    Kill();
    // Guarded so that an empty folder path is never removed.
    if (!m_dir.empty()) fs::remove_all(m_dir);
  }
  // The same socket path that Start passes to the native protocol module.
  std::string Address() const { return "unix:" + m_dir + "/native"; }
  const std::string& Dir() const { return m_dir; }

  // Starts the server and waits until it answers; false (reason in Why) when it cannot.
  bool Start() {
    if (m_dir.empty()) return Fail("no temporary folder");
    if (access("/usr/bin/pulseaudio", X_OK) != 0) return Fail("pulseaudio is not installed");
    // The child points its runtime and home folders at the private folder and drops PULSE_SERVER,
    // so the server uses only this folder. It sends its output to server.log, then execs.
    // _exit(127) is reached only if execl fails.
    m_pid = fork();
    if (m_pid < 0) return Fail("fork failed");
    if (m_pid == 0) {
      setenv("XDG_RUNTIME_DIR", m_dir.c_str(), 1);
      setenv("HOME", m_dir.c_str(), 1);
      unsetenv("PULSE_SERVER");
      const std::string socket =
          "module-native-protocol-unix auth-anonymous=1 socket=" + m_dir + "/native";
      const std::string out = m_dir + "/server.log";
      freopen(out.c_str(), "w", stdout);
      // stdout opens the log with "w", which truncates it, so stderr opens it with "a" to append
      // after it.
      freopen(out.c_str(), "a", stderr);
      const std::string sink1 = "module-null-sink sink_name=kvnull rate=48000 channels=2";
      const std::string sink2 = "module-null-sink sink_name=kvnull2 rate=48000 channels=2";
      execl("/usr/bin/pulseaudio", "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
            "--disable-shm=yes", "--use-pid-file=no", "-L", socket.c_str(), "-L", sink1.c_str(),
            "-L", sink2.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    // Polls "pactl info" up to 100 times, 50 ms apart, about 5 s. WNOHANG keeps each check from
    // blocking, and a child that has already exited is reaped and reported.
    for (int i = 0; i < 100; ++i) {
      if (Ctl("info") == 0) return true;
      int status = 0;
      if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_pid = -1;
        return Fail("the server ended at start (see its log)");
      }
      std::this_thread::sleep_for(50ms);
    }
    return Fail("the server did not answer");
  }
  void Kill() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGKILL);
    // Reaps the killed child and then removes the socket path, so a later Start binds the same
    // address afresh.
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
    fs::remove(m_dir + "/native");
  }
  int Ctl(const std::string& args) const {
    const std::string cmd = "PULSE_SERVER=" + Address() + " pactl " + args + " >/dev/null 2>&1";
    // Returns the std::system status, which is 0 when pactl succeeds. pactl's output is discarded.
    return std::system(cmd.c_str());
  }
  // Plays `seconds` of tone bursts at `hz` into `sink` (in the background; waits for the end).
  void Play(const std::string& sink, double hz, double seconds) const {
    const std::string raw = m_dir + "/tone.raw";
    {
      std::ofstream out(raw, std::ios::binary);
      // One frame per sample time, for example 1.0 s gives 48000 frames. Each frame writes the
      // same 16-bit value twice, for left and right.
      const int frames = static_cast<int>(seconds * kRate);
      for (int n = 0; n < frames; ++n) {
        // 50 ms on, 50 ms off: the bands follow changes. Quiet enough that no bin reaches the
        // cap, so the loudest bin is the tone's.
        const bool on = (n / (kRate / 20)) % 2 == 0;
        const auto v =
            static_cast<int16_t>(on ? 300 * std::sin(2 * std::numbers::pi * hz * n / kRate) : 0);
        out.write(reinterpret_cast<const char*>(&v), 2);
        out.write(reinterpret_cast<const char*>(&v), 2);
      }
    }
    const std::string cmd = "PULSE_SERVER=" + Address() + " pacat --playback -d " + sink +
                            " --rate=48000 --channels=2 --format=s16le < " + raw +
                            " >/dev/null 2>&1";
    // std::system blocks until pacat ends, so the whole tone has been played when Play returns.
    std::system(cmd.c_str());
  }
  const std::string& Why() const { return m_why; }

 private:
  bool Fail(std::string why) {
    m_why = std::move(why);
    return false;
  }
  std::string m_dir;
  std::string m_why;
  pid_t m_pid = -1;
};

// Records what the capture reports, for the test thread to wait on.
class Recorder : public ILoopbackCaptureEvents {
 public:
  // Captured samples go to CAudioManager, whose target gets the spectrum bins and keeps each bin's
  // peak, then passes them to BandReducer, whose sink keeps each band's peak.
  Recorder() {
    m_reducer.SetSink([this](const BandReducer::Delivery& d) {
      for (size_t b = 0; b < m_peakLevels.size(); ++b)
        m_peakLevels[b] = std::max(m_peakLevels[b], d[b]);
      return true;
    });
    m_manager.SetTarget([this](const AudioCopyData& m) {
      const auto* bins = static_cast<const int32_t*>(m.data);
      for (size_t k = 0; k < m_peakBins.size(); ++k)
        m_peakBins[k] = std::max(m_peakBins[k], bins[k]);
      // m.size is in bytes, so dividing by 4 gives the int32 bin count.
      m_reducer.OnSpectrum(std::span<const int32_t>(bins, m.size / 4));
    });
  }
  void OnCaptureStarted(const std::string& device, int) override {
    // Capture callbacks run on the capture side, and the test thread reads the same fields under
    // this mutex.
    std::lock_guard lock(m_mutex);
    m_devices.push_back(device);
    ++m_events;
    // Only start and stop notify, so WaitFor predicates wait on devices or stops. Format and data
    // updates are read after Play returns.
    m_changed.notify_all();
  }
  void OnCaptureFormat(const LoopbackFormat& format) override {
    std::lock_guard lock(m_mutex);
    // The format reaches the manager before the data that follows it.
    m_manager.OnFormat({format.rate, format.channels});
    m_format = format;
    ++m_events;
  }
  void OnCaptureData(const int16_t* samples, size_t count) override {
    std::lock_guard lock(m_mutex);
    m_manager.OnData(samples, count);
    ++m_blocks;
    ++m_events;
  }
  void OnCaptureStopped() override {
    std::lock_guard lock(m_mutex);
    ++m_stops;
    ++m_events;
    m_changed.notify_all();
  }
  // Checks done under the lock each time it wakes, and returns true as soon as done holds, or
  // false after the limit, 8 s by default.
  bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 8000ms) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, limit, done);
  }
  std::vector<std::string> Devices() {
    std::lock_guard lock(m_mutex);
    return m_devices;
  }
  int Events() {
    std::lock_guard lock(m_mutex);
    return m_events;
  }
  std::array<int32_t, SpectrumTransform::kBins> m_peakBins{};
  std::array<int32_t, BandReducer::kBands> m_peakLevels{};
  std::vector<std::string> m_devices;
  LoopbackFormat m_format;
  // m_events counts every callback of any kind, so a stopped capture can be shown to report
  // nothing further.
  int m_blocks = 0, m_stops = 0, m_events = 0;
  std::mutex m_mutex;
  std::condition_variable m_changed;

 private:
  CAudioManager m_manager;
  BandReducer m_reducer;
};

class PulseCaptureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp leaves capture_ null, which TearDown checks for.
    if (!server_.Start()) GTEST_SKIP() << "no private sound server: " << server_.Why();
    capture_ = std::make_unique<PulseLoopbackCapture>(server_.Address());
    ASSERT_TRUE(capture_->Start(recorder_));
    // Waits for the first OnCaptureStarted before any test runs.
    ASSERT_TRUE(recorder_.WaitFor([&] { return !recorder_.m_devices.empty(); }))
        << "capture never started";
  }
  void TearDown() override {
    if (capture_) capture_->Stop();
  }
  PrivateSoundServer server_;
  Recorder recorder_;
  std::unique_ptr<PulseLoopbackCapture> capture_;
};

TEST_F(PulseCaptureTest, ToneLightsTheBandsItBelongsTo) {
  // The test asserts that the capture starts on the first null sink.
  EXPECT_EQ(recorder_.Devices().front(), "kvnull");
  server_.Play("kvnull", 3000, 1.0);
  // Play has returned, so the lock only has to guard against blocks still arriving.
  std::lock_guard lock(recorder_.m_mutex);
  EXPECT_EQ(recorder_.m_format.rate, kRate);
  EXPECT_EQ(recorder_.m_format.channels, 2u);
  ASSERT_GT(recorder_.m_blocks, 10);
  // Stereo samples stay interleaved: 3 kHz at 48 kHz shows at bin 3000·1024/96000 = 32.
  const auto& bins = recorder_.m_peakBins;
  // Bin 0 is skipped, and the search covers bins 1 to 249.
  const auto peak = std::max_element(bins.begin() + 1, bins.begin() + 250) - bins.begin();
  EXPECT_NEAR(peak, 32, 1);
  // Bins 30..33 make band 6: it moves most.
  const auto& levels = recorder_.m_peakLevels;
  const auto loudest = std::max_element(levels.begin(), levels.end()) - levels.begin();
  EXPECT_EQ(loudest, 6);
  // Band 6 must be more than four times band 15, so the tone is not spread across the bands.
  EXPECT_GT(levels[6], 4 * levels[15]);
}

TEST_F(PulseCaptureTest, FollowsTheDefaultOutput) {
  // Changing the default sink makes the capture start again on kvnull2, which adds a second device
  // entry.
  ASSERT_EQ(server_.Ctl("set-default-sink kvnull2"), 0);
  ASSERT_TRUE(recorder_.WaitFor([&] { return recorder_.m_devices.back() == "kvnull2"; }));
  // The new output's sound arrives; the old one's does not.
  {
    std::lock_guard lock(recorder_.m_mutex);
    // Peaks are reset so that only sound played after the switch counts.
    recorder_.m_peakBins.fill(0);
  }
  server_.Play("kvnull", 3000, 0.4);
  {
    std::lock_guard lock(recorder_.m_mutex);
    // Below 50 for the old output, against above 1000 for the new one.
    EXPECT_LT(recorder_.m_peakBins[32], 50);
  }
  server_.Play("kvnull2", 3000, 0.4);
  std::lock_guard lock(recorder_.m_mutex);
  EXPECT_GT(recorder_.m_peakBins[32], 1000);
}

TEST_F(PulseCaptureTest, ComesBackAfterTheServerRestarts) {
  // Killing the server reports one stop. Restarting it at the same address lets the capture find
  // it again, which adds a second device entry.
  server_.Kill();
  ASSERT_TRUE(recorder_.WaitFor([&] { return recorder_.m_stops == 1; }));
  ASSERT_TRUE(server_.Start()) << server_.Why();
  ASSERT_TRUE(recorder_.WaitFor([&] { return recorder_.m_devices.size() == 2; }));
  server_.Play("kvnull", 3000, 0.4);
  std::lock_guard lock(recorder_.m_mutex);
  EXPECT_GT(recorder_.m_peakBins[32], 1000);
}

TEST_F(PulseCaptureTest, NothingIsReportedOnceStopReturned) {
  // Sound is played first, so Stop is called on a capture that is receiving data.
  server_.Play("kvnull", 3000, 0.2);
  capture_->Stop();
  EXPECT_FALSE(capture_->IsRunning());
  // Snapshot taken after Stop has returned. The playback, sink change and kill below must add no
  // callback.
  const int events = recorder_.Events();
  server_.Play("kvnull", 3000, 0.3);
  server_.Ctl("set-default-sink kvnull2");
  server_.Kill();
  EXPECT_EQ(recorder_.Events(), events);
  // And it starts again.
  ASSERT_TRUE(server_.Start()) << server_.Why();
  // The same capture object and recorder start again. SetUp's start was the first device entry, so
  // a restart makes two.
  ASSERT_TRUE(capture_->Start(recorder_));
  ASSERT_TRUE(recorder_.WaitFor([&] { return recorder_.m_devices.size() == 2; }));
}

}  // namespace
}  // namespace korvalen::test
