// The selection of the users a listing writes, between the walk (or the
// scan) and the format.
#include "lister/select.h"

#include <string>

#include "host/system.h"
#include "userfile/reader.h"

namespace {

struct Selecting : RecordSink {
  std::unique_ptr<RecordSink> format;
  const ListOptions& options;
  Output& output;
  std::uint64_t kept = 0;

  Selecting(std::unique_ptr<RecordSink> inner, const ListOptions& o, Output& out)
      : format(std::move(inner)), options(o), output(out) {}

  HostError Begin() override { return options.count ? HostError{} : format->Begin(); }
  HostError Put(std::int32_t number, const UserRecord& record) override {
    if (options.limit && kept >= *options.limit) return HostError{};
    if (options.where && !Holds(options.whereRead, record, options.codePage)) return HostError{};
    if (options.count) {
      // A record of zeros that a link reaches is no user.
      if (!IsAllZeros(record.bytes, kUserRecordSize)) ++kept;
      return HostError{};
    }
    ++kept;
    return format->Put(number, record);
  }
  // The count's one line ends as the host's text files do.
  HostError End() override {
    if (!options.count) return format->End();
    std::string line = std::to_string(kept);
    line += kHostSystem == HostSystem::kWindows ? "\r\n" : "\n";
    return OutputBytes(output, line.data(), line.size());
  }
  bool ListsBlankRecords() const override { return format->ListsBlankRecords(); }
  HostError Abandon() override { return options.count ? HostError{} : format->Abandon(); }
};

}  // namespace

std::unique_ptr<RecordSink> SelectingSink(std::unique_ptr<RecordSink> format,
                                          const ListOptions& options, Output& output) {
  if (!options.where && !options.limit && !options.count) return format;
  return std::make_unique<Selecting>(std::move(format), options, output);
}
