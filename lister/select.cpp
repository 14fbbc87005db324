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

// How many records are read again at a time: 8 MiB of them, or all of
// them where they take no more than a listing keeps of a file in memory,
// so that the reads of a whole file's users take in whole blocks.
constexpr std::size_t kReadAgain = 32768;
std::size_t ReadAgainAtATime(std::size_t users) {
  return users * kUserRecordSize <= kWholeFileBound ? std::max<std::size_t>(users, 1) : kReadAgain;
}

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

// Each key stands after two bytes of its length, in pieces of 1 MiB that
// are filled and never grown, so that the keys take their bytes and at most
// a piece more.
constexpr std::size_t kKeyPiece = std::size_t{1} << 20;
constexpr std::size_t kLongestKey = 64 * 1024;

void UserSelection::Keep(std::int32_t number, const UserRecord& record) {
  if (keys.empty() || keys.back().size() + kLongestKey > kKeyPiece) {
    keys.emplace_back();
    keys.back().reserve(kKeyPiece);
  }
  std::string& piece = keys.back();
  const std::size_t from = piece.size();
  piece.append(2, '\0');
  if (!options.sortBy.empty()) {
    AddSortKey(piece, record, options.sortBy, options.codePage);
  } else if (!AddSharedKey(piece, record, options.sharing, options.codePage)) {
    piece.resize(from);  // a null is shared with no one
    return;
  }
  const std::size_t length = piece.size() - from - 2;
  piece[from] = static_cast<char>(length >> 8);
  piece[from + 1] = static_cast<char>(length);
  if (users.empty()) users.reserve(files.shape.records);
  users.push_back(
      Kept{(keys.size() - 1) * kKeyPiece + from, number, static_cast<std::uint32_t>(users.size())});
}

std::string_view UserSelection::KeyOf(const Kept& user) const {
  const std::string& piece = keys[user.key / kKeyPiece];
  const std::size_t at = user.key % kKeyPiece;
  const auto high = static_cast<unsigned char>(piece[at]);
  const auto low = static_cast<unsigned char>(piece[at + 1]);
  return std::string_view(piece).substr(at + 2, std::size_t{high} << 8 | low);
}

// The users in the order asked for: sorted by their keys, ties in the
// pass's order; or those that share their key with another, in groups in
// the order of each group's first user.
void UserSelection::Order() {
  if (!options.sortBy.empty()) {
    // Ties in the pass's order: a sort by key, then place, needs no buffer.
    std::sort(users.begin(), users.end(), [&](const Kept& a, const Kept& b) {
      const int order = KeyOf(a).compare(KeyOf(b));
      return order != 0 ? order < 0 : a.place < b.place;
    });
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
  const std::size_t atATime = ReadAgainAtATime(users.size());
  for (std::size_t first = 0; first < users.size(); first += atATime) {
    if (options.limit && kept >= *options.limit) break;
    const std::size_t end = std::min(users.size(), first + atATime);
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

bool UserSelection::LooksInFileOrder() const {
  return ordered;
}

// A record as the pass in file order reads it: kept, with its key, where
// --where holds for it, its place not yet known.
void UserSelection::Look(std::int32_t number, const UserRecord& record) {
  looked = true;
  if (options.where && !Holds(options.whereRead, record, options.codePage)) return;
  const auto before = users.size();
  Keep(number, record);
  if (users.size() == before) return;
  users.back().place = kNotKept;
  const auto at = static_cast<std::size_t>(number - 1);
  if (userOfRecord.size() <= at) userOfRecord.resize(at + 1, kNotKept);
  userOfRecord[at] = static_cast<std::uint32_t>(before);
}

HostError UserSelection::PutNumber(std::int32_t number) {
  const auto at = static_cast<std::size_t>(number - 1);
  if (at < userOfRecord.size() && userOfRecord[at] != kNotKept) {
    users[userOfRecord[at]].place = nextPlace++;
  }
  return HostError{};
}

Error UserSelection::WriteKept() {
  if (!ordered) return Error{};
  if (looked) {
    // Users the walk did not reach are no part of the listing; each kept
    // one's place is its place in the walk's order.
    std::erase_if(users, [](const Kept& user) { return user.place == kNotKept; });
    userOfRecord = {};
    std::sort(users.begin(), users.end(),
              [](const Kept& a, const Kept& b) { return a.place < b.place; });
  }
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
  line += kHostLineEnd;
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
