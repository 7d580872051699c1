#pragma once
// The program's own fonts, registered for this process only while it runs.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace korvalen {

// Relative to the program folder, in loading order.
inline constexpr std::array<std::string_view, 5> kPrivateFontFiles = {
    "Font/Simplified_Chinese.ttf", "Font/Halvard-Regular.otf", "Font/NotoSansThai-Regular.ttf",
    "Font/NotoSansCJKtc-Regular.otf", "Font/arial.ttf"};

class PrivateFonts {
 public:
  // Registers font data and returns a handle, 0 on failure (the UI host's AddFontFromData).
  using AddFont = std::function<int(const std::vector<uint8_t>& data)>;
  // Unregisters a handle returned by AddFont (the UI host's RemoveFont).
  using RemoveFont = std::function<void(int handle)>;

  PrivateFonts(AddFont add, RemoveFont remove);
  // Removes whatever is still registered.
  ~PrivateFonts();
  PrivateFonts(const PrivateFonts&) = delete;
  PrivateFonts& operator=(const PrivateFonts&) = delete;

  // Reads each font file whole and registers it; missing, unreadable, empty or refused files are
  // skipped. Returns how many were registered.
  int Load(const std::string& programFolder);
  // Unregisters the fonts, last loaded first.
  void Release();

  const std::vector<int>& Handles() const { return handles_; }

 private:
  AddFont add_;
  RemoveFont remove_;
  std::vector<int> handles_;
};

}  // namespace korvalen
