#pragma once
// Small per-user settings that other systems keep in the registry (the language choice). On
// Linux they live in a JSON object under the user's config folder, handled like the profile
// files: written atomically and only when a value changes, and a file that cannot be read is kept
// aside as ".corrupt" before a new one takes its place.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace korvalen {

class SettingsStore {
 public:
  // A settings file is a handful of values.
  static constexpr size_t kMaxBytes = 64u * 1024u;

  // `file` empty means the default, DefaultFile().
  explicit SettingsStore(std::string file = "");

  // The value under `name`, or nullopt when the file or the value is missing or not a number.
  std::optional<uint32_t> ReadDword(const std::string& name) const;
  // Stores a value; false (with a log line) when the file cannot be written. A value that is
  // already stored is not written again.
  bool WriteDword(const std::string& name, uint32_t value);
  const std::string& File() const { return m_file; }

  // ConfigFolder() + "KORVALEN/settings.json"; "" when the user has no home, and then nothing
  // is stored.
  static std::string DefaultFile();

 private:
  std::string m_file;
};

}  // namespace korvalen
