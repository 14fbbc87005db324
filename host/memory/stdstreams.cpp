// The standard streams of the in-memory host: standard error is kept in
// memory, standard input is empty, and no stream is a terminal. Standard
// output is the caller's own Output.
#include "host/memory/memoryfiles.h"
#include "host/primitives.h"

namespace {

std::string Error;  // the host's own state

}  // namespace

std::string& MemoryStandardError() {
  return Error;
}

namespace primitive {

HostError TakeStreams(bool (&missing)[3], bool (&terminal)[3]) {
  for (bool& stream : missing) stream = false;
  for (bool& stream : terminal) stream = false;
  return HostError{};
}

HostError WriteStream(int stream, const char* bytes, std::size_t count, std::size_t* done) {
  if (stream == 2) Error.append(bytes, count);
  *done = count;
  return HostError{};
}

PathKind StandardInputKind() {
  return PathKind::kOther;
}

HostError DuplicateStandardInput(std::intptr_t*) {
  return HostError{kDosInvalidHandle, HostReason::kNotOpen};
}

HostError ReadStream(char*, std::size_t, std::size_t* done) {
  *done = 0;
  return HostError{};
}

bool LocaleIsUtf8() {
  return true;
}

void EncodeInLocale(const char16_t*, Shown* out, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) out[i] = Shown{};
}

void KeepConsoleBytes(int) {}

}  // namespace primitive
