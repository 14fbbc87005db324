// A buffered output: bytes gathered into large blocks (or line by line at a
// terminal) and written through its target. Every write says how it went,
// as the host's calls do (HostError: its DOS number, the reader gone or the
// stream open for reading only as its reason, the system's own code), and
// keeps saying so once it has failed: a writer learns of a failure, or of a
// reader that went away, from what it calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "host/doserror.h"
#include "text/forms.h"

// Size of an output's buffer. Large enough that a listing costs one write
// call per couple of hundred lines, and that a pipe is filled in one go.
inline constexpr std::size_t kOutputBlock = 64 * 1024;

// Where an output's bytes go; Write writes all of them or fails.
struct OutputTarget {
  virtual ~OutputTarget() = default;
  virtual HostError Write(const char* bytes, std::size_t count) = 0;
};

struct Output {
  explicit Output(std::unique_ptr<OutputTarget> to, bool eachLine = false);
  std::unique_ptr<OutputTarget> target;
  // Each piece is written out at once: a person at a terminal sees each line
  // when it is complete.
  bool lineByLine = false;
  HostError result;  // the first failed write's, once one has failed
  std::size_t length = 0;
  std::unique_ptr<char[]> buffer;
  // The BBS's text shown in another form (at a terminal): each byte put is
  // put as this map has it, but for CR LF, which still end the lines.
  std::unique_ptr<TextMap> shown;
  // And the program's own text of code page 437 (the legend), where the
  // BBS's code page is another; and UTF-8 text, only its controls shown.
  std::unique_ptr<TextMap> ownShown;
  std::unique_ptr<TextMap> utf8Shown;
};

// The program's standard output, line by line when it is a terminal.
[[nodiscard]] Output StandardOutput();

// An output into memory, for tests and the fuzz targets.
[[nodiscard]] Output MemoryOutput(std::string* into);

// From now on the text put, in the code page, is shown in that form; the
// exact form puts the bytes as they are.
void ShowAs(Output& output, TextForm form, CodePage page = CodePage::k437);

// Appends bytes; each call is taken as the end of a line. After the first
// failed write, output is dropped and every call says how that write went.
HostError OutputBytes(Output& output, const char* bytes, std::size_t count);

// A line of text and its CR LF, as every line of both programs ends.
HostError OutputLine(Output& output, std::string_view line);

// A line of the program's own text in code page 437 (the legend) and its
// CR LF, shown as code page 437 whatever the BBS's code page.
HostError OutputOwnLine(Output& output, std::string_view line);

// Room for count bytes (count <= kOutputBlock) straight in the buffer,
// writing out first if needed; OutputCommit then makes `used` of them
// output.
[[nodiscard]] char* OutputReserve(Output& output, std::size_t count);
HostError OutputCommit(Output& output, std::size_t used);
// The same of UTF-8 text (a cut of a UTF-8 line): its bytes as they are,
// but where the output shows text in a form, each control byte as the form
// shows it, so that none acts on a terminal.
HostError OutputCommitUtf8(Output& output, std::size_t used);

// Writes out what is buffered.
HostError OutputFlush(Output& output);
