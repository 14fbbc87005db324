// The delaying wrapper of a host's table, and its counter.
#include "host/delay.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The host layer's own state: the table wrapped, the one made, the delay
// and the count.
const HostMethods* Inner = nullptr;
HostMethods Wrapped;
std::uint64_t DelayNs = 0;
// Goes up on every wrapped call, even with a delay of 0 and when the inner call then fails.
unsigned long CallCount = 0;
const char* CountPath = nullptr;

// Runs through atexit, so it sees the final count; a run that ends by abort leaves no file. Mode
// "w" replaces an earlier run's number, and a path that cannot be opened is passed over silently.
void WriteCount() {
  if (CountPath == nullptr) return;
  if (std::FILE* out = std::fopen(CountPath, "w")) {
    std::fprintf(out, "%lu\n", CallCount);
    std::fclose(out);
  }
}

// Clock and sleep come from Inner, so the wait is measured on the wrapped host's own time, virtual
// or real.
void RoundTrip() {
  ++CallCount;
  if (DelayNs > 0) Inner->sleepUntilNs(Inner->monotonicNs() + DelayNs);
}

HostError Open(const HostFile& file, bool forWriting, std::intptr_t* handle) {
  RoundTrip();
  return Inner->open(file, forWriting, handle);
}
HostError ProbeLock(const HostFile& file, std::uint64_t start, std::uint64_t length,
                    HostRange* found) {
  RoundTrip();
  return Inner->probeLock(file, start, length, found);
}
HostError LockRange(const HostFile& file, std::uint64_t start, std::uint64_t length, bool take) {
  RoundTrip();
  return Inner->lockRange(file, start, length, take);
}
// One round trip per call, whatever the count: at 500 microseconds, a file read in four calls
// waits 2 ms in all.
HostError ReadAt(const HostFile& file, std::uint64_t position, void* buffer, std::size_t count,
                 std::size_t* done) {
  RoundTrip();
  return Inner->readAt(file, position, buffer, count, done);
}
HostError WriteAt(const HostFile& file, std::uint64_t position, const void* buffer,
                  std::size_t count, std::size_t* done) {
  RoundTrip();
  return Inner->writeAt(file, position, buffer, count, done);
}
HostError SizeOf(const HostFile& file, std::uint64_t* size) {
  RoundTrip();
  return Inner->sizeOf(file, size);
}
void Close(const HostFile& file) {
  RoundTrip();
  Inner->close(file);
}
HostError Look(const std::string& hostPath, PathKind* kind, std::uint64_t* size) {
  RoundTrip();
  return Inner->look(hostPath, kind, size);
}
HostError ResolveNames(std::string_view root, std::string_view names, std::string* out) {
  RoundTrip();
  return Inner->resolveNames(root, names, out);
}

}  // namespace

const HostMethods& Delaying(const HostMethods& inner) {
  if (const char* micros = std::getenv("HOST_DELAY_US")) {
    // Microseconds to nanoseconds: "250" gives 250000. Text that does not begin with a number
    // gives 0, so no delay.
    DelayNs = std::uint64_t{std::strtoul(micros, nullptr, 10)} * 1000u;
  }
  CountPath = std::getenv("HOST_CALL_COUNT");
  if (CountPath != nullptr) std::atexit(WriteCount);
  // Only the address is kept, so inner must outlive the wrapper, and it must not be Wrapped
  // itself, or each call would call itself without end.
  Inner = &inner;
  // The copy comes before the replacements, which it would otherwise undo; entries not replaced
  // below, such as the clock and the streams, go straight to the inner host.
  Wrapped = inner;
  Wrapped.open = Open;
  Wrapped.probeLock = ProbeLock;
  Wrapped.lockRange = LockRange;
  Wrapped.readAt = ReadAt;
  Wrapped.writeAt = WriteAt;
  Wrapped.sizeOf = SizeOf;
  Wrapped.close = Close;
  Wrapped.look = Look;
  Wrapped.resolveNames = ResolveNames;
  return Wrapped;
}
