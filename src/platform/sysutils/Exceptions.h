#pragma once

#include <stdexcept>
#include <string>

// The failure classes of the system. Each carries exactly the text the user must read;
// a handler that does not catch one lets it reach the application's error report.
class Exception : public std::runtime_error {
public:
    explicit Exception(const std::string& Message) : std::runtime_error(Message), message_(Message) {}
    // The whole message: what() ends at the first NUL byte, which a quoted text from a store may hold.
    std::string Message() const { return message_; }
    // The class name as the error report and the start-up failure box name it.
    virtual const char* ClassName() const { return "Exception"; }

private:
    std::string message_;
};

// The arguments are class names, which cannot stand in parentheses.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define OSKAVET_EXCEPTION_CLASS(Name, Base)                                                                            \
    class Name : public Base {                                                                                         \
    public:                                                                                                            \
        using Base::Base;                                                                                              \
        const char* ClassName() const override { return #Name; }                                                       \
    };
// NOLINTEND(bugprone-macro-parentheses)

OSKAVET_EXCEPTION_CLASS(EDatabaseError, Exception)
OSKAVET_EXCEPTION_CLASS(EConvertError, Exception)
OSKAVET_EXCEPTION_CLASS(EInvalidOperation, Exception)
OSKAVET_EXCEPTION_CLASS(EInOutError, Exception)
// Dropped silently by the error report: a way to leave a handler without a message.
OSKAVET_EXCEPTION_CLASS(EAbort, Exception)

#undef OSKAVET_EXCEPTION_CLASS
