// The lister's line sink binding.
#include "lister/linesink.h"

namespace {

void DropLine(const char*, std::size_t) {}

LineSink CurrentSink = DropLine;

}  // namespace

void BindLineSink(LineSink sink) {
  // A null sink binds DropLine, so EmitLine can call through the pointer without testing it.
  CurrentSink = sink != nullptr ? sink : DropLine;
}

void EmitLine(const TextLine& line) {
  CurrentSink(line.bytes, line.length);
}
