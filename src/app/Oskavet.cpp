// The program's start-up: the application object creates the main window and runs the message loop. A failure
// before the loop (missing or unsafe store settings, say) is reported and ends the program with exit code 1.
#include "platform/vcl/Forms.h"
#include "window/uEstoque.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv) {
    return RunApplication(argc, argv, [] {
        // What the executable declares about itself: its version, and the icon of the window and its taskbar
        // entry, which desktops match to the installed oskavet.desktop.
        QApplication::setApplicationVersion(QStringLiteral(OSKAVET_VERSION));
        QApplication::setDesktopFileName(QStringLiteral("oskavet"));
        QApplication::setWindowIcon(QIcon(QStringLiteral(":/oskavet.png")));
        Application->Initialize();
        Application->MainFormOnTaskBar = true;
        Application->CreateForm(Form1);
        return Application->Run();
    });
}
