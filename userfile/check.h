// The check of a user file: its header's facts, every record once in file
// order (its links, whether it was ever used, and its fields' findings),
// then the tree walked in order over those links alone, and what is found
// wrong, counted in full with the first examples of each kind. Reads only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "failure/error.h"
#include "text/codepages.h"
#include "userfile/reader.h"

// At least this many examples of each kind are kept; the counts are never cut.
inline constexpr std::size_t kExamplesPerKind = 100;

// A record as a finding names it.
struct RecordRef {
  std::int32_t record = 0;
  std::uint64_t position = 0;
  std::string name;  // code page 437, as stored
};

struct BadLink {
  RecordRef holder;  // record 0: the tree header's root
  LinkSide side = LinkSide::kRoot;
  std::int32_t value = 0;
  LinkFault kind = LinkFault::kPastTheEnd;
};

struct FieldFinding {
  RecordRef record;
  std::string_view column;
  std::string value;  // what was found, in the words of the report (UTF-8)
};

template <typename Example>
struct Findings {
  std::uint64_t count = 0;
  std::vector<Example> first;  // the first kExamplesPerKind of them
  bool Keeps() const { return count < kExamplesPerKind; }
  void Add(Example example) {
    if (count++ >= kExamplesPerKind) return;
    // Room for a few at once: most damage shows a handful of each kind.
    if (first.empty()) first.reserve(8);
    first.push_back(std::move(example));
  }
};

// A file that is no user file: what its header and size hold.
struct ForeignFile {
  std::uint64_t size = 0;
  bool headerRead = false;
  std::uint16_t recsize = 0;
  std::int32_t base = 0;
};

// A file that changed under every pass: what its last second look found
// changed since the pass before it.
struct ChangingFile {
  int passes = 0;
  std::uint64_t records = 0;  // records whose links or zeros differ
  bool root = false;          // the tree header names another root
  bool size = false;          // the file is of another size
};

struct CheckReport {
  std::string path;                      // the user file as configured or given
  std::string hostPath;                  // and on the host, as the host names it
  CodePage page = CodePage::k437;        // of its texts, as the report shows them
  std::optional<ForeignFile> foreign;    // set when it is no user file; nothing else then
  std::optional<ChangingFile> changing;  // set when it never held still; no findings then
  std::uint16_t recsize = 0;
  std::int32_t base = 0;
  std::uint64_t size = 0;
  std::uint32_t records = 0;   // whole records after base
  std::uint64_t trailing = 0;  // bytes after the last whole record
  std::uint32_t unused = 0;    // records of all zeros that no link reaches: never used
  std::int32_t root = 0;
  std::uint64_t reached = 0;      // records a link reaches, those of all zeros among them
  Findings<RecordRef> unreached;  // records, not all zeros, that no link reaches
  Findings<BadLink> badLinks;
  Findings<FieldFinding> fields[kFieldKinds];
};

// How a check ends, for the exit code: sound; a sound tree with records no
// link reaches; a damaged tree (bad links, loops, links to records of all
// zeros); a file that is no user file; a file that changed under every pass,
// so that nothing could be told of it. Field findings alone do not fail it.
enum class Verdict : std::uint8_t { kSound, kUnreached, kDamaged, kNotAUserFile, kChanging };
[[nodiscard]] Verdict VerdictOf(const CheckReport& report);

// The report of a file that failed to open as a user file because it is
// none (NotAUserFile, RecordsTooSmall); false for any other failure.
[[nodiscard]] bool ReportForeignFile(const Error& opened, UserFiles& files, CodePage page,
                                     CheckReport* report);

// Checks the open user file; a read that still fails after the waits ends
// the check with that error, as it ends a listing. Before it tells of any
// error, it looks again, after a short pause, at the header, the size and
// every record its findings name (and the path by name to the first records
// no link reaches): a finding whose records changed since the pass is a
// node's writing, not damage, and the whole check runs again, a few times;
// the first pass in which nothing it found had changed is the report. A
// damaged file that holds still costs one pause and a few reads more.
[[nodiscard]] Error CheckUserFile(UserFiles& files, const Waiting& waiting, CodePage page,
                                  CheckReport* report);
