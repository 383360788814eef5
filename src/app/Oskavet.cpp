// The program's start-up: the application object creates the main window and runs the message loop. A failure
// before the loop (missing or unsafe store settings, say) is reported and ends the program with exit code 1.
#include "platform/vcl/Forms.h"
#include "window/uEstoque.h"

int main(int argc, char** argv) {
    return RunApplication(argc, argv, [] {
        Application->Initialize();
        Application->MainFormOnTaskBar = true;
        Application->CreateForm(Form1);
        return Application->Run();
    });
}
