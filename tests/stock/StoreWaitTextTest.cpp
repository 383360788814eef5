/*
 * Checks the status text made from the stores still being read and the time each has sent nothing.
 * Each case pairs a list of waits with its exact text, and one parameterised test compares the
 * two.
 */
#include "stock/StockRefresh.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

struct WaitCase {
    const char* name;
    std::vector<TStoreWait> waits;
    std::string text;
};

void PrintTo(const WaitCase& Case, std::ostream* Out) {
    *Out << Case.name;
}

// The border is five seconds: 4999ms still counts as sending, 5000ms as silent. Silent times are
// shown in whole seconds, so 12'400ms gives 12 s.
const WaitCase waitCases[] = {
    {"NoneLeft", {}, ""},
    {"SendingStores", {{"Central", 0ms}, {"Crato", 4999ms}}, "Lendo Central, Crato"},
    {"OneSilent", {{"São Pedro", 12'400ms}}, "Aguardando São Pedro: sem dados há 12 s"},
    {"SendingAndSilent",
     {{"Central", 0ms}, {"Juazeiro", 5000ms}, {"Crato", 61'000ms}},
     "Lendo Central — Aguardando Juazeiro: sem dados há 5 s — Aguardando Crato: sem dados há 61 s"},
};

class StoreWaitTextTest : public testing::TestWithParam<WaitCase> {};

TEST_P(StoreWaitTextTest, TellsTheStoresStillReadAndHowLongASilentOneHasSentNothing) {
    EXPECT_EQ(StoreWaitText(GetParam().waits), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Waits, StoreWaitTextTest, testing::ValuesIn(waitCases),
                         [](const auto& Info) { return std::string(Info.param.name); });

} // namespace
