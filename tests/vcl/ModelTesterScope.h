/*
 * Turns the model checker's warnings into test failures: the constructor routes Qt's messages to
 * Record, which keeps the checker's warnings in a static list, and the destructor puts the earlier
 * handler back and reports what was kept.
 */
#pragma once

#include <QAbstractItemModelTester>

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Attaches the toolkit's model checker to a model for one test; every violation it reports fails the test.
class TModelTesterScope {
public:
    explicit TModelTesterScope(QAbstractItemModel* Model)
        : previous_(qInstallMessageHandler(&TModelTesterScope::Record)),
          tester_(Model, QAbstractItemModelTester::FailureReportingMode::Warning) {}
    TModelTesterScope(const TModelTesterScope&) = delete;
    TModelTesterScope& operator=(const TModelTesterScope&) = delete;
    ~TModelTesterScope() {
        qInstallMessageHandler(previous_);
        for (const auto& failure : Failures())
            ADD_FAILURE() << failure;
        Failures().clear();
    }

private:
    static std::vector<std::string>& Failures() {
        static std::vector<std::string> failures;
        return failures;
    }
    static void Record(QtMsgType Type, const QMessageLogContext& Context, const QString& Message) {
        if (Type == QtWarningMsg && Context.category && std::string(Context.category) == "qt.modeltest")
            Failures().push_back(Message.toStdString());
    }

    // Must stay declared before tester_: members are built in this order, so the handler is in
    // place when the checker is constructed.
    QtMessageHandler previous_;
    QAbstractItemModelTester tester_;
};
