#pragma once

#include <QApplication>

#include <exception>
#include <memory>
#include <string>

class Exception;

// Flags of MessageBox.
constexpr int MB_OK = 0x0;
constexpr int MB_ICONERROR = 0x10;
constexpr int MB_ICONEXCLAMATION = 0x30;
constexpr int IDOK = 1;

// The application object: owns the toolkit's application, creates the main window, runs the message loop,
// processes pending messages on request and reports every failure that escapes an event handler.
class TApplication {
public:
    TApplication(int& argc, char** argv);
    ~TApplication();

    void Initialize();
    bool MainFormOnTaskBar = false;
    template <class FormClass> void CreateForm(FormClass*& Form);
    int Run();

    // Handles every message waiting in the queue and returns when it is empty; never waits.
    void ProcessMessages();
    int MessageBox(const std::string& Text, const std::string& Caption, int Flags);
    // The default error report: the exception's message in a box with the error icon and the title.
    void HandleException(std::exception_ptr Error);
    const std::string& Title() const;
    bool Terminated() const;
};

// The one application object, as event handlers reach it.
extern TApplication* Application;
