// The lister's two options, set by the driver from its arguments before the
// walk and only read by the line writers.
#pragma once

// True once "/d" or "/D" has been seen: delimited lines instead of fixed ones.
extern bool DelimitedMode;

// The character between month, day and year of every written date: '-', or
// '/' once "//" has been seen.
extern char DateSeparator;
