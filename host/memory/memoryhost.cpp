// The in-memory host: files held by host path in a map, the standard
// streams, the environment, other nodes' locks and the clock of the run
// set by its caller, behind the same core as the real hosts.
#include <algorithm>
#include <map>
#include <set>

#include "host/memory/memoryfiles.h"
#include "host/methods.h"

namespace {

// The host's own state: the files by host path, the open handles, each
// naming its file, and standard error.
std::map<std::string, std::vector<std::uint8_t>> Files;
std::map<std::intptr_t, std::string> Handles;
std::intptr_t NextHandle = 1;
std::set<std::string> Folders;
bool ReadOnly = false;
MemoryStreams Streams;
std::string Output;
std::string Error;
std::map<std::string, std::string> Environment;
std::string Current = "/memory";
struct HeldRange {
  std::string path;
  std::uint64_t start, length;
  int asks;
};
std::vector<HeldRange> Held;
// The program's own locks, by handle: they go with its close.
std::multimap<std::intptr_t, std::pair<std::uint64_t, std::uint64_t>> OwnLocks;
// The clock: it stands still but for the sleeps, which end at once.
std::uint64_t NowNs = 1000000000;
// Standard input as a file, by a name no path can have.
const std::string kInputFile(1, '\0');

// Finds the bytes anew on each call, through the handle's path; nullptr when the handle is closed
// or its file is gone.
std::vector<std::uint8_t>* FileOf(const HostFile& handle) {
  auto open = Handles.find(handle.handle);
  if (open == Handles.end()) return nullptr;
  auto file = Files.find(open->second);
  return file == Files.end() ? nullptr : &file->second;
}

HostError Open(const HostFile& file, bool forWriting, std::intptr_t* handle) {
  if (Folders.count(file.hostPath) != 0) {
    return HostError{kDosAccessDenied, HostReason::kNotOrdinaryFile};
  }
  if (Files.find(file.hostPath) == Files.end()) {
    return HostError{kDosFileNotFound, HostReason::kFileMissing};
  }
  // Comes after the existence check, so a missing file is reported as missing even on a read-only
  // host; opening for reading still succeeds.
  if (forWriting && ReadOnly) return HostError{kDosAccessDenied, HostReason::kReadOnly};
  *handle = NextHandle++;
  Handles[*handle] = file.hostPath;
  return HostError{};
}

HostError ProbeLock(const HostFile& file, std::uint64_t start, std::uint64_t length,
                    HostRange* found) {
  auto open = Handles.find(file.handle);
  if (open == Handles.end()) return HostError{kDosInvalidHandle, HostReason::kNotOpen};
  for (HeldRange& range : Held) {
    bool overlaps = range.start < start + length && start < range.start + range.length;
    if (range.path != open->second || !overlaps || range.asks <= 0) continue;
    --range.asks;
    found->start = range.start > start ? range.start : start;
    found->length = (range.start + range.length < start + length ? range.start + range.length
                                                                 : start + length) -
                    found->start;
    return HostError{kDosLockViolation, HostReason::kLocked, 4711};
  }
  return HostError{};
}

// Another node's range is in the way for as many asks as it is held for,
// as a probe finds it.
HostError LockRange(const HostFile& file, std::uint64_t start, std::uint64_t length, bool take) {
  if (take) {
    HostRange found;
    if (HostError held = ProbeLock(file, start, length, &found); !held.ok()) return held;
    OwnLocks.emplace(file.handle, std::make_pair(start, length));
    return HostError{};
  }
  auto [first, last] = OwnLocks.equal_range(file.handle);
  for (auto lock = first; lock != last; ++lock) {
    if (lock->second == std::make_pair(start, length)) {
      OwnLocks.erase(lock);
      break;
    }
  }
  return HostError{};
}

HostError ReadAt(const HostFile& handle, std::uint64_t position, void* buffer, std::size_t count,
                 std::size_t* done) {
  std::vector<std::uint8_t>* file = FileOf(handle);
  if (file == nullptr) return HostError{kDosInvalidHandle, HostReason::kNotOpen};
  *done = 0;
  // The end of the file is told by success with *done 0, not by an error.
  if (position >= file->size()) return HostError{};
  std::size_t left = file->size() - static_cast<std::size_t>(position);
  *done = count < left ? count : left;
  std::copy_n(file->data() + position, *done, static_cast<std::uint8_t*>(buffer));
  return HostError{};
}

HostError WriteAt(const HostFile& handle, std::uint64_t position, const void* buffer,
                  std::size_t count, std::size_t* done) {
  std::vector<std::uint8_t>* file = FileOf(handle);
  if (file == nullptr) return HostError{kDosInvalidHandle, HostReason::kNotOpen};
  // Writing past the end extends the file first, with zeros in any gap, so the copy below stays
  // within the vector.
  if (file->size() < position + count) file->resize(static_cast<std::size_t>(position + count));
  std::copy_n(static_cast<const std::uint8_t*>(buffer), count, file->data() + position);
  *done = count;
  return HostError{};
}

HostError SizeOf(const HostFile& handle, std::uint64_t* size) {
  std::vector<std::uint8_t>* file = FileOf(handle);
  if (file == nullptr) return HostError{kDosInvalidHandle, HostReason::kNotOpen};
  *size = file->size();
  return HostError{};
}

// The in-memory host holds no pipes but standard input.
HostError OpenPipe(const HostFile&, std::intptr_t*) {
  return HostError{kDosAccessDenied, HostReason::kNotOrdinaryFile};
}

HostError ReadPipe(const HostFile&, void*, std::size_t, std::size_t* done) {
  *done = 0;
  return HostError{};
}

void Close(const HostFile& file) {
  Handles.erase(file.handle);
  OwnLocks.erase(file.handle);
}

HostError Look(const std::string& hostPath, PathKind* kind, std::uint64_t* size) {
  if (Folders.count(hostPath) != 0) {
    *kind = PathKind::kFolder;
    *size = 0;
    return HostError{};
  }
  auto file = Files.find(hostPath);
  if (file == Files.end()) return HostError{kDosFileNotFound, HostReason::kFileMissing};
  *kind = PathKind::kFile;
  *size = file->second.size();
  return HostError{};
}

// The names joined by "/" as they stand; the path names a file when one is
// kept under it.
HostError ResolveNames(std::string_view root, std::string_view names, std::string* out) {
  *out = root;
  for (char c : names) {
    bool separator = c == '\\' || c == '/';
    if (separator && (out->empty() || out->back() == '/')) continue;
    *out += separator ? '/' : c;
  }
  if (!out->empty() && out->back() == '/') out->pop_back();
  if (out->empty()) out->assign(1, '.');
  // A path is a file, a folder set up, or nothing; a name that is not
  // there is missing from a folder that is, or from one that is not.
  if (*out == "." || MemoryFile(*out) != nullptr || Folders.count(*out) != 0) return HostError{};
  std::size_t slash = out->rfind('/');
  bool inFolder = slash == std::string::npos || Folders.count(out->substr(0, slash)) != 0;
  if (inFolder) return HostError{kDosFileNotFound, HostReason::kFileMissing};
  return HostError{kDosPathNotFound, HostReason::kFolderMissing};
}

std::string CurrentFolder() {
  return Current;
}

// Derives both arrays from the configured streams; standard error is never missing, and a full
// disk or a pipe counts as neither missing nor a terminal.
HostError TakeStreams(bool (&missing)[3], bool (&terminal)[3]) {
  missing[0] = Streams.input == MemoryStream::kMissing;
  missing[1] = Streams.output == MemoryStream::kMissing;
  missing[2] = false;
  terminal[0] = Streams.input == MemoryStream::kTerminal;
  terminal[1] = Streams.output == MemoryStream::kTerminal;
  terminal[2] = Streams.errorIsTerminal;
  return HostError{};
}

HostError WriteStream(int stream, const char* bytes, std::size_t count, std::size_t* done) {
  *done = 0;
  // Standard error is tested first, so it takes its text whatever standard output is set to be.
  if (stream == 2) {
    Error.append(bytes, count);
  } else if (Streams.output == MemoryStream::kFull) {
    return HostError{kDosShortWrite, HostReason::kDiskFull};
  } else if (Streams.output == MemoryStream::kPipe && Output.size() + count > Streams.pipeLimit) {
    // A write that would pass the limit is refused whole, with *done 0: at a limit of 10 with 8
    // bytes kept, 3 more are refused but 2 more are taken.
    return HostError{kDosWriteFault, HostReason::kReaderGone};
  } else {
    Output.append(bytes, count);
  }
  *done = count;
  return HostError{};
}

PathKind StandardInputKind() {
  switch (Streams.input) {
    case MemoryStream::kFile:
      return PathKind::kFile;
    case MemoryStream::kTerminal:
      return PathKind::kTerminal;
    // A pipe and a missing stream both land here; ReadStream is what tells them apart.
    default:
      return PathKind::kOther;
  }
}

HostError DuplicateStandardInput(std::intptr_t* handle) {
  if (Streams.input != MemoryStream::kFile)
    return HostError{kDosInvalidHandle, HostReason::kNotOpen};
  // Copies the input into Files under the reserved name, so that ReadAt and SizeOf serve it like
  // any other file. Each call refreshes that one entry, which all such handles share.
  Files[kInputFile].assign(Streams.inputBytes.begin(), Streams.inputBytes.end());
  *handle = NextHandle++;
  Handles[*handle] = kInputFile;
  return HostError{};
}

// A pipe gives its bytes in pieces of up to 4 KiB, as a real one may.
std::size_t InputRead = 0;
HostError ReadStream(char* buffer, std::size_t capacity, std::size_t* done) {
  *done = 0;
  if (Streams.input == MemoryStream::kMissing)
    return HostError{kDosInvalidHandle, HostReason::kNotOpen};
  // InputRead carries over between calls: 5000 bytes of input come as 4096, then 904, then 0 for
  // the end, given room enough in the buffer.
  std::size_t left = Streams.inputBytes.size() - InputRead;
  *done = std::min({capacity, left, std::size_t{4096}});
  std::copy_n(Streams.inputBytes.data() + InputRead, *done, buffer);
  InputRead += *done;
  return HostError{};
}

bool LocaleIsUtf8() {
  return Streams.localeIsUtf8;
}

// The pointer is into the map's own string, so it holds only until the environment is replaced or
// reset.
const char* EnvironmentValue(const char* name) {
  auto value = Environment.find(name);
  return value == Environment.end() ? nullptr : value->second.c_str();
}

std::uint64_t MonotonicNs() {
  return NowNs;
}

void SleepUntilNs(std::uint64_t deadline) {
  // Sleeping just moves the clock to the deadline; the maximum keeps it from running backwards
  // when the deadline has already passed.
  NowNs = std::max(NowNs, deadline);
}

std::string NothingTold(const std::string&) {
  return "";
}

}  // namespace

void SetMemoryFile(const std::string& path, std::vector<std::uint8_t> bytes) {
  Files[path] = std::move(bytes);
}

void SetMemoryReadOnly(bool readOnly) {
  ReadOnly = readOnly;
}

void SetMemoryFolder(const std::string& path) {
  // A path turned into a folder loses its bytes, so MemoryFile no longer finds a file there.
  Files.erase(path);
  Folders.insert(path);
}

void SetMemoryStreams(MemoryStreams streams) {
  Streams = std::move(streams);
  // New streams are read from their first byte, whatever the run before had consumed.
  InputRead = 0;
  // Drops the copy made from the former input; a handle still on it fails until standard input is
  // duplicated again.
  Files.erase(kInputFile);
}

// Gives the live string, not a copy: clearing it also restarts the count that the pipe limit is
// measured against.
std::string& MemoryStandardOutput() {
  return Output;
}

void SetMemoryEnvironment(std::map<std::string, std::string> values) {
  Environment = std::move(values);
}

void SetMemoryCurrentFolder(std::string path) {
  Current = std::move(path);
}

void HoldMemoryRange(const std::string& path, std::uint64_t start, std::uint64_t length, int asks) {
  Held.push_back(HeldRange{path, start, length, asks});
}

const std::vector<std::uint8_t>* MemoryFile(const std::string& path) {
  auto file = Files.find(path);
  return file == Files.end() ? nullptr : &file->second;
}

int OpenMemoryHandles() {
  return static_cast<int>(Handles.size());
}

int HeldMemoryLocks() {
  return static_cast<int>(OwnLocks.size());
}

std::string& MemoryStandardError() {
  return Error;
}

void ResetMemoryHost() {
  Files.clear();
  Handles.clear();
  NextHandle = 1;
  Folders.clear();
  ReadOnly = false;
  Streams = MemoryStreams{};
  InputRead = 0;
  // The streams' text keeps its room: a later run that needs more takes
  // new room and gives the old back, so that it still keeps nothing.
  Output.clear();
  Error.clear();
  Environment.clear();
  Current = "/memory";
  std::vector<HeldRange>().swap(Held);
  OwnLocks.clear();
  NowNs = 1000000000;
}

void UseMemoryHost() {
  // The host's own table: the platform's, with files, paths and streams of
  // its own.
  static HostMethods memory = kPlatformHost;
  memory.open = Open;
  memory.probeLock = ProbeLock;
  memory.lockRange = LockRange;
  memory.readAt = ReadAt;
  memory.writeAt = WriteAt;
  memory.sizeOf = SizeOf;
  memory.close = Close;
  memory.openPipe = OpenPipe;
  memory.readPipe = ReadPipe;
  memory.look = Look;
  memory.resolveNames = ResolveNames;
  memory.currentFolder = CurrentFolder;
  memory.linkTarget = NothingTold;
  memory.accessOf = NothingTold;
  memory.takeStreams = TakeStreams;
  memory.writeStream = WriteStream;
  memory.readStream = ReadStream;
  memory.standardInputKind = StandardInputKind;
  memory.duplicateStandardInput = DuplicateStandardInput;
  memory.localeIsUtf8 = LocaleIsUtf8;
  memory.environmentValue = EnvironmentValue;
  memory.monotonicNs = MonotonicNs;
  memory.sleepUntilNs = SleepUntilNs;
  UseHost(memory);
}
