// pickcol's table of options.
#include "picker/options.h"

namespace {

constexpr std::string_view kListAlso[] = {"/list"};
constexpr std::string_view kHelpAlso[] = {"-h", "/?", "-?"};

using Options = PickOptions;
constexpr OptionRow<Options> kRows[] = {
    {.name = "list",
     .also = kListAlso,
     .help = "the column names",
     .set = [](Options& o, std::string_view) { return o.list = true; }},
    {.name = "encoding",
     .value = "NAME",
     .valueIs = kEncodingValueIs,
     .help = "auto (the default), cp437 or utf-8: how the cuts are written",
     .set = [](Options& o, std::string_view name) { return TakeEncodingNamed(name, &o.encoding); }},
    {.name = "help",
     .letter = "h",
     .also = kHelpAlso,
     .help = "this text",
     .set = [](Options& o, std::string_view) { return o.help = true; }},
    {.name = "version",
     .help = "the name and version",
     .set = [](Options& o, std::string_view) { return o.version = true; }},
};

}  // namespace

std::span<const OptionRow<PickOptions>> PickOptionTable() {
  return kRows;
}

ParsedArguments<PickOptions> ParsePickArguments(int argc, const char* const* argv) {
  return ParseWithTable<PickOptions>("pickcol", kRows, argc, argv, OthersAre::kOperands);
}
