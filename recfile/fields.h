// Field descriptors of the system's on-disk records: each names a field's
// offset (and a text's maximum), and each kind has its one decoding, with
// explicit little-endian reads, and its one encoding beside it, for whoever
// builds a record. A record type is any struct holding its bytes in `bytes`.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>

#include "host/littleendian.h"

struct TextField {
  std::uint16_t offset;  // of the length byte
  std::uint8_t max;      // characters; the field takes max + 1 bytes
};
// A field of a fixed number of bytes; the tag tells each kind from the
// others, each kind having its own decoding.
template <typename Tag, std::uint16_t Bytes>
struct SizedField {
  std::uint16_t offset;
  static constexpr std::uint16_t kBytes = Bytes;
};
using DateField = SizedField<struct DateTag, 3>;  // year, month, day bytes
using TimeField = SizedField<struct TimeTag, 2>;  // hour, minute bytes
using FlagField = SizedField<struct FlagTag, 4>;  // 32 bits
using BoolField = SizedField<struct BoolTag, 1>;
using CodeField = SizedField<struct CodeTag, 1>;
using ByteField = SizedField<struct ByteTag, 1>;
using Int16Field = SizedField<struct Int16Tag, 2>;
using Uint16Field = SizedField<struct Uint16Tag, 2>;
using Int32Field = SizedField<struct Int32Tag, 4>;
// Bytes that the system carries but never interprets.
struct ReservedBytes {
  std::uint16_t offset;
  std::uint16_t size;
};

// The bytes a field takes.
struct ByteSpan {
  std::uint16_t offset;
  std::uint16_t size;
};
template <typename Tag, std::uint16_t Bytes>
constexpr ByteSpan SpanOf(SizedField<Tag, Bytes> f) {
  return {f.offset, Bytes};
}
constexpr ByteSpan SpanOf(TextField f) {
  return {f.offset, static_cast<std::uint16_t>(f.max + 1)};
}
constexpr ByteSpan SpanOf(ReservedBytes r) {
  return {r.offset, r.size};
}

// Whether the spans, in file order, lie back to back from byte 0 and end
// exactly at size: a record described with no gap, no overlap and no byte
// left over.
constexpr bool TilesExactly(std::initializer_list<ByteSpan> spans, int size) {
  int next = 0;
  for (ByteSpan span : spans) {
    if (span.offset != next) return false;
    next += span.size;
  }
  return next == size;
}

struct TextView {
  const std::uint8_t* chars;
  std::uint8_t length;
};

struct RecordDate {
  std::uint8_t year;  // since 1900
  std::uint8_t month;
  std::uint8_t day;
};

struct RecordTime {
  std::uint8_t hour;
  std::uint8_t minute;
};

struct FlagSet {
  std::uint32_t bits;  // flag n (1 to 24) is bit n
};

// The first L characters after the length byte. A length byte above the
// field's maximum is taken as the maximum, so that nothing beyond the field is
// ever read.
template <typename Record>
TextView ReadText(const Record& record, TextField field) {
  std::uint8_t length = record.bytes[field.offset];
  if (length > field.max) length = field.max;
  return TextView{record.bytes + field.offset + 1, length};
}

template <typename Record>
RecordDate ReadDate(const Record& record, DateField field) {
  const std::uint8_t* bytes = record.bytes + field.offset;
  return RecordDate{bytes[0], bytes[1], bytes[2]};
}

template <typename Record>
RecordTime ReadTime(const Record& record, TimeField field) {
  return RecordTime{record.bytes[field.offset], record.bytes[field.offset + 1]};
}

template <typename Record>
FlagSet ReadFlags(const Record& record, FlagField field) {
  return FlagSet{ReadUint32LE(record.bytes + field.offset)};
}

template <typename Record>
bool ReadBool(const Record& record, BoolField field) {
  return record.bytes[field.offset] != 0;
}

template <typename Record>
std::uint8_t ReadCode(const Record& record, CodeField field) {
  return record.bytes[field.offset];
}

template <typename Record>
std::uint8_t ReadByte(const Record& record, ByteField field) {
  return record.bytes[field.offset];
}

template <typename Record>
std::int16_t ReadInt16(const Record& record, Int16Field field) {
  return ReadInt16LE(record.bytes + field.offset);
}

template <typename Record>
std::uint16_t ReadUint16(const Record& record, Uint16Field field) {
  return ReadUint16LE(record.bytes + field.offset);
}

template <typename Record>
std::int32_t ReadInt32(const Record& record, Int32Field field) {
  return ReadInt32LE(record.bytes + field.offset);
}

// Stores the text with its length byte; a longer text is cut to the field.
template <typename Record>
void SetText(Record& record, TextField field, std::string_view text) {
  std::size_t length = text.size() < field.max ? text.size() : field.max;
  record.bytes[field.offset] = static_cast<std::uint8_t>(length);
  std::memcpy(record.bytes + field.offset + 1, text.data(), length);
}

template <typename Record>
void SetDate(Record& record, DateField field, int year, int month, int day) {
  record.bytes[field.offset] = static_cast<std::uint8_t>(year);
  record.bytes[field.offset + 1] = static_cast<std::uint8_t>(month);
  record.bytes[field.offset + 2] = static_cast<std::uint8_t>(day);
}

template <typename Record>
void SetTime(Record& record, TimeField field, int hour, int minute) {
  record.bytes[field.offset] = static_cast<std::uint8_t>(hour);
  record.bytes[field.offset + 1] = static_cast<std::uint8_t>(minute);
}

template <typename Record>
void SetFlagBits(Record& record, FlagField field, std::uint32_t bits) {
  WriteUint32LE(record.bytes + field.offset, bits);
}

// The set with the letters of the text on, 'A' for flag 1 to 'X' for flag 24.
inline FlagSet FlagsOfLetters(std::string_view letters) {
  std::uint32_t bits = 0;
  for (char letter : letters) bits |= 1u << (letter - 'A' + 1);
  return FlagSet{bits};
}
template <typename Record>
void SetBool(Record& record, BoolField field, int value) {
  record.bytes[field.offset] = static_cast<std::uint8_t>(value);
}
template <typename Record>
void SetCode(Record& record, CodeField field, int value) {
  record.bytes[field.offset] = static_cast<std::uint8_t>(value);
}
template <typename Record>
void SetByte(Record& record, ByteField field, int value) {
  record.bytes[field.offset] = static_cast<std::uint8_t>(value);
}

template <typename Record>
void SetInt16(Record& record, Int16Field field, std::int16_t value) {
  WriteUint16LE(record.bytes + field.offset, static_cast<std::uint16_t>(value));
}

template <typename Record>
void SetUint16(Record& record, Uint16Field field, std::uint16_t value) {
  WriteUint16LE(record.bytes + field.offset, value);
}

template <typename Record>
void SetInt32(Record& record, Int32Field field, std::int32_t value) {
  WriteUint32LE(record.bytes + field.offset, static_cast<std::uint32_t>(value));
}
