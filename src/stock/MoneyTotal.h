#pragma once

#include "platform/sysutils/SysUtils.h"

#include <cstdint>
#include <string>

// How money shows wherever the stock shows it: the grid's prices and values, the totals, the summary.
inline constexpr const char* MoneyFormat = "##,##0.00";

// A money total: a count of ten-thousandths, shown with the display format MoneyFormat.
class TMoneyTotal {
public:
    // A positive value enters at four decimals, rounded half to even; zero, negative and null add nothing. A sum
    // beyond the count's range raises EInvalidOperation.
    // Inline: a summary adds ten values for each of a million products.
    void AddPositive(double Value) {
        if (!(Value > 0)) return;
        const long double sum = static_cast<long double>(count_) + static_cast<long double>(Value) * 10000.0L;
        // 2^63 - 0.5 is a tie that goes to the even 2^63, already beyond the count's range.
        if (!(sum < 0x1p63L - 0.5L)) RaiseOutOfRange();
        count_ = Round(sum);
    }
    long double Value() const { return static_cast<long double>(count_) / 10000.0L; }
    // The total in the user's number format.
    std::string Text() const;

private:
    [[noreturn]] static void RaiseOutOfRange();

    int64_t count_ = 0;
};
