// Quoting for the shell of the system the programs are built for.
#include "host/shell.h"

#include "host/system.h"

namespace {

// What a POSIX shell takes as it stands, and what cmd does.
bool PlainForPosix(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
         std::string_view("_-./:@%+,=").find(c) != std::string_view::npos ||
         static_cast<unsigned char>(c) >= 0x80;
}

bool PlainForCmd(char c) {
  // The cast matters where char is signed: a byte of 0x80 or more would be negative, fail the 0x20
  // test and force quotes on a word that needs none.
  return std::string_view(" \t&|<>^()%!,;=\"").find(c) == std::string_view::npos &&
         static_cast<unsigned char>(c) >= 0x20;
}

}  // namespace

std::string ShellWord(std::string_view word) {
  bool windows = kHostSystem == HostSystem::kWindows;
  // An empty word starts as not plain, so it comes out as '' or "" instead of vanishing from the
  // command.
  bool plain = !word.empty();
  for (char c : word) plain = plain && (windows ? PlainForCmd(c) : PlainForPosix(c));
  if (plain) return std::string(word);
  if (windows) return "\"" + std::string(word) + "\"";
  std::string quoted = "'";
  // For example, it's becomes 'it'\''s': the quoting closes, an escaped quote follows, and the
  // quoting opens again.
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string RunWithSetting(std::string_view name, std::string_view value,
                           std::string_view command) {
  if (kHostSystem == HostSystem::kWindows) {
    // cmd's set takes the whole assignment in quotes, so that & and the
    // like stay in the value and no quote of it becomes part of it.
    bool plain = !value.empty();
    for (char c : value) plain = plain && PlainForCmd(c);
    std::string set =
        plain ? "set " + std::string(name) + "=" + std::string(value) : QuotedCmdSet(name, value);
    return set + ", then run " + std::string(command);
  }
  return "run " + std::string(name) + "=" + ShellWord(value) + " " + std::string(command);
}

std::string QuotedCmdSet(std::string_view name, std::string_view value) {
  return "set \"" + std::string(name) + "=" + std::string(value) + "\"";
}
