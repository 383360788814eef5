#pragma once

#include "app/CommandLine.h"

// One refresh with no window and no display, its rows, as the window would show them with the line's filters and
// order, written to each of Line.Exports as the window's exports write them. Every text a box would show goes to
// standard error as one line, "Caption: Text"; returns the exit code. ProgramName (argv[0]) names the program to the
// toolkit, whose application object the workbook's and the PDF's layout needs.
int RunUnattendedExport(const TCommandLine& Line, char* ProgramName);
