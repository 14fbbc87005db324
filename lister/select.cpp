// The selection and order of the users a listing writes, between the walk
// (or the scan) and the format.
#include "lister/select.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/system.h"
#include "lister/walk.h"
#include "userfile/reader.h"

namespace {

// How many records are read again at a time.
constexpr std::size_t kReadAgain = 4096;

}  // namespace

bool UserSelection::Counts() const {
  return options.count;
}

HostError UserSelection::Begin() {
  return Counts() ? HostError{} : format.Begin();
}

HostError UserSelection::Put(std::int32_t number, const UserRecord& record) {
  if (options.where && !Holds(options.whereRead, record, options.codePage)) return HostError{};
  if (ordered) {
    Keep(number, record);
    return HostError{};
  }
  return Write(number, record);
}

// A user in its place: counted, or written, up to the limit.
HostError UserSelection::Write(std::int32_t number, const UserRecord& record) {
  if (options.limit && kept >= *options.limit) return HostError{};
  if (Counts()) {
    // A record of zeros that a link reaches is no user.
    if (!IsAllZeros(record.bytes, kUserRecordSize)) ++kept;
    return HostError{};
  }
  ++kept;
  return format.Put(number, record);
}

void UserSelection::Keep(std::int32_t number, const UserRecord& record) {
  const std::size_t from = keys.size();
  if (!options.sortBy.empty()) {
    AddSortKey(keys, record, options.sortBy, options.codePage);
  } else if (!AddSharedKey(keys, record, options.sharing, options.codePage)) {
    keys.resize(from);  // a null is shared with no one
    return;
  }
  users.push_back(Kept{from, number, static_cast<std::uint32_t>(users.size())});
  keyLengths.push_back(static_cast<std::uint32_t>(keys.size() - from));
}

std::string_view UserSelection::KeyOf(const Kept& user) const {
  return std::string_view(keys).substr(user.key, keyLengths[user.place]);
}

// The users in the order asked for: sorted by their keys, ties in the
// pass's order; or those that share their key with another, in groups in
// the order of each group's first user.
void UserSelection::Order() {
  if (!options.sortBy.empty()) {
    std::stable_sort(users.begin(), users.end(),
                     [&](const Kept& a, const Kept& b) { return KeyOf(a) < KeyOf(b); });
    return;
  }
  std::unordered_map<std::string_view, std::uint32_t> groupOf;
  std::vector<std::uint32_t> group(users.size());
  std::vector<std::uint32_t> members;
  for (const Kept& user : users) {
    auto [at, added] = groupOf.emplace(KeyOf(user), static_cast<std::uint32_t>(members.size()));
    if (added) members.push_back(0);
    group[user.place] = at->second;
    ++members[at->second];
  }
  std::vector<Kept> shared;
  for (const Kept& user : users) {
    if (members[group[user.place]] > 1) shared.push_back(user);
  }
  std::stable_sort(shared.begin(), shared.end(),
                   [&](const Kept& a, const Kept& b) { return group[a.place] < group[b.place]; });
  users = std::move(shared);
}

// The records of the users in order, read again a batch at a time.
HostError UserSelection::WriteOrdered(Error* failure) {
  std::vector<std::int32_t> numbers;
  std::vector<UserRecord> records;
  std::vector<bool> held;
  UserRecord record;
  for (std::size_t first = 0; first < users.size(); first += kReadAgain) {
    if (options.limit && kept >= *options.limit) break;
    const std::size_t end = std::min(users.size(), first + kReadAgain);
    numbers.clear();
    for (std::size_t i = first; i < end; ++i) numbers.push_back(users[i].record);
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    records.resize(numbers.size());
    held.assign(numbers.size(), false);
    if (Error read =
            ReadRecordsInFileOrder(files, files.shape, numbers, records.data(), held, waiting)) {
      *failure = std::move(read);
      return HostError{};
    }
    for (std::size_t i = first; i < end; ++i) {
      const auto at = static_cast<std::size_t>(
          std::lower_bound(numbers.begin(), numbers.end(), users[i].record) - numbers.begin());
      const UserRecord* put = &records[at];
      if (held[at]) {
        if (Error read = ReadRecordOf(files, files.shape, users[i].record, record, waiting)) {
          *failure = std::move(read);
          return HostError{};
        }
        put = &record;
      }
      if (HostError written = Write(users[i].record, *put); !written.ok()) return written;
    }
  }
  return HostError{};
}

Error UserSelection::WriteKept() {
  if (!ordered) return Error{};
  Order();
  if (Counts() && !options.limit) {
    kept = users.size();
    return Error{};
  }
  Error failure;
  HostError written = WriteOrdered(&failure);
  if (failure) return failure;
  return written.ok() ? Error{} : OutputFailure(written);
}

// The count's one line ends as the host's text files do.
HostError UserSelection::End() {
  if (!Counts()) return format.End();
  std::string line = std::to_string(kept);
  line += kHostSystem == HostSystem::kWindows ? "\r\n" : "\n";
  return OutputBytes(output, line.data(), line.size());
}

bool UserSelection::ListsBlankRecords() const {
  return format.ListsBlankRecords();
}

HostError UserSelection::Abandon() {
  return Counts() ? HostError{} : format.Abandon();
}

std::unique_ptr<UserSelection> SelectionFor(const ListOptions& options, RecordSink& format,
                                            Output& output, UserFiles& files,
                                            const Waiting& waiting) {
  if (!options.where && !options.limit && !options.count && options.sortBy.empty() &&
      options.sharing.empty()) {
    return nullptr;
  }
  return std::make_unique<UserSelection>(format, options, output, files, waiting);
}
