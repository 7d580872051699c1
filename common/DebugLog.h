#pragma once
// The program's debug output. Silent unless --debug or KORVALEN_DEBUG=1 turns it on; tests can
// capture every line, because for several behaviours the log line is the observable result.

#include <cstdarg>
#include <functional>
#include <string>
#include <vector>

namespace korvalen {

// printf-style line, written exactly as given (the caller supplies any line end).
void DebugLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
void DebugLogV(const char* format, va_list args);
void DebugLogText(const std::string& text);

// Turns stderr output on or off (off by default; KORVALEN_DEBUG=1 turns it on at first use).
void SetDebugLogToStderr(bool enabled);

// Collects every line while alive; used by tests and by diagnostics.
class DebugLogCapture {
 public:
  DebugLogCapture();
  ~DebugLogCapture();
  DebugLogCapture(const DebugLogCapture&) = delete;
  DebugLogCapture& operator=(const DebugLogCapture&) = delete;

  std::vector<std::string> Lines() const;
  bool Contains(const std::string& fragment) const;
  size_t Count(const std::string& fragment) const;
  void Clear();

 private:
  int id_;
};

}  // namespace korvalen
