// The walk of the user tree in order (left subtree, record, right subtree),
// writing one line per record to standard output.
#pragma once

#include <cstdint>

#include "lister/options.h"
#include "userfile/userfiles.h"

enum class WalkEnd : std::uint8_t {
  kListed,       // every record of the tree is listed
  kIo,           // a record could not be read (io)
  kLinkReached,  // a link leads to a record the walk has reached already (from, to)
  kOutput,       // standard output failed (output)
};

struct [[nodiscard]] WalkResult {
  WalkEnd end = WalkEnd::kListed;
  IoResult io;
  std::int32_t from = 0;
  std::int32_t to = 0;
  std::uint16_t output = 0;
  bool ok() const { return end == WalkEnd::kListed; }
};

// Lists the tree whose root is record root (not 0). Each record is listed
// at most once: a link to a record already reached ends the walk, after the
// lines listed so far. The depth of a tree is limited by memory only.
[[nodiscard]] WalkResult WalkUserTree(UserFiles& files, std::int32_t root,
                                      const ListOptions& options, const Waiting& waiting);
