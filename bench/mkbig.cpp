// mkbig: writes a large BBS folder for the benchmarks.
//   mkbig DIR [--records N] [--shape balanced|random|left] [--force]
// balanced: a perfectly balanced tree whose records lie in random file order;
// random:   records added in random order, as a BBS adds users, and linked by
//           name, so the tree is as deep as random insertion makes it;
// left:     every record only a left child: a chain N levels deep.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "fixture/bbsfiles.h"
#include "fixture/commandline.h"
#include "recfile/fields.h"

namespace {

constexpr const char kUsage[] =
    "Usage: mkbig DIR [--records N] [--shape balanced|random|left] [--force]\n"
    "Writes a BBS of N generated users (1000000 unless given) into DIR, linked as\n"
    "a balanced tree in random file order, in random insertion order, or as a\n"
    "chain of left children N levels deep. A folder that holds a BBS already is\n"
    "left alone unless --force is given.\n";

// The most records a user file can hold: its bytes are addressed in 32 bits,
// and record 1 begins at byte 256.
constexpr std::uint64_t kMaxRecords = (0x100000000ULL - 256) / 256;

struct Request {
  std::string home;
  std::size_t count = 1000000;
  std::string shape = "balanced";
  bool force = false;
};

int Refuse(const std::string& what, const char* detail) {
  std::fprintf(stderr, "mkbig: %s: %s\n", what.c_str(), detail);
  return 2;
}

// Reads the command line into request; returns -1 to go on, else the exit
// code (0 after --help).
int ReadArguments(int argc, char** argv, Request& request) {
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    bool valued = argument == "--records" || argument == "--shape";
    if (valued && i + 1 == argc) return Refuse(argument, "needs a value (see mkbig --help)");
    if (argument == "--help" || argument == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (argument == "--force") {
      request.force = true;
    } else if (argument == "--records") {
      std::uint64_t count = 0;
      if (!ParseCount(argv[++i], kMaxRecords, &count)) {
        return Refuse(argv[i], "not a number of records from 0 to 16777215");
      }
      request.count = static_cast<std::size_t>(count);
    } else if (argument == "--shape") {
      request.shape = argv[++i];
      if (request.shape != "balanced" && request.shape != "random" && request.shape != "left") {
        return Refuse(request.shape, "not a shape: balanced, random or left");
      }
    } else if (argument[0] == '-') {
      return Refuse(argument, "no such option (see mkbig --help)");
    } else if (request.home.empty()) {
      request.home = argument;
    } else {
      return Refuse(argument, "one folder only (see mkbig --help)");
    }
  }
  if (request.home.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (!request.force && HoldsBbs(request.home)) {
    return Refuse(request.home, "holds a BBS already; give --force to write over it");
  }
  return -1;
}

// Record numbers of the tree in name order: slot[i] is the record that holds
// the i-th name.
std::int32_t LinkBalanced(std::vector<UserRecord>& records, const std::vector<std::int32_t>& slot,
                          std::size_t low, std::size_t high) {
  if (low >= high) return 0;
  std::size_t middle = low + (high - low) / 2;
  std::int32_t number = slot[middle];
  UserRecord& record = records[static_cast<std::size_t>(number - 1)];
  SetInt32(record, user::left, LinkBalanced(records, slot, low, middle));
  SetInt32(record, user::right, LinkBalanced(records, slot, middle + 1, high));
  return number;
}

// Inserts the names in the order given into a search tree, names compared by
// their rank; record k + 1 holds the k-th name inserted.
std::int32_t LinkRandom(std::vector<UserRecord>& records,
                        const std::vector<std::uint32_t>& rankOfRecord) {
  for (std::size_t k = 1; k < records.size(); ++k) {
    std::size_t at = 0;
    for (;;) {
      Int32Field link = rankOfRecord[k] < rankOfRecord[at] ? user::left : user::right;
      std::int32_t next = ReadInt32(records[at], link);
      if (next == 0) {
        SetInt32(records[at], link, static_cast<std::int32_t>(k + 1));
        break;
      }
      at = static_cast<std::size_t>(next - 1);
    }
  }
  return records.empty() ? 0 : 1;
}

// The generated users, sorted by name: byName[i] is the user of rank i.
std::vector<UserRecord> UsersByName(std::size_t count) {
  std::vector<UserRecord> users(count);
  for (std::size_t i = 0; i < count; ++i) {
    users[i] = GeneratedUser(static_cast<std::uint32_t>(i + 1));
  }
  std::sort(users.begin(), users.end(), [](const UserRecord& a, const UserRecord& b) {
    return std::memcmp(a.bytes + user::name.offset, b.bytes + user::name.offset,
                       user::name.max + 1) < 0;
  });
  return users;
}

// The users in the file order and tree of the shape; returns the root.
std::int32_t Arrange(const std::vector<UserRecord>& byName, const std::string& shape,
                     std::vector<UserRecord>& records) {
  const std::size_t count = byName.size();
  std::mt19937_64 random(20261222);
  if (shape == "balanced") {
    std::vector<std::int32_t> slot(count);
    std::iota(slot.begin(), slot.end(), 1);
    std::shuffle(slot.begin(), slot.end(), random);
    for (std::size_t i = 0; i < count; ++i)
      records[static_cast<std::size_t>(slot[i] - 1)] = byName[i];
    return LinkBalanced(records, slot, 0, count);
  }
  if (shape == "random") {
    std::vector<std::uint32_t> order(count);
    std::iota(order.begin(), order.end(), 0u);
    std::shuffle(order.begin(), order.end(), random);
    for (std::size_t k = 0; k < count; ++k) records[k] = byName[order[k]];
    return LinkRandom(records, order);
  }
  // Record k + 1 holds the name of rank count - 1 - k: the chain lists in
  // name order from its deepest record up.
  for (std::size_t k = 0; k < count; ++k) records[k] = byName[count - 1 - k];
  LinkChain(records, true);
  return count > 0 ? 1 : 0;
}

void WriteBbs(const std::string& home, const UserFileImage& image) {
  mkdir(home.c_str(), 0755);
  mkdir((home + "/DATA").c_str(), 0755);
  ConfigValues config;
  config.datadir = "DATA\\";
  WriteFileBytes(home + "/CONFIG.QRD", ConfigBytes(config));
  WriteFileBytes(home + "/DATA/USER.QRD", UserFileBytes(image));
  WriteFileBytes(home + "/DATA/ALIAS.QRD", AliasFileBytes({}));
  WriteFileBytes(home + "/DATA/NODES.QRD", NodeFileBytes(config.nodecount + 1));
}

}  // namespace

int main(int argc, char** argv) {
  Request request;
  if (int code = ReadArguments(argc, argv, request); code >= 0) return code;
  UserFileImage image;
  image.records.resize(request.count);
  image.root = Arrange(UsersByName(request.count), request.shape, image.records);
  WriteBbs(request.home, image);
  std::printf("%zu records, shape %s, in %s\n", request.count, request.shape.c_str(),
              request.home.c_str());
  return 0;
}
