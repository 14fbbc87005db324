// The user file USER.QRD, whose records form the user tree, and the alias
// file ALIAS.QRD, both in the BBS data directory.
#pragma once

#include <cstdint>
#include <string_view>

#include "recfile/recordfile.h"
#include "userfile/userrecord.h"

// The tree header: 12 bytes at byte 12 of a tree file.
inline constexpr std::uint32_t kTreeHeaderPosition = 12;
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

struct UserFiles {
  RecordFile user;
  RecordFile alias;
};

// Opens the user file and, if that worked, the alias file, under the data
// directory (which is joined to the names as it stands). A missing or
// unopenable alias file is no failure. A user file whose records are smaller
// than a user record is refused, since reading one would take in part of the
// next.
[[nodiscard]] Error OpenUserFiles(UserFiles& files, std::string_view dataDirectory,
                                  const Waiting& waiting);

// Opens a user file at a host path, for reading only, and no alias file.
[[nodiscard]] Error OpenUserFileAlone(UserFiles& files, std::string_view hostPath,
                                      const Waiting& waiting);

// The root of the user tree, read from the file now.
[[nodiscard]] Error ReadTreeRoot(UserFiles& files, std::int32_t* root, const Waiting& waiting);

// Reads record n of the user file: the first 256 bytes of the record, all of
// it when records are 256 bytes as they should be.
[[nodiscard]] Error ReadUserRecord(UserFiles& files, std::int32_t n, UserRecord& record,
                                   const Waiting& waiting);

// Reads count whole records from record first on, in one read, into bytes
// (count times the record size): the large reads of a pass over the file.
[[nodiscard]] Error ReadUserRecords(UserFiles& files, std::int32_t first, std::uint16_t count,
                                    std::uint8_t* bytes, const Waiting& waiting);

// The records a pass over the file reads at a time: as many as one read of
// at most 65,535 bytes holds.
inline std::uint16_t RecordsPerRead(const UserFiles& files) {
  return static_cast<std::uint16_t>(0xFFFF / files.user.recsize);
}

// The whole records the file holds after its first record's position, and
// the bytes after the last of them.
struct RecordCount {
  std::uint32_t records = 0;
  std::uint32_t trailing = 0;
  std::uint32_t size = 0;
};
[[nodiscard]] Error CountUserRecords(UserFiles& files, RecordCount* count);

// Whether every byte of the record is zero: a record never used.
bool IsUnusedRecord(const std::uint8_t* bytes, std::size_t size);

// Closes both files.
void CloseUserFiles(UserFiles& files);
