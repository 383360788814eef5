#pragma once

#include "platform/sysutils/MessageBoxFlags.h"

#include <QWidget>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

class LocaleWatcher;
class QDBusConnection;
class ToolkitApplication;

// The application object: owns the toolkit's application, creates the main window, runs the message loop,
// processes pending messages on request and reports every failure that escapes an event handler.
class TApplication {
public:
    TApplication(int& argc, char** argv);
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // Connects the application to the desktop services it follows: the locale service on the system bus.
    void Initialize();
    // From then on each new system locale the service announces replaces the number format settings
    // (SettingsChanged with the locale's LC_NUMERIC, else its LANG) while the user's session takes its formats from
    // the system's default; formats the session names of its own stay. A bus that is not connected leaves nothing
    // to follow.
    void FollowLocaleService(const QDBusConnection& Bus);
    // Every top-level window of a Linux desktop has its own taskbar entry and the application has no hidden
    // window of its own, so the main form owns its entry whatever this says.
    bool MainFormOnTaskBar = false;
    // Linux desktops have no standard way to ask a program to start minimized; a caller that has one sets this
    // before Run. Otherwise the main form opens maximized.
    bool StartMinimized = false;

    // Creates a form with `new FormClass`, given the arguments that follow Form; the first one becomes the main form.
    // The application owns the forms and destroys them in the reverse order of their creation when it ends.
    template <class FormClass, class... Arguments> void CreateForm(FormClass*& Form, Arguments&&... Given);
    QWidget* MainForm() const;
    // Shows the main form and runs the message loop until a quit is taken; returns the exit code.
    // Without a main form there is nothing to run.
    int Run();
    // Set once the quit message has been taken, by the message loop or by ProcessMessages. Closing the main form
    // posts that message; the form stays on the screen until the application destroys it.
    bool Terminated() const;

    // Handles every message waiting in the queue and returns when it is empty; never waits. A quit taken here
    // only marks the application as terminating: the caller goes on, and the loop ends after it returns.
    void ProcessMessages();
    // A box modal to the whole program, owned by the active window; the program asks only for a single OK
    // button, with the error (MB_ICONERROR) or the warning (MB_ICONEXCLAMATION) icon.
    int MessageBox(const std::string& Text, const std::string& Caption, int Flags);
    // The default error report: the exception's message in a box with the error icon and the title.
    // EAbort is dropped silently.
    void HandleException(const std::exception_ptr& Error);
    // Reads the number format settings again from the named locale (the empty name: the process's own).
    void SettingsChanged(const std::string& NumericLocale);
    const std::string& Title() const;

private:
    void AddForm(std::unique_ptr<QWidget> Form);

    std::string title_;
    std::unique_ptr<ToolkitApplication> toolkit_;
    std::unique_ptr<LocaleWatcher> localeWatcher_;
    std::vector<std::unique_ptr<QWidget>> forms_;
};

template <class FormClass, class... Arguments> void TApplication::CreateForm(FormClass*& Form, Arguments&&... Given) {
    static_assert(std::is_base_of_v<QWidget, FormClass>, "a form is a top-level widget");
    auto form = std::make_unique<FormClass>(std::forward<Arguments>(Given)...);
    Form = form.get();
    AddForm(std::move(form));
}

// The one application object, as event handlers reach it.
extern TApplication* Application;

// What main() runs: creates the application object, then runs the program's start-up code (which ends with
// Run and returns its exit code). An exception escaping either is reported by ReportStartupFailure.
int RunApplication(int& argc, char** argv, const std::function<int()>& StartUp);
// The report of a failure before the message loop: the "Application Error" box, owned by no window, or the same
// text on standard error when there is no toolkit application to show it. Returns the exit code 1.
// The address in the report is where this was called from (the catch that took the exception), relative to the
// executable's load address: a thrown C++ exception does not record where it was raised.
int ReportStartupFailure(const std::exception_ptr& Error);
