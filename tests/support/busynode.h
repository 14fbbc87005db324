// What a BBS node does to its user file while the tests list or check it:
// adds users, rewrites records, rotates the tree and holds records, each
// change under a lock of the bytes it writes, as the nodes of one BBS do.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>

#include "userfile/userrecord.h"

// Locks [start, start + length) of fd for writing, waiting as a node waits
// for another; F_UNLCK lets go.
void LockBytes(int fd, off_t start, off_t length, short type);

// Writes bytes at a position under a lock of exactly those bytes.
void PutLocked(int fd, off_t at, const void* bytes, std::size_t count);

// How a node sees its tree: the root, a record's link and name, and the
// writing of a link (record 0: the root in the header).
struct NodeTree {
  std::function<std::int32_t()> root;
  std::function<std::int32_t(std::int32_t n, Int32Field side)> link;
  std::function<std::string(std::int32_t n)> name;
  std::function<void(std::int32_t n, Int32Field side, std::int32_t value)> setLink;
};

// Links record n, already written, below the leaf its name sorts to
// (without regard to case), as the BBS adds a user.
void LinkNewRecord(const NodeTree& tree, std::int32_t n);

// A left rotation at a record a random walk of up to 11 steps reaches, when
// it has a right child; its three links are written so that the tree on disk
// never has a cycle: first the record lets go of the child's left subtree,
// then the child takes the record as its left child, then the record's
// parent points to the child.
void RotateSomewhere(const NodeTree& tree, std::mt19937& random);

// The node's four kinds of work, one at random every 200 microseconds for
// the given milliseconds.
struct NodeWork {
  std::function<void()> append, rewrite, rotate, hold;
};
void WorkFor(long milliseconds, std::mt19937& random, const NodeWork& work);

// Holds record n's 256 bytes for a millisecond, as a node that reads a
// record under its lock.
void HoldBriefly(int fd, off_t start);
