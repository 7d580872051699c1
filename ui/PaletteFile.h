#pragma once
// The palette dialog's file "color_option_info.config": the preset swatch last chosen and the 20
// collected colours, kept in the per-user folder and seeded from the default data folder. Every
// value is read with its type checked; a file that is not what it should be is reported, kept
// aside and replaced by the default, never fatal.

#include <json/json.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvalen {

inline constexpr int kPaletteSwatches = 20;
inline constexpr const char* kPaletteFileName = "color_option_info.config";
// Far more than 20 colours take; a bigger file is no palette file.
inline constexpr size_t kMaxPaletteFileBytes = 64 * 1024;

struct PaletteSwatch {
  uint32_t colour = 0;   // 0xAARRGGBB
  std::string userData;  // "1" for a filled collected swatch
  bool operator==(const PaletteSwatch&) const = default;
};

// What a palette document holds; entries whose "color" is missing or no colour are empty.
struct PaletteData {
  std::optional<int> presetIndex;   // "palletDialogcoloroption_selectitem"
  std::optional<int> collectIndex;  // "palletDialogcollectcoloroption_selectitem"
  std::array<std::optional<uint32_t>, kPaletteSwatches> presets;
  std::array<std::optional<PaletteSwatch>, kPaletteSwatches> collected;
};

PaletteData ReadPaletteData(const Json::Value& document);

// "FF0099FF": eight upper-case hexadecimal digits of 0xAARRGGBB.
std::string PaletteColourText(uint32_t colour);
// One to eight hexadecimal digits; anything else is no colour.
std::optional<uint32_t> ParsePaletteColour(std::string_view text);
// Whether a swatch's user data marks it filled ("1", letter case ignored).
bool IsFilledSwatch(std::string_view userData);

// The user's palette document. When the user file is missing, empty or unusable (it is then
// kept aside as ".corrupt"), the default file's document is written as the user file and
// returned (null when the default is missing too).
Json::Value LoadPaletteDocument(const std::string& userPath, const std::string& defaultPath);

// Saves one section into the user file, keeping the rest of what it holds. 0 or an errno value.
int SavePalettePresets(const std::string& userPath,
                       const std::array<std::optional<uint32_t>, kPaletteSwatches>& colours,
                       int presetIndex);
int SavePaletteCollected(const std::string& userPath,
                         const std::array<std::optional<PaletteSwatch>, kPaletteSwatches>& swatches,
                         int collectIndex);

}  // namespace korvalen
