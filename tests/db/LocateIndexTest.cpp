#include "platform/db/LocateIndex.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int32_t Lowest = std::numeric_limits<int32_t>::min();
constexpr int32_t Highest = std::numeric_limits<int32_t>::max();

struct TKeyCase {
    const char* Name;
    // The key of the i-th of Count additions.
    std::function<int32_t(int i, int Count, std::mt19937& Random)> Key;
    bool Reserved; // the count is told before the first addition
};

// Codes in runs, in and out of order, at both ends of the 32-bit keys, spread wide, a run that one far key breaks,
// and many rows to a code.
const TKeyCase KeyCases[] = {
    {"Run", [](int i, int, std::mt19937&) { return i + 1; }, true},
    {"RunUntold", [](int i, int, std::mt19937&) { return i + 1; }, false},
    {"Descending", [](int i, int Count, std::mt19937&) { return Count - i; }, false},
    {"Shuffled", [](int, int Count, std::mt19937& Random) { return static_cast<int32_t>(Random() % Count); }, true},
    {"TopEdge", [](int i, int, std::mt19937&) { return Highest - i; }, true},
    {"BottomEdge", [](int i, int, std::mt19937&) { return Lowest + i; }, false},
    {"Spread", [](int, int, std::mt19937& Random) { return static_cast<int32_t>(Random()); }, true},
    {"RunBrokenByAFarKey", [](int i, int Count, std::mt19937&) { return i == Count / 2 ? Lowest : 1000 + i; }, true},
    {"ManyRowsToACode", [](int, int, std::mt19937& Random) { return static_cast<int32_t>(Random() % 37) - 18; }, false},
    // Past the touched part of the range and back into it: gaps of more than a page, a key back in a gap now and
    // then, and a run that turns below where it began, so that the range grows down under touched chains.
    {"RunWithGapsAndReturns",
     [](int i, int, std::mt19937& Random) {
         return i % 5 == 4 ? static_cast<int32_t>(Random() % (700 * i + 1)) : 700 * i;
     },
     true},
    {"UpThenBelowTheStart",
     [](int i, int Count, std::mt19937&) { return i < Count / 2 ? 50000 + i : 50000 - (i - Count / 2) - 1; }, false},
};

class LocateIndexTest : public testing::TestWithParam<TKeyCase> {};

// Rows are added with the case's keys and now and then removed; after every step, looking up a key of the case
// and one of its neighbours finds the first row still present with it, as a scan of the rows would.
TEST_P(LocateIndexTest, FindsTheFirstRowPresentWithTheKeyAsAScanDoes) {
    constexpr int Count = 30000;
    std::mt19937 random(11);
    TLocateIndex index;
    if (GetParam().Reserved) index.Reserve(Count);
    std::map<int32_t, std::vector<uint32_t>> rows; // per key, the rows present, in order
    std::vector<std::pair<uint32_t, int32_t>> present;
    auto first = [&](int32_t Key) {
        const auto found = rows.find(Key);
        return found == rows.end() || found->second.empty() ? TLocateIndex::None : found->second.front();
    };
    for (int i = 0; i < Count; ++i) {
        const int32_t key = GetParam().Key(i, Count, random);
        const auto row = static_cast<uint32_t>(i);
        index.Add(row, key);
        rows[key].push_back(row);
        present.emplace_back(row, key);
        if (random() % 4 == 0) {
            const size_t at = random() % present.size();
            const auto [gone, goneKey] = present[at];
            index.Remove(gone, goneKey);
            std::erase(rows[goneKey], gone);
            present.erase(present.begin() + static_cast<std::ptrdiff_t>(at));
        }
        const int32_t probe = present[random() % present.size()].second;
        ASSERT_EQ(index.Find(probe), first(probe)) << "key " << probe << " after " << i;
        const int32_t neighbour = probe == Highest ? probe : probe + 1;
        ASSERT_EQ(index.Find(neighbour), first(neighbour)) << "key " << neighbour << " after " << i;
    }
    for (const auto& [key, keyRows] : rows)
        ASSERT_EQ(index.Find(key), first(key)) << "key " << key;
}

INSTANTIATE_TEST_SUITE_P(Keys, LocateIndexTest, testing::ValuesIn(KeyCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST(LocateIndexClearTest, AClearedIndexFindsNothingAndTakesKeysAnew) {
    TLocateIndex index;
    index.Reserve(10);
    for (uint32_t row = 0; row < 10; ++row)
        index.Add(row, static_cast<int32_t>(row) * 1000003);
    index.Clear();
    EXPECT_EQ(index.Find(0), TLocateIndex::None);
    EXPECT_EQ(index.Find(1000003), TLocateIndex::None);
    index.Add(0, 7);
    index.Add(1, 7);
    EXPECT_EQ(index.Find(7), 0u);
    index.Remove(0, 7);
    EXPECT_EQ(index.Find(7), 1u);
}

} // namespace
