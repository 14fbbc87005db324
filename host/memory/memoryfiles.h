// The in-memory host, for the fuzz targets: files held in memory by host
// path behind the same core as the real hosts, so that a whole run costs no
// system call on files; its own environment, standard streams, other nodes'
// locks and a clock that moves only when the program sleeps, so that every
// wait happens and ends at once. Its own state, like every host's.
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

// Puts a file at a host path ("CONFIG.QRD", "DATA/USER.QRD"), replacing any.
void SetMemoryFile(const std::string& path, std::vector<std::uint8_t> bytes);

// Puts a folder where a file might be expected: it is looked at as a
// folder, and its open is refused as not an ordinary file.
void SetMemoryFolder(const std::string& path);

// Whether every file may only be read, as on a read-only share: an open
// for writing is refused.
void SetMemoryReadOnly(bool readOnly);

// The bytes of the file at the path, or nullptr when there is none.
const std::vector<std::uint8_t>* MemoryFile(const std::string& path);

// How many handles on the files are open, and how many locks the program
// holds on them.
int OpenMemoryHandles();
int HeldMemoryLocks();

// What each standard stream is in the runs to come.
enum class MemoryStream : std::uint8_t {
  kFile,
  kPipe,  // standard output: its reader goes away after pipeLimit bytes
  kTerminal,
  kMissing,  // the program was started without it
  kFull,     // standard output: a file on a full disk
};
struct MemoryStreams {
  MemoryStream input = MemoryStream::kPipe;
  std::string inputBytes;
  MemoryStream output = MemoryStream::kFile;
  std::size_t pipeLimit = std::numeric_limits<std::size_t>::max();
  bool errorIsTerminal = false;
  bool localeIsUtf8 = true;
};
void SetMemoryStreams(MemoryStreams streams);

// What the program wrote to its standard output and error, and a fresh
// start of them.
std::string& MemoryStandardOutput();
std::string& MemoryStandardError();

// The environment of the runs to come: what is set here and nothing else.
void SetMemoryEnvironment(std::map<std::string, std::string> values);

// The current folder's name, as the runs to come are told it ("/memory"
// unless set); relative paths name the same files whatever it is.
void SetMemoryCurrentFolder(std::string path);

// Another node holds [start, start + length) of the file at path for the
// next asks of whether it is locked (a range from 4 GiB on: the file open
// for itself alone).
void HoldMemoryRange(const std::string& path, std::uint64_t start, std::uint64_t length, int asks);

// Empties the host: no file, folder, handle, setting or lock, streams and
// clock as at the start. What a run took is given back (but the room of the
// streams' text, which the next run takes over), so that a run that keeps
// memory is one that leaks it.
void ResetMemoryHost();

// Puts the in-memory host in place of the platform's, before the first
// host call.
void UseMemoryHost();
