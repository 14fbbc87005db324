// The fixed-column report line and the writers it is made of. Each writer
// appends to the line being built; WriteFixedLine hands the finished line on.
#pragma once

#include <cstdint>

#include "lister/textline.h"
#include "lister/userrecord.h"

// One space for each of 10000, 1000, 100 and 10 that the value is below (a
// signed comparison), the value, a space.
void WriteLong5(TextLine& line, std::int32_t value);
// The same with the thresholds 1000, 100, 10.
void WriteInt4(TextLine& line, std::int16_t value);
// The same with the thresholds 100, 10.
void WriteInt3(TextLine& line, std::int16_t value);
void WriteByte3(TextLine& line, std::uint8_t value);
// "0" before a value below 10, then the value; no space after.
void WriteTwoDigits(TextLine& line, std::uint8_t value);
// Month, DateSeparator, day, DateSeparator, year, each as WriteTwoDigits.
void WriteDate(TextLine& line, RecordDate date);
// 24 characters: for flag n = 1 to 24 its letter ('A' + n - 1) or a space.
void WriteFlags(TextLine& line, FlagSet flags);
// The text's characters, then spaces up to max + 1 characters in all.
void WritePadded(TextLine& line, TextView text, std::uint8_t max);

// Builds the whole line of a record, CR LF included, into line. Columns keep
// their places while every value is in range; a value out of range is written
// whole and moves the rest of the line.
void FormatFixedLine(const UserRecord& record, TextLine& line);

// Formats the record's line and hands it to the line sink.
void WriteFixedLine(const UserRecord& record);
