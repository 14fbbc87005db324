// The letters and names that the code bytes of a user record stand for.
#pragma once

#include <string_view>

// The letters of values 0, 1 and 2 of each one-letter code; any other value
// has no letter.
inline constexpr std::string_view kNetAddrTypeLetters = "FIO";  // Forward, Incoming, Outgoing
inline constexpr std::string_view kLogMailLetters = "NYT";      // No, Yes, Tap
inline constexpr std::string_view kHelpLetters = "EIN";         // Expert, Intermediate, Novice
inline constexpr std::string_view kAnsiModeLetters = "GPF";     // Generic, Procomm, Full
inline constexpr std::string_view kListFormatLetters = "PSL";   // Prompt, Short, Long
inline constexpr std::string_view kMsgPauseLetters = "PYN";     // Prompt, Yes, No

// The internal protocols of values 0 to 4, each padded to six characters.
inline constexpr std::string_view kInprotoNames[] = {"Extern", "XSUM  ", "XCRC  ", "X1K   ",
                                                     "ZModem"};
