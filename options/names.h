// The names of the options that the programs' advice points to, stated
// once: their rows take the names from here, and a message builds its
// advice with these, so that it names each option as the option is spelled.
#pragma once

#include <string>
#include <string_view>

namespace optionname {
inline constexpr std::string_view kCheck = "check";
inline constexpr std::string_view kScan = "scan";
inline constexpr std::string_view kFile = "file";
inline constexpr std::string_view kCodePage = "codepage";
inline constexpr std::string_view kHelp = "help";
inline constexpr std::string_view kNoFormulaGuard = "no-formula-guard";
}  // namespace optionname

// "--name".
inline std::string LongOption(std::string_view name) {
  std::string spelled = "--";
  return spelled.append(name);
}

// "userlist --name", a run the advice suggests.
inline std::string UserlistWith(std::string_view name) {
  std::string run = "userlist --";
  return run.append(name);
}
