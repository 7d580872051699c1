// The main window's music lighting: starting and stopping the capture (timer 1011 and the
// watchdog), the copy-data messages that carry spectra and the external colour, and the band
// levels' way to the first listed device.

#include "app/AudioRecorImpl.h"
#include "app/DeviceOptionUI.h"
#include "app/MainWnd.h"
#include "common/DebugLog.h"
#include "device/MarovexUSBDevice.h"

namespace korvalen {

void CMainWnd::WireMusic() {
  // Spectra from the capture and from other programs take the same way to the listed devices.
  // Every listed device is offered them, not only the first: the mouse's panel comes first in the
  // list and ignores them, and the keyboard behind it would never light up to music.
  m_musicBands.SetSink([this](const BandReducer::Delivery& levels) {
    const std::vector<CMarovexUSBDevice*> devices = ListedDevices();
    for (CMarovexUSBDevice* device : devices)
      device->OnAudioBands(levels.data(), static_cast<int>(levels.size()));
    return !devices.empty();
  });
  m_musicMessages.SetColourSink([this](const int32_t* values, int count) {
    for (CMarovexUSBDevice* device : ListedDevices()) device->OnAudioColour(values, count);
  });
}

void CMainWnd::SetMusicCapture(std::unique_ptr<CAudioRecorImpl> recorder,
                               std::unique_ptr<IRecorderLock> lock) {
  StopMusicCapture();
  m_musicRecorder = std::move(recorder);
  m_recorderLock = std::move(lock);
}

std::vector<CMarovexUSBDevice*> CMainWnd::ListedDevices() const {
  std::vector<CMarovexUSBDevice*> out;
  for (const CDeviceOptionUI* entry : m_entries)
    if (entry->IsEntryVisible() && entry->GetDevice()) out.push_back(entry->GetDevice());
  return out;
}

void CMainWnd::StartMusicCapture() {
  if (!m_musicRecorder || m_shutDown) return;
  if (m_musicRecorder->IsCapturing()) return;
  // Another program's recorder holds the lock: it records, we do not.
  if (m_recorderLock && !m_recorderLock->Acquire()) return;
  m_musicRecorder->SendCommand(CAudioRecorImpl::kCommandCode, CAudioRecorImpl::kSetTarget,
                               reinterpret_cast<intptr_t>(GetHWND()));
  m_musicRecorder->SendCommand(CAudioRecorImpl::kCommandCode, CAudioRecorImpl::kStart, 0);
}

void CMainWnd::StopMusicCapture() {
  if (m_musicRecorder)
    m_musicRecorder->SendCommand(CAudioRecorImpl::kCommandCode, CAudioRecorImpl::kStop, 0);
  if (m_recorderLock) m_recorderLock->Release();
}

bool CMainWnd::OnCopyData(const ProgramCopyData* data) {
  if (!data) return false;
  return m_musicMessages.Receive({data->dwData, data->cbData, data->lpData});
}

}  // namespace korvalen
