// The delimited export line: the 38 fields of a user record joined by commas,
// texts and codes in double quotes, numbers bare.
#pragma once

#include "lister/textline.h"
#include "lister/userrecord.h"

// Builds the whole line of a record, CR LF included, into line. A double quote
// inside a stored text is doubled, so that a reader who splits the line at the
// commas outside quotes always finds 38 fields.
void FormatDelimitedLine(const UserRecord& record, TextLine& line);

// Formats the record's line and hands it to the line sink.
void WriteDelimitedLine(const UserRecord& record);
