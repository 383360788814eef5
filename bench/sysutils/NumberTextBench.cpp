/*
 * Times the conversions between numbers and text, rounding, and the conversions between UTF-8 and
 * ANSI, one call per iteration. Inputs are built before the timed loop, and most number benchmarks
 * then cycle through a fixed set of samples by index. Each result goes to DoNotOptimize, since the
 * compiler could otherwise drop a call whose result is unused. The format settings are passed
 * explicitly to the calls that format or parse decimals, so those benchmarks need no
 * SetFormatSettings call first.
 */
#include "platform/sysutils/AnsiText.h"
#include "platform/sysutils/SysUtils.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace {

const TFormatSettings Brazilian{",", "."};
// A power of two, so the modulo that wraps the index in the timed loops costs no more than a bit
// mask.
constexpr size_t SampleCount = 1024;

// Prices and stock values as the grid shows them: whole cents up to a million, as doubles.
std::vector<double> MoneyValues() {
    // The fixed seed gives each benchmark, and each repeated run of the same build, the same
    // values.
    std::mt19937_64 random(42);
    std::uniform_int_distribution<int64_t> cents(0, 100000000);
    std::vector<double> values;
    // Drawing whole cents and dividing gives the double nearest to a two-decimal amount: 12345
    // becomes 123.45.
    for (size_t i = 0; i < SampleCount; ++i)
        values.push_back(static_cast<double>(cents(random)) / 100);
    return values;
}

// Formats with the same settings StrToFloatMoney parses with, so the decimal separators agree.
std::vector<std::string> Texts(const std::vector<double>& Values) {
    std::vector<std::string> texts;
    for (double value : Values)
        texts.push_back(FloatToStr(value, Brazilian));
    return texts;
}

void FormatFloatMoney(benchmark::State& State) {
    std::vector<double> values = MoneyValues();
    size_t i = 0;
    for (auto _ : State)
        benchmark::DoNotOptimize(FormatFloat("##,##0.00", values[i++ % SampleCount], Brazilian));
}
BENCHMARK(FormatFloatMoney);

// The counts run from 0 to 999, so the pattern meets both numbers it must pad, such as 7 to "07",
// and longer ones such as 123.
void FormatFloatCount(benchmark::State& State) {
    size_t i = 0;
    for (auto _ : State)
        benchmark::DoNotOptimize(FormatFloat("00", static_cast<double>(i++ % 1000), Brazilian));
}
BENCHMARK(FormatFloatCount);

void FloatToStrMoney(benchmark::State& State) {
    std::vector<double> values = MoneyValues();
    size_t i = 0;
    for (auto _ : State)
        benchmark::DoNotOptimize(FloatToStr(values[i++ % SampleCount], Brazilian));
}
BENCHMARK(FloatToStrMoney);

void StrToFloatMoney(benchmark::State& State) {
    std::vector<std::string> texts = Texts(MoneyValues());
    size_t i = 0;
    for (auto _ : State)
        benchmark::DoNotOptimize(StrToFloat(texts[i++ % SampleCount], Brazilian));
}
BENCHMARK(StrToFloatMoney);

// Texts of more than 19 significant digits take the exact big-integer path.
void StrToFloatThirtyDigits(benchmark::State& State) {
    std::string text = "1234,56789012345678901234567891";
    for (auto _ : State)
        benchmark::DoNotOptimize(StrToFloat(text, Brazilian));
}
BENCHMARK(StrToFloatThirtyDigits);

void StrToIntCode(benchmark::State& State) {
    std::vector<std::string> texts;
    // The multiplier scatters the codes below a million instead of counting up: 1 gives 7919, and
    // 127 gives 1005713, which wraps to 5713. The texts thus differ in length.
    for (size_t i = 0; i < SampleCount; ++i)
        texts.push_back(std::to_string(i * 7919 % 1000000));
    size_t i = 0;
    for (auto _ : State)
        benchmark::DoNotOptimize(StrToInt(texts[i++ % SampleCount]));
}
BENCHMARK(StrToIntCode);

void RoundStock(benchmark::State& State) {
    std::vector<double> values = MoneyValues();
    size_t i = 0;
    for (auto _ : State)
        benchmark::DoNotOptimize(Round(values[i++ % SampleCount]));
}
BENCHMARK(RoundStock);

void Utf8ToAnsiDescription(benchmark::State& State) {
    std::string text = "PARAFUSO SEXTAVADO 1/4\" AÇO INOX - CAIXA C/ 100 UNIDADES (SÃO PEDRO)";
    for (auto _ : State)
        benchmark::DoNotOptimize(Utf8ToAnsi(text));
}
BENCHMARK(Utf8ToAnsiDescription);

void AnsiToUtf8Description(benchmark::State& State) {
    // Converted once, outside the loop, so that only the way back to UTF-8 is timed.
    std::string text = Utf8ToAnsi("PARAFUSO SEXTAVADO 1/4\" AÇO INOX - CAIXA C/ 100 UNIDADES (SÃO PEDRO)");
    for (auto _ : State)
        benchmark::DoNotOptimize(AnsiToUtf8(text));
}
BENCHMARK(AnsiToUtf8Description);

} // namespace
