#pragma once

#include "app/CommandLine.h"

// One refresh with no window and no display, its table written to Line.ExportFile as the window's export writes
// it. Every text a box would show goes to standard error as one line, "Caption: Text"; returns the exit code.
int RunUnattendedExport(const TCommandLine& Line);
