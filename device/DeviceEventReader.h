#pragma once
// One event interface of a device object and the thread that reads it: opening and closing its
// path under its lock, a decoder with its own copy of the report layout, and the thread that
// blocks in one read after another and hands every decoded code to its handler.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "common/StopEvents.h"
#include "device/EventCodeDecoder.h"
#include "hid/HidCommandChannel.h"
#include "hid/HidDevice.h"

namespace korvalen {

// What one pass of a reader's thread did.
enum class EventReadPass { NotOpen, ReadFailed, Handled };

class CDeviceEventReader {
 public:
  // `path` is read, and opened and closed under `lock`. With `flagOwner` the open flag is that
  // channel's (the wired event interface is the event channel's own state); without, the reader
  // keeps its own.
  CDeviceEventReader(CHidDevice& path, std::recursive_mutex& lock,
                     CHidCommandChannel* flagOwner = nullptr);
  // Stops the thread; the path stays as it is.
  ~CDeviceEventReader();
  CDeviceEventReader(const CDeviceEventReader&) = delete;
  CDeviceEventReader& operator=(const CDeviceEventReader&) = delete;

  // Gets every decoded code, on the thread that ran the pass. Set before the thread starts.
  void SetCodeHandler(std::function<void(uint16_t code)> handler) {
    m_handler = std::move(handler);
  }

  // Opens `path` for reading, with a decoder for its layout. False, and the path closed, when it
  // does not open or has no report layout.
  bool Open(const std::string& path);
  // Marks the interface closed, closes the path and drops the decoder. Stop the thread first.
  void Close();
  bool IsOpen() const;

  // Stops a running thread first. The thread logs `exitLog` when it ends.
  void Start(const std::string& threadName, int number, std::string exitLog);
  // Wakes the read the thread is blocked in until the thread is gone; the path stays open.
  void Stop(int waitMs);
  bool IsRunning() const { return m_thread && m_thread->Running(); }

  // One pass: one blocking read, decoded and handed to the handler.
  EventReadPass Step();

 private:
  void SetOpen(bool open);

  CHidDevice& m_path;
  std::recursive_mutex& m_lock;
  CHidCommandChannel* m_flagOwner;
  std::atomic<bool> m_open{false};
  std::unique_ptr<EventCodeDecoder> m_decoder;
  std::function<void(uint16_t)> m_handler;
  std::unique_ptr<WorkerThread> m_thread;
  std::shared_ptr<ManualResetEvent> m_stop;
  std::string m_exitLog;
};

}  // namespace korvalen
