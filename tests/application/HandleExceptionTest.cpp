/*
 * Checks how the global Application reports exceptions, both when HandleException is called
 * directly and when one escapes from a handler or slot while an event loop runs. A BoxAnswerer
 * records and answers the boxes, so each test can inspect them once control is back. The loop
 * tests queue their work first, then run a local event loop that a later message has to quit; if
 * the loop did not go on after the exception, that message would not be handled.
 */
#include "BoxAnswerer.h"

#include "platform/sysutils/Exceptions.h"
#include "platform/vcl/Forms.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

TEST(HandleExceptionTest, ShowsTheMessageWithTheErrorIconAndTheTitle) {
    // Has to exist before the call, because its constructor installs the event filter that answers
    // the box; a modal box would otherwise wait for a user.
    BoxAnswerer answerer;
    Application->HandleException(std::make_exception_ptr(EDatabaseError("Table 'estoque.cadprod' doesn't exist")));

    ASSERT_EQ(answerer.Boxes().size(), 1u);
    const ShownBox& box = answerer.Boxes().front();
    EXPECT_EQ(box.Text, "Table 'estoque.cadprod' doesn't exist.");
    EXPECT_EQ(box.Caption.toStdString(), Application->Title());
    EXPECT_EQ(box.Icon, QMessageBox::Critical);
    EXPECT_EQ(box.Buttons, QMessageBox::Ok);
    EXPECT_EQ(box.Modality, Qt::ApplicationModal);
}

TEST(HandleExceptionTest, TitleIsTheExecutablesName) {
    // Ties the test to the name of its own executable, so renaming the test program means changing
    // this text.
    EXPECT_EQ(Application->Title(), "application_tests");
}

TEST(HandleExceptionTest, EmptyMessageGivesAnEmptyBox) {
    BoxAnswerer answerer;
    Application->HandleException(std::make_exception_ptr(EConvertError("")));

    ASSERT_EQ(answerer.Boxes().size(), 1u);
    EXPECT_EQ(answerer.Boxes().front().Text, "");
    EXPECT_EQ(answerer.Boxes().front().Icon, QMessageBox::Critical);
}

TEST(HandleExceptionTest, EAbortShowsNothing) {
    BoxAnswerer answerer;
    Application->HandleException(std::make_exception_ptr(EAbort("Operation aborted")));

    EXPECT_TRUE(answerer.Boxes().empty());
}

TEST(HandleExceptionTest, ReleasesTheMouseCaptureFirst) {
    QWidget capturing;
    // Qt lets only visible widgets grab the mouse, so the window is shown first.
    capturing.show();
    capturing.grabMouse();
    ASSERT_EQ(QWidget::mouseGrabber(), &capturing);

    // EAbort opens no box, so the release cannot be a side effect of a box being shown.
    Application->HandleException(std::make_exception_ptr(EAbort("Operation aborted")));

    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

TEST(EscapedExceptionTest, ExceptionFromAHandlerInTheLoopIsReportedAndTheLoopGoesOn) {
    BoxAnswerer answerer;
    QEventLoop loop;
    std::size_t boxesSeenByTheNextHandler = 0;
    // Both calls are queued to the same receiver, which gets them in the order posted, so the
    // throwing one runs first.
    QMetaObject::invokeMethod(
        qApp, [] { throw EInvalidOperation("Cannot focus a disabled or invisible window"); }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            // A count of 1 shows that the box had opened before this handler ran.
            boxesSeenByTheNextHandler = answerer.Boxes().size();
            loop.quit();
        },
        Qt::QueuedConnection);
    loop.exec();

    ASSERT_EQ(answerer.Boxes().size(), 1u);
    EXPECT_EQ(answerer.Boxes().front().Text, "Cannot focus a disabled or invisible window.");
    EXPECT_EQ(boxesSeenByTheNextHandler, 1u);
}

TEST(EscapedExceptionTest, ExceptionFromASlotIsReportedAndTheLoopHandlesTheNextMessage) {
    QEventLoop loop;
    bool nextHandled = false;
    // The message that quits the loop is posted only after the box was answered, so reaching it
    // proves that messages are still handled after the failure.
    BoxAnswerer answerer([&](const ShownBox&) {
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                nextHandled = true;
                loop.quit();
            },
            Qt::QueuedConnection);
    });
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [] { throw EDatabaseError("Lost connection to MySQL server"); });
    timer.start(0);
    loop.exec();

    ASSERT_EQ(answerer.Boxes().size(), 1u);
    EXPECT_EQ(answerer.Boxes().front().Text, "Lost connection to MySQL server.");
    EXPECT_TRUE(nextHandled);
}

TEST(EscapedExceptionTest, EAbortFromAHandlerShowsNothing) {
    BoxAnswerer answerer;
    QEventLoop loop;
    bool nextHandled = false;
    QMetaObject::invokeMethod(
        qApp, [] { throw EAbort("Operation aborted"); }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        qApp,
        [&] {
            nextHandled = true;
            loop.quit();
        },
        Qt::QueuedConnection);
    loop.exec();

    // Needed beside the empty list of boxes: it shows that the loop really went on past the
    // exception.
    EXPECT_TRUE(nextHandled);
    EXPECT_TRUE(answerer.Boxes().empty());
}

} // namespace
