#include "platform/db/FDMemTable.h"
#include "platform/db/NumericFields.h"
#include "platform/db/TextFields.h"
#include "stock/RefreshRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int32_t Lowest = std::numeric_limits<int32_t>::min();
constexpr int32_t Highest = std::numeric_limits<int32_t>::max();

struct TCodeOrderCase {
    const char* Name;
    std::vector<int32_t> Codes;
};

std::vector<int32_t> Random(size_t Count, uint32_t Spread, uint32_t Seed) {
    std::mt19937 random(Seed);
    std::vector<int32_t> codes(Count);
    for (auto& code : codes)
        // In 64 bits: over the whole range the difference would overflow a 32-bit one on the way.
        code = static_cast<int32_t>(static_cast<int64_t>(random() % Spread) - static_cast<int64_t>(Spread / 2));
    return codes;
}

// No codes, one, in order and against it, many rows to a code, the ends of the 32-bit codes and their middle, codes
// that differ only in their low digits (passes left out) and codes spread over the whole range.
const TCodeOrderCase CodeOrderCases[] = {
    {"Empty", {}},
    {"One", {42}},
    {"InOrder", {1, 2, 3, 4, 5, 6}},
    {"Reversed", {6, 5, 4, 3, 2, 1}},
    {"Duplicates", {7, 3, 7, 3, 3, 7, 1, 7}},
    {"EndsOfTheRange", {Highest, 0, Lowest, -1, 1, Highest, Lowest, Highest - 1, Lowest + 1}},
    {"LowDigitsOnly", Random(5000, 2000, 1)},
    {"Spread", Random(20000, std::numeric_limits<uint32_t>::max(), 2)},
    {"ManyToACode", Random(20000, 17, 3)},
};

class CodeOrderTest : public testing::TestWithParam<TCodeOrderCase> {};

// The order a stable sort of the positions by their codes gives, each with its code.
TEST_P(CodeOrderTest, PositionsComeInTheOrderOfTheirCodesTiesByPosition) {
    const std::vector<int32_t>& codes = GetParam().Codes;
    std::vector<uint32_t> expected(codes.size());
    std::iota(expected.begin(), expected.end(), 0u);
    std::stable_sort(expected.begin(), expected.end(), [&](uint32_t a, uint32_t b) { return codes[a] < codes[b]; });
    std::vector<TCodeRow> rows;
    for (const uint32_t position : expected)
        rows.push_back({codes[position], position});
    EXPECT_EQ(CodeOrder(codes), rows);
}

INSTANTIATE_TEST_SUITE_P(Codes, CodeOrderTest, testing::ValuesIn(CodeOrderCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Rows given with their positions keep them, in the order of their codes, ties by position.
TEST(CodeOrderOfRowsTest, RowsGivenWithPositionsComeInTheOrderOfTheirCodes) {
    const std::vector<TCodeRow> rows = {{5, 0}, {2, 3}, {5, 4}, {Lowest, 8}, {2, 9}};
    EXPECT_EQ(SortedByCode(rows), (std::vector<TCodeRow>{{Lowest, 8}, {2, 3}, {2, 9}, {5, 0}, {5, 4}}));
    const std::vector<TCodeRow> sorted = {{1, 2}, {1, 5}, {Highest, 7}};
    EXPECT_EQ(SortedByCode(sorted), sorted);
}

class BranchHitsTest : public testing::TestWithParam<TCodeOrderCase> {};

// A store's rows as a branch's query gives them, every fourth one without a code; the code a whole-number field, or
// a text, whose copy into the list goes through the list's own reading of it.
void FillStore(TFDMemTable& Store, const std::vector<int32_t>& Codes, bool TextCodes) {
    TField* code = TextCodes ? static_cast<TField*>(Store.AddField<TStringField>("codprod", 20))
                             : Store.AddField<TIntegerField>("codprod");
    TFloatField* stock = Store.AddField<TFloatField>("qtestoque");
    Store.Open();
    for (size_t row = 0; row < Codes.size(); ++row) {
        Store.Append();
        if (row % 4 != 3) code->SetAsString(std::to_string(Codes[row]));
        stock->SetAsFloat(static_cast<double>(row) + 0.25);
        Store.Post();
    }
}

// A branch's hits are, per code, the row Locate finds in the list copied, with its stock, in the order of the codes:
// every code of the list once, a row without a code never.
TEST_P(BranchHitsTest, EachCodeOnceWithTheRowLocateFinds) {
    const std::vector<int32_t>& codes = GetParam().Codes;
    std::vector<int32_t> present;
    for (size_t row = 0; row < codes.size(); ++row)
        if (row % 4 != 3) present.push_back(codes[row]);
    std::sort(present.begin(), present.end());
    present.erase(std::unique(present.begin(), present.end()), present.end());
    for (const bool textCodes : {false, true}) {
        TFDMemTable store("qryFilial");
        FillStore(store, codes, textCodes);
        TFDMemTable list("memFilial");
        TIntegerField* codprod = list.AddField<TIntegerField>("codprod");
        TIntegerField* estoque = list.AddField<TIntegerField>("estoque");
        list.Open();
        const TBranchHits hits = CopyBranchRows(store, list, *codprod, *estoque, [] {});
        ASSERT_EQ(list.RecordCount(), static_cast<int>(codes.size())) << textCodes;
        TBranchHits expected;
        for (const int32_t code : present) {
            EXPECT_EQ(FindHit(hits, code), hits.data() + expected.size()) << code << textCodes;
            const auto position = static_cast<uint32_t>(list.LocateIndex(*codprod, code));
            expected.push_back({code, position, static_cast<int32_t>(position)});
        }
        EXPECT_EQ(hits, expected) << textCodes;
    }
}

INSTANTIATE_TEST_SUITE_P(Codes, BranchHitsTest, testing::ValuesIn(CodeOrderCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace
