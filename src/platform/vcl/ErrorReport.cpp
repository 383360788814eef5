/*
 * Turns an exception_ptr into text by rethrowing it inside a local try and letting the matching
 * catch clause pick the answer. ErrorReportText first follows nested exceptions down to the
 * deepest cause, while StartupFailureText describes the outer exception. The pointer must not be
 * null, because rethrowing a null one is undefined.
 */
#include "platform/vcl/ErrorReport.h"

#include "platform/sysutils/Exceptions.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace {

const char* const UnknownExceptionMessage = "Unknown exception";

std::string Demangled(const char* MangledName) {
    int status = 0;
    // __cxa_demangle returns a buffer from malloc, hence the free deleter. On failure it is null,
    // and the mangled name is returned instead.
    std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(MangledName, nullptr, nullptr, &status),
                                                     std::free);
    return status == 0 ? std::string(name.get()) : std::string(MangledName);
}

std::exception_ptr Innermost(std::exception_ptr Error) {
    for (;;) {
        try {
            std::rethrow_exception(Error);
        } catch (const std::nested_exception& nested) {
            // The nested pointer is null when throw_with_nested ran with no exception being
            // handled; the search then ends at the current exception.
            if (!nested.nested_ptr()) return Error;
            Error = nested.nested_ptr();
        } catch (...) {
            return Error;
        }
    }
}

std::string WithPeriodUnlessPunctuated(std::string Message) {
    // The test goes by character code: "Done" gains a period, but "Done!" does not, as '!' is 33
    // and '.' is 46. The cast keeps bytes of non-ASCII UTF-8 text above 127 where char is signed.
    if (!Message.empty() && static_cast<unsigned char>(Message.back()) > '.') Message += '.';
    return Message;
}

std::string WithFinalPeriod(std::string Message) {
    if (!Message.empty() && Message.back() != '.') Message += '.';
    return Message;
}

std::string HexAddress(std::uintptr_t Offset) {
    // Two hex digits per byte and the terminator. Short values are padded to eight digits, so
    // 0x1A2B becomes 00001A2B.
    char text[2 * sizeof(std::uintptr_t) + 1];
    std::snprintf(text, sizeof text, "%08llX", static_cast<unsigned long long>(Offset));
    return text;
}

} // namespace

bool IsAbort(const std::exception_ptr& Error) {
    try {
        std::rethrow_exception(Error);
    } catch (const EAbort&) {
        return true;
    } catch (...) {
        return false;
    }
}

std::string ExceptionMessage(const std::exception_ptr& Error) {
    try {
        std::rethrow_exception(Error);
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return UnknownExceptionMessage;
    }
}

std::string ExceptionClassName(const std::exception_ptr& Error) {
    try {
        std::rethrow_exception(Error);
    } catch (const Exception& error) {
        return error.ClassName();
    } catch (const std::exception& error) {
        return Demangled(typeid(error).name());
    } catch (...) {
        // There is no object to ask here, so the type comes from the runtime's record of the
        // exception being handled; this works only inside the handler. A thrown int gives "int".
        return Demangled(abi::__cxa_current_exception_type()->name());
    }
}

std::string ErrorReportText(const std::exception_ptr& Error) {
    std::string inner = ExceptionMessage(Innermost(Error));
    return WithPeriodUnlessPunctuated(inner.empty() ? ExceptionMessage(Error) : inner);
}

std::string StartupFailureText(const std::exception_ptr& Error, const std::string& ModuleName, std::uintptr_t Offset) {
    return "Exception " + ExceptionClassName(Error) + " in module " + ModuleName + " at " + HexAddress(Offset) + ".\n" +
           WithFinalPeriod(ExceptionMessage(Error)) + "\n";
}
