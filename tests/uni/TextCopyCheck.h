#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One value to copy, as a store or a memory table may hold it.
struct TCopySource {
    enum class TKind {
        Integer,  // a memory table's whole-number field: Integer, within 32 bits
        Float,    // a memory table's double field: Float, any bit pattern
        Largeint, // a store's BIGINT column: Integer
        Varchar,  // a store's VARCHAR(200) column: Bytes in the code page, a NUL or more included
        Text,     // a store's TEXT column: Bytes
    };
    TKind Kind = TKind::Integer;
    bool Null = false;
    int64_t Integer = 0;
    double Float = 0;
    std::string Bytes;
};

// Copies every source into each kind of field of the consolidated table (a whole number, a double, texts of 80 and
// of 5 characters) twice, once through the text as the design writes it and once by TFieldTextCopy, and compares
// the two after every copy: the same value, null or not, to the bit; or the same exception class and message. The
// value TFieldTextCopy works out without its target, stored in a row stored whole, must be the same too.
// Empty when all agree, else the first difference, described.
std::string CompareTextCopies(const std::vector<TCopySource>& Sources);

// A source described for a report.
std::string Describe(const TCopySource& Source);
