// Which users a listing writes, and in what order: those --where holds for,
// sorted (--sort) or grouped by what they share (--duplicates), at most
// --limit of them, or, with --count, how many; a sink before the format's.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lister/options.h"
#include "output/output.h"
#include "recfile/recordfile.h"
#include "render/sink.h"
#include "userfile/userfiles.h"

// A user kept for a sort or a grouping: where its key stands among the
// keys, its record, and its place in the pass's order: 16 bytes.
struct Kept {
  std::uint64_t key = 0;
  std::int32_t record = 0;
  std::uint32_t place = 0;
};

// The selection, put between the pass and the format's sink. A sort or a
// grouping keeps 16 bytes and the key of each user, and WriteKept then reads
// their records again, in batches in file order, and writes them in order.
struct UserSelection : RecordSink {
  RecordSink& format;
  const ListOptions& options;
  Output& output;
  UserFiles& files;
  const Waiting& waiting;
  const bool ordered = !options.sortBy.empty() || !options.sharing.empty();
  std::uint64_t kept = 0;
  std::vector<std::string> keys;  // in pieces
  std::vector<Kept> users;
  // Of users looked at in file order: each record's user among those kept
  // (kNotKept: none), and the next place in the walk's order.
  static constexpr std::uint32_t kNotKept = 0xFFFFFFFFu;
  std::vector<std::uint32_t> userOfRecord;
  std::uint32_t nextPlace = 0;
  bool looked = false;

  UserSelection(RecordSink& inner, const ListOptions& o, Output& out, UserFiles& f,
                const Waiting& w)
      : format(inner), options(o), output(out), files(f), waiting(w) {}

  HostError Begin() override;
  HostError Put(std::int32_t number, const UserRecord& record) override;
  HostError End() override;
  bool ListsBlankRecords() const override;
  HostError Abandon() override;
  bool LooksInFileOrder() const override;
  void Look(std::int32_t number, const UserRecord& record) override;
  HostError PutNumber(std::int32_t number) override;
  // After the pass: the users kept, in their order.
  [[nodiscard]] Error WriteKept();

 private:
  bool Counts() const;
  HostError Write(std::int32_t number, const UserRecord& record);
  void Keep(std::int32_t number, const UserRecord& record);
  std::string_view KeyOf(const Kept& user) const;
  void Order();
  HostError WriteOrdered(Error* failure);
};

// The selection the options ask for, or none where they take every user as
// the pass gives them.
[[nodiscard]] std::unique_ptr<UserSelection> SelectionFor(const ListOptions& options,
                                                          RecordSink& format, Output& output,
                                                          UserFiles& files, const Waiting& waiting);
