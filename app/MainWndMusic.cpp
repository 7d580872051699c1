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
  // Spectra from the capture and from other programs take the same way to the first device.
  m_musicBands.SetSink([this](const BandReducer::Delivery& levels) {
    CMarovexUSBDevice* device = FirstListedDevice();
    if (!device) return false;
    device->OnAudioBands(levels.data(), static_cast<int>(levels.size()));
    return true;
  });
  m_musicMessages.SetColourSink([this](const int32_t* values, int count) {
    if (CMarovexUSBDevice* device = FirstListedDevice()) device->OnAudioColour(values, count);
  });
}

void CMainWnd::SetMusicCapture(std::unique_ptr<CAudioRecorImpl> recorder,
                               std::unique_ptr<IRecorderLock> lock) {
  StopMusicCapture();
  m_musicRecorder = std::move(recorder);
  m_recorderLock = std::move(lock);
}

CMarovexUSBDevice* CMainWnd::FirstListedDevice() const {
  int first = -1;
  if (CountVisibleEntries(&first) == 0 || first < 0) return nullptr;
  return m_entries[static_cast<size_t>(first)]->GetDevice();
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
