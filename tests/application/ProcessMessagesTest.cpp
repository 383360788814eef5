/*
 * Checks what Application->ProcessMessages() does with waiting messages, both when plain test code
 * calls it and when a handler that is still running does. Handlers are queued on the application
 * object, so nothing runs at the moment of posting; a test records what ran and compares it once
 * control is back. Tests that need a caller which is itself a message go through RunAsMessage,
 * which runs an event loop of its own. The application object must exist before a test starts,
 * since posting goes through qApp.
 */
#include "BoxAnswerer.h"

#include "platform/sysutils/Exceptions.h"
#include "platform/vcl/Forms.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

void Post(const std::function<void()>& Handler) {
    // A queued call is stored and returns at once even on the same thread; a direct one would run
    // Handler before the test reached ProcessMessages.
    QMetaObject::invokeMethod(qApp, Handler, Qt::QueuedConnection);
}

// Runs Handler as a message of a running message loop, and the loop until what Handler posted is done too.
void RunAsMessage(const std::function<void()>& Handler) {
    QEventLoop loop;
    Post([&] {
        Handler();
        Post([&] { loop.quit(); });
    });
    loop.exec();
}

TEST(ProcessMessagesTest, HandlesEveryWaitingMessageInOrder) {
    std::vector<std::string> handled;
    Post([&] { handled.push_back("first"); });
    Post([&] { handled.push_back("second"); });
    QTimer::singleShot(0, [&] { handled.push_back("timer"); });

    Application->ProcessMessages();

    EXPECT_EQ(handled, (std::vector<std::string>{"first", "second", "timer"}));
}

TEST(ProcessMessagesTest, MessagesPostedByTheHandledOnesAreHandledToo) {
    std::vector<std::string> handled;
    Post([&] {
        handled.push_back("first");
        Post([&] {
            handled.push_back("posted by first");
            Post([&] { handled.push_back("posted by the second"); });
        });
    });

    Application->ProcessMessages();

    EXPECT_EQ(handled, (std::vector<std::string>{"first", "posted by first", "posted by the second"}));
}

TEST(ProcessMessagesTest, ReturnsAtOnceWhenNothingIsWaiting) {
    Application->ProcessMessages();
    Application->ProcessMessages();
    SUCCEED();
}

TEST(ProcessMessagesTest, LetsAnotherHandlerRunInsideTheCurrentOne) {
    std::vector<std::string> steps;
    RunAsMessage([&] {
        steps.push_back("first begins");
        Post([&] { steps.push_back("second"); });
        Application->ProcessMessages();
        steps.push_back("first ends");
    });

    EXPECT_EQ(steps, (std::vector<std::string>{"first begins", "second", "first ends"}));
}

TEST(ProcessMessagesTest, FailureOfAMessageHandledThereIsReportedAndTheCallerGoesOn) {
    BoxAnswerer answerer;
    bool callerWentOn = false;
    RunAsMessage([&] {
        // Thrown by the inner message: if the exception came out through ProcessMessages,
        // callerWentOn would stay false.
        Post([] { throw EConvertError("'x' is not a valid floating point value"); });
        Application->ProcessMessages();
        callerWentOn = true;
    });

    EXPECT_TRUE(callerWentOn);
    ASSERT_EQ(answerer.Boxes().size(), 1u);
    // The box shows the exception's message with a full stop added.
    EXPECT_EQ(answerer.Boxes().front().Text, "'x' is not a valid floating point value.");
}

// An object a handler releases with deleteLater lives until that handler has returned, even when the handler
// processes messages meanwhile: the handler may still be using it.
TEST(ProcessMessagesTest, DeferredDeletionWaitsForTheHandlerToReturn) {
    // QPointer turns null when its object is destroyed, so the test can ask without touching freed
    // memory.
    QPointer<QObject> released;
    bool aliveAfterProcessMessages = false;
    RunAsMessage([&] {
        released = new QObject;
        released->deleteLater();
        Application->ProcessMessages();
        aliveAfterProcessMessages = !released.isNull();
    });

    EXPECT_TRUE(aliveAfterProcessMessages);
    EXPECT_TRUE(released.isNull());
}

} // namespace
