#pragma once

#include <gtest/gtest.h>

#include <exception>
#include <string>

// The message of the failure that ends Run; a run that ends without one fails the test.
template <class TRun> std::string FailureOf(TRun&& Run) {
    try {
        Run();
    } catch (const std::exception& e) {
        return e.what();
    }
    ADD_FAILURE() << "the run ended without a failure";
    return {};
}
