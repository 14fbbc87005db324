// Where the lister's finished lines go: standard output in the program, a
// capture in tests.
#pragma once

#include <cstddef>

#include "lister/textline.h"

using LineSink = void (*)(const char* bytes, std::size_t count);

// Binds the sink for all later lines.
void BindLineSink(LineSink sink);

// Hands one finished line, line end included, to the sink.
void EmitLine(const TextLine& line);
