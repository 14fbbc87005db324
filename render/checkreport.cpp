// The two forms of a check's report.
#include "render/checkreport.h"

#include <vector>

#include "host/system.h"
#include "host/terminal.h"
#include "options/names.h"
#include "render/jsonline.h"
#include "text/forms.h"
#include "text/unicode.h"

namespace {

// Indexed by field kind, in step with kFieldKindKeys and the report's fields array, so a new kind
// needs an entry at the same place in both tables. A missing entry would be a null pointer, which
// must not be appended to a string.
const char* const kFieldKindNames[kFieldKinds] = {"text too long",
                                                  "no calendar date",
                                                  "no time of day",
                                                  "code outside its table",
                                                  "widens the fixed-column line",
                                                  "control byte in a text",
                                                  "the same name as its neighbour"};
// The JSON's keys for the same kinds in the same order. They are written between quotes without
// escaping, so a key must hold no quote, backslash or control byte.
const char* const kFieldKindKeys[kFieldKinds] = {
    "textTooLong", "noCalendarDate", "noTimeOfDay",        "codeOutsideTable",
    "widensLine",  "controlInText",  "sameNameAsNeighbour"};

// Only a count of exactly 1 takes the first form: "0 records", "1 record", "2 records". The forms
// may be whole phrases, as "record is" and "records are" in the verdict, so that the verb agrees
// too.
std::string Plural(std::uint64_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// "record 7 at byte 1792 (JOHN SMITH)", or the tree header's root; the
// report is UTF-8, its names decoded from the BBS's code page, a control
// byte as its glyph, so that no stored byte acts on a terminal that shows
// the report, whether it went there or to a file first. Each
// finding's words are added to the report where they stand: a damaged file
// has hundreds of findings.
void AddRef(std::string& text, const RecordRef& ref, CodePage page) {
  // Records are numbered from 1, so 0 is free to stand for the root kept in the tree header;
  // position and name are not used then. The 12 in the text matches kTreeHeaderPosition and has to
  // change with it.
  if (ref.record == 0) {
    text += "the tree's root at byte 12";
    return;
  }
  text += "record ";
  text += std::to_string(ref.record);
  text += " at byte ";
  text += std::to_string(ref.position);
  text += " (";
  AddUtf8GlyphsOfDosText(text, ref.name, page);
  text += ')';
}

// The reason in words for the text report; the JSON takes the shorter one from WhyKey. Only a link
// past the end needs the report: in a file of 200 records, a link to 300 gives "past the end; the
// file holds 200 records".
std::string BadLinkWhy(const BadLink& link, const CheckReport& report) {
  switch (link.kind) {
    case LinkFault::kPastTheEnd:
      return "past the end; the file holds " + Plural(report.records, "record", "records");
    case LinkFault::kBelowOne:
      return "below record 1";
    case LinkFault::kToItself:
      return "to itself";
    case LinkFault::kReachedBefore:
      return "reached before: a loop, or two links to one subtree";
    case LinkFault::kToZeros:
      return "a record of all zeros, wiped or never written";
    case LinkFault::kNone:
      break;
  }
  return "";
}

// Fixed words without counts, so that a program can compare them. CheckReportJson puts them
// between quotes unescaped, so they must need no escaping.
const char* WhyKey(LinkFault kind) {
  switch (kind) {
    case LinkFault::kPastTheEnd:
      return "past the end";
    case LinkFault::kBelowOne:
      return "below record 1";
    case LinkFault::kToItself:
      return "to itself";
    case LinkFault::kReachedBefore:
      return "reached before";
    case LinkFault::kToZeros:
      return "all zeros";
    case LinkFault::kNone:
      break;
  }
  return "";
}

// A root that is wrong reads "the tree's root at byte 12 is record 300: past the end; ..."; it
// belongs to no record, so no side is told. For a link held by a record, the side stands before
// the number it points to.
void AddBadLinkText(std::string& text, const BadLink& link, const CheckReport& report) {
  AddRef(text, link.holder, report.page);
  if (link.holder.record == 0) {
    text += " is record ";
  } else {
    text += " links ";
    text += LinkSideName(link.side);
    text += " to record ";
  }
  text += std::to_string(link.value);
  text += ": ";
  text += BadLinkWhy(link, report);
}

template <typename Example>
void RestLine(std::string& text, const char* what, const Findings<Example>& findings) {
  // The count covers all findings, while first holds just the examples kept: with 250 found and 20
  // kept the line ends in "230 more". The test also keeps the unsigned subtraction from wrapping,
  // and no line is added when every finding has been listed.
  if (findings.count > findings.first.size()) {
    text += what + std::string(": ") + std::to_string(findings.count - findings.first.size()) +
            " more\n";
  }
}

// Adds up the full counts, not the examples kept, so the total can be larger than the number of
// field lines in the report.
std::uint64_t FieldCount(const CheckReport& report) {
  std::uint64_t total = 0;
  for (const auto& kind : report.fields) total += kind.count;
  return total;
}

// Just two of these lines can turn from information to error: records that no link reaches, and
// bad links. Field findings stay information however many there are.
void Summary(std::string& text, const CheckReport& report) {
  text += "summary:\n";
  text +=
      "  information: " + Plural(report.reached, "record", "records") + " reached by the links\n";
  text += "  information: " + Plural(report.unused, "record", "records") +
          " of all zeros, never used\n";
  text += "  information: " + Plural(report.trailing, "byte", "bytes") +
          " after the last whole record\n";
  // The label follows the count: 0 gives "information: 0 records that no link reaches", 3 gives
  // "error: 3 records ...". The line is written in either case, so the summary keeps its six
  // lines.
  text += std::string(report.unreached.count > 0 ? "  error: " : "  information: ") +
          Plural(report.unreached.count, "record", "records") + " that no link reaches\n";
  text += std::string(report.badLinks.count > 0 ? "  error: " : "  information: ") +
          Plural(report.badLinks.count, "bad link", "bad links") + "\n";
  text += "  information: " + Plural(FieldCount(report), "field finding", "field findings");
  // Collects the kinds that occur, the first after a colon and the others after commas: "3 field
  // findings: 2 text too long, 1 no time of day". With no findings it stays empty and the line
  // ends after "0 field findings".
  std::string kinds;
  for (int k = 0; k < kFieldKinds; ++k) {
    if (report.fields[k].count == 0) continue;
    kinds += (kinds.empty() ? ": " : ", ") + std::to_string(report.fields[k].count) + " " +
             kFieldKindNames[k];
  }
  text += kinds + "\n";
}

// What a file that is no user file holds, against what a user file holds.
std::string ForeignText(const ForeignFile& foreign) {
  // Used by both the text verdict and the JSON's "why", so a change of wording here shows in both.
  std::string what = "the file is " + Plural(foreign.size, "byte", "bytes");
  // A file too short for both headers is described by its size alone; returning here keeps recsize
  // and base out of the sentence.
  if (foreign.size < kUserHeadersSize) {
    return what + ", shorter than the " + std::to_string(kUserHeadersSize) +
           " bytes of a user file's two headers";
  }
  return what + ", and its header gives records of " + Plural(foreign.recsize, "byte", "bytes") +
         " from byte " + std::to_string(foreign.base) + "; a user file's records are " +
         std::to_string(kUserRecordSize) + " bytes or more, from byte " +
         std::to_string(kUserHeadersSize) + " or later and inside the file";
}

// What changed between a pass and its second look, in words.
std::string ChangedText(const ChangingFile& changing) {
  // Records are told with their number, the root and the size only as having changed. If none of
  // the three is set, the result is empty.
  std::vector<std::string> parts;
  if (changing.records > 0) parts.push_back(Plural(changing.records, "record", "records"));
  if (changing.root) parts.push_back("the tree's root");
  if (changing.size) parts.push_back("the file's size");
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // The test for the first part comes before the test for the last, so a single part gets no "
    // and ". Three parts read "3 records, the tree's root and the file's size".
    text += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
  }
  return text;
}

// The changing and foreign details are dereferenced without a test, so VerdictOf may answer
// kChanging or kNotAUserFile only for a report that carries the matching details.
std::string VerdictText(const CheckReport& report) {
  switch (VerdictOf(report)) {
    case Verdict::kChanging:
      return "verdict: the file changed while it was read: " + ChangedText(*report.changing) +
             " changed between a pass and a second look, in each of " +
             std::to_string(report.changing->passes) +
             " passes; nothing can be told of a file that nodes change as it is read: run the "
             "check when the nodes are idle, or on a copy of the file";
    case Verdict::kNotAUserFile:
      return "verdict: not a user file: " + ForeignText(*report.foreign);
    case Verdict::kSound:
      return "verdict: sound";
    case Verdict::kUnreached:
      return "verdict: the tree is sound, but " +
             Plural(report.unreached.count, "record is", "records are") + " reached by no link; " +
             UserlistWith(optionname::kScan) + " lists every record";
    case Verdict::kDamaged:
      return "verdict: damaged, " + Plural(report.badLinks.count, "bad link", "bad links") + "; " +
             UserlistWith(optionname::kScan) +
             " lists every record, and the BBS's User/Balance rebuilds the tree";
  }
  return "";
}

// Writes three members without the braces around them, so that a caller can add its own keys to
// the same object. Unlike AddRef it does not single out the root, which appears as record 0.
void AddJsonRef(std::string& json, const RecordRef& ref, CodePage page) {
  json += "\"record\":";
  json += std::to_string(ref.record);
  json += ",\"position\":";
  json += std::to_string(ref.position);
  json += ",\"name\":";
  AddJsonString(json, ref.name, page);
}

// {"count":N,"first":[{...},...]}, each example's keys added by each.
template <typename Example, typename Each>
void AddJsonFindings(std::string& json, const Findings<Example>& findings, Each each) {
  // The callback runs between the braces of one example and must append to this same string,
  // without a comma at either end. The count may exceed the length of the list; with no findings
  // the result is {"count":0,"first":[]}.
  json += "{\"count\":";
  json += std::to_string(findings.count);
  json += ",\"first\":[";
  for (std::size_t i = 0; i < findings.first.size(); ++i) {
    json += i > 0 ? ",{" : "{";
    each(findings.first[i]);
    json += '}';
  }
  json += "]}";
}

// CheckReportJson spells out "not a user file" and "changed while read" itself in its two early
// returns, so those words have to be changed in both places.
const char* VerdictKey(Verdict verdict) {
  switch (verdict) {
    case Verdict::kChanging:
      return "changed while read";
    case Verdict::kNotAUserFile:
      return "not a user file";
    case Verdict::kSound:
      return "sound";
    case Verdict::kUnreached:
      return "unreached records";
    case Verdict::kDamaged:
      return "damaged";
  }
  return "";
}

// The report's lines, each ended by a line feed.
std::string ReportLines(const CheckReport& report) {
  // The report is UTF-8 without a control byte but its line ends, in a file
  // as at a terminal: the paths' controls, too, show as their glyphs.
  auto shown = [&](const std::string& path) {
    return CleanedFor(Utf8OfHostText(path, report.page), TextForm::kUtf8);
  };
  std::string text = "check of the user file " + shown(report.path);
  if (report.path == "-") text += " (standard input)";
  if (!report.hostPath.empty()) text += " (" + shown(report.hostPath) + ")";
  text += "\n";
  // A foreign file gets no header, size or tree lines: its verdict already tells what was found in
  // their place.
  if (report.foreign) return text + VerdictText(report) + "\n";
  // Only the header and the verdict are shown here. Counts and findings gathered while the file
  // was changing might fit no single state of it.
  if (report.changing) {
    text += "header: records of " + Plural(report.recsize, "byte", "bytes") + " from byte " +
            std::to_string(report.base) + "\n";
    return text + VerdictText(report) + "\n";
  }
  text += "header: records of " + Plural(report.recsize, "byte", "bytes") + " from byte " +
          std::to_string(report.base) + "\n";
  text += "size: " + Plural(report.size, "byte", "bytes") + ", " +
          Plural(report.records, "whole record", "whole records") + ", " +
          Plural(report.trailing, "byte", "bytes") + " after the last\n";
  text += "tree: root record " + std::to_string(report.root) + ", " +
          Plural(report.reached, "record", "records") + " reached by the links\n";
  for (const RecordRef& ref : report.unreached.first) {
    text += "unreached: ";
    AddRef(text, ref, report.page);
    text += "\n";
  }
  RestLine(text, "unreached", report.unreached);
  for (const BadLink& link : report.badLinks.first) {
    text += "bad link: ";
    AddBadLinkText(text, link, report);
    text += "\n";
  }
  RestLine(text, "bad link", report.badLinks);
  // Goes kind by kind, so that each kind's examples are followed at once by the number left out,
  // as in "field text too long: 12 more".
  for (int k = 0; k < kFieldKinds; ++k) {
    for (const FieldFinding& field : report.fields[k].first) {
      text += "field: ";
      AddRef(text, field.record, report.page);
      text += ": ";
      text += field.column;
      text += ": ";
      text += field.value;
      text += "\n";
    }
    // The joined label is a temporary that lives until the call has returned, so its c_str() is
    // good for RestLine, which copies it; it must not be kept longer.
    RestLine(text, (std::string("field ") + kFieldKindNames[k]).c_str(), report.fields[k]);
  }
  Summary(text, report);
  return text + VerdictText(report) + "\n";
}

}  // namespace

// Builds one object ended by a line feed. The two paths open it in all three forms; which keys
// follow depends on the verdict, and each of the three returns closes the braces still open at
// that point.
std::string CheckReportJson(const CheckReport& report) {
  std::string json = "{\"file\":" + JsonStringOfHostText(report.path, report.page) +
                     ",\"hostPath\":" + JsonStringOfHostText(report.hostPath, report.page);
  if (report.foreign) {
    const ForeignFile& foreign = *report.foreign;
    // The record size and first record are left out when the header was not read, so that a reader
    // is not given numbers that came from no file. The parentheses are needed because + binds
    // tighter than the conditional.
    return json + ",\"fileSize\":" + std::to_string(foreign.size) +
           (foreign.headerRead ? ",\"recordSize\":" + std::to_string(foreign.recsize) +
                                     ",\"firstRecord\":" + std::to_string(foreign.base)
                               : std::string()) +
           ",\"verdict\":\"not a user file\",\"why\":" +
           JsonStringOfHostText(ForeignText(foreign)) + "}\n";
  }
  if (report.changing) {
    const ChangingFile& changing = *report.changing;
    return json + ",\"recordSize\":" + std::to_string(report.recsize) +
           ",\"firstRecord\":" + std::to_string(report.base) +
           ",\"verdict\":\"changed while read\",\"passes\":" + std::to_string(changing.passes) +
           ",\"changed\":{\"records\":" + std::to_string(changing.records) +
           ",\"root\":" + (changing.root ? "true" : "false") +
           ",\"size\":" + (changing.size ? "true" : "false") + "}}\n";
  }
  json += ",\"recordSize\":" + std::to_string(report.recsize) +
          ",\"firstRecord\":" + std::to_string(report.base) +
          ",\"fileSize\":" + std::to_string(report.size) +
          ",\"records\":" + std::to_string(report.records) +
          ",\"trailingBytes\":" + std::to_string(report.trailing) +
          ",\"unused\":" + std::to_string(report.unused) +
          ",\"root\":" + std::to_string(report.root) +
          ",\"reached\":" + std::to_string(report.reached);
  json += ",\"unreached\":";
  AddJsonFindings(json, report.unreached,
                  [&](const RecordRef& ref) { AddJsonRef(json, ref, report.page); });
  json += ",\"badLinks\":";
  // The side is written for the root as well, as record 0, where the text report leaves it out.
  // Side and reason are appended without escaping; the name goes through AddJsonRef.
  AddJsonFindings(json, report.badLinks, [&](const BadLink& link) {
    AddJsonRef(json, link.holder, report.page);
    json += ",\"link\":\"";
    json += LinkSideName(link.side);
    json += "\",\"value\":";
    json += std::to_string(link.value);
    json += ",\"why\":\"";
    json += WhyKey(link.kind);
    json += '"';
  });
  // Each kind gets its key even when its count is 0, so the object has the same keys in every full
  // report.
  json += ",\"fields\":{";
  for (int k = 0; k < kFieldKinds; ++k) {
    json += k > 0 ? ",\"" : "\"";
    json += kFieldKindKeys[k];
    json += "\":";
    AddJsonFindings(json, report.fields[k], [&](const FieldFinding& field) {
      AddJsonRef(json, field.record, report.page);
      json += ",\"column\":\"";
      json += field.column;
      json += "\",\"found\":";
      AddJsonStringOfHostText(json, field.value);
    });
  }
  // The first brace closes "fields", the last one the whole object.
  return json + "},\"verdict\":\"" + VerdictKey(VerdictOf(report)) + "\"}\n";
}

std::string CheckReportText(const CheckReport& report) {
  std::string text = ReportLines(report);
  // The string_view makes this a comparison of characters; two plain char pointers would be
  // compared by address. Where the host ends lines otherwise, each line feed gets a carriage
  // return before it.
  if (std::string_view(kHostLineEnd) == "\n") return text;
  std::string ended;
  // Leaves room for one carriage return per 32 bytes: 3,200 bytes reserve 3,300. Shorter lines
  // only cost another allocation.
  ended.reserve(text.size() + text.size() / 32);
  for (char c : text) {
    if (c == '\n') ended += '\r';
    ended += c;
  }
  return ended;
}

// The conversion to the locale comes last, on the finished text with its line ends in place. A
// failed write is returned to the caller.
HostError TextReportSink::Put(const CheckReport& report) {
  std::string text = CheckReportText(report);
  if (inLocale) text = TextInLocale(text, true);
  return OutputBytes(output, text.data(), text.size());
}

// The JSON goes out as built: its line end stays a bare line feed on every host, and it is not
// converted to the locale.
HostError JsonReportSink::Put(const CheckReport& report) {
  std::string json = CheckReportJson(report);
  return OutputBytes(output, json.data(), json.size());
}
