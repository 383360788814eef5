/*
 * Runs a separate program, once per test, and compares what it printed and its exit code with an
 * expected transcript. RunScenario starts the program with one scenario name as its sole argument,
 * waits for the end and packs the result into an Outcome, which the test then checks. Because the
 * whole run happens in a child process, start-up failures and the return from the message loop can
 * be checked from outside.
 */
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Outcome {
    // Stays -1 when the program did not start or crashed, so a check for 0 or 1 fails instead of
    // passing by chance.
    int ExitCode = -1;
    QString Output;
    QString Errors;
};

Outcome RunScenario(const QString& Program, const QString& Scenario) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Added to a copy of the inherited environment, so the child needs no display but keeps its
    // other variables.
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(environment);
    process.start(Program, {Scenario});
    // -1 lifts the time limit on the wait. A program that never started makes the wait return
    // false, and a crash gives another exit status; both end in the default Outcome with empty
    // texts.
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit) return {};
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

const QString Scenario = APPLICATION_SCENARIO;

TEST(ApplicationScenarioTest, LifetimeFromStartToEnd) {
    Outcome outcome = RunScenario(Scenario, "lifetime");

    EXPECT_EQ(outcome.ExitCode, 0);
    // The full text is compared, so the order counts too: the warning box opens after "terminated:
    // yes", and "handler ends" comes before "run returned 0".
    EXPECT_EQ(outcome.Output.toStdString(), "main form is the first: yes\n"
                                            "maximized: yes\n"
                                            "box error ok owned app-modal\n"
                                            "caption: application_scenario\n"
                                            "text: '12,5x' is not a valid floating point value.\n"
                                            "message after the failures handled\n"
                                            "handler begins\n"
                                            "message after the close handled\n"
                                            "terminated: yes\n"
                                            "window visible: yes\n"
                                            "box warning ok owned app-modal\n"
                                            "caption: Atenção\n"
                                            "text: A box after the close still waits for its answer\n"
                                            "handler ends\n"
                                            "run returned 0\n"
                                            "second form destroyed\n"
                                            "form destroyed\n");
}

TEST(ApplicationScenarioTest, StartedMinimizedOnRequest) {
    Outcome outcome = RunScenario(Scenario, "minimized-start");

    EXPECT_EQ(outcome.ExitCode, 0);
    EXPECT_EQ(outcome.Output.toStdString(), "minimized: yes\nform destroyed\n");
}

TEST(ApplicationScenarioTest, ErrorBoxesBearTheTitleOfTheExecutablesName) {
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    const QString renamed = directory.filePath("TOTAL.X");
    // The title is expected to come from the file name, so the same program is run under another
    // one: TOTAL.X is cut at the period and lowercased after its first letter, giving Total.
    ASSERT_TRUE(QFile::copy(Scenario, renamed));

    Outcome outcome = RunScenario(renamed, "lifetime");

    EXPECT_EQ(outcome.ExitCode, 0);
    EXPECT_TRUE(outcome.Output.contains("box error ok owned app-modal\ncaption: Total\n"))
        << outcome.Output.toStdString();
}

TEST(ApplicationScenarioTest, FailureBeforeTheMessageLoop) {
    Outcome outcome = RunScenario(Scenario, "failing-start-up");

    EXPECT_EQ(outcome.ExitCode, 1);
    // The address differs between builds, so the pattern takes eight uppercase hexadecimal digits
    // and rejects only 00000000, which would mean no address was found.
    const QRegularExpression expected(
        R"(^box error ok unowned app-modal\n)"
        R"(caption: Application Error\n)"
        R"(text: Exception EDatabaseError in module application_scenario at (?!00000000)[0-9A-F]{8}\.\n)"
        R"(Cannot load the window's design\.\n\n$)");
    EXPECT_TRUE(expected.match(outcome.Output).hasMatch()) << outcome.Output.toStdString();
}

TEST(ApplicationScenarioTest, FailureWithoutAToolkitGoesToStandardError) {
    Outcome outcome = RunScenario(Scenario, "failure-without-toolkit");

    EXPECT_EQ(outcome.ExitCode, 1);
    EXPECT_EQ(outcome.Output, "");
    // The same report form as in the box, but with the C++ type name, since std::runtime_error is
    // not one of the program's own classes.
    const QRegularExpression expected(
        R"(^Exception std::runtime_error in module application_scenario at (?!00000000)[0-9A-F]{8}\.\n)"
        R"(No display to show the window on\.\n$)");
    EXPECT_TRUE(expected.match(outcome.Errors).hasMatch()) << outcome.Errors.toStdString();
}

} // namespace
