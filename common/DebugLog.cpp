/*
 * Sends every debug line through one state guarded by a mutex. Each line is appended to every live
 * capture and, when enabled, written to stderr. Whether stderr is used comes from KORVALEN_DEBUG
 * on the first line logged, unless SetDebugLogToStderr ran before that, in which case its choice
 * stands. Each capture has its own id from an increasing counter; it is registered when
 * constructed and dropped when destroyed.
 */
#include "common/DebugLog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace korvalen {
namespace {

struct LogState {
  std::mutex mutex;
  bool to_stderr = false;
  bool env_checked = false;
  int next_capture = 1;
  std::map<int, std::vector<std::string>> captures;
};

LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

void SetDebugLogToStderr(bool enabled) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.to_stderr = enabled;
  s.env_checked = true;
}

void DebugLogText(const std::string& text) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (!s.env_checked) {
    const char* env = std::getenv("KORVALEN_DEBUG");
    // Any non-empty value other than "0" turns output on, so "1" and "yes" both do.
    s.to_stderr = env && std::strcmp(env, "0") != 0 && *env;
    s.env_checked = true;
  }
  for (auto& [id, lines] : s.captures) lines.push_back(text);
  if (s.to_stderr) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    // The newline is added for stderr only; captures keep the text exactly as logged.
    if (text.empty() || text.back() != '\n') std::fputc('\n', stderr);
  }
}

void DebugLogV(const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  // The first pass only measures the length, on a copy, because it uses up the va_list. The buffer
  // gets one extra byte for the terminating NUL, which the resize then drops.
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n < 0) return;
  std::string text(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, args);
  text.resize(static_cast<size_t>(n));
  DebugLogText(text);
}

void DebugLog(const char* format, ...) {
  va_list args;
  va_start(args, format);
  DebugLogV(format, args);
  va_end(args);
}

DebugLogCapture::DebugLogCapture() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  id_ = s.next_capture++;
  // operator[] creates an empty entry, so lines logged from now on are collected.
  s.captures[id_];
}

DebugLogCapture::~DebugLogCapture() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.captures.erase(id_);
}

std::vector<std::string> DebugLogCapture::Lines() const {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  // Returns a copy, so Count searches it without holding the lock.
  return s.captures[id_];
}

bool DebugLogCapture::Contains(const std::string& fragment) const { return Count(fragment) > 0; }

size_t DebugLogCapture::Count(const std::string& fragment) const {
  size_t n = 0;
  for (const auto& line : Lines())
    if (line.find(fragment) != std::string::npos) ++n;
  return n;
}

void DebugLogCapture::Clear() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.captures[id_].clear();
}

}  // namespace korvalen
