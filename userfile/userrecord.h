// The 256-byte user record of USER.QRD: its layout, field by field in file
// order, described once; the decoding is that of every record's fields.
#pragma once

#include <cstdint>

#include "recfile/fields.h"

// TakeShape refuses a file whose records are smaller than this. Where recsize is larger, the
// fields below still lie within the first 256 bytes of each record.
inline constexpr int kUserRecordSize = 256;

// Plain bytes instead of typed members, because many fields start at odd offsets, where a compiler
// would insert padding. Values are reached through the descriptors in namespace user.
struct UserRecord {
  std::uint8_t bytes[kUserRecordSize];
};
// Keeps the elements of a UserRecord array exactly 256 bytes apart.
static_assert(sizeof(UserRecord) == kUserRecordSize);

// The record, in the order of the file.
namespace user {
// The first number is the offset in the record, and the second, where there is one, a length in
// bytes.
inline constexpr ReservedBytes reserved1{0, 1};
inline constexpr Int32Field left{1};
inline constexpr Int32Field right{5};
inline constexpr ReservedBytes reserved2{9, 8};
// A text field takes one byte more than its stated length: 17 + 25 + 1 = 43, where alias begins.
// Leaving out that byte when adding or moving a text field breaks the tiling check.
inline constexpr TextField name{17, 25};
inline constexpr TextField alias{43, 25};
inline constexpr ReservedBytes reserved3{69, 5};
// A date takes three bytes and a time two: 74, 77, 80, then calls at 82.
inline constexpr DateField firston{74};
inline constexpr DateField laston{77};
inline constexpr TimeField lasttime{80};
inline constexpr Int32Field calls{82};
inline constexpr TextField location{86, 20};
inline constexpr TextField systype{107, 15};
inline constexpr TextField phoneno{123, 12};
// A flag field takes four bytes, 136 to 139, while the BoolFields after it take one each.
inline constexpr FlagField pref{136};
inline constexpr BoolField nosubprompt{140};
inline constexpr BoolField nomsgprompt{141};
inline constexpr DateField lastmaildate{142};
inline constexpr TextField netaddrdata{145, 40};
// Code and byte fields take a single byte, so inproto follows at 187.
inline constexpr CodeField netaddrtype{186};
inline constexpr CodeField inproto{187};
inline constexpr TextField subboard{188, 8};
inline constexpr ByteField fproto{197};
inline constexpr CodeField logmail{198};
inline constexpr ByteField scrnsize{199};
inline constexpr CodeField help{200};
inline constexpr CodeField ansimode{201};
inline constexpr FlagField attrib{202};
inline constexpr Int16Field msglevel{206};
inline constexpr Int16Field filelevel{208};
inline constexpr ByteField ratio{210};
// Starts at an odd offset because ratio before it is one byte long; the two-byte fields are not
// aligned.
inline constexpr Int16Field timelimit{211};
inline constexpr Int16Field sesslimit{213};
inline constexpr DateField expiredate{215};
inline constexpr Int16Field timeleft{218};
inline constexpr Int32Field uploads{220};
inline constexpr Int32Field ulcount{224};
inline constexpr Int32Field downloads{228};
inline constexpr Int32Field dlcount{232};
inline constexpr CodeField listformat{236};
inline constexpr CodeField msgpause{237};
// Reserved ranges are declared so that the check below can account for every byte. A one-byte
// field placed at 238 would need this range cut to offset 239 and length 7, and its own entry in
// the list.
inline constexpr ReservedBytes reserved4{238, 8};
inline constexpr ByteField msgfont{246};
// Ends the record exactly: 247 + 8 + 1 = 256.
inline constexpr TextField language{247, 8};
}  // namespace user

// The fields and the reserved ranges fill the 256 bytes exactly, in order: no
// offset can slip without this failing.
static_assert(
    TilesExactly({SpanOf(user::reserved1),   SpanOf(user::left),        SpanOf(user::right),
                  SpanOf(user::reserved2),   SpanOf(user::name),        SpanOf(user::alias),
                  SpanOf(user::reserved3),   SpanOf(user::firston),     SpanOf(user::laston),
                  SpanOf(user::lasttime),    SpanOf(user::calls),       SpanOf(user::location),
                  SpanOf(user::systype),     SpanOf(user::phoneno),     SpanOf(user::pref),
                  SpanOf(user::nosubprompt), SpanOf(user::nomsgprompt), SpanOf(user::lastmaildate),
                  SpanOf(user::netaddrdata), SpanOf(user::netaddrtype), SpanOf(user::inproto),
                  SpanOf(user::subboard),    SpanOf(user::fproto),      SpanOf(user::logmail),
                  SpanOf(user::scrnsize),    SpanOf(user::help),        SpanOf(user::ansimode),
                  SpanOf(user::attrib),      SpanOf(user::msglevel),    SpanOf(user::filelevel),
                  SpanOf(user::ratio),       SpanOf(user::timelimit),   SpanOf(user::sesslimit),
                  SpanOf(user::expiredate),  SpanOf(user::timeleft),    SpanOf(user::uploads),
                  SpanOf(user::ulcount),     SpanOf(user::downloads),   SpanOf(user::dlcount),
                  SpanOf(user::listformat),  SpanOf(user::msgpause),    SpanOf(user::reserved4),
                  SpanOf(user::msgfont),     SpanOf(user::language)},
                 kUserRecordSize));
