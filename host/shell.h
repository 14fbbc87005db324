// The commands a message suggests, in the words of the shell at hand: cmd on
// Windows, a POSIX shell elsewhere, so that what a user pastes runs as told.
#pragma once

#include <string>
#include <string_view>

// A word as the shell takes it whole: as it stands where it can, else in
// cmd's double quotes, or a POSIX shell's single quotes (a single quote
// within as '\'').
[[nodiscard]] std::string ShellWord(std::string_view word);

// A command run with a setting of the environment: "run KORVA=/srv/bbs
// userlist" in a POSIX shell; "set KORVA=C:\BBS, then run userlist" in cmd,
// the whole assignment in quotes where the value holds a space or a
// character cmd treats specially (set "KORVA=C:\Tom & Jerry BBS").
[[nodiscard]] std::string RunWithSetting(std::string_view name, std::string_view value,
                                         std::string_view command);

// cmd's set with the whole assignment in quotes (set "KORVA=C:\My BBS"),
// which keeps neither the quotes nor a space after them in the value, and
// no & or | of it runs as a command.
[[nodiscard]] std::string QuotedCmdSet(std::string_view name, std::string_view value);
