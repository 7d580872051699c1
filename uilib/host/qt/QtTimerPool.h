#pragma once
// Host timers on QTimers: each repeats every interval until killed, on the thread that made the
// pool. Killed timers are kept and re-armed for the next request, because the program's one-shot
// timers kill and re-arm themselves from their own callbacks many times a second.

#include <QObject>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QTimer;

namespace DuiLib {

class QtTimerPool {
 public:
  QtTimerPool() = default;
  ~QtTimerPool();
  QtTimerPool(const QtTimerPool&) = delete;
  QtTimerPool& operator=(const QtTimerPool&) = delete;

  // Returns the handle for Kill; a zero interval is raised to 1 ms so it cannot spin the loop.
  uint64_t Start(uint32_t intervalMs, std::function<void()> callback);
  // Unknown and already killed handles are ignored; safe from the timer's own callback.
  void Kill(uint64_t handle);

  size_t ActiveCount() const { return m_timers.size(); }
  size_t CreatedCount() const { return m_slots.size(); }

 private:
  // One QTimer and the callback it runs now. The callback is swapped, never the connection, so
  // a timer can be killed (even from its own callback) and armed again without a new object.
  struct TimerSlot {
    QTimer* timer = nullptr;
    std::shared_ptr<std::function<void()>> callback;
  };

  QObject m_context;  // parent of the timers; its thread is the one they fire on
  uint64_t m_nextTimer = 1;
  std::map<uint64_t, std::shared_ptr<TimerSlot>> m_timers;
  std::vector<std::shared_ptr<TimerSlot>> m_slots;
  std::vector<std::shared_ptr<TimerSlot>> m_freeSlots;
};

}  // namespace DuiLib
