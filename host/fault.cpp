// The fault-injecting wrapper of a host's table, and its counter.
#include "host/fault.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The kinds of call that can be made to fail, as the log names them.
enum class HostCall : std::uint8_t {
  kFind,
  kOpen,
  kLockProbe,
  kLock,
  kUnlock,
  kRead,
  kWrite,
  kSize,
  kClose,
  kOutput,
  kErrorOutput,
  kInput,
  kStreams,
};

const char* const kCallNames[] = {"find",      "open",  "lockprobe", "lock",  "unlock",
                                  "read",      "write", "size",      "close", "output",
                                  "erroutput", "input", "streams"};

// The host layer's own state: the table wrapped, the one made, and the count.
const HostMethods* Inner = nullptr;
HostMethods Wrapped;
bool Configured = false;
unsigned long FailAt = 0;
std::uint16_t FailWith = 0;
long FailWithSystem = 0;  // a host error code instead, when not 0
unsigned long CallCount = 0;
std::FILE* Log = nullptr;

void Configure() {
  Configured = true;
  if (const char* setting = std::getenv("HOST_FAULT")) {
    unsigned long at = 0;
    unsigned number = 0;
    long code = 0;
    if (std::sscanf(setting, "%lu:system:%ld", &at, &code) == 2) {
      FailAt = at;
      FailWithSystem = code;
    } else if (std::sscanf(setting, "%lu:%u", &at, &number) == 2) {
      FailAt = at;
      FailWith = static_cast<std::uint16_t>(number);
    }
  }
  if (const char* log = std::getenv("HOST_FAULT_LOG")) {
    // Opened at the first host call, after the standard streams are taken,
    // and unbuffered, so that every line is there even after a crash.
    Log = std::fopen(log, "ab");
    if (Log != nullptr) std::setvbuf(Log, nullptr, _IONBF, 0);
  }
}

// Counts the call; the configured failure for the k-th, none for the others.
HostError Injected(HostCall call, const char* what) {
  if (!Configured) Configure();
  ++CallCount;
  // The log is a test aid; a failed write of it must not change the run.
  if (Log != nullptr)
    std::fprintf(Log, "%lu %s %s\n", CallCount, kCallNames[static_cast<int>(call)], what);
  if (CallCount != FailAt) return HostError{};
  if (FailWithSystem != 0) return HostErrorFromSystemError(FailWithSystem);
  return HostError{FailWith, FailWith != kDosOk ? HostReason::kInjected : HostReason::kNone};
}

HostError Open(const HostFile& file, bool forWriting, std::intptr_t* handle) {
  if (HostError injected = Injected(HostCall::kOpen, file.path.c_str()); !injected.ok())
    return injected;
  return Inner->open(file, forWriting, handle);
}

HostError ProbeLock(const HostFile& file, std::uint64_t start, std::uint64_t length,
                    HostRange* found) {
  if (HostError injected = Injected(HostCall::kLockProbe, file.path.c_str()); !injected.ok())
    return injected;
  return Inner->probeLock(file, start, length, found);
}

HostError LockRange(const HostFile& file, std::uint64_t start, std::uint64_t length, bool take) {
  HostCall call = take ? HostCall::kLock : HostCall::kUnlock;
  if (HostError injected = Injected(call, file.path.c_str()); !injected.ok()) return injected;
  return Inner->lockRange(file, start, length, take);
}

HostError ReadAt(const HostFile& file, std::uint64_t position, void* buffer, std::size_t count,
                 std::size_t* done) {
  if (HostError injected = Injected(HostCall::kRead, file.path.c_str()); !injected.ok())
    return injected;
  return Inner->readAt(file, position, buffer, count, done);
}

HostError WriteAt(const HostFile& file, std::uint64_t position, const void* buffer,
                  std::size_t count, std::size_t* done) {
  if (HostError injected = Injected(HostCall::kWrite, file.path.c_str()); !injected.ok())
    return injected;
  return Inner->writeAt(file, position, buffer, count, done);
}

HostError SizeOf(const HostFile& file, std::uint64_t* size) {
  if (HostError injected = Injected(HostCall::kSize, file.path.c_str()); !injected.ok())
    return injected;
  return Inner->sizeOf(file, size);
}

// Counted as a fault point, but a failed close changes nothing for a
// reader: the handle goes all the same.
void Close(const HostFile& file) {
  static_cast<void>(Injected(HostCall::kClose, file.path.c_str()));
  Inner->close(file);
}

HostError Look(const std::string& hostPath, PathKind* kind, std::uint64_t* size) {
  if (HostError injected = Injected(HostCall::kFind, hostPath.c_str()); !injected.ok())
    return injected;
  return Inner->look(hostPath, kind, size);
}

HostError WriteStream(int stream, const char* bytes, std::size_t count, std::size_t* done) {
  HostCall call = stream == 1 ? HostCall::kOutput : HostCall::kErrorOutput;
  if (HostError injected = Injected(call, stream == 1 ? "stdout" : "stderr"); !injected.ok())
    return injected;
  return Inner->writeStream(stream, bytes, count, done);
}

HostError ReadStream(char* buffer, std::size_t capacity, std::size_t* done) {
  if (HostError injected = Injected(HostCall::kInput, "stdin"); !injected.ok()) return injected;
  return Inner->readStream(buffer, capacity, done);
}

// The streams are taken first, so that the log opened at the first call
// cannot become one of them; a failure injected is told as theirs.
HostError TakeStreams(bool (&missing)[3], bool (&terminal)[3]) {
  HostError taken = Inner->takeStreams(missing, terminal);
  if (HostError injected = Injected(HostCall::kStreams, "placeholders"); !injected.ok())
    return injected;
  return taken;
}

}  // namespace

void InjectFault(unsigned long k, std::uint16_t dos, long system) {
  Configured = true;
  CallCount = 0;
  FailAt = k;
  FailWith = dos;
  FailWithSystem = system;
}

const HostMethods& FaultInjecting(const HostMethods& inner) {
  Inner = &inner;
  Wrapped = inner;
  Wrapped.open = Open;
  Wrapped.probeLock = ProbeLock;
  Wrapped.lockRange = LockRange;
  Wrapped.readAt = ReadAt;
  Wrapped.writeAt = WriteAt;
  Wrapped.sizeOf = SizeOf;
  Wrapped.close = Close;
  Wrapped.look = Look;
  Wrapped.writeStream = WriteStream;
  Wrapped.readStream = ReadStream;
  Wrapped.takeStreams = TakeStreams;
  return Wrapped;
}
