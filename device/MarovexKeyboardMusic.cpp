// The keyboard device object's music lighting (mode 29): the band levels each delivery leaves,
// the beat trigger of the ripple sub-mode, and the music step the renderer runs every second
// tick.

#include <span>

#include "device/MarovexKeyboardDevice.h"

namespace korvalen {

namespace {

uint8_t ByteOf(uint32_t word, int index) {
  return static_cast<uint8_t>(word >> (8 * index));
}

}  // namespace

void CMarovexKeyboardDevice::SetLightColor(uint32_t a, uint32_t b, uint32_t c) {
  m_musicWords[0].store(a);
  m_musicWords[1].store(b);
  CMarovexUSBDevice::SetLightColor(a, b, c);
}

MusicLightSetting CMarovexKeyboardDevice::MusicSetting() const {
  const uint32_t a = m_musicWords[0].load(), b = m_musicWords[1].load();
  MusicLightSetting s;
  s.subMode = ValidMusicSubMode(ByteOf(a, 0));
  s.bkRed = ByteOf(a, 1), s.bkGreen = ByteOf(a, 2), s.bkBlue = ByteOf(a, 3);
  s.fgRed = ByteOf(b, 0), s.fgGreen = ByteOf(b, 1), s.fgBlue = ByteOf(b, 2);
  s.sevenColour = ByteOf(b, 3);
  return s;
}

KeyboardMusicState CMarovexKeyboardDevice::MusicState() const {
  std::lock_guard lock(m_rendererMutex);
  return m_musicState;
}

void CMarovexKeyboardDevice::OnAudioBands(const int32_t* levels, int count) {
  if (!levels || count <= 0) return;
  m_bandInput.Store(std::span<const int32_t>(levels, static_cast<size_t>(count)));
  if (CurrentLightParams().mode != kKeyboardModeAudio || MusicSetting().subMode != 2) return;
  std::lock_guard lock(m_rendererMutex);
  MusicBeat(m_musicState, m_renderer.MutableState(), m_bandInput.Take());
}

void CMarovexKeyboardDevice::StepMusicLocked(KeyboardRenderer::Frame& frame) {
  const MusicLightSetting setting = MusicSetting();
  // The ripple sub-mode takes its bands in the beat trigger; the others take them here.
  const MusicBandInput::Levels bands =
      setting.subMode == 2 ? MusicBandInput::Levels{} : m_bandInput.Take();
  StepAudioEffect(m_musicState, m_renderer.MutableState(), frame, setting, m_renderer.Params(),
                  bands, m_renderer.Random());
}

}  // namespace korvalen
