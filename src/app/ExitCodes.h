#pragma once

#include <array>

// What the program's exit code tells a script that ran it; --help, the manual page and the README list the same.
enum class TExitCode : int {
    Done = 0,          // the window was closed, or the file written with every store read
    Settings = 1,      // the store settings could not be read (or the window could not start)
    CentralFailed = 2, // the central store could not be read: no file written, an older one left as it was
    BranchUnread = 3,  // the file written, but at least one branch could not be read
    NotWritten = 4,    // the file could not be written
    Usage = 64,        // an unknown option or a missing value (as sysexits.h's EX_USAGE)
};

constexpr int ExitStatus(TExitCode Code) {
    return static_cast<int>(Code);
}

// The codes of an unattended export, each with what --help says of it.
struct TExitCodeMeaning {
    TExitCode Code;
    const char* Meaning;
};

inline constexpr std::array<TExitCodeMeaning, 6> ExportExitCodes{{
    {TExitCode::Done, "arquivo gravado, com todas as lojas lidas"},
    {TExitCode::Settings, "as configurações das lojas não puderam ser lidas"},
    {TExitCode::CentralFailed,
     "a loja central não pôde ser lida: nenhum arquivo gravado, um anterior fica como estava"},
    {TExitCode::BranchUnread, "arquivo gravado, mas alguma filial não pôde ser lida (o arquivo traz as demais)"},
    {TExitCode::NotWritten, "o arquivo não pôde ser gravado"},
    {TExitCode::Usage, "opção desconhecida ou sem o seu valor"},
}};
