// Field descriptors of the system's on-disk records: each names a field's
// offset (and a text's maximum), and each kind has its one decoding, with
// explicit little-endian reads. A record type is any struct holding its bytes
// in `bytes`.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "host/littleendian.h"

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
struct Uint16Field {
  std::uint16_t offset;
};
struct Int32Field {
  std::uint16_t offset;
};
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
constexpr ByteSpan SpanOf(TextField f) {
  return {f.offset, static_cast<std::uint16_t>(f.max + 1)};
}
constexpr ByteSpan SpanOf(DateField f) {
  return {f.offset, 3};
}
constexpr ByteSpan SpanOf(TimeField f) {
  return {f.offset, 2};
}
constexpr ByteSpan SpanOf(FlagField f) {
  return {f.offset, 4};
}
constexpr ByteSpan SpanOf(BoolField f) {
  return {f.offset, 1};
}
constexpr ByteSpan SpanOf(CodeField f) {
  return {f.offset, 1};
}
constexpr ByteSpan SpanOf(ByteField f) {
  return {f.offset, 1};
}
constexpr ByteSpan SpanOf(Int16Field f) {
  return {f.offset, 2};
}
constexpr ByteSpan SpanOf(Uint16Field f) {
  return {f.offset, 2};
}
constexpr ByteSpan SpanOf(Int32Field f) {
  return {f.offset, 4};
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
