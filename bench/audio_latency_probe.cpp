// Sound to light for bench/audio_latency.sh: plays noise bursts into a PulseAudio output and
// watches the simulated keyboard's frame over the program's session bus. For each burst it
// prints the milliseconds from the burst's first sample written to the first frame the keyboard
// received that shows it (any LED leaving the silent picture). Silence between bursts lets the
// keys go back to rest.
//
//   audio_latency_probe SERVER SINK BURSTS

#include <pulse/error.h>
#include <pulse/simple.h>

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtDBus/QDBusConnection>
#include <QtDBus/QDBusInterface>
#include <QtDBus/QDBusReply>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRate = 48000;
constexpr int kBlockFrames = kRate / 200;  // 5 ms

// The keyboard's frame as the simulator holds it: one "r,g,b" triple per LED.
std::vector<int> Frame(QDBusInterface& simulator) {
  QDBusReply<QString> reply = simulator.call("Dump", "keyboard", "frame");
  std::vector<int> out;
  if (!reply.isValid()) return out;
  const QJsonArray leds =
      QJsonDocument::fromJson(reply.value().toUtf8()).object()["leds"].toArray();
  for (const auto& led : leds)
    for (const auto& c : led.toArray()) out.push_back(c.toInt());
  return out;
}

void Write(pa_simple* s, const std::vector<int16_t>& block) {
  int error = 0;
  pa_simple_write(s, block.data(), block.size() * 2, &error);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: audio_latency_probe SERVER SINK BURSTS\n");
    return 2;
  }
  const int bursts = std::atoi(argv[3]);
  QDBusInterface simulator("org.korvalen.KORVALEN", "/KORVALEN/Simulator",
                           "org.korvalen.KORVALEN.Simulator", QDBusConnection::sessionBus());
  pa_sample_spec spec{PA_SAMPLE_S16LE, kRate, 2};
  pa_buffer_attr attr;
  attr.maxlength = static_cast<uint32_t>(-1);
  attr.tlength = kBlockFrames * 4 * 2;  // 10 ms queued ahead
  attr.prebuf = static_cast<uint32_t>(-1);
  attr.minreq = static_cast<uint32_t>(-1);
  attr.fragsize = static_cast<uint32_t>(-1);
  int error = 0;
  pa_simple* s = pa_simple_new(argv[1], "latency probe", PA_STREAM_PLAYBACK, argv[2], "bursts",
                               &spec, nullptr, &attr, &error);
  if (!s) {
    std::fprintf(stderr, "audio_latency_probe: %s\n", pa_strerror(error));
    return 1;
  }
  std::mt19937 random(7);
  std::uniform_int_distribution<int> noise(-12000, 12000);
  std::vector<int16_t> silence(kBlockFrames * 2, 0), burst(kBlockFrames * 2);

  // Silence until the picture is at rest: the frame a burst changes is compared to it.
  const auto silentFor = [&](int ms) {
    for (int i = 0; i < ms / 5; ++i) Write(s, silence);
  };
  for (int b = 0; b < bursts; ++b) {
    std::vector<int> rest;
    for (int i = 0; i < 200; ++i) {
      silentFor(100);
      std::vector<int> a = Frame(simulator);
      silentFor(100);
      if (!a.empty() && a == Frame(simulator)) {
        rest = a;
        break;
      }
    }
    if (rest.empty()) {
      std::fprintf(stderr, "audio_latency_probe: the keyboard's frame never came to rest\n");
      return 1;
    }
    // The burst goes out on a thread of its own, 200 ms long; the frame is watched here.
    std::atomic<Clock::rep> first{0};
    std::thread player([&] {
      for (int i = 0; i < 40; ++i) {
        for (auto& v : burst) v = static_cast<int16_t>(noise(random));
        if (i == 0) first = Clock::now().time_since_epoch().count();
        Write(s, burst);
      }
    });
    double ms = -1;
    const auto deadline = Clock::now() + std::chrono::seconds(3);
    while (Clock::now() < deadline) {
      const std::vector<int> now = Frame(simulator);
      if (!now.empty() && now != rest) {
        const Clock::time_point start{Clock::duration{first.load()}};
        ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        break;
      }
    }
    player.join();
    if (ms < 0) {
      std::fprintf(stderr, "audio_latency_probe: burst %d never showed\n", b);
      return 1;
    }
    std::printf("%.2f\n", ms);
    std::fflush(stdout);
  }
  pa_simple_free(s);
  return 0;
}
