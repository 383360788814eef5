// The display formats and the general format of doubles and extended values, checked digit for digit against the
// exact decimal model.
#include "DecimalReference.h"
#include "FuzzCheck.h"

#include "platform/sysutils/SysUtils.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <sstream>

namespace {

const TFormatSettings Settings[] = {{",", "."}, {".", ","}};

std::string Describe(long double Value) {
    std::ostringstream text;
    text << std::hexfloat << Value;
    return text.str();
}

// Any valid x87 encoding: the explicit top bit of the significand is set exactly when the exponent is not zero
// (the other patterns are invalid operands that no arithmetic produces).
long double ExtendedFromBits(uint64_t Significand, uint16_t SignAndExponent) {
    if ((SignAndExponent & 0x7fff) == 0)
        Significand &= ~(uint64_t{1} << 63);
    else
        Significand |= uint64_t{1} << 63;
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &Significand, sizeof Significand);
    std::memcpy(bytes + sizeof Significand, &SignAndExponent, sizeof SignAndExponent);
    long double value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

long double PowerOfTen(int Exponent) {
    long double power = 1;
    for (int i = 0; i < Exponent; ++i)
        power *= 10;
    return power;
}

// Values of every kind the program meets, and any bit pattern besides.
long double ValueFrom(FuzzedDataProvider& Data) {
    switch (Data.ConsumeIntegralInRange(0, 5)) {
    case 0:
        return std::bit_cast<double>(Data.ConsumeIntegral<uint64_t>());
    case 1:
        return ExtendedFromBits(Data.ConsumeIntegral<uint64_t>(), Data.ConsumeIntegral<uint16_t>());
    case 2: // amounts with a few decimals, as the totals are
        return Data.ConsumeIntegral<int64_t>() / PowerOfTen(Data.ConsumeIntegralInRange(0, 8));
    case 3: // a 5 right after the digits a format keeps
        return (Data.ConsumeIntegralInRange<int64_t>(-1000000000000000, 1000000000000000) * 10 + 5) /
               PowerOfTen(Data.ConsumeIntegralInRange(1, 6));
    case 4: { // around the switch to the general format
        long double value = Data.ConsumeBool() ? 1e18L : -1e18L;
        long double towards = Data.ConsumeBool() ? 0.0L : 2 * value;
        for (int steps = Data.ConsumeIntegralInRange(0, 300); steps > 0; --steps)
            value = std::nextafter(value, towards);
        return value;
    }
    default: // spread over the magnitudes a display shows
        return std::ldexp(static_cast<long double>(Data.ConsumeIntegral<uint64_t>() | (uint64_t{1} << 63)),
                          Data.ConsumeIntegralInRange(-80, 0)) *
               (Data.ConsumeBool() ? -1 : 1);
    }
}

void CheckTexts(long double Value) {
    DecimalReference reference(Value);
    for (const TFormatSettings& settings : Settings) {
        const std::string& decimal = settings.DecimalSeparator;
        const std::string& thousands = settings.ThousandSeparator;
        std::string money = FormatFloat("##,##0.00", Value, settings);
        std::string expectedMoney = reference.Display(MoneyRules, decimal, thousands);
        Require(money == expectedMoney, [&] {
            return "FormatFloat(\"##,##0.00\", " + Describe(Value) + ") gave " + money + ", expected " + expectedMoney;
        });
        std::string count = FormatFloat("00", Value, settings);
        std::string expectedCount = reference.Display(CountRules, decimal, thousands);
        Require(count == expectedCount, [&] {
            return "FormatFloat(\"00\", " + Describe(Value) + ") gave " + count + ", expected " + expectedCount;
        });
        std::string general = FloatToStr(Value, settings);
        std::string expectedGeneral = reference.General(decimal);
        Require(general == expectedGeneral, [&] {
            return "FloatToStr(" + Describe(Value) + ") gave " + general + ", expected " + expectedGeneral;
        });
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Bytes, size_t Size) {
    FuzzedDataProvider data(Bytes, Size);
    long double value = ValueFrom(data);
    CheckTexts(value);
    CheckTexts(static_cast<double>(value));
    return 0;
}
