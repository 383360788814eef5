#pragma once

#include <mysql.h>

#include <cstring>

// The character sets of the stores' columns: latin1 for texts, a byte a character, and binary for numbers.
inline constexpr unsigned MySQLLatin1 = 8;
inline constexpr unsigned MySQLBinary = 63;

// A column description as the client library gives it, in the stores' 8-bit character set unless told otherwise.
inline MYSQL_FIELD MySQLColumn(const char* Name, enum_field_types Type, unsigned long Length, unsigned Flags = 0,
                               unsigned Decimals = 0, unsigned Charset = MySQLLatin1) {
    MYSQL_FIELD field;
    std::memset(&field, 0, sizeof field);
    field.name = const_cast<char*>(Name);
    field.name_length = static_cast<unsigned>(std::strlen(Name));
    field.type = Type;
    field.length = Length;
    field.flags = Flags;
    field.decimals = Decimals;
    field.charsetnr = Charset;
    return field;
}
