// The open file as the host layer keeps it, and what a path names: the
// types that the file services and each host's methods share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// What a path, or a standard stream, names.
enum class PathKind : std::uint8_t { kNothing, kFile, kFolder, kTerminal, kOther };

// The bytes of a pipe read to its end, in blocks of a fixed size: held so,
// they cost the input and a block at most, where one buffer grown by copying
// would hold the input twice while it grew.
struct PipedBytes {
  static constexpr std::size_t kBlock = 1 << 20;
  std::vector<std::unique_ptr<std::uint8_t[]>> blocks;
  std::uint64_t size = 0;
};

// A range of a file's bytes.
struct HostRange {
  std::uint64_t start = 0;
  std::uint64_t length = 0;
};

struct HostFile {
  std::intptr_t handle = -1;
  bool open = false;
  bool readOnly = false;  // opened for reading only: writing it is refused
  // Opened for reading only because another program lets others only read
  // it: a write is refused as that program's hold.
  bool heldForReading = false;
  std::string path;      // exactly as configured or given, for messages
  std::string hostPath;  // what path resolved to, or as far as it did
  // Standard input taken as the file ("-"): the file in place when it is
  // one, else all its bytes, read into memory.
  bool standardInput = false;
  std::shared_ptr<const PipedBytes> memory;
};
