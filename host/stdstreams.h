// Standard input, output and error of both programs, as DOS streams: every
// write is checked and whole, every read counted as a host call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "host/doserror.h"
#include "text/forms.h"

// Makes sure descriptors 0, 1 and 2 are taken before the program opens any
// file: a descriptor the program was started without gets a placeholder, so
// that no data file opened later can become a standard stream and take the
// listing. A stream that was missing still fails as a closed one does
// (invalid handle, 6) on every read or write. Returns the DOS result; a
// failure means not even a placeholder could be opened.
[[nodiscard]] HostError TakeStandardStreams();

// Whether standard output is a terminal, as TakeStandardStreams found it.
[[nodiscard]] bool StandardOutputIsTerminal();
// Whether stream 0, 1 or 2 is a terminal.
[[nodiscard]] bool StandardStreamIsTerminal(int stream);

// The form of standard output's text under the user's choice: at a
// terminal the terminal's, into a file or a pipe the exact bytes.
[[nodiscard]] TextForm StandardOutputForm(Encoding choice);

// The form of standard error's text: the terminal's when it is one.
[[nodiscard]] TextForm StandardErrorForm();

// Writes all of count bytes to standard output; a write that makes
// no progress is a short write, as DOS reports a full disk. Returns the DOS
// result.
[[nodiscard]] HostError WriteStandardOutput(const char* bytes, std::size_t count);

// A line of a message on standard error, with CR LF as every line of both
// programs ends; its control bytes are shown as harmless glyphs (see
// CleanedFor), into a file as at a terminal. A standard error that cannot be
// written has nowhere to report to, so no result is returned.
void ErrorLine(std::string_view text);

// A line of the program's own ("userlist: ...", "pickcol: ...") on standard
// error, as ErrorLine writes it, in UTF-8: its host text's bytes that begin
// no UTF-8 sequence are taken as the characters they are in the DOS code
// page (DosCodePage), so that a configured path or a user's name shows as
// the BBS shows it. The fixed lines of the DOS programs go through
// ErrorLine and keep their bytes, but for control bytes.
void MessageLine(std::string_view text);

// Reads up to capacity bytes of standard input. Sets *got (0 at the end of the
// input) and returns the DOS result of the read.
[[nodiscard]] HostError InputBytes(char* buffer, std::size_t capacity, std::size_t* got);
