/*
 * A catch-all picks between HandleException and a rethrow by testing the global Application
 * pointer.
 */
#include "platform/vcl/Handlers.h"

#include "platform/vcl/Forms.h"

void InvokeHandler(const std::function<void()>& Handler) {
    try {
        Handler();
    } catch (...) {
        if (!Application) throw;
        Application->HandleException(std::current_exception());
    }
}
