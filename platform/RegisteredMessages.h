#pragma once
// Process-wide message numbers for named messages, the way other programs address ours: the same
// name always gives the same number, from 0xC000 upward.

#include <array>
#include <cstdint>
#include <string_view>

namespace korvalen {

// Same name (ASCII letters compared without case), same number; 0 for an empty name or when the
// range 0xC000..0xFFFF is used up. Thread-safe.
uint32_t RegisterWindowMessage(std::string_view name);

// The product message: brings the running instance to the front.
inline constexpr std::string_view kProductMessageName = "KORVALEN";
// Forwarded to the settings window while it is open.
inline constexpr std::string_view kSettingsForwardMessageName =
    "{4695579F-999A-41d4-9FAF-EFFCE93EBF15}";
// Broadcast when lighting control is switched (wParam 1, lParam 1 on / 0 off).
inline constexpr std::string_view kLightingControlBroadcastName =
    "{4695579F-999A-41d4-9FAF-EFFCE93EBF16}";
// Received: wParam 1 switches lighting control to lParam.
inline constexpr std::string_view kLightingControlSetName =
    "{4695579F-999A-41d4-9FAF-EFFCE93EBF17}";
// Received: the tool window asks for the device summary.
inline constexpr std::string_view kDeviceSummaryRequestName =
    "{4695579F-999A-41d4-9FAF-EFFCE93EBF18}";
// Registered only. Note the E where the others have F.
inline constexpr std::string_view kReservedMessageName = "{4695579F-999A-41d4-9FAF-EFFCE93EBE19}";

inline constexpr std::array<std::string_view, 5> kGuidMessageNames = {
    kSettingsForwardMessageName, kLightingControlBroadcastName, kLightingControlSetName,
    kDeviceSummaryRequestName, kReservedMessageName};

// Game events sent by outside programs (wParam variant, lParam lighting mode).
inline constexpr std::array<std::string_view, 4> kGameMessageNames = {"Game_Start", "Game_End",
                                                                      "Game_Kill", "Game_Death"};

struct ProgramMessages {
  uint32_t product = 0;
  uint32_t settingsForward = 0;           // EBF15
  uint32_t lightingControlBroadcast = 0;  // EBF16
  uint32_t lightingControlSet = 0;        // EBF17
  uint32_t deviceSummaryRequest = 0;      // EBF18
  uint32_t reserved = 0;                  // EBE19
};

uint32_t RegisterProductMessage();
// Registers the five GUID messages (the product message is looked up as well).
ProgramMessages RegisterProgramMessages();
// Game_Start, Game_End, Game_Kill, Game_Death in that order.
std::array<uint32_t, 4> RegisterGameMessages();
// True when `name` is one of the four game messages (exact spelling).
bool IsGameMessageName(std::string_view name);

}  // namespace korvalen
