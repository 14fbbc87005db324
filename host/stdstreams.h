// Standard input, output and error of both programs. Output is buffered in large
// blocks and every block written is checked; input is read in large blocks.
#pragma once

#include <cstddef>
#include <cstdint>

// Size of the standard output buffer. Large enough that a listing costs one
// write call per couple of hundred lines, and that a pipe is filled in one go.
inline constexpr std::size_t kOutputBlock = 64 * 1024;

// Called with the DOS number of the first failed write of standard output.
// The handler is expected to end the program. Should it return, the output is
// left in its failed state: later output is dropped, and the handler is never
// called a second time, so that an exit step printing to a dead stream cannot
// loop.
using OutputFailureHandler = void (*)(std::uint16_t result);
void SetOutputFailureHandler(OutputFailureHandler handler);

// Makes sure descriptors 0, 1 and 2 are taken before the program opens any
// file: a descriptor the program was started without gets a placeholder, so
// that no data file opened later can become a standard stream and take the
// listing. A stream that was missing still fails as a closed one does
// (invalid handle, 6) on every read or write. Returns the DOS result; a
// failure means not even a placeholder could be opened.
std::uint16_t TakeStandardStreams();

// Empties the output buffer and clears a failure: the run-time start.
void ResetOutput();

// Appends bytes to standard output. Each call is taken as the end of a line:
// when standard output is a terminal it is written out at once.
void OutputBytes(const char* bytes, std::size_t count);

// Appends a C string and CR LF, as every line of both programs ends.
void OutputLine(const char* text);

// Room for count bytes (count <= kOutputBlock) straight in the output buffer,
// flushing first if needed; OutputCommit then makes `used` of them output.
char* OutputReserve(std::size_t count);
void OutputCommit(std::size_t used);

// Writes out what is buffered. Returns the result; a failure has also gone to
// the handler.
std::uint16_t OutputFlush();

// Writes straight to standard error, unbuffered; returns the DOS result.
std::uint16_t ErrorBytes(const char* bytes, std::size_t count);

// A failure line for standard error: what is buffered for standard output is
// written out first, so that the lines listed before a failure are whole and
// come before its message wherever both streams go. The text then goes to
// standard error with CR LF. A standard error that cannot be written has
// nowhere to report to, so its result is not returned.
void FailureLine(const char* text);

// Reads up to capacity bytes of standard input. Sets *got (0 at the end of the
// input) and returns the DOS result of the read.
std::uint16_t InputBytes(char* buffer, std::size_t capacity, std::size_t* got);
