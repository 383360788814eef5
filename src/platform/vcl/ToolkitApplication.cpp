#include "platform/vcl/ToolkitApplication.h"

#include "platform/vcl/Forms.h"

#include <QCloseEvent>
#include <QEventLoop>

namespace {

const QEvent::Type QuitMessage = static_cast<QEvent::Type>(QEvent::registerEventType());

} // namespace

ToolkitApplication::ToolkitApplication(int& argc, char** argv, TApplication& Owner)
    : QApplication(argc, argv), owner_(Owner) {}

void ToolkitApplication::SetMainForm(QWidget* Form) {
    mainForm_ = Form;
    Form->installEventFilter(this);
}

void ToolkitApplication::PostQuit() {
    postEvent(this, new QEvent(QuitMessage));
}

int ToolkitApplication::RunMessageLoop() {
    if (terminated_) return 0;
    // A loop of our own rather than exec(): QCoreApplication::exit would also make every later modal box return
    // at once, while a handler that is still running after the quit may need to show one.
    QEventLoop loop;
    messageLoop_ = &loop;
    int exitCode = loop.exec();
    messageLoop_ = nullptr;
    return exitCode;
}

bool ToolkitApplication::notify(QObject* Receiver, QEvent* Event) {
    try {
        return QApplication::notify(Receiver, Event);
    } catch (...) {
        owner_.HandleException(std::current_exception());
        return false;
    }
}

bool ToolkitApplication::event(QEvent* Event) {
    if (Event->type() != QuitMessage) return QApplication::event(Event);
    terminated_ = true;
    if (messageLoop_) messageLoop_->exit(0);
    return true;
}

bool ToolkitApplication::eventFilter(QObject* Watched, QEvent* Event) {
    if (Watched != mainForm_ || Event->type() != QEvent::Close) return false;
    // Closing the main form asks the application to end; the form stays until the application destroys it.
    Event->ignore();
    PostQuit();
    return true;
}
