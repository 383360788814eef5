#pragma once

#include <mysql.h>

#include <cstring>

// A column description as the client library gives it, in the stores' 8-bit character set.
inline MYSQL_FIELD MySQLColumn(const char* Name, enum_field_types Type, unsigned long Length, unsigned Flags = 0) {
    MYSQL_FIELD field;
    std::memset(&field, 0, sizeof field);
    field.name = const_cast<char*>(Name);
    field.name_length = static_cast<unsigned>(std::strlen(Name));
    field.type = Type;
    field.length = Length;
    field.flags = Flags;
    field.charsetnr = 8; // latin1: a byte a character
    return field;
}
