// The letters and names that the code bytes of a user record stand for.
#pragma once

#include <cstdint>

// Value 0, 1 and 2 of each one-letter code; any other value has no letter.
inline constexpr char kNetAddrTypeLetters[] = "FIO";  // Forward, Incoming, Outgoing
inline constexpr char kLogMailLetters[] = "NYT";      // No, Yes, Tap
inline constexpr char kHelpLetters[] = "EIN";         // Expert, Intermediate, Novice
inline constexpr char kAnsiModeLetters[] = "GPF";     // Generic, Procomm, Full
inline constexpr char kListFormatLetters[] = "PSL";   // Prompt, Short, Long
inline constexpr char kMsgPauseLetters[] = "PYN";     // Prompt, Yes, No

// The internal protocols, always six characters.
inline constexpr int kInprotoNameLength = 6;
inline constexpr const char* kInprotoNames[] = {"Extern", "XSUM  ", "XCRC  ", "X1K   ", "ZModem"};
inline constexpr int kInprotoCount = sizeof kInprotoNames / sizeof kInprotoNames[0];

// The letter for a code value, or '\0' when the value has none.
inline char CodeLetter(const char (&letters)[4], std::uint8_t value) {
  return value < 3 ? letters[value] : '\0';
}

// The protocol name for a value, or nullptr when the value has none.
inline const char* InprotoName(std::uint8_t value) {
  return value < kInprotoCount ? kInprotoNames[value] : nullptr;
}
