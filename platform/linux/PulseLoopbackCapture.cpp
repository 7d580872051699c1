#include "platform/linux/PulseLoopbackCapture.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "common/DebugLog.h"
#include "common/ThreadName.h"

namespace korvalen {

// One connection to the server: the context, the record stream and the default output it follows.
// Lives on the capture thread only.
class PulseLoopbackCapture::Session {
 public:
  Session(pa_mainloop* loop, const std::string& server, ILoopbackCaptureEvents& events)
      : m_loop(loop), m_events(events) {
    m_context = pa_context_new(pa_mainloop_get_api(loop), "KORVALEN music lighting");
    if (!m_context) return;
    pa_context_set_state_callback(m_context, &Session::OnContextState, this);
    pa_context_set_subscribe_callback(m_context, &Session::OnEvent, this);
    if (pa_context_connect(m_context, server.empty() ? nullptr : server.c_str(),
                           PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
      m_failed = true;
  }
  ~Session() {
    DropStream(false);
    if (m_context) {
      pa_context_disconnect(m_context);
      pa_context_unref(m_context);
    }
  }
  bool Failed() const { return m_failed || !m_context; }
  // The server answered at some point of this session.
  bool Reached() const { return m_reached; }

 private:
  static void OnContextState(pa_context* c, void* self) {
    auto* s = static_cast<Session*>(self);
    switch (pa_context_get_state(c)) {
      case PA_CONTEXT_READY:
        s->m_reached = true;
        pa_operation_unref(pa_context_subscribe(
            c, pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SERVER | PA_SUBSCRIPTION_MASK_SINK),
            nullptr, nullptr));
        s->AskDefaultOutput();
        break;
      case PA_CONTEXT_FAILED:
      case PA_CONTEXT_TERMINATED:
        s->m_failed = true;
        break;
      default:
        break;
    }
  }

  static void OnEvent(pa_context*, pa_subscription_event_type_t type, uint32_t, void* self) {
    auto* s = static_cast<Session*>(self);
    const auto facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    // A new default output shows as a server change; a removed output as a sink event.
    if (facility == PA_SUBSCRIPTION_EVENT_SERVER || facility == PA_SUBSCRIPTION_EVENT_SINK)
      s->AskDefaultOutput();
  }

  void AskDefaultOutput() {
    pa_operation* op = pa_context_get_server_info(m_context, &Session::OnServerInfo, this);
    if (op) pa_operation_unref(op);
  }

  static void OnServerInfo(pa_context* c, const pa_server_info* info, void* self) {
    auto* s = static_cast<Session*>(self);
    if (!info || !info->default_sink_name) return;
    const std::string sink = info->default_sink_name;
    if (sink == s->m_sink && s->m_stream) return;
    pa_operation* op =
        pa_context_get_sink_info_by_name(c, sink.c_str(), &Session::OnSinkInfo, self);
    if (op) pa_operation_unref(op);
  }

  static void OnSinkInfo(pa_context*, const pa_sink_info* info, int eol, void* self) {
    if (eol || !info) return;
    static_cast<Session*>(self)->Record(*info);
  }

  void Record(const pa_sink_info& sink) {
    if (sink.name == m_sink && m_stream) return;
    DropStream(true);
    pa_sample_spec spec{};
    spec.format = PA_SAMPLE_S16NE;
    spec.rate = sink.sample_spec.rate ? sink.sample_spec.rate : 48000;
    spec.channels = static_cast<uint8_t>(std::clamp<int>(sink.sample_spec.channels, 1, 2));
    m_stream = pa_stream_new(m_context, "music lighting", &spec, nullptr);
    if (!m_stream) return;
    m_sink = sink.name;
    pa_stream_set_state_callback(m_stream, &Session::OnStreamState, this);
    pa_stream_set_read_callback(m_stream, &Session::OnRead, this);
    // Small fragments: the lights should follow the sound within a few milliseconds.
    pa_buffer_attr attr;
    std::memset(&attr, 0xFF, sizeof attr);
    attr.fragsize = static_cast<uint32_t>(pa_usec_to_bytes(kBlockMs * PA_USEC_PER_MSEC, &spec));
    attr.maxlength = attr.fragsize * 4;
    const auto flags = pa_stream_flags_t(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE);
    if (pa_stream_connect_record(m_stream, sink.monitor_source_name, &attr, flags) < 0) {
      DebugLog("music capture: recording %s failed\n", sink.monitor_source_name);
      DropStream(false);
      return;
    }
    m_format = {spec.rate, spec.channels};
  }

  static void OnStreamState(pa_stream* stream, void* self) {
    auto* s = static_cast<Session*>(self);
    switch (pa_stream_get_state(stream)) {
      case PA_STREAM_READY:
        s->m_running = true;
        s->m_events.OnCaptureStarted(s->m_sink, kBlockMs);
        s->m_events.OnCaptureFormat(s->m_format);
        break;
      case PA_STREAM_FAILED:
      case PA_STREAM_TERMINATED:
        // The output went away: report it, and record whatever is the default now.
        if (s->m_stream == stream) {
          s->DropStream(true);
          s->AskDefaultOutput();
        }
        break;
      default:
        break;
    }
  }

  static void OnRead(pa_stream* stream, size_t, void* self) {
    auto* s = static_cast<Session*>(self);
    const void* data = nullptr;
    size_t bytes = 0;
    while (pa_stream_readable_size(stream) > 0) {
      if (pa_stream_peek(stream, &data, &bytes) < 0) return;
      if (bytes == 0) return;
      // A hole (data null) carries no samples.
      if (data) s->m_events.OnCaptureData(static_cast<const int16_t*>(data), bytes / 2);
      pa_stream_drop(stream);
    }
  }

  void DropStream(bool report) {
    if (!m_stream) return;
    pa_stream_set_state_callback(m_stream, nullptr, nullptr);
    pa_stream_set_read_callback(m_stream, nullptr, nullptr);
    pa_stream_disconnect(m_stream);
    pa_stream_unref(m_stream);
    m_stream = nullptr;
    m_sink.clear();
    if (m_running && report) m_events.OnCaptureStopped();
    m_running = false;
  }

 public:
  bool Running() const { return m_running; }
  void ReportStopped() {
    if (m_running) m_events.OnCaptureStopped();
    m_running = false;
  }

 private:
  pa_mainloop* m_loop;
  ILoopbackCaptureEvents& m_events;
  pa_context* m_context = nullptr;
  pa_stream* m_stream = nullptr;
  std::string m_sink;
  LoopbackFormat m_format;
  bool m_failed = false;
  bool m_reached = false;
  bool m_running = false;
};

PulseLoopbackCapture::PulseLoopbackCapture(std::string server) : m_server(std::move(server)) {}

PulseLoopbackCapture::~PulseLoopbackCapture() {
  Stop();
}

bool PulseLoopbackCapture::Start(ILoopbackCaptureEvents& events) {
  if (m_thread.joinable()) return false;
  m_stop = false;
  m_thread = std::thread([this, &events] { Run(events); });
  return true;
}

void PulseLoopbackCapture::Stop() {
  if (!m_thread.joinable()) return;
  {
    std::lock_guard lock(m_mutex);
    m_stop = true;
    if (m_loop) pa_mainloop_wakeup(m_loop);
  }
  m_wake.notify_all();
  m_thread.join();
}

bool PulseLoopbackCapture::IsRunning() const {
  return m_thread.joinable();
}

bool PulseLoopbackCapture::WaitBeforeRetry(int ms) {
  std::unique_lock lock(m_mutex);
  m_wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_stop.load(); });
  return !m_stop;
}

void PulseLoopbackCapture::Run(ILoopbackCaptureEvents& events) {
  SetCurrentThreadName("kv-audio");
  int retryMs = kRetryMs;
  while (!m_stop) {
    pa_mainloop* loop = pa_mainloop_new();
    if (!loop) {
      if (!WaitBeforeRetry(retryMs)) break;
      continue;
    }
    bool reached = false;
    {
      std::lock_guard lock(m_mutex);
      m_loop = loop;
    }
    {
      Session session(loop, m_server, events);
      while (!m_stop && !session.Failed()) {
        if (pa_mainloop_iterate(loop, 1, nullptr) < 0) break;
      }
      // Stopping is not reported: whoever stops knows, and waits for this thread.
      if (!m_stop) session.ReportStopped();
      reached = session.Reached();
    }
    {
      std::lock_guard lock(m_mutex);
      m_loop = nullptr;
    }
    pa_mainloop_free(loop);
    retryMs = reached ? kRetryMs : std::min(retryMs * 2, kLongestRetryMs);
    if (m_stop || !WaitBeforeRetry(retryMs)) break;
  }
  DebugLog("music capture thread ends\n");
}

}  // namespace korvalen
