#include "app/ExitCodes.h"
#include "app/ProgramRun.h"

#include <gtest/gtest.h>

namespace {

struct TOptionCase {
    const char* Name;
    std::vector<std::string> Arguments;
    TExitCode Code;
    const char* Out; // a part of standard output
    const char* Err; // a part of standard error
};

const TOptionCase OptionCases[] = {
    {"Help", {"--help"}, TExitCode::Done, "Uso: Oskavet", ""},
    {"ShortHelp", {"-h"}, TExitCode::Done, "--export-csv ARQUIVO", ""},
    {"Version", {"--version"}, TExitCode::Done, "Oskavet 1.0.0.0\n", ""},
    {"ShortVersion", {"-v"}, TExitCode::Done, "Oskavet 1.0.0.0\n", ""},
    {"UnknownLong", {"--bogus"}, TExitCode::Usage, "", "Oskavet: opção desconhecida: --bogus\nVeja Oskavet --help.\n"},
    {"UnknownShort", {"-x"}, TExitCode::Usage, "", "opção desconhecida: -x\n"},
    {"ConfigWithoutValue", {"--config"}, TExitCode::Usage, "", "falta o valor de --config\n"},
    {"ExportWithoutValue", {"--export-csv"}, TExitCode::Usage, "", "falta o valor de --export-csv\n"},
    {"ExportWithEmptyValue", {"--export-csv="}, TExitCode::Usage, "", "falta o valor de --export-csv\n"},
    {"QuietAlone", {"--quiet"}, TExitCode::Usage, "", "--quiet só vale com --export-csv\n"},
    {"StrayArgument", {"estoque.csv"}, TExitCode::Usage, "", "argumento inesperado: estoque.csv\n"},
};

class OptionTest : public ::testing::TestWithParam<TOptionCase> {};

// None of these opens a window: with no display, a window would end the program with another code.
TEST_P(OptionTest, ExitsWithItsCodeAndItsText) {
    const TOptionCase& c = GetParam();
    const TProgramRun run = RunProgram(c.Arguments);
    EXPECT_EQ(run.ExitCode, ExitStatus(c.Code)) << run.Err;
    EXPECT_NE(run.Out.find(c.Out), std::string::npos) << run.Out;
    EXPECT_NE(run.Err.find(c.Err), std::string::npos) << run.Err;
    EXPECT_EQ(c.Code == TExitCode::Done ? run.Err : run.Out, "");
}

INSTANTIATE_TEST_SUITE_P(CommandLine, OptionTest, ::testing::ValuesIn(OptionCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// The manual page tells the same options and exit codes as --help.
TEST(CommandLine, HelpAndManualPageAgree) {
    const std::string help = RunProgram({"--help"}).Out;
    const std::string manual = FileText(std::filesystem::path(OSKAVET_SOURCE_DIR) / "data" / "Oskavet.1");
    for (const auto& [code, meaning] : ExportExitCodes) {
        EXPECT_NE(help.find(meaning), std::string::npos) << meaning;
        EXPECT_NE(manual.find(".B " + std::to_string(ExitStatus(code)) + "\n"), std::string::npos) << ExitStatus(code);
    }
    for (const char* option : {"help", "version", "config", "export\\-csv", "quiet"})
        EXPECT_NE(manual.find(std::string("\\-\\-") + option), std::string::npos) << option;
}

} // namespace
