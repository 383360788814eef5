#pragma once

#include <QApplication>
#include <QPointer>

class QEventLoop;
class TApplication;

// The toolkit's application as the program needs it: no exception crosses the toolkit's event dispatch (each
// one goes to the application object's error report), and the message loop ends only on the program's own quit
// message, which closing the main form posts while the form stays on the screen.
class ToolkitApplication : public QApplication {
public:
    ToolkitApplication(int& argc, char** argv, TApplication& Owner);

    void SetMainForm(QWidget* Form);
    QWidget* MainForm() const { return mainForm_; }
    bool Terminated() const { return terminated_; }
    // Runs the message loop until the quit message is taken; returns the exit code.
    int RunMessageLoop();

    bool notify(QObject* Receiver, QEvent* Event) override;

protected:
    bool event(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void PostQuit();

    TApplication& owner_;
    QPointer<QWidget> mainForm_;
    QEventLoop* messageLoop_ = nullptr;
    bool terminated_ = false;
};
