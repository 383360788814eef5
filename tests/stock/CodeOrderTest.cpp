#include "platform/db/FDMemTable.h"
#include "platform/db/NumericFields.h"
#include "platform/db/TextFields.h"
#include "stock/RefreshRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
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

// Count codes from 1 up, and then Last.
std::vector<int32_t> Rising(int32_t Count, int32_t Last) {
    std::vector<int32_t> codes(static_cast<size_t>(Count));
    std::iota(codes.begin(), codes.end(), 1);
    codes.push_back(Last);
    return codes;
}

// No codes, one, in order and against it, many rows to a code, the ends of the 32-bit codes and their middle, codes
// that differ only in their low digits (passes left out), codes spread over the whole range, and codes that rise to
// the ends of the range, rise to a tie, or rise over more than a block of rows and then fall.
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
    {"RisingToTheEnds", {Lowest, -5, 0, 7, Highest}},
    {"EqualAtTheEnd", {1, 2, 3, 3}},
    {"FallingAfterABlock", Rising(1500, 10)},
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
    std::vector<TCodeRow> given;
    for (size_t position = 0; position < codes.size(); ++position)
        given.push_back({codes[position], static_cast<uint32_t>(position)});
    EXPECT_EQ(SortedByCode(given), rows);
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

// Every code of Present (in order) has for its hit the list's row that Locate finds, with its stock, which the list's
// rows carry as their positions; FindHit finds it, and a code between them finds nothing.
void ExpectLocateHits(const TBranchHits& Hits, TFDMemTable& List, TIntegerField& Codprod, TIntegerField& Estoque,
                      const std::vector<int32_t>& Present, bool TextCodes) {
    const TListRows rows(List, Codprod, Estoque);
    ASSERT_EQ(Hits.Count(), Present.size()) << TextCodes;
    for (size_t at = 0; at < Present.size(); ++at) {
        const int32_t code = Present[at];
        const auto position = static_cast<uint32_t>(List.LocateIndex(Codprod, code));
        const TBranchHit expected{code, position, static_cast<int32_t>(position)};
        EXPECT_EQ(HitAt(Hits, rows, at), expected) << code << TextCodes;
        EXPECT_EQ(FindHit(Hits, rows, code), expected) << code << TextCodes;
        if (code < Highest && (at + 1 == Present.size() || Present[at + 1] > code + 1)) {
            EXPECT_EQ(FindHit(Hits, rows, code + 1), std::nullopt) << code + 1 << TextCodes;
        }
    }
}

// A store's rows as a branch's query gives them, every fourth one without a code unless EveryRowACode; the code a
// whole-number field, or a text, whose copy into the list goes through the list's own reading of it. A row's stock
// reads as its position.
void FillStore(TFDMemTable& Store, const std::vector<int32_t>& Codes, bool TextCodes, bool EveryRowACode) {
    TField* code = TextCodes ? static_cast<TField*>(Store.AddField<TStringField>("codprod", 20))
                             : Store.AddField<TIntegerField>("codprod");
    TFloatField* stock = Store.AddField<TFloatField>("qtestoque");
    Store.Open();
    for (size_t row = 0; row < Codes.size(); ++row) {
        Store.Append();
        if (EveryRowACode || row % 4 != 3) code->SetAsString(std::to_string(Codes[row]));
        stock->SetAsFloat(static_cast<double>(row) + 0.25);
        Store.Post();
    }
}

// A branch's hits are, per code, the row Locate finds in the list copied, with its stock, in the order of the codes:
// every code of the list once, a row without a code never. A list whose codes rise from row to row is its own hits.
TEST_P(BranchHitsTest, EachCodeOnceWithTheRowLocateFinds) {
    const std::vector<int32_t>& codes = GetParam().Codes;
    const bool rising = std::adjacent_find(codes.begin(), codes.end(), std::greater_equal<>()) == codes.end();
    for (const bool everyRowACode : {false, true}) {
        std::vector<int32_t> present;
        for (size_t row = 0; row < codes.size(); ++row)
            if (everyRowACode || row % 4 != 3) present.push_back(codes[row]);
        std::sort(present.begin(), present.end());
        present.erase(std::unique(present.begin(), present.end()), present.end());
        for (const bool textCodes : {false, true}) {
            TFDMemTable store("qryFilial");
            FillStore(store, codes, textCodes, everyRowACode);
            TFDMemTable list("memFilial");
            TIntegerField* codprod = list.AddField<TIntegerField>("codprod");
            TIntegerField* estoque = list.AddField<TIntegerField>("estoque");
            list.Open();
            const TBranchHits hits = CopyBranchRows(store, list, *codprod, *estoque, [] {});
            ASSERT_EQ(list.RecordCount(), static_cast<int>(codes.size())) << textCodes;
            const bool everyRowHasOne = everyRowACode || codes.size() < 4;
            EXPECT_EQ(hits.ListRows(), everyRowHasOne && rising && !codes.empty()) << textCodes;
            ExpectLocateHits(hits, list, *codprod, *estoque, present, textCodes);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Codes, BranchHitsTest, testing::ValuesIn(CodeOrderCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

} // namespace
