#pragma once
// The consumer of the capture stream: every delivered block of 16-bit samples moves the window of
// the latest 1024 samples on, runs one transform over it and hands the 500 magnitudes to the
// notification target as a spectrum message. Runs on the capture thread; allocates nothing per
// block.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>

#include "audio/AudioMessages.h"
#include "audio/SampleRing.h"
#include "audio/SpectrumTransform.h"

namespace korvalen {

struct AudioStreamFormat {
  uint32_t rate = 0;
  uint32_t channels = 0;
  bool operator==(const AudioStreamFormat&) const = default;
};

class CAudioManager {
 public:
  // Receives the spectrum message and returns once it was handled (or given up).
  using Target = std::function<void(const AudioCopyData& message)>;

  void SetTarget(Target target);
  bool HasTarget() const;

  // A new stream: its format, and the sample window starts empty.
  void OnFormat(const AudioStreamFormat& format);
  AudioStreamFormat Format() const;
  // Interleaved samples as the stream delivers them (stereo stays interleaved).
  void OnData(const int16_t* samples, size_t count);

  uint64_t Transforms() const { return m_transforms; }

 private:
  mutable std::mutex m_mutex;  // the target and the format; the capture thread owns the rest
  Target m_target;
  AudioStreamFormat m_format;
  SampleRing m_ring;
  SpectrumTransform m_transform;
  SpectrumTransform::Samples m_window{};
  SpectrumTransform::Frame m_frame{};
  uint64_t m_transforms = 0;
};

}  // namespace korvalen
