/*
 * Raises the range error for AddPositive and formats the total as text.
 */
#include "stock/MoneyTotal.h"

#include "platform/sysutils/Exceptions.h"
#include "platform/sysutils/SysUtils.h"

void TMoneyTotal::RaiseOutOfRange() {
    throw EInvalidOperation("Invalid floating point operation");
}

std::string TMoneyTotal::Text() const {
    return FormatFloat(MoneyFormat, Value(), FormatSettings());
}
