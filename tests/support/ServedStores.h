#pragma once

#include "support/TestStores.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

// Serves the test stores so for the whole test program, which is one test for ctest: restarting a store takes
// seconds. At its end the other tests find the stores as they always are.
class TServedStores : public testing::Environment {
public:
    explicit TServedStores(std::string Served) : served_(std::move(Served)) {}
    void SetUp() override { TestStores::Serve(served_); }
    void TearDown() override { TestStores::Serve(""); }

private:
    std::string served_;
};
