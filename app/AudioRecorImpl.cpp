/*
 * Turns SendCommand calls into loopback capture start and stop, and passes each captured block to
 * the audio manager. The manager's results reach the target window as copy-data messages sent from
 * the capture thread. The target handle and the stop flag are atomics shared by the UI and capture
 * threads, and a mutex guards the current device name.
 */
#include "app/AudioRecorImpl.h"

#include "common/DebugLog.h"
#include "platform/IProgramBus.h"
#include "uilib/core/UIWindow.h"

namespace korvalen {

CAudioRecorImpl::CAudioRecorImpl(std::unique_ptr<ILoopbackCapture> capture)
    : m_capture(std::move(capture)) {}

CAudioRecorImpl::~CAudioRecorImpl() {
  // The flag is raised before Stop, so a send already in progress stops waiting on the window.
  m_stopping = true;
  m_capture->Stop();
}

void CAudioRecorImpl::Notify(uintptr_t code) {
  DuiLib::HWND target = m_target.load();
  if (!target) return;
  // No data: the receiver sees size 0 and has nothing to read.
  ProgramCopyData data;
  data.dwData = code;
  // SendMessage waits for the window, so the stack data stays valid while it is read.
  DuiLib::SendMessage(target, kCopyDataMessage, 0, reinterpret_cast<intptr_t>(&data));
}

void CAudioRecorImpl::SendCommand(int code, int kind, intptr_t value) {
  if (code != kCommandCode) return;
  switch (kind) {
    case kSetTarget: {
      DuiLib::HWND target = reinterpret_cast<DuiLib::HWND>(value);
      m_target = target;
      // The callback holds the handle by value; a null handle installs an empty Target instead.
      m_manager.SetTarget(target ? CAudioManager::Target([this, target](const AudioCopyData& m) {
        ProgramCopyData data;
        data.dwData = m.code;
        data.cbData = m.size;
        data.lpData = m.data;
        DuiLib::SendMessageWhile(target, kCopyDataMessage, 0, reinterpret_cast<intptr_t>(&data),
                                 [this] { return !m_stopping.load(); });
      })
                                 : CAudioManager::Target{});
      break;
    }
    case kStart:
      // A second start while capture is running is ignored.
      if (m_capture->IsRunning()) {
        DebugLog("1123123dadwe");
        return;
      }
      Notify(kMusicCopyStarted);
      // Cleared before Start, so sends from the new capture wait for the window again.
      m_stopping = false;
      m_capture->Start(*this);
      break;
    case kStop:
      Notify(kMusicCopyStopped);
      m_stopping = true;
      m_capture->Stop();
      break;
    default:
      break;
  }
}

std::string CAudioRecorImpl::Device() const {
  // The capture thread writes the name in its callbacks while other threads read it here.
  std::lock_guard lock(m_deviceMutex);
  return m_device;
}

void CAudioRecorImpl::OnCaptureStarted(const std::string& device, int periodMs) {
  DebugLog("music capture on %s, %d ms\n", device.c_str(), periodMs);
  std::lock_guard lock(m_deviceMutex);
  m_device = device;
}

void CAudioRecorImpl::OnCaptureFormat(const LoopbackFormat& format) {
  m_manager.OnFormat({format.rate, format.channels});
}

void CAudioRecorImpl::OnCaptureData(const int16_t* samples, size_t count) {
  m_manager.OnData(samples, count);
}

void CAudioRecorImpl::OnCaptureStopped() {
  DebugLog("music capture stopped\n");
  std::lock_guard lock(m_deviceMutex);
  m_device.clear();
}

}  // namespace korvalen
