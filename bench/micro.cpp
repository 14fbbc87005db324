// Micro-benchmarks of the line formats and of pickcol's line cut.
#include <benchmark/benchmark.h>

#include <vector>

#include "fixture/bbsfiles.h"
#include "picker/columnnames.h"
#include "picker/cut.h"
#include "render/csvline.h"
#include "render/delimitedline.h"
#include "render/fixedline.h"
#include "render/jsonline.h"

namespace {

// Users are numbered from 1, so users[0] is GeneratedUser(1). The count is a power of two because
// the benchmarks wrap their index with a mask of 1023; changing one means changing the other.
std::vector<UserRecord> Users() {
  std::vector<UserRecord> users;
  for (std::uint32_t i = 1; i <= 1024; ++i) users.push_back(GeneratedUser(i));
  return users;
}

// One line format over a round of generated users.
template <void (*Format)(const UserRecord&, char, TextLine&)>
void BM_Format(benchmark::State& state) {
  std::vector<UserRecord> users = Users();
  std::size_t i = 0;
  TextLine line;
  for (auto _ : state) {
    // The mask brings the index back to 0 after 1023, so formatting runs over varied records
    // without a bounds test or a division in the timed loop.
    Format(users[i++ & 1023], '-', line);
    benchmark::DoNotOptimize(line.bytes);
  }
}
BENCHMARK_TEMPLATE(BM_Format, FormatFixedLine)->Name("BM_FormatFixedLine");
BENCHMARK_TEMPLATE(BM_Format, FormatDelimitedLine)->Name("BM_FormatDelimitedLine");

void BM_FormatJsonLine(benchmark::State& state) {
  std::vector<UserRecord> users = Users();
  std::size_t i = 0;
  TextLine line;
  for (auto _ : state) {
    FormatJsonLine(users[i++ & 1023], line);
    benchmark::DoNotOptimize(line.bytes);
  }
}
BENCHMARK(BM_FormatJsonLine);

void BM_FormatCsvLine(benchmark::State& state) {
  std::vector<UserRecord> users = Users();
  std::size_t i = 0;
  TextLine line;
  const CsvText text = CsvFileText();
  // The style holds a pointer to text, so text must outlive the loop.
  const CsvStyle style{&text, true};
  for (auto _ : state) {
    benchmark::DoNotOptimize(FormatCsvLine(users[i++ & 1023], style, line));
    benchmark::DoNotOptimize(line.bytes);
  }
}
BENCHMARK(BM_FormatCsvLine);

void BM_CutLine(benchmark::State& state) {
  std::vector<UserRecord> users = Users();
  TextLine fixed;
  // The line is formatted once, before timing starts, so the loop measures the cut alone.
  FormatFixedLine(users[7], '-', fixed);
  std::vector<ColumnSpan> spans;
  const char* three[] = {"name", "alias", "phoneno"};
  if (state.range(0) == 3) {
    for (const char* name : three) {
      ColumnSpan span{};
      if (FindNamedColumn(name, &span)) spans.push_back(span);
    }
  } else {
    // Any argument other than 3 selects every column. Starts count from 1 and spans from 0, so
    // alias, at 27, gets offset 26.
    for (int i = 0; i < kColumnCount; ++i)
      spans.push_back(ColumnSpan{kColumnStarts.at[i] - 1, kColumns[i].width});
  }
  char out[1024 + kCutSlack];
  // The last two bytes are the CR LF, which is not part of any column.
  LineView line{fixed.bytes, fixed.length - 2};
  for (auto _ : state) {
    benchmark::DoNotOptimize(CutLine(line, spans.data(), spans.size(), out));
    // Forces the writes to out to be treated as observed, so they cannot be dropped.
    benchmark::ClobberMemory();
  }
  // Throughput counts the 342 characters of the input line, not the bytes cut from it, so both
  // arguments share one scale.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 342);
}
BENCHMARK(BM_CutLine)->Arg(3)->Arg(38);

}  // namespace

BENCHMARK_MAIN();
