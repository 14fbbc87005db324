// The user file USER.QRD, whose records form the user tree, and the alias
// file ALIAS.QRD, both in the BBS data directory.
#pragma once

#include <cstdint>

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

// The alias file's block after its record-file header, read at open and not
// interpreted.
inline constexpr int kAliasBlockSize = 256;

struct UserFiles {
  RecordFile user;
  RecordFile alias;
};

enum class UserFilesProblem : std::uint8_t {
  kNone,
  kNotOpened,       // the user file could not be opened (io)
  kRecordTooSmall,  // its records are smaller than a user record (io: READ 13)
  kIo,              // a header or the alias block could not be read (io)
};

struct [[nodiscard]] UserFilesResult {
  UserFilesProblem problem = UserFilesProblem::kNone;
  IoResult io;
  bool ok() const { return problem == UserFilesProblem::kNone; }
};

// Opens the user file and, if that worked, the alias file, under the data
// directory (which is joined to the names as it stands). A missing or
// unopenable alias file is no failure. A user file whose records are smaller
// than a user record is refused, since reading one would take in part of the
// next.
[[nodiscard]] UserFilesResult OpenUserFiles(UserFiles& files, const char* dataDirectory,
                                            const Waiting& waiting);

// Opens a user file at a host path, for reading only, and no alias file.
[[nodiscard]] UserFilesResult OpenUserFileAlone(UserFiles& files, const char* hostPath,
                                                const Waiting& waiting);

// The root of the user tree, read from the file now.
[[nodiscard]] IoResult ReadTreeRoot(UserFiles& files, std::int32_t* root, const Waiting& waiting);

// Reads record n of the user file: the first 256 bytes of the record, all of
// it when records are 256 bytes as they should be.
[[nodiscard]] IoResult ReadUserRecord(UserFiles& files, std::int32_t n, UserRecord& record,
                                      const Waiting& waiting);

// Closes both files.
void CloseUserFiles(UserFiles& files);
