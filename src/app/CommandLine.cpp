/*
 * Turns the program's arguments into a TCommandLine and builds the texts of --help and --version.
 * One table of options feeds both the parser and the help, so the two know the same names.
 * ParseCommandLine lets Qt split the arguments, reads --config and then settles on help, version,
 * export or window. For an export it goes on to the files, filters, comparison, text and sort; the
 * sort comes last because its columns depend on the configuration and the comparison read before
 * it. A line that breaks the rules ends in EUsageError, and the files named for an export are
 * recorded here, not opened.
 */
#include "app/CommandLine.h"

#include "app/ExitCodes.h"
#include "stock/StockColumns.h"
#include "stock/StockComparison.h"
#include "stock/StoreSummary.h"
#include "stores/StoreSettings.h"
#include "window/DocumentTitles.h"
#include "window/ProgramName.h"

#include <QCommandLineParser>

#include <array>
#include <utility>
#include <vector>

namespace {

// The names stand without dashes, as QCommandLineOption and the parser's look-ups take them; the
// messages put "--" in front themselves.
const QString ConfigName = QStringLiteral("config");
const QString QuietName = QStringLiteral("quiet");
const QString FilterName = QStringLiteral("filter");
const QString TextName = QStringLiteral("text");
const QString SortName = QStringLiteral("sort");
const QString AlertName = QStringLiteral("alert");
const QString CompareName = QStringLiteral("compare");

// Each export's option, in the order an unattended run writes the files.
const std::array<std::pair<TExportFormat, QString>, 4> ExportNames{{
    {TExportFormat::Csv, QStringLiteral("export-csv")},
    {TExportFormat::Xlsx, QStringLiteral("export-xlsx")},
    {TExportFormat::Pdf, QStringLiteral("export-pdf")},
    {TExportFormat::Summary, QStringLiteral("export-summary")},
}};
// Written by hand for the error messages, so a change to ExportNames has to be repeated here.
const std::string ExportsNamed = "--export-csv, --export-xlsx, --export-pdf ou --export-summary";

// The window's filters by the names scripts give them: "Estoque negativo", "Faltando em filial", "Sem estoque",
// "Alterados".
const std::array<std::pair<const char*, bool TStockFilter::*>, 4> FilterNames{{
    {"negative", &TStockFilter::Negative},
    {"missing", &TStockFilter::Missing},
    {"no-stock", &TStockFilter::NoStock},
    {"changed", &TStockFilter::Changed},
}};
// Also written by hand: a name added to FilterNames would be accepted by --filter, but its error
// message would not offer it until it is added here.
const std::string FiltersNamed = "negative, missing, no-stock ou changed";

// The literals with accents are UTF-8 bytes in a std::string; fromStdString decodes them as UTF-8,
// so "versão" reaches the help intact whatever the locale.
QString Text(const std::string& Utf8) {
    return QString::fromStdString(Utf8);
}

// What a file option's value is called in the help.
const QString FileValue = QStringLiteral("ARQUIVO");

// A name the window shows, quoted as the help quotes it.
std::string Quoted(const std::string& Name) {
    return "\"" + Name + "\"";
}

// The options as the parser takes them and as --help lists them, in the order listed.
const std::vector<QCommandLineOption>& Options() {
    // Built on the first call and shared by later ones. The export options take their names from
    // ExportNames by index, while their descriptions are fixed here: reordering that array without
    // reordering these entries would give --export-pdf the workbook's description, for instance.
    static const std::vector<QCommandLineOption> options{
        QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")}, Text("mostra esta ajuda e termina")),
        QCommandLineOption({QStringLiteral("v"), QStringLiteral("version")},
                           Text("mostra a versão do programa e termina")),
        QCommandLineOption(ConfigName,
                           Text("lê as configurações das lojas de ARQUIVO, no lugar de "
                                "~/.config/oskavet/stores.ini ou /etc/oskavet/stores.ini"),
                           FileValue),
        QCommandLineOption(ExportNames[0].second,
                           Text("atualiza o estoque sem abrir a janela e o grava em ARQUIVO, como " +
                                Quoted(ExportCsvTitle) + " da janela; não precisa de tela (cron, ssh)"),
                           FileValue),
        QCommandLineOption(ExportNames[1].second,
                           Text("o mesmo numa planilha, como " + Quoted(ExportXlsxTitle) + " da janela"), FileValue),
        QCommandLineOption(ExportNames[2].second,
                           Text("o mesmo num PDF, como " + Quoted(ExportPdfTitle) + " da janela"), FileValue),
        QCommandLineOption(ExportNames[3].second,
                           Text("o mesmo, só o resumo por loja, num CSV como o de " + Quoted(ExportCsvTitle) +
                                ": uma linha por loja e a do total, como o painel " + Quoted(StoreSummaryTitle) +
                                " da janela"),
                           FileValue),
        QCommandLineOption(FilterName,
                           Text("exporta só os produtos do filtro da janela: negative (" +
                                Quoted(PlainCaption(NegativeFilterCaption)) + "), missing (" +
                                Quoted(PlainCaption(MissingFilterCaption)) + "), no-stock (" +
                                Quoted(PlainCaption(NoStockFilterCaption)) + ") ou, com --compare, changed (" +
                                Quoted(PlainCaption(ChangedFilterCaption)) +
                                ": novos, que saíram, ou de estoque numa loja, preço ou custo diferente do "
                                "arquivo); pode vir mais de uma vez, e os filtros se somam como na janela"),
                           QStringLiteral("FILTRO")),
        QCommandLineOption(TextName,
                           Text("exporta só o produto desse código, ou os de descrição que contém o texto "
                                "(sem distinguir maiúsculas nem acentos), como a caixa do filtro da janela"),
                           QStringLiteral("TEXTO")),
        QCommandLineOption(SortName,
                           Text("ordena as linhas pela coluna desse título, como a grade o mostra (por exemplo "
                                "ESTOQUE ou \"SÃO PEDRO:desc\"); crescente, ou decrescente com :desc"),
                           QStringLiteral("COLUNA[:desc]")),
        QCommandLineOption(CompareName,
                           Text("compara com ARQUIVO, um CSV que " + Quoted(ExportCsvTitle) +
                                " ou --export-csv gravou antes: as exportações trazem, ao lado de ESTOQUE e de "
                                "cada loja, a diferença do arquivo, e em linhas marcadas \"saiu\" os produtos que só "
                                "o arquivo tem; um arquivo que não serve termina com o código 1, sem gravar nada"),
                           FileValue),
        QCommandLineOption(AlertName, Text("termina com o código 5 quando as linhas exportadas (depois dos "
                                           "filtros) têm algum produto, e com 0 quando não têm nenhum")),
        QCommandLineOption(QuietName, Text("numa exportação, não mostra os avisos, só os erros")),
    };
    return options;
}

// The value options: a missing value is the only failure of the parser that names no unknown option.
bool TakesValue(const QString& Argument) {
    // Comparing the first name alone is enough: the options with a value have a single, long name.
    // -h and -v, whose first name is a letter, have no value name and are passed over.
    for (const auto& option : Options())
        if (!option.valueName().isEmpty() && Argument == QStringLiteral("--") + option.names().constFirst())
            return true;
    return false;
}

// Throws on each path, which [[noreturn]] tells the compiler. The causes are tried from the most
// specific to the vaguest, so the parser's own text is used only when neither of the first two
// explains the failure.
[[noreturn]] void RaiseParserError(const QCommandLineParser& Parser, const QStringList& Arguments) {
    const QStringList unknown = Parser.unknownOptionNames();
    if (!unknown.isEmpty()) {
        // The parser gives unknown names without their dashes, so they are put back by length: "x"
        // is reported as "-x" and "foo" as "--foo", even when it was typed "-foo".
        const QString dashes = unknown.constFirst().size() == 1 ? QStringLiteral("-") : QStringLiteral("--");
        throw EUsageError("opção desconhecida: " + (dashes + unknown.constFirst()).toStdString());
    }
    // An option can lack its value only at the end of the line, since otherwise the parser takes
    // the next argument as the value. The size check keeps the program's own name, the first
    // argument, from being examined as an option.
    if (Arguments.size() > 1 && TakesValue(Arguments.constLast()))
        throw EUsageError("falta o valor de " + Arguments.constLast().toStdString());
    // Any other fault (a value given to an option that takes none): the parser's own text, in English, says which.
    throw EUsageError("linha de comando inválida: " + Parser.errorText().toStdString());
}

// The one value of an option that may be given once; none when it is not given.
std::optional<std::string> OnlyValue(const QCommandLineParser& Parser, const QString& Name) {
    const QStringList values = Parser.values(Name);
    if (values.isEmpty()) return std::nullopt;
    if (values.size() > 1) throw EUsageError("--" + Name.toStdString() + " foi dado mais de uma vez");
    // "--text=" and --text "" both arrive as one empty value. It is refused like a missing one, so
    // a script whose variable is empty gets an error instead of an export without the filter it
    // meant.
    if (values.constFirst().isEmpty()) throw EUsageError("falta o valor de --" + Name.toStdString());
    return values.constFirst().toStdString();
}

// On Linux the path keeps the string's bytes as they are. Nothing checks here that the file exists
// or can be written.
std::filesystem::path PathOf(const std::string& Value) {
    return std::filesystem::path(Value);
}

// Sets one flag of Filter for each --filter given, and leaves the others as they were. Naming the
// same filter twice has the same effect as naming it once.
void ReadFilters(const QCommandLineParser& Parser, TStockFilter& Filter) {
    for (const QString& value : Parser.values(FilterName)) {
        const auto known = std::find_if(FilterNames.begin(), FilterNames.end(),
                                        [&value](const auto& Name) { return value == QString::fromUtf8(Name.first); });
        if (known == FilterNames.end())
            throw EUsageError("filtro desconhecido em --filter: \"" + value.toStdString() + "\" (use " + FiltersNamed +
                              ")");
        // The table holds a pointer to the member, so "missing" sets Filter.Missing with no branch
        // of its own.
        Filter.*(known->second) = true;
    }
}

// "ESTOQUE", "SÃO PEDRO:desc": a column's title as the grid shows it, then its direction when descending.
TStockSort ReadSort(const std::string& Value, const TStockBranches& Branches, bool Comparing) {
    TStockSort sort;
    std::string title = Value;
    // The last colon splits the value: "SÃO PEDRO:desc" gives the title "SÃO PEDRO" and the
    // direction "desc". Without a colon the whole value is the title and the direction stays at
    // the default of TStockSort.
    if (const auto colon = Value.rfind(':'); colon != std::string::npos) {
        const std::string direction = Value.substr(colon + 1);
        // Only "desc" is taken after the colon; "ESTOQUE:asc" and "ESTOQUE:" are both refused,
        // ascending order being asked for by leaving the suffix out.
        if (direction != "desc")
            throw EUsageError("ordem desconhecida em --sort: \"" + Value + "\" (use COLUNA ou COLUNA:desc)");
        sort.Direction = TSortDirection::Descending;
        title = Value.substr(0, colon);
    }
    // The titles of the difference columns are known only when comparing. The list of titles in
    // the error below makes the same choice, so it offers what this look-up would accept.
    const auto field = Comparing ? ComparisonColumnField(title, Branches) : StockColumnField(title, Branches);
    if (!field) {
        std::string titles;
        for (const auto& column : Comparing ? ComparisonColumns(Branches) : StockColumns(Branches))
            titles += (titles.empty() ? "" : ", ") + column.Title;
        throw EUsageError("coluna desconhecida em --sort: \"" + title + "\" (as colunas: " + titles + ")");
    }
    // The sort carries the column's field name rather than its title, which is only what the user
    // types.
    sort.FieldName = *field;
    return sort;
}

// The view and the alert shape what an export writes: alone they would be silently ignored.
void RefuseWithoutExport(const QCommandLineParser& Parser) {
    // The first of these options found set is the one named in the error. --config is left out
    // because it also serves the window.
    for (const QString& name : {QuietName, FilterName, TextName, SortName, AlertName, CompareName})
        if (Parser.isSet(name)) throw EUsageError("--" + name.toStdString() + " só vale com " + ExportsNamed);
}

// Fills Line for an export, or leaves its action at Window when no export option is given.
void ReadExports(const QCommandLineParser& Parser, TCommandLine& Line, const TBranchesOf& Branches) {
    // The loop follows ExportNames and not the command line: "--export-pdf a --export-csv b"
    // records the CSV first. OnlyValue refuses a repeated option, which keeps each format to one
    // file.
    for (const auto& [format, name] : ExportNames)
        if (const auto file = OnlyValue(Parser, name)) Line.Exports.push_back({format, PathOf(*file)});
    if (Line.Exports.empty()) return RefuseWithoutExport(Parser);
    Line.Action = TCommandLine::TAction::Export;
    Line.Quiet = Parser.isSet(QuietName);
    Line.Alert = Parser.isSet(AlertName);
    ReadFilters(Parser, Line.Filter);
    if (const auto compare = OnlyValue(Parser, CompareName)) Line.Compare = PathOf(*compare);
    // The "changed" filter needs an earlier file to differ from. The test waits until both options
    // are read, so their order on the command line does not matter.
    if (Line.Filter.Changed && !Line.Compare) throw EUsageError("--filter changed só vale com --compare");
    if (const auto text = OnlyValue(Parser, TextName)) Line.Filter.Text = *text;
    // Branches is called only when --sort is given, so other exports do not load the settings just
    // to parse the line. It receives Line with Config already set, and Line.Compare must be set by
    // now too. An empty function leaves the default branches.
    if (const auto sort = OnlyValue(Parser, SortName))
        Line.Sort = ReadSort(*sort, Branches ? Branches(Line) : TStockBranches(), Line.Compare.has_value());
}

} // namespace

TCommandLine ParseCommandLine(const QStringList& Arguments, const TBranchesOf& Branches) {
    QCommandLineParser parser;
    // Makes "-sort" mean --sort; by default Qt would read it as the short options s, o, r and t.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const auto& option : Options())
        parser.addOption(option);
    // parse() reports a failure to the caller, whereas process() would print its own message and
    // exit, bypassing EUsageError and the program's exit code 64.
    if (!parser.parse(Arguments)) RaiseParserError(parser, Arguments);
    if (!parser.positionalArguments().isEmpty())
        throw EUsageError("argumento inesperado: " + parser.positionalArguments().constFirst().toStdString());

    TCommandLine line;
    if (const auto config = OnlyValue(parser, ConfigName)) line.Config = PathOf(*config);
    // Help wins over version, and either wins over an export. The export's options are then not
    // read, so "--help --filter foo" shows the help without complaining about the filter; unknown
    // options and stray arguments have already been refused above.
    if (parser.isSet(QStringLiteral("help"))) {
        line.Action = TCommandLine::TAction::Help;
    } else if (parser.isSet(QStringLiteral("version"))) {
        line.Action = TCommandLine::TAction::Version;
    } else {
        ReadExports(parser, line, Branches);
    }
    return line;
}

// A file given with --config is returned as it is, and the usual places are not searched.
std::filesystem::path StoreSettingsFile(const TCommandLine& Line) {
    return Line.Config ? *Line.Config : FindStoreSettings();
}

std::string HelpText() {
    std::string text =
        "Uso: Oskavet [--config ARQUIVO]\n"
        "       Oskavet [--config ARQUIVO] --export-csv ARQUIVO | --export-xlsx ARQUIVO | "
        "--export-pdf ARQUIVO |\n"
        "               --export-summary ARQUIVO...\n"
        "               [--compare ARQUIVO] [--filter FILTRO]... [--text TEXTO] [--sort COLUNA[:desc]]\n"
        "               [--alert] [--quiet]\n\n"
        "Mostra numa janela o estoque da loja central e das filiais Juazeiro, Crato e São Pedro, ou das que\n"
        "Branches= da seção [Stores] de stores.ini lista (de uma a dezesseis).\n"
        "Com uma ou mais exportações, lê as lojas uma só vez, sem janela, e grava cada arquivo com "
        "as mesmas linhas.\n\n"
        "Opções:\n";
    // Each option takes one line: its names are padded to 27 characters, so the descriptions line
    // up. Longer names would not be cut, only push their description to the right.
    for (const auto& option : Options()) {
        QString names;
        for (const auto& name : option.names())
            names += (names.isEmpty() ? QString() : QStringLiteral(", ")) +
                     (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
        if (!option.valueName().isEmpty()) names += QStringLiteral(" ") + option.valueName();
        text += "  " + names.leftJustified(27).toStdString() + " " + option.description().toStdString() + "\n";
    }
    text += "\nCódigos de saída de uma exportação (a janela termina com 0, ou 1 quando não pode abrir):\n";
    // The code is right-aligned in two characters, so 0 to 5 line up under the last digit of 64.
    for (const auto& [code, meaning] : ExportExitCodes)
        text += "  " + QString::number(ExitStatus(code)).rightJustified(2).toStdString() + "  " + meaning + "\n";
    // 64 is missing from this order because a usage error ends the program before any export
    // starts, so it cannot coincide with the other codes.
    text += std::string("Quando mais de um se aplica, vale o primeiro desta ordem: ") + ExitCodeOrderText() + ".\n";
    text += "\nCada aviso ou erro vai para a saída de erros numa linha, precedido do seu título "
            "(\"Atenção: Não posso conectar em Crato\").\n"
            "Cada atualização acrescenta uma linha a $XDG_STATE_HOME/oskavet/refresh.log "
            "(~/.local/state/oskavet/refresh.log).\n";
    return text;
}

// OSKAVET_VERSION is a string literal supplied by the build; making ProgramName a std::string
// first is what lets + join the pieces.
std::string VersionText() {
    return std::string(ProgramName) + " " + OSKAVET_VERSION + "\n";
}
