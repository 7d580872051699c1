#pragma once
// Ids of the messages the macro panel shows for the results of the macro operations; the texts
// live in the language files.

namespace korvalen {

inline constexpr const char* kMacroMessageLimit = "message_text_30";      // 50 macros already
inline constexpr const char* kMacroMessageTruncated = "message_text_17";  // events cut to 4000
inline constexpr const char* kMacroMessageLeadingSpace = "message_text_25";
inline constexpr const char* kMacroMessageEmptyName = "IsEmpty";
inline constexpr const char* kMacroMessageAmpersand = "message_text_5_3";

}  // namespace korvalen
