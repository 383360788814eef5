// Float and integer parsing of arbitrary texts under a decimal comma and a decimal point: the accepted texts are
// exactly those of the number forms, each parsed to the correctly rounded value, and a number written by
// FloatToStr reads back as itself.
#include "FuzzCheck.h"

#include "platform/sysutils/Exceptions.h"
#include "platform/sysutils/SysUtils.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

const TFormatSettings Settings[] = {{",", "."}, {".", ","}};

bool IsDigit(char C) {
    return C >= '0' && C <= '9';
}

class Scanner {
public:
    explicit Scanner(const std::string& Text) : text_(Text) {}

    bool AtEnd() const { return at_ == text_.size(); }
    bool Take(char C) {
        if (AtEnd() || text_[at_] != C) return false;
        ++at_;
        return true;
    }
    bool Take(const std::string& Word) {
        if (Word.empty() || text_.compare(at_, Word.size(), Word) != 0) return false;
        at_ += Word.size();
        return true;
    }
    void SkipSpaces() {
        while (Take(' ')) {
        }
    }
    std::string Digits(bool (*IsOne)(char)) {
        size_t start = at_;
        while (!AtEnd() && IsOne(text_[at_]))
            ++at_;
        return text_.substr(start, at_ - start);
    }

private:
    const std::string& text_;
    size_t at_ = 0;
};

// The float forms, rewritten for the C library: [sign] digits [separator digits] [E [sign] digits], spaces around.
std::optional<std::string> CFormOfFloat(const std::string& Text, const std::string& Separator) {
    Scanner scanner(Text);
    scanner.SkipSpaces();
    std::string form = scanner.Take('-') ? "-" : "";
    if (form.empty()) scanner.Take('+');
    std::string whole = scanner.Digits(IsDigit);
    std::string fraction = scanner.Take(Separator) ? scanner.Digits(IsDigit) : "";
    if (whole.empty() && fraction.empty()) return std::nullopt;
    form += (whole.empty() ? "0" : whole) + "." + fraction;
    if (scanner.Take('E') || scanner.Take('e')) {
        std::string sign = scanner.Take('-') ? "-" : "";
        if (sign.empty()) scanner.Take('+');
        std::string exponent = scanner.Digits(IsDigit);
        if (exponent.empty()) return std::nullopt;
        form += "e" + sign + exponent;
    }
    scanner.SkipSpaces();
    if (!scanner.AtEnd()) return std::nullopt;
    return form;
}

bool IsHexDigit(char C) {
    return IsDigit(C) || (C >= 'a' && C <= 'f') || (C >= 'A' && C <= 'F');
}

// Leading spaces, a sign, then decimal digits within the 32-bit range, or hexadecimal digits after "$", "x" or
// "0x" giving a 32-bit pattern.
std::optional<int32_t> ReferenceInteger(const std::string& Text) {
    Scanner scanner(Text);
    scanner.SkipSpaces();
    bool negative = scanner.Take('-');
    if (!negative) scanner.Take('+');
    bool hex = scanner.Take('$') || scanner.Take('x') || scanner.Take('X') || scanner.Take("0x") || scanner.Take("0X");
    std::string digits = scanner.Digits(hex ? IsHexDigit : IsDigit);
    if (digits.empty() || !scanner.AtEnd()) return std::nullopt;
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
    if (digits.size() > (hex ? 8u : 10u)) return std::nullopt;
    int64_t magnitude = std::stoll(digits, nullptr, hex ? 16 : 10);
    if (hex) return static_cast<int32_t>(static_cast<uint32_t>(negative ? -magnitude : magnitude));
    int64_t value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(value);
}

bool SameValue(long double A, long double B) {
    return A == B && std::signbit(A) == std::signbit(B);
}

void CheckFloatParsing(const std::string& Text, const TFormatSettings& Settings) {
    std::optional<long double> parsed = TryStrToFloat(Text, Settings);
    std::optional<std::string> form = CFormOfFloat(Text, Settings.DecimalSeparator);
    std::optional<long double> expected;
    if (form) {
        long double nearest = std::strtold(form->c_str(), nullptr);
        if (!std::isinf(static_cast<double>(nearest))) expected = nearest;
    }
    auto describe = [&] {
        return "TryStrToFloat(" + Quote(Text) + ") with decimal " + Quote(Settings.DecimalSeparator) +
               (parsed ? " gave " + std::to_string(static_cast<double>(*parsed)) : " failed") +
               (expected ? ", expected " + std::to_string(static_cast<double>(*expected)) : ", expected a failure");
    };
    Require(parsed.has_value() == expected.has_value(), describe);
    if (!parsed) return;
    // Far below the doubles the last extended bit may be missed; the double stored is the same.
    Require(static_cast<double>(*parsed) == static_cast<double>(*expected), describe);
    if (std::fabs(*expected) >= 0x1p-1080L) Require(SameValue(*parsed, *expected), describe);
    try {
        Require(SameValue(StrToFloat(Text, Settings), *parsed), [&] { return "StrToFloat differs on " + Quote(Text); });
    } catch (const EConvertError& error) {
        Require(false, [&] { return "StrToFloat raised on " + Quote(Text) + ": " + error.Message(); });
    }
}

void CheckStrToFloatRaises(const std::string& Text, const TFormatSettings& Settings) {
    try {
        StrToFloat(Text, Settings);
        Require(false, [&] { return "StrToFloat accepted " + Quote(Text); });
    } catch (const EConvertError& error) {
        Require(error.Message() == "'" + Text + "' is not a valid floating point value",
                [&] { return "StrToFloat's message: " + Quote(error.Message()); });
    }
}

void CheckIntegerParsing(const std::string& Text) {
    std::optional<int32_t> parsed = TryStrToInt(Text);
    std::optional<int32_t> expected = ReferenceInteger(Text);
    Require(parsed == expected, [&] {
        return "TryStrToInt(" + Quote(Text) + ") gave " + (parsed ? std::to_string(*parsed) : "a failure") +
               ", expected " + (expected ? std::to_string(*expected) : "a failure");
    });
    try {
        int32_t value = StrToInt(Text);
        Require(parsed == value, [&] { return "StrToInt accepted " + Quote(Text); });
    } catch (const EConvertError& error) {
        Require(!parsed && error.Message() == "'" + Text + "' is not a valid integer value",
                [&] { return "StrToInt(" + Quote(Text) + ") raised " + Quote(error.Message()); });
    }
}

// A double of at most 15 significant digits, written by FloatToStr, reads back as itself, with one exception: the
// text becomes an extended value first, and when that lies exactly halfway between two doubles the second rounding
// goes to the even one, which may be the other neighbour.
void CheckRoundTrip(FuzzedDataProvider& Data, const TFormatSettings& Settings) {
    constexpr int64_t Largest = 999999999999999;
    int64_t digits = Data.ConsumeIntegralInRange(-Largest, Largest);
    int exponent = Data.ConsumeIntegralInRange(-340, 310);
    std::string cForm = std::to_string(digits) + "e" + std::to_string(exponent);
    double value = std::strtod(cForm.c_str(), nullptr);
    if (std::isinf(value)) return;
    std::string text = FloatToStr(value, Settings);
    std::optional<long double> parsed = TryStrToFloat(text, Settings);
    auto describe = [&] {
        return cForm + " written as " + Quote(text) + " reads back as " +
               (parsed ? std::to_string(static_cast<double>(*parsed)) : "a failure");
    };
    Require(parsed.has_value(), describe);
    double back = static_cast<double>(*parsed);
    bool roundedTwice = std::nextafter(value, back) == back &&
                        *parsed == (static_cast<long double>(value) + static_cast<long double>(back)) / 2;
    Require(back == value || roundedTwice, describe);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Bytes, size_t Size) {
    FuzzedDataProvider data(Bytes, Size);
    const TFormatSettings& settings = Settings[data.ConsumeBool() ? 1 : 0];
    if (data.ConsumeBool()) {
        CheckRoundTrip(data, settings);
        return 0;
    }
    std::string text = data.ConsumeRemainingBytesAsString();
    CheckFloatParsing(text, settings);
    if (!TryStrToFloat(text, settings)) CheckStrToFloatRaises(text, settings);
    CheckIntegerParsing(text);
    return 0;
}
