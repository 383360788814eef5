#include "app/CommandLine.h"

#include "app/ExitCodes.h"
#include "stores/StoreSettings.h"

#include <QCommandLineParser>

#include <vector>

namespace {

const QString ConfigName = QStringLiteral("config");
const QString ExportCsvName = QStringLiteral("export-csv");
const QString QuietName = QStringLiteral("quiet");

// The options as the parser takes them and as --help lists them, in the order listed.
const std::vector<QCommandLineOption>& Options() {
    static const std::vector<QCommandLineOption> options{
        QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")},
                           QStringLiteral("mostra esta ajuda e termina")),
        QCommandLineOption({QStringLiteral("v"), QStringLiteral("version")},
                           QStringLiteral("mostra a versão do programa e termina")),
        QCommandLineOption(ConfigName,
                           QStringLiteral("lê as configurações das lojas de ARQUIVO, no lugar de "
                                          "~/.config/oskavet/stores.ini ou /etc/oskavet/stores.ini"),
                           QStringLiteral("ARQUIVO")),
        QCommandLineOption(ExportCsvName,
                           QStringLiteral("atualiza o estoque sem abrir a janela e o grava em ARQUIVO, como "
                                          "\"Exportar CSV\" da janela; não precisa de tela (cron, ssh)"),
                           QStringLiteral("ARQUIVO")),
        QCommandLineOption(QuietName, QStringLiteral("com --export-csv, não mostra os avisos, só os erros")),
    };
    return options;
}

// The value options: a missing value is the only failure of the parser that names no unknown option.
bool TakesValue(const QString& Argument) {
    for (const auto& option : Options())
        if (!option.valueName().isEmpty() && Argument == QStringLiteral("--") + option.names().constFirst())
            return true;
    return false;
}

[[noreturn]] void RaiseParserError(const QCommandLineParser& Parser, const QStringList& Arguments) {
    const QStringList unknown = Parser.unknownOptionNames();
    if (!unknown.isEmpty()) {
        const QString dashes = unknown.constFirst().size() == 1 ? QStringLiteral("-") : QStringLiteral("--");
        throw EUsageError("opção desconhecida: " + (dashes + unknown.constFirst()).toStdString());
    }
    if (Arguments.size() > 1 && TakesValue(Arguments.constLast()))
        throw EUsageError("falta o valor de " + Arguments.constLast().toStdString());
    // Any other fault (a value given to an option that takes none): the parser's own text, in English, says which.
    throw EUsageError("linha de comando inválida: " + Parser.errorText().toStdString());
}

std::filesystem::path PathOf(const QString& Value) {
    return std::filesystem::path(Value.toStdString());
}

} // namespace

TCommandLine ParseCommandLine(const QStringList& Arguments) {
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const auto& option : Options())
        parser.addOption(option);
    if (!parser.parse(Arguments)) RaiseParserError(parser, Arguments);
    if (!parser.positionalArguments().isEmpty())
        throw EUsageError("argumento inesperado: " + parser.positionalArguments().constFirst().toStdString());

    TCommandLine line;
    if (parser.isSet(ConfigName)) line.Config = PathOf(parser.value(ConfigName));
    line.Quiet = parser.isSet(QuietName);
    if (parser.isSet(QStringLiteral("help"))) {
        line.Action = TCommandLine::TAction::Help;
    } else if (parser.isSet(QStringLiteral("version"))) {
        line.Action = TCommandLine::TAction::Version;
    } else if (parser.isSet(ExportCsvName)) {
        line.Action = TCommandLine::TAction::ExportCsv;
        line.ExportFile = PathOf(parser.value(ExportCsvName));
        if (line.ExportFile.empty()) throw EUsageError("falta o valor de --" + ExportCsvName.toStdString());
    }
    if (line.Config && line.Config->empty()) throw EUsageError("falta o valor de --" + ConfigName.toStdString());
    if (line.Quiet && line.Action == TCommandLine::TAction::Window)
        throw EUsageError("--quiet só vale com --export-csv");
    return line;
}

std::filesystem::path StoreSettingsFile(const TCommandLine& Line) {
    return Line.Config ? *Line.Config : FindStoreSettings();
}

std::string HelpText() {
    std::string text = "Uso: Oskavet [--config ARQUIVO] [--export-csv ARQUIVO [--quiet]]\n\n"
                       "Mostra numa janela o estoque da loja central e das filiais Juazeiro, Crato e São Pedro.\n\n"
                       "Opções:\n";
    for (const auto& option : Options()) {
        QString names;
        for (const auto& name : option.names())
            names += (names.isEmpty() ? QString() : QStringLiteral(", ")) +
                     (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
        if (!option.valueName().isEmpty()) names += QStringLiteral(" ") + option.valueName();
        text += "  " + names.leftJustified(22).toStdString() + " " + option.description().toStdString() + "\n";
    }
    text += "\nCódigos de saída de --export-csv (a janela termina com 0, ou 1 quando não pode abrir):\n";
    for (const auto& [code, meaning] : ExportExitCodes)
        text += "  " + QString::number(ExitStatus(code)).rightJustified(2).toStdString() + "  " + meaning + "\n";
    text += "\nCada aviso ou erro vai para a saída de erros numa linha, precedido do seu título "
            "(\"Atenção: Não posso conectar em Crato\").\n"
            "Cada atualização acrescenta uma linha a $XDG_STATE_HOME/oskavet/refresh.log "
            "(~/.local/state/oskavet/refresh.log).\n";
    return text;
}

std::string VersionText() {
    return std::string("Oskavet ") + OSKAVET_VERSION + "\n";
}
