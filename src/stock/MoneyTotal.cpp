#include "stock/MoneyTotal.h"

#include "platform/sysutils/Exceptions.h"
#include "platform/sysutils/SysUtils.h"

void TMoneyTotal::AddPositive(double Value) {
    if (!(Value > 0)) return;
    const long double sum = static_cast<long double>(count_) + static_cast<long double>(Value) * 10000.0L;
    // 2^63 - 0.5 is a tie that goes to the even 2^63, already beyond the count's range.
    if (!(sum < 0x1p63L - 0.5L)) throw EInvalidOperation("Invalid floating point operation");
    count_ = Round(sum);
}

std::string TMoneyTotal::Text() const {
    return FormatFloat("##,##0.00", Value(), FormatSettings());
}
