/*
 * Feeds rows of text values, as a database client hands them over, into a TResultStore and reads
 * them back by row and column. Define fixes the columns' formats first, AppendRow then converts a
 * row of pointers and lengths, and Get answers false for a null. Expected numbers come from
 * std::from_chars, from the row's own index or from literals, so the store's conversion is held
 * against an independent reading. Texts that are no numbers must raise EConvertError, and a
 * refused row must leave the row count as it was.
 */
#include "platform/uni/ResultStore.h"

#include "platform/sysutils/Exceptions.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// GoogleTest builds a new fixture for each test, so each one starts with its own store and has to
// call Define before the first Append.
class ResultStoreTest : public testing::Test {
protected:
    // A null pointer and an empty text both get length 0, so only the pointer tells them apart.
    // Lengths are measured up to the first NUL.
    void Append(std::vector<const char*> Values) {
        std::vector<unsigned long> lengths;
        lengths.reserve(Values.size());
        for (const char* value : Values)
            lengths.push_back(value ? std::char_traits<char>::length(value) : 0);
        store.AppendRow(Values.data(), lengths.data());
    }
    // A null is recorded as a failure but does not stop the test, so the caller's own check on the
    // returned data still runs.
    TFieldData Get(uint32_t Row, size_t Column) {
        TFieldData data;
        EXPECT_TRUE(store.Get(Row, Column, data)) << "row " << Row << " column " << Column << " is null";
        return data;
    }

    TResultStore store;
};

TEST_F(ResultStoreTest, ConvertsEachColumnByItsFormat) {
    store.Define({TColumnFormat::Integer, TColumnFormat::Unsigned, TColumnFormat::Boolean, TColumnFormat::Float,
                  TColumnFormat::Text});
    Append({"-42", "18446744073709551615", "7", "1234567.891", "P\xe3o"});
    EXPECT_EQ(Get(0, 0).Integer, -42);
    // The text is 2^64 - 1, whose 64 bits are all ones; read through the signed Integer member
    // they give -1.
    EXPECT_EQ(Get(0, 1).Integer, -1);
    // A Boolean column keeps only whether the number is zero: 7 comes back as 1.
    EXPECT_EQ(Get(0, 2).Integer, 1);
    EXPECT_EQ(Get(0, 3).Float, 1234567.891);
    EXPECT_EQ(Get(0, 4).Text, "P\xe3o");
    EXPECT_EQ(store.RowCount(), 1u);
}

// Whole numbers of up to 18 digits are added up without from_chars; every text, short or long, reads as from_chars
// reads it.
TEST_F(ResultStoreTest, WholeNumbersReadAsFromCharsReadsThem) {
    // Eighteen nines are the longest number on the short way; 1000000000000000000 has 19 digits
    // and is past it. The last two are the limits of int64_t.
    const std::vector<std::string> texts = {"0",
                                            "-0",
                                            "7",
                                            "-42",
                                            "00012",
                                            "999999999999999999",
                                            "-999999999999999999",
                                            "1000000000000000000",
                                            "9223372036854775807",
                                            "-9223372036854775808"};
    store.Define({TColumnFormat::Integer});
    for (const auto& text : texts)
        Append({text.c_str()});
    for (size_t row = 0; row < texts.size(); ++row) {
        int64_t expected = 0;
        std::from_chars(texts[row].data(), texts[row].data() + texts[row].size(), expected);
        EXPECT_EQ(Get(static_cast<uint32_t>(row), 0).Integer, expected) << texts[row];
    }
}

// The server's decimals take a shorter way than from_chars where their digits and power of ten are exact doubles;
// every text, on that way or beside it, reads as from_chars reads it, to the bit.
TEST_F(ResultStoreTest, DecimalsReadAsFromCharsReadsThem) {
    // 9007199254740992 is 2^53; the odd number after it has no double of its own and rounds back
    // to it. The two tiny decimals lie about 10^22, the largest power of ten a double holds
    // exactly.
    const std::vector<std::string> texts = {"0",
                                            "-0",
                                            "-0.00",
                                            "0.1",
                                            "0.3",
                                            "2.675",
                                            "4.35",
                                            "1234567.891",
                                            "-999999.99",
                                            "00012.50",
                                            "1.",
                                            ".5",
                                            "-.5",
                                            "-",
                                            "9007199254740992",
                                            "9007199254740993",
                                            "900719925474099.3",
                                            "9007199254740993.0",
                                            "0.0000000000000000000001",
                                            "0.00000000000000000000001",
                                            "123456789012345678901234567890",
                                            "1e5",
                                            "0.1000000000000000055511151231257827",
                                            "179769313486231570000000000000000000000.5"};
    for (const auto& text : texts) {
        double expected = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), expected);
        // from_chars stops without an error at the first character it cannot use, so a text counts
        // as a number only if the reading also reached its end.
        const bool number = error == std::errc() && end == text.data() + text.size();
        // A fresh store for each text keeps the row read back at 0, whatever was refused before
        // it.
        TResultStore decimals;
        decimals.Define({TColumnFormat::Float});
        const char* values[] = {text.c_str()};
        const unsigned long lengths[] = {text.size()};
        if (!number) {
            EXPECT_THROW(decimals.AppendRow(values, lengths), EConvertError) << text;
            continue;
        }
        decimals.AppendRow(values, lengths);
        TFieldData data;
        ASSERT_TRUE(decimals.Get(0, 0, data)) << text;
        // Compared as bits because 0.0 == -0.0 holds: "-0.00" would pass an ordinary comparison
        // even if its sign were lost.
        EXPECT_EQ(std::bit_cast<uint64_t>(data.Float), std::bit_cast<uint64_t>(expected)) << text;
    }
}

TEST_F(ResultStoreTest, NullsAreNotTheEmptyText) {
    store.Define({TColumnFormat::Integer, TColumnFormat::Float, TColumnFormat::Text, TColumnFormat::Text});
    Append({nullptr, nullptr, nullptr, ""});
    TFieldData data;
    EXPECT_FALSE(store.Get(0, 0, data));
    EXPECT_FALSE(store.Get(0, 1, data));
    EXPECT_FALSE(store.Get(0, 2, data));
    EXPECT_EQ(Get(0, 3).Text, "");
}

TEST_F(ResultStoreTest, ManyRowsAndLongTextsKeepTheirValues) {
    store.Define({TColumnFormat::Integer, TColumnFormat::Text});
    const std::string longText(size_t{300} * 1024, 'x');
    constexpr uint32_t rows = 100000;
    for (uint32_t i = 0; i < rows; ++i) {
        const auto number = std::to_string(i);
        // One row in a thousand, from row 7 on, carries 300 KiB. Both strings end with each pass
        // while the reading starts after the loop, so the values must outlive the caller's
        // buffers.
        const std::string text = i % 1000 == 7 ? longText : "produto " + number;
        const char* values[] = {number.c_str(), text.c_str()};
        const unsigned long lengths[] = {number.size(), text.size()};
        store.AppendRow(values, lengths);
    }
    ASSERT_EQ(store.RowCount(), rows);
    for (uint32_t i = 0; i < rows; i += 997) {
        EXPECT_EQ(Get(i, 0).Integer, i);
        EXPECT_EQ(Get(i, 1).Text, i % 1000 == 7 ? longText : "produto " + std::to_string(i));
    }
    // Row 7 is the first long text and row 8 the short one appended right after it; the stride of
    // 997 steps over both.
    EXPECT_EQ(Get(7, 1).Text, longText);
    EXPECT_EQ(Get(8, 1).Text, "produto 8");
}

// Rows are held in blocks of 4096 and nulls in words of 64 rows: values and nulls on both sides of every such edge,
// of every format, read back as they came.
TEST_F(ResultStoreTest, ValuesAndNullsKeepTheirRowsAcrossBlocks) {
    store.Define({TColumnFormat::Integer, TColumnFormat::Unsigned, TColumnFormat::Boolean, TColumnFormat::Float,
                  TColumnFormat::Text});
    // Three full blocks and 70 rows of a fourth, enough to pass the first 64-row word of that
    // block.
    constexpr uint32_t rows = 3 * 4096 + 70;
    // Seven shares no factor with 64 or 4096, so the nulls shift from one word or block to the
    // next. The last row of each full block is null in every column: row 4095 is all null, while
    // row 4096, with remainder 1, has all five values.
    const auto isNull = [](uint32_t Row, size_t Column) { return (Row + Column) % 7 == 0 || Row % 4096 == 4095; };
    for (uint32_t row = 0; row < rows; ++row) {
        const auto number = std::to_string(row);
        const std::string decimal = number + ".5";
        const std::string text = "linha " + number;
        const char* texts[] = {number.c_str(), number.c_str(), row % 2 ? "1" : "0", decimal.c_str(), text.c_str()};
        std::vector<const char*> values(std::begin(texts), std::end(texts));
        for (size_t column = 0; column < values.size(); ++column)
            if (isNull(row, column)) values[column] = nullptr;
        Append(values);
    }
    ASSERT_EQ(store.RowCount(), rows);
    for (uint32_t row = 0; row < rows; ++row)
        for (size_t column = 0; column < 5; ++column) {
            TFieldData data;
            const bool present = store.Get(row, column, data);
            // ASSERT ends the test at the first wrong null, since one shifted row could otherwise
            // report thousands of failures.
            ASSERT_EQ(present, !isNull(row, column)) << "row " << row << " column " << column;
            if (!present) continue;
            switch (column) {
            case 0:
            case 1:
                EXPECT_EQ(data.Integer, row);
                break;
            case 2:
                EXPECT_EQ(data.Integer, row % 2);
                break;
            case 3:
                // Halves of this size are exact in a double, so plain equality is enough.
                EXPECT_EQ(data.Float, row + 0.5);
                break;
            default:
                EXPECT_EQ(data.Text, "linha " + std::to_string(row));
            }
        }
}

// A row whose number is no number is not held, nor its null in an earlier column: the next row takes its place.
TEST_F(ResultStoreTest, ARowThatRaisesLeavesNothingBehind) {
    store.Define({TColumnFormat::Integer, TColumnFormat::Text, TColumnFormat::Float});
    Append({"1", "um", "1.5"});
    // The bad number stands in the last column, so the nulls before it have already been met when
    // "x" raises.
    EXPECT_THROW(Append({nullptr, nullptr, "x"}), EConvertError);
    EXPECT_EQ(store.RowCount(), 1u);
    Append({"2", "dois", "2.5"});
    ASSERT_EQ(store.RowCount(), 2u);
    // Get would report a null here if the refused row's null had stayed in place 1.
    EXPECT_EQ(Get(1, 0).Integer, 2);
    EXPECT_EQ(Get(1, 1).Text, "dois");
    EXPECT_EQ(Get(1, 2).Float, 2.5);
}

struct MalformedCase {
    const char* name;
    TColumnFormat format;
    const char* text;
    const char* message;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the type's namespace;
// failures then show the case's name instead of its bytes.
void PrintTo(const MalformedCase& Case, std::ostream* Out) {
    *Out << Case.name;
}

// The out-of-range pair lies one past each limit of int64_t. A plus or a leading space is refused
// though a minus is taken, and a Boolean column raises the integer's message.
const MalformedCase MalformedCases[] = {
    {"IntegerWithLetters", TColumnFormat::Integer, "12a", "'12a' is not a valid integer value"},
    {"IntegerOutOfRange", TColumnFormat::Integer, "9223372036854775808",
     "'9223372036854775808' is not a valid integer value"},
    {"IntegerBelowTheRange", TColumnFormat::Integer, "-9223372036854775809",
     "'-9223372036854775809' is not a valid integer value"},
    {"IntegerAMinusAlone", TColumnFormat::Integer, "-", "'-' is not a valid integer value"},
    {"IntegerWithAPlus", TColumnFormat::Integer, "+5", "'+5' is not a valid integer value"},
    {"IntegerWithASpace", TColumnFormat::Integer, " 5", "' 5' is not a valid integer value"},
    {"EmptyInteger", TColumnFormat::Integer, "", "'' is not a valid integer value"},
    {"BooleanWithLetters", TColumnFormat::Boolean, "1x", "'1x' is not a valid integer value"},
    {"FloatWithComma", TColumnFormat::Float, "12,5", "'12,5' is not a valid floating point value"},
    {"EmptyFloat", TColumnFormat::Float, "", "'' is not a valid floating point value"},
};

class ResultStoreMalformedTest : public testing::TestWithParam<MalformedCase> {};

TEST_P(ResultStoreMalformedTest, ANumberThatIsNoNumberRaises) {
    TResultStore store;
    store.Define({GetParam().format});
    const char* values[] = {GetParam().text};
    const unsigned long lengths[] = {std::char_traits<char>::length(GetParam().text)};
    // Caught by hand because EXPECT_THROW checks the type alone, and the message must match too.
    try {
        store.AppendRow(values, lengths);
        FAIL() << "no error";
    } catch (const EConvertError& error) {
        EXPECT_STREQ(error.what(), GetParam().message);
    }
}

// The names become part of the test names, so each must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Texts, ResultStoreMalformedTest, testing::ValuesIn(MalformedCases),
                         [](const auto& Info) { return std::string(Info.param.name); });

} // namespace
