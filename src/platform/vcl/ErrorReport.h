#pragma once

#include <cstdint>
#include <exception>
#include <string>

// The texts the application builds from an exception that reaches it.

// EAbort leaves a handler without a report.
bool IsAbort(const std::exception_ptr& Error);
// The exception's own message; an exception of no standard kind has a fixed one.
std::string ExceptionMessage(const std::exception_ptr& Error);
// Exception::ClassName(), or the C++ type's name for an exception of another kind.
std::string ExceptionClassName(const std::exception_ptr& Error);
// The message of the default error report: the innermost nested exception's message when it is not empty,
// else the exception's own; a period appended when the last character's code is above the period's.
std::string ErrorReportText(const std::exception_ptr& Error);
// The text of the box that reports a failure before the message loop; Offset is the failure's address
// relative to the module's load address.
std::string StartupFailureText(const std::exception_ptr& Error, const std::string& ModuleName, std::uintptr_t Offset);
