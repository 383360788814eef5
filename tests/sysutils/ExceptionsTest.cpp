/*
 * Checks that error messages keep a NUL byte and what follows it; the s literals matter, as a
 * plain literal would end at the NUL.
 */
#include "Separators.h"

#include "platform/sysutils/Exceptions.h"

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

TEST(ExceptionsTest, MessageKeepsTheTextAfterANulByte) {
    const std::string message = "'1\0x' is not a valid floating point value"s;
    EXPECT_EQ(EConvertError(message).Message(), message);
}

TEST(ExceptionsTest, ATextWithANulByteIsQuotedWholeWhenItIsNoNumber) {
    try {
        StrToFloat("1\0"s, BrazilianNumbers);
        // Without this, a StrToFloat that accepted the leading 1 and ignored the NUL would pass
        // unnoticed.
        FAIL() << "no error";
    } catch (const EConvertError& error) {
        EXPECT_EQ(error.Message(), "'1\0' is not a valid floating point value"s);
    }
}

} // namespace
