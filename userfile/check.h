// The check of a user file: its header's facts, every record once in file
// order, the tree walked from the root by its links alone, and what is found
// wrong, counted in full with the first examples of each kind. Reads only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "failure/error.h"
#include "userfile/userfiles.h"

// At least this many examples of each kind are kept; the counts are never cut.
inline constexpr std::size_t kExamplesPerKind = 100;

// A record as a finding names it.
struct RecordRef {
  std::int32_t record = 0;
  std::uint32_t position = 0;
  std::string name;
};

enum class BadLinkKind : std::uint8_t {
  kPastTheEnd,     // a record number after the last whole record
  kNegative,       // below record 1
  kToItself,       // a record that links to itself
  kReachedBefore,  // a record the walk has reached already: a loop, or two links to one subtree
};

struct BadLink {
  RecordRef holder;  // record 0: the tree header's root
  LinkSide side = LinkSide::kRoot;
  std::int32_t value = 0;
  BadLinkKind kind = BadLinkKind::kPastTheEnd;
};

enum class FieldKind : std::uint8_t {
  kTextTooLong,       // a length byte above the field's maximum
  kNoCalendarDate,    // a date (not all zeros) that is no day of the calendar
  kNoTimeOfDay,       // an hour above 23 or a minute above 59
  kCodeOutsideTable,  // a code with no letter or name
  kWidensLine,        // a value longer than its column in the fixed-column line
};
inline constexpr int kFieldKinds = 5;

struct FieldFinding {
  RecordRef record;
  std::string_view column;
  std::string value;  // what was found, in the words of the report
};

template <typename Example>
struct Findings {
  std::uint64_t count = 0;
  std::vector<Example> first;  // the first kExamplesPerKind of them
  void Add(Example example) {
    if (count++ < kExamplesPerKind) first.push_back(std::move(example));
  }
};

struct CheckReport {
  std::string path;      // the user file as configured or given
  std::string hostPath;  // and on the host
  std::uint16_t recsize = 0;
  std::int32_t base = 0;
  std::uint32_t size = 0;
  std::uint32_t records = 0;   // whole records after base
  std::uint32_t trailing = 0;  // bytes after the last whole record
  std::uint32_t unused = 0;    // records of all zeros, never used
  std::int32_t root = 0;
  std::uint64_t reached = 0;
  Findings<RecordRef> unreached;  // records, not all zeros, that no link reaches
  Findings<BadLink> badLinks;
  Findings<FieldFinding> fields[kFieldKinds];
};

// How a check ends, for the exit code: sound; a sound tree with records no
// link reaches; a damaged tree (bad links, loops). Field findings alone do
// not fail it.
enum class Verdict : std::uint8_t { kSound, kUnreached, kDamaged };
[[nodiscard]] Verdict VerdictOf(const CheckReport& report);

// Checks the open user file; a read that still fails after the waits ends
// the check with that error, as it ends a listing.
[[nodiscard]] Error CheckUserFile(UserFiles& files, const Waiting& waiting, CheckReport* report);
