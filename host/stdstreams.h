// Standard input, output and error of both programs. Output is buffered in
// large blocks (or by line at a terminal) and every block written is
// checked; input is read in large blocks.
#pragma once

#include <cstddef>
#include <cstdint>

// Size of the standard output buffer. Large enough that a listing costs one
// write call per couple of hundred lines, and that a pipe is filled in one go.
inline constexpr std::size_t kOutputBlock = 64 * 1024;

// Makes sure descriptors 0, 1 and 2 are taken before the program opens any
// file: a descriptor the program was started without gets a placeholder, so
// that no data file opened later can become a standard stream and take the
// listing. A stream that was missing still fails as a closed one does
// (invalid handle, 6) on every read or write. Also learns whether standard
// output is a terminal, and empties the output buffer. Returns the DOS
// result; a failure means not even a placeholder could be opened.
[[nodiscard]] std::uint16_t TakeStandardStreams();

// Appends bytes to standard output. Each call is taken as the end of a line:
// when standard output is a terminal it is written out at once. After the
// first failed write, output is dropped and OutputResult tells the failure.
void OutputBytes(const char* bytes, std::size_t count);

// Room for count bytes (count <= kOutputBlock) straight in the output buffer,
// writing out first if needed; OutputCommit then makes `used` of them output.
char* OutputReserve(std::size_t count);
void OutputCommit(std::size_t used);

// Writes out what is buffered. Returns OutputResult.
[[nodiscard]] std::uint16_t OutputFlush();

// The DOS number of the first failed write of standard output, 0 while every
// write has worked.
[[nodiscard]] std::uint16_t OutputResult();

// Writes straight to standard error, unbuffered; returns the DOS result.
[[nodiscard]] std::uint16_t ErrorBytes(const char* bytes, std::size_t count);

// A line of a message on standard error, with CR LF as every line of both
// programs ends. A standard error that cannot be written has nowhere to
// report to, so no result is returned.
void ErrorLine(const char* text);

// Reads up to capacity bytes of standard input. Sets *got (0 at the end of the
// input) and returns the DOS result of the read.
[[nodiscard]] std::uint16_t InputBytes(char* buffer, std::size_t capacity, std::size_t* got);
