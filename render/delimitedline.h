// The delimited export line: the 38 fields of a user record joined by commas,
// texts and codes in double quotes, numbers bare.
#pragma once

#include "render/sink.h"
#include "render/textline.h"
#include "userfile/userrecord.h"

// Builds the whole line of a record, CR LF included, into line, with dates
// written with the separator. A double quote inside a stored text is doubled,
// so that a reader who splits the line at the commas outside quotes always
// finds 38 fields.
void FormatDelimitedLine(const UserRecord& record, char separator, TextLine& line);

// The listing in delimited lines, under the legend when asked for.
struct DelimitedSink final : RecordSink {
  DelimitedSink(Output& output, char separator, int legends)
      : output(output), separator(separator), legends(legends) {}
  HostError Begin() override;
  HostError Put(std::int32_t number, const UserRecord& record) override;
  bool ListsBlankRecords() const override { return true; }

  Output& output;
  char separator;
  int legends;
  TextLine line;
};
