// The 256-byte user record of USER.QRD: its layout, field by field in file
// order, and the decoding of each kind of field.
#pragma once

#include <cstdint>

#include "host/littleendian.h"

inline constexpr int kUserRecordSize = 256;

struct UserRecord {
  std::uint8_t bytes[kUserRecordSize];
};
static_assert(sizeof(UserRecord) == kUserRecordSize);

// Field kinds. Each names the offset of the field; a text also its maximum.
struct TextField {
  std::uint16_t offset;  // of the length byte
  std::uint8_t max;      // characters; the field takes max + 1 bytes
};
struct DateField {
  std::uint16_t offset;  // year, month, day bytes
};
struct TimeField {
  std::uint16_t offset;  // hour, minute bytes
};
struct FlagField {
  std::uint16_t offset;  // 32 bits
};
struct BoolField {
  std::uint16_t offset;
};
struct CodeField {
  std::uint16_t offset;
};
struct ByteField {
  std::uint16_t offset;
};
struct Int16Field {
  std::uint16_t offset;
};
struct Int32Field {
  std::uint16_t offset;
};

// The record, in the order of the file. Bytes 0, 9-16, 69-73 and 238-245 are
// reserved and never read.
namespace user {
inline constexpr Int32Field left{1};
inline constexpr Int32Field right{5};
inline constexpr TextField name{17, 25};
inline constexpr TextField alias{43, 25};
inline constexpr DateField firston{74};
inline constexpr DateField laston{77};
inline constexpr TimeField lasttime{80};
inline constexpr Int32Field calls{82};
inline constexpr TextField location{86, 20};
inline constexpr TextField systype{107, 15};
inline constexpr TextField phoneno{123, 12};
inline constexpr FlagField pref{136};
inline constexpr BoolField nosubprompt{140};
inline constexpr BoolField nomsgprompt{141};
inline constexpr DateField lastmaildate{142};
inline constexpr TextField netaddrdata{145, 40};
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
inline constexpr ByteField msgfont{246};
inline constexpr TextField language{247, 8};
}  // namespace user

// Adjacent fields must meet exactly; these pin the places where a slip in an
// offset would otherwise go unnoticed.
static_assert(user::name.offset + user::name.max + 1 == user::alias.offset);
static_assert(user::alias.offset + user::alias.max + 1 + 5 == user::firston.offset);
static_assert(user::location.offset + user::location.max + 1 == user::systype.offset);
static_assert(user::systype.offset + user::systype.max + 1 == user::phoneno.offset);
static_assert(user::phoneno.offset + user::phoneno.max + 1 == user::pref.offset);
static_assert(user::netaddrdata.offset + user::netaddrdata.max + 1 == user::netaddrtype.offset);
static_assert(user::subboard.offset + user::subboard.max + 1 == user::fproto.offset);
static_assert(user::language.offset + user::language.max + 1 == kUserRecordSize);

struct TextView {
  const std::uint8_t* chars;
  std::uint8_t length;
};

struct RecordDate {
  std::uint8_t year;
  std::uint8_t month;
  std::uint8_t day;
};

struct RecordTime {
  std::uint8_t hour;
  std::uint8_t minute;
};

struct FlagSet {
  std::uint32_t bits;
};

// The first L characters after the length byte. A length byte above the
// field's maximum is taken as the maximum, so that nothing beyond the field is
// ever read.
inline TextView ReadText(const UserRecord& record, TextField field) {
  std::uint8_t length = record.bytes[field.offset];
  if (length > field.max) length = field.max;
  return TextView{record.bytes + field.offset + 1, length};
}

inline RecordDate ReadDate(const UserRecord& record, DateField field) {
  const std::uint8_t* bytes = record.bytes + field.offset;
  return RecordDate{bytes[0], bytes[1], bytes[2]};
}

inline RecordTime ReadTime(const UserRecord& record, TimeField field) {
  return RecordTime{record.bytes[field.offset], record.bytes[field.offset + 1]};
}

inline FlagSet ReadFlags(const UserRecord& record, FlagField field) {
  return FlagSet{ReadUint32LE(record.bytes + field.offset)};
}

// Flag n (1 to 24) is bit n of the set; bit 0 and bits 25 to 31 mean nothing.
inline bool FlagIsSet(FlagSet flags, int n) {
  return (flags.bits >> n) & 1u;
}

inline bool ReadBool(const UserRecord& record, BoolField field) {
  return record.bytes[field.offset] != 0;
}

inline std::uint8_t ReadCode(const UserRecord& record, CodeField field) {
  return record.bytes[field.offset];
}

inline std::uint8_t ReadByte(const UserRecord& record, ByteField field) {
  return record.bytes[field.offset];
}

inline std::int16_t ReadInt16(const UserRecord& record, Int16Field field) {
  return ReadInt16LE(record.bytes + field.offset);
}

inline std::int32_t ReadInt32(const UserRecord& record, Int32Field field) {
  return ReadInt32LE(record.bytes + field.offset);
}
