// The user file USER.QRD, whose records form the user tree, and the alias
// file ALIAS.QRD, both in the BBS data directory.
#pragma once

#include <cstdint>
#include <string_view>

#include "recfile/recordfile.h"
#include "userfile/userrecord.h"

// The tree header: 12 bytes at byte 12 of a tree file.
inline constexpr std::uint64_t kTreeHeaderPosition = 12;
inline constexpr int kTreeHeaderSize = 12;
struct TreeHeader {
  std::uint8_t bytes[kTreeHeaderSize];
};
namespace treeheader {
inline constexpr Int32Field root{0};  // record number of the root, 0 for an empty tree
inline constexpr ReservedBytes unused{4, 8};
}  // namespace treeheader
static_assert(TilesExactly({SpanOf(treeheader::root), SpanOf(treeheader::unused)},
                           kTreeHeaderSize));

// A user file holds at least its two headers, the records' and the tree's.
inline constexpr std::uint32_t kUserHeadersSize = kTreeHeaderPosition + kTreeHeaderSize;

// The alias file's block after its record-file header, read at open and not
// interpreted.
inline constexpr int kAliasBlockSize = 256;

// What the header and the size say of the user file. Sizes are in 64 bits:
// an archive's file may hold more than 4 GiB.
struct UserFileShape {
  std::uint16_t recsize = 0;
  std::int32_t base = 0;
  std::uint64_t size = 0;
  std::uint32_t records = 0;   // whole records from base on, as far as a record number reaches
  std::uint64_t trailing = 0;  // bytes after the last of them
  // Where record n begins is origin + n * recsize, in wrapping 64-bit
  // arithmetic: base - recsize, once, rather than at every read.
  std::uint64_t origin = 0;
};

struct UserFiles {
  RecordFile user;
  RecordFile alias;
  UserFileShape shape;  // of the user file, as opened
};

// Opens the user file, reads its header, takes its size and checks that it
// is a user file (see TakeShape), then opens the alias file, under the data
// directory (which is joined to the names as it stands), both as access
// says. A missing or unopenable alias file is no failure.
[[nodiscard]] Error OpenUserFiles(UserFiles& files, std::string_view dataDirectory,
                                  const Waiting& waiting, Access access = Access::kReadWrite);

// Opens a user file at a host path, for reading only, the same way, and no
// alias file.
[[nodiscard]] Error OpenUserFileAlone(UserFiles& files, std::string_view hostPath,
                                      const Waiting& waiting);

// Takes the size of the open user file and checks its header: a file
// shorter than a user file's two headers, whose records are smaller than a
// user record, or whose records begin inside the headers or after the end
// of the file, is no user file (NotAUserFile, RecordsTooSmall).
[[nodiscard]] Error TakeShape(UserFiles& files, UserFileShape* shape);

// Takes the size again, for a file that other nodes may have lengthened.
[[nodiscard]] Error RetakeSize(UserFiles& files, UserFileShape* shape);

// The root of the user tree, read from the file now.
[[nodiscard]] Error ReadTreeRoot(UserFiles& files, std::int32_t* root, const Waiting& waiting);

// The records a pass over the file reads at a time: as many as one read of
// at most 65,535 bytes holds.
inline std::uint16_t RecordsPerRead(const UserFiles& files) {
  return static_cast<std::uint16_t>(0xFFFF / files.user.recsize);
}

// Closes both files.
void CloseUserFiles(UserFiles& files);
