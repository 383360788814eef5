/*
 * Ties a program's start-up, message loop and failure reports together around one TApplication.
 * RunApplication builds that object and calls the start-up code, which adds forms and enters the
 * loop that toolkit_ runs. HandleException reports failures while the program runs,
 * ReportStartupFailure those that escape start-up, and both can end in ShowMessageBox. Locale
 * changes come from localeWatcher_ to SettingsChanged.
 */
#include "platform/vcl/Forms.h"

#include "platform/sysutils/SysUtils.h"
#include "platform/vcl/ErrorReport.h"
#include "platform/vcl/ExecutableName.h"
#include "platform/vcl/LocaleWatcher.h"
#include "platform/vcl/ToolkitApplication.h"

#include <QAbstractEventDispatcher>
#include <QMessageBox>
#include <QPointer>

#include <dlfcn.h>

#include <iostream>

TApplication* Application = nullptr;

namespace {

QMessageBox::Icon BoxIcon(int Flags) {
    // Bits 4 to 7 of Flags select the icon; the other bits have no effect here.
    switch (Flags & 0xF0) {
    case MB_ICONERROR:
        return QMessageBox::Critical;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    default:
        return QMessageBox::NoIcon;
    }
}

int ShowMessageBox(QWidget* Owner, const std::string& Text, const std::string& Caption, int Flags) {
    // The window system does not always give the activation back to the window that was active before.
    QPointer<QWidget> activeWindow = QApplication::activeWindow();
    // The box runs its own event loop, in which either widget may be destroyed. A QPointer then
    // becomes null, so both are tested after exec().
    QPointer<QWidget> focus = QApplication::focusWidget();
    QMessageBox box(BoxIcon(Flags), QString::fromStdString(Caption), QString::fromStdString(Text), QMessageBox::Ok,
                    Owner);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
    if (activeWindow) activeWindow->activateWindow();
    if (focus) focus->setFocus();
    return IDOK;
}

std::uintptr_t OffsetInModule(const void* Address) {
    Dl_info module{};
    // dladdr returns 0 for an address in no loaded module; the report then shows the offset as
    // 00000000.
    if (dladdr(Address, &module) == 0 || module.dli_fbase == nullptr) return 0;
    return reinterpret_cast<std::uintptr_t>(Address) - reinterpret_cast<std::uintptr_t>(module.dli_fbase);
}

} // namespace

// Members are built in their declared order, so the toolkit's application exists before the locale
// watcher. Application is set last, so a constructor that throws does not publish an unfinished
// object.
TApplication::TApplication(int& argc, char** argv)
    : title_(ApplicationTitle(ExecutablePath())), toolkit_(std::make_unique<ToolkitApplication>(argc, argv, *this)),
      localeWatcher_(std::make_unique<LocaleWatcher>()) {
    QObject::connect(localeWatcher_.get(), &LocaleWatcher::NumericLocaleChanged,
                     [this](const QString& LocaleName) { SettingsChanged(LocaleName.toStdString()); });
    Application = this;
}

TApplication::~TApplication() {
    // Popping from the back destroys the newest form first, an order the vector's own destructor
    // does not promise. It happens in the body, while toolkit_ and the Application pointer are
    // still there for the forms' destructors.
    while (!forms_.empty())
        forms_.pop_back();
    Application = nullptr;
}

void TApplication::Initialize() {
    FollowLocaleService(QDBusConnection::systemBus());
}

void TApplication::FollowLocaleService(const QDBusConnection& Bus) {
    localeWatcher_->Watch(Bus);
}

void TApplication::AddForm(std::unique_ptr<QWidget> Form) {
    // The toolkit gets a plain pointer, taken before the move empties Form; forms_ holds the
    // ownership.
    if (forms_.empty()) toolkit_->SetMainForm(Form.get());
    forms_.push_back(std::move(Form));
}

QWidget* TApplication::MainForm() const {
    return toolkit_->MainForm();
}

int TApplication::Run() {
    QWidget* form = MainForm();
    if (!form) return 0;
    if (StartMinimized)
        form->showMinimized();
    else
        form->showMaximized();
    return toolkit_->RunMessageLoop();
}

bool TApplication::Terminated() const {
    return toolkit_->Terminated();
}

void TApplication::ProcessMessages() {
    // One pass of the dispatcher leaves what the handlers of that pass posted for the next one.
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    // processEvents returns true when it handled something, so the loop ends at the first pass
    // that finds nothing. Handlers that keep posting events keep it running.
    while (dispatcher->processEvents(QEventLoop::AllEvents)) {
    }
}

int TApplication::MessageBox(const std::string& Text, const std::string& Caption, int Flags) {
    return ShowMessageBox(QApplication::activeWindow(), Text, Caption, Flags);
}

void TApplication::HandleException(const std::exception_ptr& Error) {
    // A handler that fails during a drag can leave the mouse grabbed, which would keep clicks from
    // the box. The release comes before the abort test so that EAbort frees the mouse too.
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    if (IsAbort(Error)) return;
    MessageBox(ErrorReportText(Error), title_, MB_ICONERROR);
}

void TApplication::SettingsChanged(const std::string& NumericLocale) {
    SetFormatSettings(LocaleFormatSettings(NumericLocale));
    // Numbers are formatted as they are painted, so a repaint shows the new settings; texts already set, such
    // as the totals, keep theirs.
    for (auto* window : QApplication::topLevelWidgets())
        window->update();
}

const std::string& TApplication::Title() const {
    return title_;
}

int RunApplication(int& argc, char** argv, const std::function<int()>& StartUp) {
    // Declared outside the try so that the application object outlives the stack unwinding and the
    // catch block can still show a box.
    std::unique_ptr<TApplication> application;
    try {
        application = std::make_unique<TApplication>(argc, argv);
        return StartUp();
    } catch (...) {
        return ReportStartupFailure(std::current_exception());
    }
}

// Must not be inlined: __builtin_return_address(0) would then give the return address of the
// function it was merged into, not a place in the catch block that called this one.
[[gnu::noinline]] int ReportStartupFailure(const std::exception_ptr& Error) {
    std::string text =
        StartupFailureText(Error, FileNameOf(ExecutablePath()), OffsetInModule(__builtin_return_address(0)));
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        ShowMessageBox(nullptr, text, "Application Error", MB_ICONERROR);
    else
        std::cerr << text;
    return 1;
}
