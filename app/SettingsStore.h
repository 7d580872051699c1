#pragma once
// Small per-user settings that other systems keep in the registry (the language choice). On
// Linux they live in a JSON file under the XDG config folder, written atomically.

#include <cstdint>
#include <optional>
#include <string>

namespace korvalen {

class SettingsStore {
 public:
  // `file` empty means the default: $XDG_CONFIG_HOME (or ~/.config) + "/KORVALEN/settings.json".
  explicit SettingsStore(std::string file = "");

  // The value under `name`, or nullopt when the file or the value is missing or not a number.
  std::optional<uint32_t> ReadDword(const std::string& name) const;
  // Stores a value; false (with a log line) when the file cannot be written.
  bool WriteDword(const std::string& name, uint32_t value);
  const std::string& File() const { return m_file; }

  static std::string DefaultFile();

 private:
  std::string m_file;
};

}  // namespace korvalen
