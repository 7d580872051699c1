/*
 * Reads one event interface on a worker thread. Open prepares the path and a decoder, Start runs
 * passes until the stop event is set, and each pass blocks in one read and hands the decoded code
 * to the handler. Stop aborts the path's connection to wake a blocked read, and it must come
 * before Close, because Step uses the decoder without taking the lock.
 */
#include "device/DeviceEventReader.h"

#include <chrono>
#include <utility>

#include "common/DebugLog.h"
#include "device/StopWorkerThread.h"

namespace korvalen {

CDeviceEventReader::CDeviceEventReader(CHidDevice& path, std::recursive_mutex& lock,
                                       CHidCommandChannel* flagOwner)
    : m_path(path), m_lock(lock), m_flagOwner(flagOwner) {}

CDeviceEventReader::~CDeviceEventReader() {
  Stop(1000);
}

bool CDeviceEventReader::IsOpen() const {
  // With an owning channel the flag is that channel's, so both objects see the same open state.
  return m_flagOwner ? m_flagOwner->IsOpen() : m_open.load();
}

void CDeviceEventReader::SetOpen(bool open) {
  if (m_flagOwner)
    m_flagOwner->SetOpen(open);
  else
    m_open.store(open);
}

bool CDeviceEventReader::Open(const std::string& path) {
  std::lock_guard lock(m_lock);
  // A path without a report layout cannot be decoded, so it is closed again and counts as a failed
  // open.
  if (!m_path.Open(path, true, false, true, false) || !m_path.PreparsedData()) {
    m_path.Close();
    return false;
  }
  m_decoder = std::make_unique<EventCodeDecoder>(*m_path.PreparsedData(),
                                                 m_path.Capabilities().inputReportByteLength);
  SetOpen(true);
  return true;
}

void CDeviceEventReader::Close() {
  {
    std::lock_guard lock(m_lock);
    SetOpen(false);
    m_path.Close();
  }
  m_decoder.reset();
}

void CDeviceEventReader::Start(const std::string& threadName, int number, std::string exitLog) {
  Stop(1000);
  m_exitLog = std::move(exitLog);
  m_stop = std::make_shared<ManualResetEvent>();
  m_thread = std::make_unique<WorkerThread>(number, WorkerLogTexts::Device());
  m_thread->SetName(threadName);
  m_thread->Start(m_stop, [this](const ManualResetEvent& stop) {
    // Each pass first waits 1 ms on the stop event; once that event is set, the thread logs and
    // ends instead of starting another read.
    if (stop.WaitFor(std::chrono::milliseconds(1))) {
      DebugLogText(m_exitLog);
      return false;
    }
    Step();
    return true;
  });
}

void CDeviceEventReader::Stop(int waitMs) {
  StopWorkerThread(m_thread, m_stop, waitMs, [this] {
    // Aborting the connection frees the read that Step started with kHidInfinite, so the thread
    // can reach its stop check.
    if (auto connection = m_path.Connection()) connection->Abort();
  });
}

EventReadPass CDeviceEventReader::Step() {
  if (!IsOpen()) return EventReadPass::NotOpen;
  EventCodeDecoder* decoder = m_decoder.get();
  uint32_t length = 0;
  if (!decoder ||
      !m_path.ReadReport(decoder->Buffer(), decoder->BufferSize(), &length, kHidInfinite))
    return EventReadPass::ReadFailed;
  const uint16_t code = decoder->Decode(decoder->Buffer(), length);
  if (m_handler) m_handler(code);
  return EventReadPass::Handled;
}

}  // namespace korvalen
