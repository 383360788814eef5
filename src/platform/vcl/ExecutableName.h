#pragma once

#include <string>

// The running executable's path: the file the process was started from, or its name on the command line
// when the system does not tell.
std::string ExecutablePath();
// The file name without its directory.
std::string FileNameOf(const std::string& Path);
// The application's title: the executable's file name without directory, cut at its first period, every
// character after the first lower-cased ("ABC.Tool" gives "Abc").
std::string ApplicationTitle(const std::string& ExePath);
