// Inside the host layer: what each kind of host gives the standard streams,
// beneath the buffered output that all hosts share (host/stdstreams.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

enum class StandardStream : int { kInput = 0, kOutput = 1, kError = 2 };

// Takes the three standard streams as TakeStandardStreams says; tells
// whether standard output is a terminal. Returns the DOS result.
[[nodiscard]] std::uint16_t TakeHostStreams(bool* outputIsTerminal);

// Writes all of count bytes to standard output or error; a write that makes
// no progress is a short write, as DOS reports a full disk. A stream the
// program was started without fails as a closed one (6).
[[nodiscard]] std::uint16_t WriteHostStream(StandardStream stream, const char* bytes,
                                            std::size_t count);
