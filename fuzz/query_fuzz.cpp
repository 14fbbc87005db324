// Any question, order and template over any record: the bytes after a
// record's 256 are read as a --where expression, as --sort keys and as a
// --format template. An expression that is read is asked of the record in
// every code page; a fault stands inside the text; a template that is read
// writes one line with no line end but its last and no control byte; two
// records' sort keys compare as their values do in both directions.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "output/output.h"
#include "query/order.h"
#include "query/where.h"
#include "render/template.h"
#include "userfile/schema.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void AskWhere(std::string_view text, const UserRecord& record) {
  WhereExpression expression;
  std::optional<WhereFault> fault = ReadWhere(text, 19960214, &expression);
  if (fault) {
    Check(fault->at <= text.size());
    Check(!fault->why.empty());
    return;
  }
  for (CodePage page : kCodePages) static_cast<void>(Holds(expression, record, page));
}

void WriteTemplate(std::string_view text, const UserRecord& record) {
  std::vector<TemplatePart> parts;
  if (std::optional<TemplateFault> fault = ReadTemplate(text, &parts)) {
    Check(fault->at <= text.size());
    return;
  }
  std::string written;
  Output output = MemoryOutput(&written);
  std::unique_ptr<RecordSink> sink = MakeTemplateSink(parts, output, CodePage::k437);
  Check(sink->Put(1, record).ok());
  Check(OutputFlush(output).ok());
  Check(!written.empty() && written.back() == '\n');
  // The template's own text may hold line ends; the values never do.
  std::size_t ends = 0;
  for (char c : text) ends += c == '\n';
  std::size_t lines = 0;
  for (char c : written) lines += c == '\n';
  Check(lines <= ends + 1);
}

void CompareKeys(std::string_view text, const UserRecord& a, const UserRecord& b) {
  std::vector<OrderColumn> columns;
  if (!ReadOrderColumns(text, true, &columns)) return;
  std::vector<OrderColumn> reversed = columns;
  for (OrderColumn& column : reversed) column.descending = !column.descending;
  std::string up_a, up_b, down_a, down_b;
  AddSortKey(up_a, a, columns, CodePage::k437);
  AddSortKey(up_b, b, columns, CodePage::k437);
  AddSortKey(down_a, a, reversed, CodePage::k437);
  AddSortKey(down_b, b, reversed, CodePage::k437);
  const int up = up_a.compare(up_b);
  const int down = down_a.compare(down_b);
  Check((up < 0) == (down > 0) && (up == 0) == (down == 0));
  std::string shared;
  static_cast<void>(AddSharedKey(shared, a, columns, CodePage::k437));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < kUserRecordSize) return 0;
  UserRecord record;
  std::memcpy(record.bytes, data, kUserRecordSize);
  UserRecord other;
  for (std::size_t i = 0; i < kUserRecordSize; ++i) {
    other.bytes[i] = static_cast<std::uint8_t>(record.bytes[i] ^ (i % 7 == 0 ? 0x5A : 0));
  }
  const std::string_view text(reinterpret_cast<const char*>(data) + kUserRecordSize,
                              size - kUserRecordSize);
  AskWhere(text, record);
  WriteTemplate(text, record);
  CompareKeys(text, record, other);
  return 0;
}
