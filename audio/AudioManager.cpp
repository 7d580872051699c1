/*
 * Each capture block moves the sample ring on, has its latest 1024 samples transformed and sends
 * the magnitudes to the target; OnFormat restarts the ring from zeros, and only the target and
 * format sit behind the mutex.
 */
#include "audio/AudioManager.h"

namespace korvalen {

void CAudioManager::SetTarget(Target target) {
  std::lock_guard lock(m_mutex);
  m_target = std::move(target);
}

bool CAudioManager::HasTarget() const {
  std::lock_guard lock(m_mutex);
  return static_cast<bool>(m_target);
}

void CAudioManager::OnFormat(const AudioStreamFormat& format) {
  std::lock_guard lock(m_mutex);
  m_format = format;
  m_ring.Clear();
}

AudioStreamFormat CAudioManager::Format() const {
  std::lock_guard lock(m_mutex);
  return m_format;
}

void CAudioManager::OnData(const int16_t* samples, size_t count) {
  if (!samples || count == 0) return;
  m_ring.Push(samples, count);
  m_ring.CopyLatest(m_window);
  m_transform.Run(m_window);
  m_transform.Magnitudes(m_frame);
  ++m_transforms;
  // The target is copied under the lock and called outside it, so SetTarget never waits on a
  // running target.
  Target target;
  {
    std::lock_guard lock(m_mutex);
    target = m_target;
  }
  if (target) {
    const AudioCopyData message{kMusicCopySpectrum, sizeof(m_frame), m_frame.data()};
    target(message);
  }
  m_frame.fill(0);
}

}  // namespace korvalen
