// pickcol's table of options.
#include "picker/options.h"

namespace {

constexpr std::string_view kListAlso[] = {"/list"};

using Options = PickOptions;
// The row for list has to stay first: kListRow in options.h is 0, and main.cpp compares each given
// option's row with it to put a /list back among the words.
constexpr OptionRow<Options> kRows[] = {
    {.name = "list",
     .also = kListAlso,
     .help = "the column names",
     .place = SynopsisPlace::kAlone,
     .set = [](Options& o, std::string_view) { return o.list = true; }},
    EncodingRow<Options>("{values}: how the cuts are written"),
    CodePageRow<Options>("the code page of the lines' texts, {values}, as userlist's: how they "
                         "are decoded"),
    HelpRow<Options>(),
    VersionRow<Options>(),
};

}  // namespace

std::span<const OptionRow<PickOptions>> PickOptionTable() {
  return kRows;
}

std::vector<SynopsisLine> PickSynopsis() {
  return SynopsisOf<PickOptions>(kRows, {}, kColumnOperands);
}

// With kOperands, arguments that are no option come back in the result's others, from which
// main.cpp takes the column names.
ParsedArguments<PickOptions> ParsePickArguments(int argc, const char* const* argv) {
  return ParseWithTable<PickOptions>("pickcol", kRows, argc, argv, OthersAre::kOperands);
}
