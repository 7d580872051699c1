/*
 * Maps handles to repeating QTimers and reuses killed ones. Start takes a parked slot or creates a
 * timer, parented to m_context, whose timeout runs that slot's current callback; Kill unmaps the
 * handle, stops the timer, clears the callback and parks the slot in m_freeSlots.
 */
#include "uilib/host/qt/QtTimerPool.h"

#include <QTimer>
#include <algorithm>
#include <climits>

namespace DuiLib {

QtTimerPool::~QtTimerPool() {
  for (auto& slot : m_slots) slot->timer->stop();
  m_timers.clear();  // the timers are children of m_context and go with it
  m_freeSlots.clear();
}

uint64_t QtTimerPool::Start(uint32_t intervalMs, std::function<void()> callback) {
  // Handles only grow, so a killed handle never matches a slot that was later re-armed.
  const uint64_t handle = m_nextTimer++;
  std::shared_ptr<TimerSlot> slot;
  if (!m_freeSlots.empty()) {
    slot = std::move(m_freeSlots.back());
    m_freeSlots.pop_back();
  } else {
    slot = std::make_shared<TimerSlot>();
    slot->timer = new QTimer(&m_context);
    slot->timer->setSingleShot(false);
    std::weak_ptr<TimerSlot> weak = slot;
    QObject::connect(slot->timer, &QTimer::timeout, slot->timer, [weak] {
      auto live = weak.lock();
      if (!live) return;
      // A copy: the callback may kill or re-arm its own timer while it runs.
      std::shared_ptr<std::function<void()>> callback = live->callback;
      if (callback && *callback) (*callback)();
    });
    m_slots.push_back(slot);
  }
  slot->callback = std::make_shared<std::function<void()>>(std::move(callback));
  // QTimer takes an int: 0 becomes 1 and anything above INT32_MAX is capped.
  slot->timer->setInterval(static_cast<int>(std::clamp<uint32_t>(intervalMs, 1, INT32_MAX)));
  slot->timer->start();
  m_timers.emplace(handle, std::move(slot));
  return handle;
}

void QtTimerPool::Kill(uint64_t handle) {
  auto it = m_timers.find(handle);
  if (it == m_timers.end()) return;
  std::shared_ptr<TimerSlot> slot = std::move(it->second);
  m_timers.erase(it);
  slot->timer->stop();
  // A callback running right now survives through the copy held in the timeout lambda.
  slot->callback.reset();
  m_freeSlots.push_back(std::move(slot));
}

}  // namespace DuiLib
