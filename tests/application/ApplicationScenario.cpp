// Runs the application object through one whole program life, as a program's main() would, and prints what
// happened for ApplicationScenarioTest. The message boxes are answered by the scenario itself.
#include "BoxAnswerer.h"

#include "platform/sysutils/Exceptions.h"
#include "platform/vcl/Forms.h"

#include <QCloseEvent>
#include <QCoreApplication>

#include <deque>
#include <iostream>
#include <stdexcept>

namespace {

void Print(const std::string& Line) {
    std::cout << Line << std::endl;
}

void PrintBox(const ShownBox& Box) {
    const char* icon = Box.Icon == QMessageBox::Critical  ? "error"
                       : Box.Icon == QMessageBox::Warning ? "warning"
                                                          : "other";
    Print(std::string("box ") + icon + (Box.Buttons == QMessageBox::Ok ? " ok" : " other-buttons") +
          (Box.Owner ? " owned" : " unowned") +
          (Box.Modality == Qt::ApplicationModal ? " app-modal" : " not-app-modal"));
    Print("caption: " + Box.Caption.toStdString());
    Print("text: " + Box.Text.toStdString());
}

void Post(const std::function<void()>& Handler) {
    QMetaObject::invokeMethod(qApp, Handler, Qt::QueuedConnection);
}

// The steps of a scenario, each posted once the one before has ended: returned, failed silently, or had its
// message box answered. Posting them all at once would run the later ones inside the first box's own loop.
std::deque<std::function<void()>> Steps;

void NextStep() {
    if (Steps.empty()) return;
    Post(Steps.front());
    Steps.pop_front();
}

void PrintBoxAndGoOn(const ShownBox& Box) {
    PrintBox(Box);
    NextStep();
}

class ScenarioForm : public QWidget {
public:
    ~ScenarioForm() override { Print("form destroyed"); }
};

class SecondForm : public QWidget {
public:
    ~SecondForm() override { Print("second form destroyed"); }
};

class FailingForm : public QWidget {
public:
    FailingForm() { throw EDatabaseError("Cannot load the window's design"); }
};

// The user closes the window while a handler is still at work: the close comes in through the handler's
// processing of pending messages.
void CloseDuringAHandler(QWidget* Form) {
    Print("handler begins");
    QCoreApplication::postEvent(Form, new QCloseEvent);
    Post([] { Print("message after the close handled"); });
    Application->ProcessMessages();
    Print(std::string("terminated: ") + (Application->Terminated() ? "yes" : "no"));
    Print(std::string("window visible: ") + (Form->isVisible() ? "yes" : "no"));
    Application->MessageBox("A box after the close still waits for its answer", "Atenção", MB_ICONEXCLAMATION);
    Print("handler ends");
}

int Lifetime() {
    new BoxAnswerer(PrintBoxAndGoOn, qApp);
    ScenarioForm* form = nullptr;
    SecondForm* second = nullptr;
    Application->Initialize();
    Application->MainFormOnTaskBar = true;
    Application->CreateForm(form);
    Application->CreateForm(second);
    Print(std::string("main form is the first: ") + (Application->MainForm() == form ? "yes" : "no"));
    Steps = {
        [form] {
            Print(std::string("maximized: ") + (form->isMaximized() ? "yes" : "no"));
            NextStep();
        },
        [] {
            NextStep();
            throw EAbort("Operation aborted");
        },
        [] { throw EConvertError("'12,5x' is not a valid floating point value"); },
        [] {
            Print("message after the failures handled");
            NextStep();
        },
        [form] { CloseDuringAHandler(form); },
    };
    NextStep();
    int exitCode = Application->Run();
    Print("run returned " + std::to_string(exitCode));
    return exitCode;
}

int MinimizedStart() {
    ScenarioForm* form = nullptr;
    Application->Initialize();
    Application->MainFormOnTaskBar = true;
    Application->CreateForm(form);
    Application->StartMinimized = true;
    Post([form] {
        Print(std::string("minimized: ") + (form->isMinimized() ? "yes" : "no"));
        form->close();
    });
    return Application->Run();
}

int FailingStartUp() {
    new BoxAnswerer(PrintBox, qApp);
    FailingForm* form = nullptr;
    Application->Initialize();
    Application->MainFormOnTaskBar = true;
    Application->CreateForm(form);
    return Application->Run();
}

} // namespace

int main(int argc, char** argv) {
    const std::string scenario = argc > 1 ? argv[1] : "";
    if (scenario == "lifetime") return RunApplication(argc, argv, Lifetime);
    if (scenario == "minimized-start") return RunApplication(argc, argv, MinimizedStart);
    if (scenario == "failing-start-up") return RunApplication(argc, argv, FailingStartUp);
    if (scenario == "failure-without-toolkit") {
        try {
            throw std::runtime_error("No display to show the window on");
        } catch (...) {
            return ReportStartupFailure(std::current_exception());
        }
    }
    std::cerr << "usage: application_scenario lifetime|minimized-start|failing-start-up|failure-without-toolkit\n";
    return 2;
}
