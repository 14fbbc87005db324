// The programs' entry: each defines ProgramMain, which every host calls with
// the command line's arguments in its own text (UTF-8 on Windows, taken from
// the wide command line so that no letter is lost to the ANSI code page).
#pragma once

int ProgramMain(int argc, char** argv);
