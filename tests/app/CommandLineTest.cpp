/*
 * Runs the program with command lines it must answer or refuse at once, and checks the exit code
 * and the text on its two output streams. The cases sit in tables, one for options given alone and
 * one for values added to an otherwise good export command, and googletest turns each row into a
 * test named after it. A further check holds the help text and the manual page to the same options
 * and exit codes, so a new option or code has to be entered in both.
 */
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
    {"QuietAlone",
     {"--quiet"},
     TExitCode::Usage,
     "",
     "--quiet só vale com --export-csv, --export-xlsx, --export-pdf ou --export-summary\n"},
    {"FilterAlone", {"--filter", "negative"}, TExitCode::Usage, "", "--filter só vale com --export-csv"},
    {"SortAlone", {"--sort", "ESTOQUE"}, TExitCode::Usage, "", "--sort só vale com --export-csv"},
    {"TextAlone", {"--text", "arroz"}, TExitCode::Usage, "", "--text só vale com --export-csv"},
    {"AlertAlone", {"--alert"}, TExitCode::Usage, "", "--alert só vale com --export-csv"},
    {"CompareAlone", {"--compare", "ontem.csv"}, TExitCode::Usage, "", "--compare só vale com --export-csv"},
    {"WorkbookWithoutValue", {"--export-xlsx"}, TExitCode::Usage, "", "falta o valor de --export-xlsx\n"},
    {"PdfWithoutValue", {"--export-pdf"}, TExitCode::Usage, "", "falta o valor de --export-pdf\n"},
    {"StrayArgument", {"estoque.csv"}, TExitCode::Usage, "", "argumento inesperado: estoque.csv\n"},
};

class OptionTest : public ::testing::TestWithParam<TOptionCase> {};

// None of these opens a window: with no display, a window would end the program with another code.
TEST_P(OptionTest, ExitsWithItsCodeAndItsText) {
    const TOptionCase& c = GetParam();
    const TProgramRun run = RunProgram(c.Arguments);
    EXPECT_EQ(run.ExitCode, ExitStatus(c.Code)) << run.Err;
    // An empty expected part is found at position 0 of whatever was written, so these two checks
    // hold something only where the case names a text. The last check covers the other stream.
    EXPECT_NE(run.Out.find(c.Out), std::string::npos) << run.Out;
    EXPECT_NE(run.Err.find(c.Err), std::string::npos) << run.Err;
    // A run that ends well must leave standard error empty, and a refused command line must leave
    // standard output empty.
    EXPECT_EQ(c.Code == TExitCode::Done ? run.Err : run.Out, "");
}

INSTANTIATE_TEST_SUITE_P(CommandLine, OptionTest, ::testing::ValuesIn(OptionCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// The manual page tells the same options and exit codes as --help.
TEST(CommandLine, HelpAndManualPageAgree) {
    const std::string help = RunProgram({"--help"}).Out;
    const std::string manual = FileText(std::filesystem::path(OSKAVET_SOURCE_DIR) / "data" / "Oskavet.1");
    // A code's meaning has to stand word for word in the help, while the manual page is searched
    // for the code's number set in bold on a line of its own.
    for (const auto& [code, meaning] : ExportExitCodes) {
        EXPECT_NE(help.find(meaning), std::string::npos) << meaning;
        EXPECT_NE(manual.find(".B " + std::to_string(ExitStatus(code)) + "\n"), std::string::npos) << ExitStatus(code);
    }
    for (const char* option : {"help", "version", "config", "export\\-csv", "export\\-xlsx", "export\\-pdf",
                               "export\\-summary", "compare", "filter", "text", "sort", "alert", "quiet"}) {
        // The manual page escapes its hyphens, so the names are listed in that form. Taking the
        // backslashes out of export\-csv gives export-csv, which the help shows after two plain
        // hyphens.
        EXPECT_NE(manual.find(std::string("\\-\\-") + option), std::string::npos) << option;
        std::string plain = option;
        std::erase(plain, '\\');
        EXPECT_NE(help.find("--" + plain), std::string::npos) << plain;
    }
    // The order in which the codes win when several apply to one run: a file not written (4) goes
    // before a branch not read (3), for example. Both texts must give the same order.
    EXPECT_NE(help.find("1, 2, 4, 3, 5, 0"), std::string::npos) << help;
    EXPECT_NE(manual.find("1, 2, 4, 3, 5, 0"), std::string::npos);
}

// A value the export cannot take is told, naming it, before any store is read or any file written.
struct TBadValueCase {
    const char* Name;
    std::vector<std::string> Arguments; // after --export-csv FILE
    const char* Err;
};

// The test's own command already gives --export-csv once, so ExportTwice adds just one more. The
// filter "changed" and the columns of differences need --compare, hence their refusal without it.
const TBadValueCase BadValueCases[] = {
    {"UnknownFilter", {"--filter", "negativo"}, "filtro desconhecido em --filter: \"negativo\""},
    {"UnknownFilterAmongKnown",
     {"--filter", "missing", "--filter", "zero"},
     "filtro desconhecido em --filter: \"zero\""},
    {"UnknownColumn", {"--sort", "QUANTIDADE"}, "coluna desconhecida em --sort: \"QUANTIDADE\""},
    {"DescMisspelled", {"--sort", "ESTOQUE:dsc"}, "ordem desconhecida em --sort: \"ESTOQUE:dsc\""},
    {"EmptyDirection", {"--sort", "ESTOQUE:"}, "ordem desconhecida em --sort: \"ESTOQUE:\""},
    {"SortTwice", {"--sort", "ESTOQUE", "--sort", "UND"}, "--sort foi dado mais de uma vez"},
    {"TextTwice", {"--text", "a", "--text", "b"}, "--text foi dado mais de uma vez"},
    {"ExportTwice", {"--export-csv", "outro.csv"}, "--export-csv foi dado mais de uma vez"},
    {"ConfigTwice", {"--config", "a.ini", "--config", "b.ini"}, "--config foi dado mais de uma vez"},
    {"EmptyText", {"--text="}, "falta o valor de --text"},
    {"ChangedWithoutCompare", {"--filter", "changed"}, "--filter changed só vale com --compare"},
    {"CompareTwice", {"--compare", "a.csv", "--compare", "b.csv"}, "--compare foi dado mais de uma vez"},
    {"DifferenceWithoutCompare", {"--sort", "DIF. ESTOQUE"}, "coluna desconhecida em --sort: \"DIF. ESTOQUE\""},
};

class BadValueTest : public ::testing::TestWithParam<TBadValueCase> {};

TEST_P(BadValueTest, ExitsWithTheUsageCodeNamingItAndWritesNoFile) {
    const TBadValueCase& c = GetParam();
    const TTempDir folder;
    const std::filesystem::path file = folder.Path() / "estoque.csv";
    // Two good targets come first, so that a refusal can come only from what the case adds after
    // them.
    std::vector<std::string> arguments{"--export-csv", file.string(), "--export-pdf",
                                       (folder.Path() / "e.pdf").string()};
    arguments.insert(arguments.end(), c.Arguments.begin(), c.Arguments.end());
    const TProgramRun run = RunProgram(arguments);
    EXPECT_EQ(run.ExitCode, ExitStatus(TExitCode::Usage)) << run.Err;
    // The message has to open standard error, right after the program's name, with nothing told
    // ahead of it.
    EXPECT_TRUE(run.Err.starts_with(std::string("Oskavet: ") + c.Err)) << run.Err;
    EXPECT_EQ(run.Out, "");
    // Neither target may leave a file behind, finished or begun.
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

INSTANTIATE_TEST_SUITE_P(CommandLine, BadValueTest, ::testing::ValuesIn(BadValueCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace
