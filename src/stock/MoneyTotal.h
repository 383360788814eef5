#pragma once

#include <cstdint>
#include <string>

// A money total: a count of ten-thousandths, shown with the display format "##,##0.00".
class TMoneyTotal {
public:
    // A positive value enters at four decimals, rounded half to even; zero, negative and null add nothing. A sum
    // beyond the count's range raises EInvalidOperation.
    void AddPositive(double Value);
    long double Value() const { return static_cast<long double>(count_) / 10000.0L; }
    // The total in the user's number format.
    std::string Text() const;

private:
    int64_t count_ = 0;
};
