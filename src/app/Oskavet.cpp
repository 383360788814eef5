// The program's start-up: the application object creates the main window and runs the message loop.
#include "platform/vcl/Forms.h"
#include "window/uEstoque.h"

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    Application->Initialize();
    Application->MainFormOnTaskBar = true;
    Application->CreateForm(Form1);
    return Application->Run();
}
