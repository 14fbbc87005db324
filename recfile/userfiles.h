// The user file USER.QRD, whose records form the user tree, and the alias
// file ALIAS.QRD, both in the BBS data directory.
#pragma once

#include <cstdint>

#include "lister/userrecord.h"
#include "recfile/recordfile.h"

inline constexpr int kTreeHeaderSize = 12;
inline constexpr std::uint32_t kTreeHeaderPosition = 12;
inline constexpr int kAliasHeaderSize = 256;

extern RecordFile UserFile;
extern RecordFile AliasFile;
extern std::uint8_t AliasHeader[kAliasHeaderSize];

// The module's start-up: both files closed, the user-files exit step installed.
void StartUserFiles();

// Opens the user file and, if that worked, the alias file, under the data
// directory. The result tells whether the user file is open. A user file
// whose records are smaller than a user record is refused with a failure
// report, since reading one would take in part of the next.
bool OpenUserFiles();

// The root of the user tree, read from the file now.
std::int32_t UserTreeRoot();

// Reads record n of the user file: the first 256 bytes of the record, all of
// it when records are 256 bytes as they should be.
void ReadUserRecord(std::int32_t n, UserRecord& record);

// Closes the user file and, if open, the alias file.
void CloseUserFiles();

// The tree header of any tree file, and its root.
void ReadTreeHeader(RecordFile& file, std::uint8_t (&header)[kTreeHeaderSize]);
std::int32_t TreeRoot(RecordFile& file);
