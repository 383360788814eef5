#pragma once

#include "platform/sysutils/Exceptions.h"

#include <QStringList>

#include <filesystem>
#include <optional>
#include <string>

// What the program was asked to do on its command line.
struct TCommandLine {
    enum class TAction { Window, Help, Version, ExportCsv };
    TAction Action = TAction::Window;
    // Another stores.ini than the one found in the usual places.
    std::optional<std::filesystem::path> Config;
    std::filesystem::path ExportFile;
    // Drops the warnings of an unattended export, never its errors.
    bool Quiet = false;
};

// A command line the program does not take: an unknown option, an option without its value, an argument that is
// no option, or an option that needs another.
class EUsageError : public Exception {
public:
    using Exception::Exception;
    const char* ClassName() const override { return "EUsageError"; }
};

// Reads Arguments, the program's name first; raises EUsageError naming what is wrong.
TCommandLine ParseCommandLine(const QStringList& Arguments);
// The settings file the command line names, or the first found in the usual places.
std::filesystem::path StoreSettingsFile(const TCommandLine& Line);

// What -h/--help and -v/--version print on standard output.
std::string HelpText();
std::string VersionText();
