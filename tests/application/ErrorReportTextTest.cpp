/*
 * Checks the texts made from a captured exception: the message for an error box, the class name,
 * and the longer report for a failure at start-up. Raised, Wrapped and WrappedTwice build
 * exception pointers with no, one or two nested causes, and the tables pair them with the exact
 * text expected. The two reports differ on purpose in the tables: the error report uses the
 * innermost message that is not empty, the start-up report the outermost one, and they add the
 * final period by different rules.
 */
#include "platform/sysutils/Exceptions.h"
#include "platform/vcl/ErrorReport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Gives a plain exception without a nested one, for the cases where only the message matters.
std::exception_ptr Raised(const std::string& Message) {
    return std::make_exception_ptr(EDatabaseError(Message));
}

// Outer wraps Inner the way a layer that adds context rethrows a failure.
std::exception_ptr Wrapped(const std::string& Inner, const std::string& Outer) {
    // std::throw_with_nested stores the exception being handled at that moment, so it has to be
    // called inside the inner catch block. The outer try then catches the combined exception.
    try {
        try {
            throw EConvertError(Inner);
        } catch (...) {
            std::throw_with_nested(EDatabaseError(Outer));
        }
    } catch (...) {
        // The returned pointer shares ownership of the exception, which therefore outlives this
        // handler.
        return std::current_exception();
    }
}

std::exception_ptr WrappedTwice(const std::string& Innermost, const std::string& Middle, const std::string& Outer) {
    try {
        try {
            // Wrapped already returns a chain of two, so rethrowing it here gives three levels:
            // EInvalidOperation holds EDatabaseError, which holds EConvertError.
            std::rethrow_exception(Wrapped(Innermost, Middle));
        } catch (...) {
            std::throw_with_nested(EInvalidOperation(Outer));
        }
    } catch (...) {
        return std::current_exception();
    }
}

struct MessageCase {
    const char* Name;
    // A function rather than a ready pointer, so the exception is built when the test runs and not
    // while the static table is initialized.
    std::function<std::exception_ptr()> Error;
    std::string Report;
};

void PrintTo(const MessageCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class ErrorReportTextTest : public ::testing::TestWithParam<MessageCase> {};

TEST_P(ErrorReportTextTest, BuildsTheMessage) {
    EXPECT_EQ(ErrorReportText(GetParam().Error()), GetParam().Report);
}

// The last character decides about the period: a letter, digit, slash or colon gets one, so "a/"
// becomes "a/.", while "dash-" and "call(" stay as they are. With nested exceptions the inner text
// wins unless it is empty: "Access denied" inside "Cannot open" gives "Access denied.", but an
// empty text inside it gives "Cannot open.".
const MessageCase MessageCases[] = {
    {"LetterGetsAPeriod", [] { return Raised("Table not open"); }, "Table not open."},
    {"DigitGetsAPeriod", [] { return Raised("Lost connection to server at 3306"); },
     "Lost connection to server at 3306."},
    {"ApostropheUnchanged", [] { return Raised("Unknown column 'qtestoque'"); }, "Unknown column 'qtestoque'"},
    {"SlashGetsAPeriod", [] { return Raised("a/"); }, "a/."},
    {"ColonGetsAPeriod", [] { return Raised("Field:"); }, "Field:."},
    {"NonAsciiLetterGetsAPeriod", [] { return Raised("Atenção"); }, "Atenção."},
    {"PeriodUnchanged", [] { return Raised("Done."); }, "Done."},
    {"SpaceUnchanged", [] { return Raised("Trailing "); }, "Trailing "},
    {"ExclamationUnchanged", [] { return Raised("Stop!"); }, "Stop!"},
    {"CommaUnchanged", [] { return Raised("one,"); }, "one,"},
    {"HyphenUnchanged", [] { return Raised("dash-"); }, "dash-"},
    {"ClosingParenthesisUnchanged", [] { return Raised("(code 2003)"); }, "(code 2003)"},
    {"OpeningParenthesisUnchanged", [] { return Raised("call("); }, "call("},
    {"LineBreakUnchanged", [] { return Raised("first line\n"); }, "first line\n"},
    {"EmptyStaysEmpty", [] { return Raised(""); }, ""},
    {"InnerMessageReplacesTheOuter", [] { return Wrapped("Access denied", "Cannot open"); }, "Access denied."},
    {"EmptyInnerMessageKeepsTheOuter", [] { return Wrapped("", "Cannot open"); }, "Cannot open."},
    {"InnermostOfSeveral", [] { return WrappedTwice("Unknown database", "Cannot connect", "Refresh failed"); },
     "Unknown database."},
    {"StandardException", [] { return std::make_exception_ptr(std::out_of_range("index out of range")); },
     "index out of range."},
    {"ExceptionOfNoStandardKind", [] { return std::make_exception_ptr(42); }, "Unknown exception."},
};

INSTANTIATE_TEST_SUITE_P(Messages, ErrorReportTextTest, ::testing::ValuesIn(MessageCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(ExceptionClassNameTest, NamesOurClassesByClassNameAndOthersByType) {
    EXPECT_EQ(ExceptionClassName(Raised("x")), "EDatabaseError");
    // std::throw_with_nested throws an object of a library type derived from EDatabaseError. The
    // name expected is that of the program's class, not of this derived type.
    EXPECT_EQ(ExceptionClassName(Wrapped("inner", "outer")), "EDatabaseError");
    EXPECT_EQ(ExceptionClassName(std::make_exception_ptr(std::runtime_error("x"))), "std::runtime_error");
    EXPECT_EQ(ExceptionClassName(std::make_exception_ptr(42)), "int");
}

// The type decides, not the text: the same message in an EDatabaseError does not count as an
// abort.
TEST(IsAbortTest, OnlyEAbort) {
    EXPECT_TRUE(IsAbort(std::make_exception_ptr(EAbort("Operation aborted"))));
    EXPECT_FALSE(IsAbort(Raised("Operation aborted")));
    EXPECT_FALSE(IsAbort(std::make_exception_ptr(42)));
}

struct StartupCase {
    const char* Name;
    std::function<std::exception_ptr()> Error;
    // Printed as eight uppercase hexadecimal digits with leading zeros, so 0x1A2B3C appears as
    // 001A2B3C and 0 as 00000000.
    std::uintptr_t Offset;
    std::string Text;
};

void PrintTo(const StartupCase& Case, std::ostream* Out) {
    *Out << Case.Name;
}

class StartupFailureTextTest : public ::testing::TestWithParam<StartupCase> {};

TEST_P(StartupFailureTextTest, BuildsTheText) {
    EXPECT_EQ(StartupFailureText(GetParam().Error(), "Oskavet", GetParam().Offset), GetParam().Text);
}

// Each text is a line with class, module and offset, then the message and a line break. An empty
// message gets no period, which leaves an empty second line. For the nested case, "outer" is
// reported and "inner" does not appear.
const StartupCase StartupCases[] = {
    {"MessageGetsAPeriod", [] { return Raised("Cannot load the window's design"); }, 0x1A2B3C,
     "Exception EDatabaseError in module Oskavet at 001A2B3C.\nCannot load the window's design.\n"},
    {"MessageEndingInAPeriodUnchanged", [] { return std::make_exception_ptr(EConvertError("Bad value.")); }, 0,
     "Exception EConvertError in module Oskavet at 00000000.\nBad value.\n"},
    // Unlike the error report, any last character but the period gets one.
    {"ExclamationGetsAPeriod", [] { return Raised("Stop!"); }, 0xFFFFFFFF,
     "Exception EDatabaseError in module Oskavet at FFFFFFFF.\nStop!.\n"},
    {"EmptyMessageStaysEmpty", [] { return std::make_exception_ptr(EInvalidOperation("")); }, 0x10,
     "Exception EInvalidOperation in module Oskavet at 00000010.\n\n"},
    {"OuterMessageOfANestedException", [] { return Wrapped("inner", "outer"); }, 0x10,
     "Exception EDatabaseError in module Oskavet at 00000010.\nouter.\n"},
    {"StandardException", [] { return std::make_exception_ptr(std::bad_alloc()); }, 0x10,
     "Exception std::bad_alloc in module Oskavet at 00000010.\nstd::bad_alloc.\n"},
};

INSTANTIATE_TEST_SUITE_P(Texts, StartupFailureTextTest, ::testing::ValuesIn(StartupCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace
