// The shells' completions of both programs, as bash, zsh and fish complete
// a command line with them: option names, the values of --codepage and
// --encoding, the column names of --columns (after a comma too) and of
// pickcol, and files for --file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/bbsdir.h"
#include "support/run.h"
#include "support/samba.h"  // OnPath

namespace {

using Words = std::set<std::string>;

struct Case {
  std::string line;  // as typed, up to the cursor
  Words offered;
};

const Case kCases[] = {
    {"userlist --c", {"--check", "--codepage", "--columns", "--count", "--csv"}},
    {"userlist --codepage ", {"437", "850", "852", "865", "866"}},
    {"userlist --encoding u", {"utf-8"}},
    {"userlist --columns na", {"name"}},
    {"userlist --columns name,ca", {"name,calls"}},
    // A column given already is not offered again.
    {"userlist --columns name,n",
     {"name,nosubprompt", "name,nomsgprompt", "name,netaddrdata", "name,netaddrtype"}},
    {"userlist --file US", {"USER.QRD"}},
    {"userlist --sql --ta", {"--table"}},
    {"pickcol na", {"name"}},
    {"pickcol --enc", {"--encoding"}},
};

#define REQUIRE_SHELL(shell)                                                   \
  do {                                                                         \
    if (!OnPath(shell)) {                                                      \
      if (std::getenv("CI") != nullptr) FAIL() << shell << " is missing";      \
      GTEST_SKIP() << shell << " is not installed (Debian's " << shell << ")"; \
    }                                                                          \
  } while (0)

Words Lines(const std::string& text) {
  Words words;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    line = line.substr(0, line.find('\t'));  // fish: the word, a tab, its description
    if (!line.empty()) words.insert(line);
  }
  return words;
}

// The shell's path, as PATH finds it.
std::string PathOf(const std::string& program) {
  std::istringstream folders(std::getenv("PATH") != nullptr ? std::getenv("PATH") : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    std::string path = folder + "/" + program;
    if (access(path.c_str(), X_OK) == 0) return path;
  }
  return program;
}

std::string ProgramOf(const std::string& line) {
  return line.substr(0, line.find(' '));
}

// Each line completed by the shell, in a folder that holds a USER.QRD.
template <typename Complete>
void CheckShell(const char* shell, Complete complete) {
  TempDir dir;
  dir.Save("USER.QRD", "");
  for (const Case& c : kCases) {
    RunResult run = complete(dir, c.line);
    EXPECT_EQ(run.exitCode, 0) << shell << ": " << c.line << "\n" << run.err;
    EXPECT_EQ(Lines(run.out), c.offered) << shell << ": " << c.line << "\n" << run.out;
  }
}

TEST(Completions, Bash) {
  REQUIRE_SHELL("bash");
  CheckShell("bash", [](const TempDir& dir, const std::string& line) {
    // The words as bash splits the line; a line that ends in a space
    // completes an empty word.
    const std::string program = ProgramOf(line);
    RunOptions options;
    options.cwd = dir.path;
    options.setEnv = {{"LINE", line}};
    options.args = {"--norc", "-c",
                    "source \"$0\"; read -ra COMP_WORDS <<< \"$LINE\"; "
                    "[[ $LINE == *' ' ]] && COMP_WORDS+=(''); "
                    "COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _" +
                        program + "; printf '%s\\n' \"${COMPREPLY[@]}\"",
                    std::string(COMPLETIONS_DIR) + "/bash/" + program};
    return RunProgram(PathOf("bash"), options);
  });
}

TEST(Completions, Fish) {
  REQUIRE_SHELL("fish");
  CheckShell("fish", [](const TempDir& dir, const std::string& line) {
    RunOptions options;
    options.cwd = dir.path;
    options.setEnv = {{"LINE", line}};
    options.args = {"--no-config", "-c",
                    "source " + std::string(COMPLETIONS_DIR) + "/fish/" + ProgramOf(line) +
                        ".fish; complete -C \"$LINE\""};
    return RunProgram(PathOf("fish"), options);
  });
}

// zsh completes only in its line editor: an interactive zsh on a
// pseudo-terminal (zsh/zpty) is given the line and a tab, with compadd
// wrapped to print the words it is given that match, and the shell ends
// after the completion.
constexpr const char* kZshSetUp = R"(PS1= PROMPT= RPROMPT=
fpath=("$COMPLETIONS" $fpath)
autoload -Uz compinit && compinit -u -D
bindkey '^I' complete-word
compadd() {
  if (( ${@[(I)-[OAD]*]} )); then builtin compadd "$@"; return; fi
  local -a hits
  builtin compadd -O hits "$@"
  # As the line shows a word: after what is already taken of it (name,).
  (( $#hits )) && print -r -l -- "MATCH:$IPREFIX"${^hits}
  return 0
}
finish() { print -r -- END-OF-MATCHES; exit }
comppostfuncs=(finish)
print -r -- READY
)";

constexpr const char* kZshDriver = R"(zmodload zsh/zpty
zpty z zsh -f -i
zpty -w z "source ${(q)0:h}/setup.zsh"
local line
while zpty -r z line; do [[ $line == *READY* ]] && break; done
zpty -w -n z "$LINE"$'\t'
while zpty -r z line; do
  [[ $line == *END-OF-MATCHES* ]] && break
  [[ $line == *MATCH:* ]] && print -r -- "${${line##*MATCH:}%%[$'\r\n']*}"
done
zpty -d z
)";

TEST(Completions, Zsh) {
  REQUIRE_SHELL("zsh");
  TempDir scripts;
  const std::string driver = scripts.Save("drive.zsh", kZshDriver);
  scripts.Save("setup.zsh", kZshSetUp);
  CheckShell("zsh", [&](const TempDir& dir, const std::string& line) {
    RunOptions options;
    options.cwd = dir.path;
    options.setEnv = {
        {"LINE", line}, {"COMPLETIONS", std::string(COMPLETIONS_DIR) + "/zsh"}, {"HOME", dir.path}};
    options.args = {"-f", driver};
    options.timeoutMs = 30000;
    return RunProgram(PathOf("zsh"), options);
  });
}

}  // namespace
