#pragma once

#include <array>
#include <string>

// What the program's exit code tells a script that ran it; --help, the manual page and the README list the same.
enum class TExitCode : int {
    Done = 0,     // the window was closed, or the files written with every store read
    Settings = 1, // the store settings, or the file of --compare, could not be read (or the window could not start)
    CentralFailed = 2, // the central store could not be read: no file written, older ones left as they were
    BranchUnread = 3,  // the files written, but at least one branch could not be read
    NotWritten = 4,    // a file could not be written
    Alert = 5,         // with --alert: the files written, and their rows hold at least one product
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

inline constexpr std::array<TExitCodeMeaning, 7> ExportExitCodes{{
    {TExitCode::Done, "arquivos gravados, com todas as lojas lidas (com --alert: e nenhum produto nas linhas)"},
    {TExitCode::Settings, "as configurações das lojas, ou o arquivo de --compare, não puderam ser lidos: nenhum "
                          "arquivo gravado"},
    {TExitCode::CentralFailed,
     "a loja central não pôde ser lida: nenhum arquivo gravado, os anteriores ficam como estavam"},
    {TExitCode::BranchUnread, "arquivos gravados, mas alguma filial não pôde ser lida (os arquivos trazem as demais)"},
    {TExitCode::NotWritten, "algum arquivo não pôde ser gravado (os demais são gravados)"},
    {TExitCode::Alert, "com --alert: arquivos gravados, e as linhas exportadas têm algum produto"},
    {TExitCode::Usage, "opção desconhecida, repetida, sem o seu valor ou com um valor que não vale"},
}};

// When several codes apply, a run ends with the first of these: the rows' alert only counts when they are whole.
inline constexpr std::array<TExitCode, 6> ExitCodeOrder{TExitCode::Settings,   TExitCode::CentralFailed,
                                                        TExitCode::NotWritten, TExitCode::BranchUnread,
                                                        TExitCode::Alert,      TExitCode::Done};

// "1, 2, 4, 3, 5, 0".
inline std::string ExitCodeOrderText() {
    std::string text;
    for (const TExitCode code : ExitCodeOrder)
        text += (text.empty() ? "" : ", ") + std::to_string(ExitStatus(code));
    return text;
}
