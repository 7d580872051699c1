/*
 * Holds the process-wide file backend and the naming scheme for the temporary files of atomic
 * writes. FileBackend returns the backend set with SetFileBackend, or else a PosixFileBackend that
 * is never freed. ParseTempFileName recognises the names TempFileNameFor builds.
 */
#include "common/FileBackend.h"

#include <atomic>
#include <charconv>

#include "common/PosixFileBackend.h"

namespace korvalen {
namespace {

constexpr std::string_view kTempMark = ".tmp-";

std::atomic<IFileBackend*>& Current() {
  static std::atomic<IFileBackend*> current{nullptr};
  return current;
}

IFileBackend& RealBackend() {
  // Never destroyed: files may still be written while static objects go away.
  static auto* real = new PosixFileBackend;
  return *real;
}

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

IFileBackend& FileBackend() {
  // Acquire pairs with the release store in SetFileBackend, so a backend fully built before it was
  // set is seen that way here.
  IFileBackend* backend = Current().load(std::memory_order_acquire);
  return backend ? *backend : RealBackend();
}

void SetFileBackend(IFileBackend* backend) {
  Current().store(backend, std::memory_order_release);
}

// For ("a.json", 123, 7) this builds ".a.json.tmp-123-7".
std::string TempFileNameFor(std::string_view fileName, long pid, unsigned number) {
  std::string name = ".";
  name += fileName;
  name += kTempMark;
  name += std::to_string(pid);
  name += '-';
  name += std::to_string(number);
  return name;
}

bool ParseTempFileName(std::string_view name, long* pid) {
  if (name.size() < 2 || name[0] != '.') return false;
  // rfind takes the last mark, so a file name that itself contains ".tmp-" still parses. mark < 2
  // requires at least one name character after the leading dot.
  size_t mark = name.rfind(kTempMark);
  if (mark == std::string_view::npos || mark < 2) return false;
  std::string_view rest = name.substr(mark + kTempMark.size());
  size_t dash = rest.find('-');
  if (dash == std::string_view::npos) return false;
  std::string_view pidText = rest.substr(0, dash);
  // AllDigits rejects signs such as "-5", which from_chars would accept. A pid too large for long
  // still fails in from_chars.
  if (!AllDigits(pidText) || !AllDigits(rest.substr(dash + 1))) return false;
  long value = 0;
  auto [end, ec] = std::from_chars(pidText.data(), pidText.data() + pidText.size(), value);
  if (ec != std::errc() || end != pidText.data() + pidText.size()) return false;
  if (pid) *pid = value;
  return true;
}

}  // namespace korvalen
