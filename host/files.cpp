// The file services over the host's methods, written once: path
// resolution, the read-only fallback, the lock probes, whole transfers made
// of partial ones, files held in memory, and the DOS view of sizes and
// positions.
#include "host/files.h"

#include <cstring>

#include "host/dospath.h"
#include "host/methods.h"
#include "host/stdstreams.h"

namespace {

// Where one DOS emulator marks a deny-write or deny-all open: a lock on the
// byte at 4 GiB, outside every position a DOS program can reach.
constexpr std::uint64_t kShareModeByte = 0x100000000ULL;
// The most of a piped user file held in memory.
constexpr std::uint64_t kPipedMost = 0xFFFFFFFFULL;

HostError HostFailure(std::uint16_t dos, HostReason reason) {
  return HostError{dos, reason};
}

// Why a file opened for reading only may not be written.
HostReason ReadOnlyReason(const HostFile& file) {
  return file.heldForReading ? HostReason::kHeldForReading : HostReason::kReadOnly;
}

// Whether another program holds a lock on any byte of the range but the
// one at 4 GiB, whose lock is an emulator's mark of a deny-write open (see
// OpenResolved), not a node's hold on a record of a file that large. A
// range below 4 GiB, as every record of a BBS's own files is, takes one
// probe.
// The parts of a range that are asked about: all of it but the byte at
// 4 GiB. Each(start, length) ends the asking with the failure it returns.
template <typename Each>
HostError EachProbedPart(std::uint64_t position, std::uint64_t count, Each each) {
  const std::uint64_t end = position + count;
  if (position < kShareModeByte) {
    std::uint64_t below = end < kShareModeByte ? end : kShareModeByte;
    if (HostError probed = each(position, below - position); !probed.ok()) return probed;
  }
  if (end <= kShareModeByte + 1) return HostError{};
  std::uint64_t above = position > kShareModeByte + 1 ? position : kShareModeByte + 1;
  return each(above, end - above);
}

HostError ProbeRange(const HostFile& file, std::uint64_t position, std::uint16_t count) {
  if (count == 0 || file.memory) return HostError{};
  return EachProbedPart(position, count, [&](std::uint64_t start, std::uint64_t length) {
    HostRange found;
    return Host().probeLock(file, start, length, &found);
  });
}

// A refusal that reading alone may get past: the file or its file system may
// not be written, or this user may not write it.
bool RefusedForWriting(const HostError& error) {
  return error.reason == HostReason::kNoPermission || error.reason == HostReason::kReadOnly;
}

// Another program's open that shares the file with none is one that lets
// others read it, where a second open for reading alone gets in: told as
// such, so that the user learns that --file reads it.
HostError HeldForWritingOnly(const HostFile& file, HostError held) {
  HostFile reader;
  reader.path = file.path;
  reader.hostPath = file.hostPath;
  if (!Host().open(reader, false, &reader.handle).ok()) return held;
  Host().close(reader);
  return HostError{kDosAccessDenied, HostReason::kHeldForReading, held.holder, held.system};
}

// Opens the resolved host path, for reading only where writing is refused
// (or the access says). A lock on the byte at 4 GiB is another node's
// exclusive open, whatever kind of lock it is.
HostError OpenResolved(HostFile& file, Access access) {
  const HostMethods& host = Host();
  file.readOnly = access == Access::kReadOnly;
  file.heldForReading = false;
  HostError opened;
  if (!file.readOnly) {
    opened = host.open(file, true, &file.handle);
    file.readOnly = RefusedForWriting(opened);
    if (opened.reason == HostReason::kHeldExclusively) {
      HostError held = HeldForWritingOnly(file, opened);
      if (held.reason != HostReason::kHeldForReading || access != Access::kWriteWhereFree) {
        return held;
      }
      file.readOnly = true;
      file.heldForReading = true;
    }
  }
  if (file.readOnly) opened = host.open(file, false, &file.handle);
  if (!opened.ok()) return opened;
  HostRange found;
  if (HostError shared = host.probeLock(file, kShareModeByte, 1, &found); !shared.ok()) {
    host.close(file);
    file.handle = -1;
    if (shared.dos == kDosLockViolation) {
      return HostError{kDosAccessDenied, HostReason::kHeldExclusively, shared.holder};
    }
    return shared;
  }
  file.open = true;
  return HostError{};
}

// All of count bytes, piece by piece (piece(offset, left, &done) moves up to
// left bytes from offset on), a piece cut short by a signal made again; a
// piece that moves nothing is the end of the file, or of the disk.
template <typename Piece>
HostError MoveAll(std::uint16_t count, Piece piece, HostError nothingMoved) {
  std::size_t total = 0;
  while (total < count) {
    std::size_t done = 0;
    HostError moved = piece(total, count - total, &done);
    if (moved.reason == HostReason::kInterrupted) continue;
    if (!moved.ok()) return moved;
    if (done == 0) return nothingMoved;
    total += done;
  }
  return HostError{};
}

HostError Resolve(HostFile& file) {
  return ResolveDosPath(file.path, &file.hostPath);
}

// The bytes of a pipe, read to its end, a block at a time by read(into,
// capacity, &got), which says how it went.
template <typename Read>
HostError ReadPipedBytes(HostFile& file, Read read) {
  auto bytes = std::make_shared<PipedBytes>();
  constexpr std::size_t kBlock = PipedBytes::kBlock;
  for (;;) {
    if (bytes->size > kPipedMost) return HostFailure(kDosAccessDenied, HostReason::kTooLarge);
    std::size_t used = bytes->size % kBlock;
    if (used == 0) bytes->blocks.push_back(std::make_unique_for_overwrite<std::uint8_t[]>(kBlock));
    std::size_t got = 0;
    HostError result =
        read(reinterpret_cast<char*>(bytes->blocks.back().get() + used), kBlock - used, &got);
    bytes->size += got;
    if (!result.ok()) {
      HostError failed = HostFailure(result.dos, HostReason::kDevice);
      failed.system = result.system;
      return failed;
    }
    if (got == 0) break;
  }
  if (bytes->size > kPipedMost) return HostFailure(kDosAccessDenied, HostReason::kTooLarge);
  file.memory = std::move(bytes);
  return HostError{};
}

// A read of the bytes in memory: as far as they reach, block by block.
HostError ReadMemory(const HostFile& file, std::uint64_t position, void* buffer,
                     std::uint16_t count) {
  const PipedBytes& bytes = *file.memory;
  constexpr std::size_t kBlock = PipedBytes::kBlock;
  std::uint64_t end = position + count;
  std::uint64_t reach = end < bytes.size ? end : bytes.size;
  auto* into = static_cast<std::uint8_t*>(buffer);
  for (std::uint64_t at = position; at < reach;) {
    std::size_t offset = static_cast<std::size_t>(at % kBlock);
    std::size_t piece =
        static_cast<std::size_t>(reach - at < kBlock - offset ? reach - at : kBlock - offset);
    std::memcpy(into, bytes.blocks[static_cast<std::size_t>(at / kBlock)].get() + offset, piece);
    into += piece;
    at += piece;
  }
  if (reach < end) return HostFailure(kDosShortRead, HostReason::kEndOfFile);
  return HostError{};
}

}  // namespace

void SetFilePath(HostFile& file, std::string_view dosPath) {
  file.hostPath.clear();
  file.path = dosPath;
}

HostError OpenExistingFile(HostFile& file, Access access) {
  // Opening a file that is open already starts afresh, as a DOS reset does,
  // rather than losing the handle.
  CloseFile(file);
  if (HostError resolved = Resolve(file); !resolved.ok()) return resolved;
  return OpenResolved(file, access);
}

namespace {

// A file that is not there in a folder that is not there either: path not
// found, as DOS and Windows have it, where POSIX tells both as one.
HostError MissingFolderOrFile(std::string_view hostPath, HostError missing) {
  if (missing.reason != HostReason::kFileMissing) return missing;
  std::size_t slash = hostPath.find_last_of(Host().separators);
  if (slash == std::string_view::npos || slash == 0) return missing;
  PathKind kind = PathKind::kNothing;
  std::uint64_t size = 0;
  HostError looked = Host().look(std::string(hostPath.substr(0, slash)), &kind, &size);
  if (!looked.ok() && looked.reason != HostReason::kFileMissing &&
      looked.reason != HostReason::kFolderMissing) {
    return missing;
  }
  if (looked.ok() && kind == PathKind::kFolder) return missing;
  return HostError{kDosPathNotFound,
                   looked.ok() ? HostReason::kNotAFolder : HostReason::kFolderMissing};
}

}  // namespace

namespace {

// A pipe given by its path, read to its end into memory as standard input
// that is a pipe is: no other program's locks are asked about on its bytes.
// Anything but a pipe is still not an ordinary file.
HostError ReadPipeAt(HostFile& file, HostError refused) {
  HostFile pipe;
  pipe.path = file.path;
  pipe.hostPath = file.hostPath;
  if (HostError opened = Host().openPipe(pipe, &pipe.handle); !opened.ok()) {
    return opened.reason == HostReason::kTerminal ? opened : refused;
  }
  HostError read = ReadPipedBytes(file, [&](char* into, std::size_t capacity, std::size_t* got) {
    for (;;) {
      HostError piece = Host().readPipe(pipe, into, capacity, got);
      if (piece.reason != HostReason::kInterrupted) return piece;
    }
  });
  Host().close(pipe);
  if (!read.ok()) return read;
  file.readOnly = true;
  file.open = true;
  return HostError{};
}

}  // namespace

HostError OpenHostFileForReading(HostFile& file, std::string_view hostPath) {
  CloseFile(file);
  file.path = hostPath;
  file.hostPath = hostPath;
  HostError opened = OpenResolved(file, Access::kReadOnly);
  if (opened.reason == HostReason::kNotOrdinaryFile) return ReadPipeAt(file, opened);
  return MissingFolderOrFile(hostPath, opened);
}

HostError OpenStandardInputForReading(HostFile& file) {
  CloseFile(file);
  file.path.assign(1, '-');  // not = "-", of which GCC 12 at -O3 falsely warns
  file.hostPath.clear();
  file.standardInput = true;
  file.readOnly = true;
  switch (Host().standardInputKind()) {
    case PathKind::kTerminal:
      return HostFailure(kDosAccessDenied, HostReason::kTerminal);
    case PathKind::kFile:
      if (HostError taken = Host().duplicateStandardInput(&file.handle); !taken.ok()) {
        return taken;
      }
      break;
    default:
      if (HostError read = ReadPipedBytes(file, InputBytes); !read.ok()) return read;
      break;
  }
  file.open = true;
  return HostError{};
}

HostError FindLockedRanges(const HostFile& file, std::uint64_t position, std::uint64_t count,
                           std::vector<HostRange>* held) {
  if (count == 0 || file.memory) return HostError{};
  return EachProbedPart(position, count, [&](std::uint64_t start, std::uint64_t length) {
    std::vector<HostRange> asking{HostRange{start, length}};
    while (!asking.empty()) {
      const HostRange part = asking.back();
      asking.pop_back();
      HostRange found = part;  // where the host tells no more, the whole part
      HostError probed = Host().probeLock(file, part.start, part.length, &found);
      if (probed.ok()) continue;
      if (!HeldByAnotherProgram(probed.dos)) return probed;
      if (found.length == 0 || found.start < part.start ||
          found.start + found.length > part.start + part.length) {
        found = part;
      }
      held->push_back(found);
      if (found.start > part.start) asking.push_back({part.start, found.start - part.start});
      const std::uint64_t end = part.start + part.length;
      const std::uint64_t foundEnd = found.start + found.length;
      if (foundEnd < end) asking.push_back({foundEnd, end - foundEnd});
    }
    return HostError{};
  });
}

HostError ReadFileAtUnprobed(HostFile& file, std::uint64_t position, void* buffer,
                             std::uint16_t count) {
  if (!file.open) return HostFailure(kDosInvalidHandle, HostReason::kNotOpen);
  if (file.memory) return ReadMemory(file, position, buffer, count);
  char* into = static_cast<char*>(buffer);
  auto piece = [&](std::size_t offset, std::size_t left, std::size_t* done) {
    return Host().readAt(file, position + offset, into + offset, left, done);
  };
  return MoveAll(count, piece, HostFailure(kDosShortRead, HostReason::kEndOfFile));
}

HostError ReadFileAt(HostFile& file, std::uint64_t position, void* buffer, std::uint16_t count) {
  if (!file.open) return HostFailure(kDosInvalidHandle, HostReason::kNotOpen);
  if (HostError probed = ProbeRange(file, position, count); !probed.ok()) return probed;
  return ReadFileAtUnprobed(file, position, buffer, count);
}

HostError WriteFileAt(HostFile& file, std::uint64_t position, const void* buffer,
                      std::uint16_t count) {
  if (!file.open) return HostFailure(kDosInvalidHandle, HostReason::kNotOpen);
  if (file.readOnly) return HostFailure(kDosAccessDenied, ReadOnlyReason(file));
  if (HostError probed = ProbeRange(file, position, count); !probed.ok()) return probed;
  const char* from = static_cast<const char*>(buffer);
  auto piece = [&](std::size_t offset, std::size_t left, std::size_t* done) {
    return Host().writeAt(file, position + offset, from + offset, left, done);
  };
  return MoveAll(count, piece, HostFailure(kDosShortWrite, HostReason::kDiskFull));
}

HostError LockFileRange(HostFile& file, std::uint64_t position, std::uint64_t length) {
  if (!file.open) return HostFailure(kDosInvalidHandle, HostReason::kNotOpen);
  if (file.readOnly) return HostFailure(kDosAccessDenied, ReadOnlyReason(file));
  return Host().lockRange(file, position, length, true);
}

void UnlockFileRange(HostFile& file, std::uint64_t position, std::uint64_t length) {
  if (file.open && !file.readOnly)
    static_cast<void>(Host().lockRange(file, position, length, false));
}

HostError FileSizeOf(HostFile& file, std::uint64_t* size) {
  if (!file.open) return HostFailure(kDosInvalidHandle, HostReason::kNotOpen);
  if (file.memory) {
    *size = file.memory->size;
    return HostError{};
  }
  return Host().sizeOf(file, size);
}

void CloseFile(HostFile& file) {
  if (!file.open) return;
  if (!file.memory) Host().close(file);
  file.memory.reset();
  file.handle = -1;
  file.open = false;
}

HostError FindOrdinaryFile(HostFile& file, std::uint64_t* size) {
  if (HostError resolved = Resolve(file); !resolved.ok()) return resolved;
  PathKind kind = PathKind::kNothing;
  if (HostError looked = Host().look(file.hostPath, &kind, size); !looked.ok()) {
    return looked;
  }
  // A directory search with the read-only and archive attributes finds no
  // folders, and here also no devices or pipes.
  if (kind != PathKind::kFile) return HostFailure(kDosFileNotFound, HostReason::kNotOrdinaryFile);
  return HostError{};
}

PathKind KindOfHostPath(const std::string& hostPath) {
  PathKind kind = PathKind::kNothing;
  std::uint64_t size = 0;
  if (!Host().look(hostPath, &kind, &size).ok()) return PathKind::kNothing;
  return kind;
}

std::string LinkTargetOfHostPath(const std::string& hostPath) {
  return Host().linkTarget(hostPath);
}

std::string AccessOfHostPath(const std::string& hostPath) {
  return Host().accessOf(hostPath);
}
