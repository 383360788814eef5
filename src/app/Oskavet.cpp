// The program's start-up: the command line says whether to open the window or to export unattended. The window's
// application object creates the main window and runs the message loop; a failure before the loop (missing or
// unsafe store settings, say) is reported and ends the program with exit code 1.
#include "app/CommandLine.h"
#include "app/ExitCodes.h"
#include "app/UnattendedExport.h"
#include "platform/vcl/ExecutableName.h"
#include "platform/vcl/Forms.h"
#include "window/uEstoque.h"

#include <QApplication>
#include <QIcon>

#include <iostream>

namespace {

// The arguments as the system gave them; no application object exists yet, since which kind the program needs
// (a window's, or none at all for an export without a display) depends on them.
QStringList Arguments(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

int RunWindow(int& argc, char** argv, const TCommandLine& Line) {
    return RunApplication(argc, argv, [&Line] {
        // What the executable declares about itself: its version, and the icon of the window and its taskbar
        // entry, which desktops match to the installed oskavet.desktop.
        QApplication::setApplicationVersion(QStringLiteral(OSKAVET_VERSION));
        QApplication::setDesktopFileName(QStringLiteral("oskavet"));
        QApplication::setWindowIcon(QIcon(QStringLiteral(":/oskavet.png")));
        Application->Initialize();
        Application->MainFormOnTaskBar = true;
        Application->CreateForm(Form1, LoadStoreSettings(StoreSettingsFile(Line)));
        return Application->Run();
    });
}

// The branches of the settings the run will read, for --sort to name their columns. Settings that cannot be read
// leave the design's: the run then reports them itself, before it reads any store.
TStockBranches SettingsBranches(const TCommandLine& Line) {
    try {
        return BranchesOf(LoadStoreSettings(StoreSettingsFile(Line)));
    } catch (const ESettingsError&) {
        return {};
    }
}

} // namespace

int main(int argc, char** argv) {
    TCommandLine line;
    try {
        line = ParseCommandLine(Arguments(argc, argv), SettingsBranches);
    } catch (const EUsageError& error) {
        const std::string title = ApplicationTitle(ExecutablePath());
        std::cerr << title << ": " << error.Message() << "\n"
                  << "Veja " << title << " --help." << std::endl;
        return ExitStatus(TExitCode::Usage);
    }
    switch (line.Action) {
    case TCommandLine::TAction::Help:
        std::cout << HelpText();
        return ExitStatus(TExitCode::Done);
    case TCommandLine::TAction::Version:
        std::cout << VersionText();
        return ExitStatus(TExitCode::Done);
    case TCommandLine::TAction::Export:
        return RunUnattendedExport(line, argv[0]);
    case TCommandLine::TAction::Window:
        break;
    }
    return RunWindow(argc, argv, line);
}
