/*
 * Chooses the field class in one switch over the column type; the unsigned flag matters for TINY,
 * SHORT and LONG, the length for TINY alone.
 */
#include "platform/uni/MySQLFieldTypes.h"

TFieldType FieldTypeOfColumn(enum_field_types Type, unsigned Flags, unsigned long Length) {
    const bool isUnsigned = (Flags & UNSIGNED_FLAG) != 0;
    switch (Type) {
    case MYSQL_TYPE_TINY:
        // Tested before the sign, so an unsigned TINYINT(1) is a boolean too.
        if (Length == 1) return TFieldType::ftBoolean;
        return isUnsigned ? TFieldType::ftByte : TFieldType::ftShortint;
    case MYSQL_TYPE_SHORT:
        return isUnsigned ? TFieldType::ftWord : TFieldType::ftSmallint;
    case MYSQL_TYPE_YEAR:
        return TFieldType::ftSmallint;
    // Three bytes fit a signed 32-bit integer even when unsigned (at most 16777215), so the flag
    // is not needed.
    case MYSQL_TYPE_INT24:
        return TFieldType::ftInteger;
    case MYSQL_TYPE_LONG:
        return isUnsigned ? TFieldType::ftLongWord : TFieldType::ftInteger;
    case MYSQL_TYPE_LONGLONG:
        return TFieldType::ftLargeint;
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
        return TFieldType::ftFloat;
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_JSON:
    case MYSQL_TYPE_GEOMETRY:
        return TFieldType::ftMemo;
    default:
        return TFieldType::ftString;
    }
}
