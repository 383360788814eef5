/*
 * Checks which field class FieldTypeOfColumn picks from a column's type, flags and length, with no
 * server involved. The cases stand in one table, and the parameterised suite turns each row into a
 * test of its own, so a wrong mapping fails alone, under its row's name.
 */
#include "platform/uni/MySQLFieldTypes.h"

#include <gtest/gtest.h>

namespace {

struct MappingCase {
    const char* name;
    enum_field_types type;
    unsigned flags;
    unsigned long length;
    TFieldType expected;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter; without it the
// report would show the struct's raw bytes.
void PrintTo(const MappingCase& Case, std::ostream* Out) {
    *Out << Case.name;
}

constexpr unsigned Unsigned = UNSIGNED_FLAG;

// Length decides for MYSQL_TYPE_TINY: 1 gives ftBoolean with or without the unsigned flag, while 4
// signed gives ftShortint. Unsigned 24-bit values end at 16777215 and still fit ftInteger;
// unsigned 32-bit ones need ftLongWord. Enum and set columns come as MYSQL_TYPE_STRING, marked by
// a flag.
const MappingCase MappingCases[] = {
    {"TinyintOne", MYSQL_TYPE_TINY, 0, 1, TFieldType::ftBoolean},
    {"TinyintOneUnsigned", MYSQL_TYPE_TINY, Unsigned, 1, TFieldType::ftBoolean},
    {"Tinyint", MYSQL_TYPE_TINY, 0, 4, TFieldType::ftShortint},
    {"TinyintUnsigned", MYSQL_TYPE_TINY, Unsigned, 3, TFieldType::ftByte},
    {"Smallint", MYSQL_TYPE_SHORT, 0, 6, TFieldType::ftSmallint},
    {"SmallintUnsigned", MYSQL_TYPE_SHORT, Unsigned, 5, TFieldType::ftWord},
    {"Mediumint", MYSQL_TYPE_INT24, 0, 9, TFieldType::ftInteger},
    {"MediumintUnsigned", MYSQL_TYPE_INT24, Unsigned, 8, TFieldType::ftInteger},
    {"Int", MYSQL_TYPE_LONG, 0, 11, TFieldType::ftInteger},
    {"IntUnsigned", MYSQL_TYPE_LONG, Unsigned, 10, TFieldType::ftLongWord},
    {"Bigint", MYSQL_TYPE_LONGLONG, 0, 20, TFieldType::ftLargeint},
    {"BigintUnsigned", MYSQL_TYPE_LONGLONG, Unsigned, 20, TFieldType::ftLargeint},
    {"Decimal", MYSQL_TYPE_NEWDECIMAL, 0, 14, TFieldType::ftFloat},
    {"OldDecimal", MYSQL_TYPE_DECIMAL, 0, 14, TFieldType::ftFloat},
    {"Float", MYSQL_TYPE_FLOAT, 0, 12, TFieldType::ftFloat},
    {"Double", MYSQL_TYPE_DOUBLE, 0, 22, TFieldType::ftFloat},
    {"Char", MYSQL_TYPE_STRING, 0, 5, TFieldType::ftString},
    {"Varchar", MYSQL_TYPE_VAR_STRING, 0, 80, TFieldType::ftString},
    {"Enum", MYSQL_TYPE_STRING, ENUM_FLAG, 2, TFieldType::ftString},
    {"Set", MYSQL_TYPE_STRING, SET_FLAG, 3, TFieldType::ftString},
    {"Text", MYSQL_TYPE_BLOB, 0, 65535, TFieldType::ftMemo},
    {"Longtext", MYSQL_TYPE_BLOB, 0, 4294967295, TFieldType::ftMemo},
    {"Date", MYSQL_TYPE_DATE, 0, 10, TFieldType::ftString},
    {"Datetime", MYSQL_TYPE_DATETIME, 0, 19, TFieldType::ftString},
    {"Year", MYSQL_TYPE_YEAR, Unsigned, 4, TFieldType::ftSmallint},
    {"Bit", MYSQL_TYPE_BIT, Unsigned, 1, TFieldType::ftString},
};

class FieldTypeOfColumnTest : public testing::TestWithParam<MappingCase> {};

TEST_P(FieldTypeOfColumnTest, GivesTheFieldClassOfTheColumnType) {
    const auto& c = GetParam();
    EXPECT_EQ(FieldTypeOfColumn(c.type, c.flags, c.length), c.expected);
}

// The names become part of the test names, so they must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Types, FieldTypeOfColumnTest, testing::ValuesIn(MappingCases),
                         [](const auto& Info) { return std::string(Info.param.name); });

} // namespace
