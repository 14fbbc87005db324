// The walk of the user tree in order (left subtree, record, right subtree),
// handing each record to a sink. It knows neither the options nor the format:
// the sink does what a listing does with a record.
#pragma once

#include <cstdint>

#include "failure/error.h"
#include "userfile/userfiles.h"

// Where the walk puts each record, with its number: put returns the DOS
// number of a failed output, 0 while all is well.
struct RecordSink {
  std::uint16_t (*put)(void* context, std::int32_t number, const UserRecord& record) = nullptr;
  void* context = nullptr;
};

// Puts every record of the file in file order, record 1 to the last whole
// record, whatever the links say, but for those of all zeros (never used),
// which are counted in *unused.
[[nodiscard]] Error ScanUserFile(UserFiles& files, const Waiting& waiting, const RecordSink& sink,
                                 std::uint32_t* unused);

// Walks the tree whose root is record root (not 0). Each record is put at
// most once: a link to a record already reached ends the walk, after the
// records put so far. The depth of a tree is limited by memory only.
[[nodiscard]] Error WalkUserTree(UserFiles& files, std::int32_t root, const Waiting& waiting,
                                 const RecordSink& sink);
