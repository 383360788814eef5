#pragma once

#include "platform/db/Field.h"

#include <mysql.h>

// The field class of a result column, from its MySQL type, flags and display width. TINYINT(1) becomes a
// boolean and DECIMAL a double. Columns outside the stores' schema: YEAR is a small integer; TEXT, BLOB,
// JSON and GEOMETRY are memo fields; dates, times, BIT, BINARY and the rest are string fields holding the
// server's text unchanged.
TFieldType FieldTypeOfColumn(enum_field_types Type, unsigned Flags, unsigned long Length);
