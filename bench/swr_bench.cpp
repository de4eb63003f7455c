// ComputeAntennaSwr per call, beside two naive versions of the same
// arithmetic (C library reading and printing; string streams) in the same
// run, with heap allocations per call as a counter. Then reading a 1 KB and
// a 1 MB text, to show the cost grows linearly with the length.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "bench/allocation_counter.h"
#include "calc/decimal_power.h"
#include "calc/number_reader.h"
#include "calc/swr.h"

namespace {

struct Input {
    CString attenuation;
    CString inputSwr;
};

// What a user types, what falls outside the ranges, and what is not a
// number: in a mix, like keystroke-by-keystroke editing.
const std::vector<Input>& Inputs(int set) {
    static const std::vector<Input> kTypical = {
        {"-3", "2"},   {"-1", "3"}, {"-2", "1.5"}, {"-1.5", "2.5"},   {"-3", "5"},
        {"-13", "10"}, {"-3", "3"}, {"0", "1"},    {"-0.25", "1.75"}, {"-6.5", "2.2"}};
    static const std::vector<Input> kOutOfRange = {{"0", "10.01"}, {"0", "0.99"},   {"-13.5", "2"},
                                                   {"0.5", "2"},   {"-1e999", "2"}, {"0", ""}};
    static const std::vector<Input> kJunk = {{"abc", "xyz"}, {"  -3dB", "2,5"}, {"0x5", "inf"},
                                             {"-", "nan"},   {"1e", "."},       {"--", "+"}};
    static const std::vector<Input> kMix = [] {
        std::vector<Input> mix = kTypical;
        mix.insert(mix.end(), kOutOfRange.begin(), kOutOfRange.end());
        mix.insert(mix.end(), kJunk.begin(), kJunk.end());
        return mix;
    }();
    switch (set) {
        case 0:
            return kTypical;
        case 1:
            return kOutOfRange;
        case 2:
            return kJunk;
        default:
            return kMix;
    }
}

const char* SetName(int set) {
    static const char* const kNames[] = {"typical", "out_of_range", "junk", "mix"};
    return kNames[set];
}

// The arithmetic both naive versions share, around their own reading and
// printing: the result text, or null to print `value`.
const char* NaiveArithmetic(double s, double a, double& value) {
    if (!(s >= 1.0 && s <= 10.0 && a >= -13.0 && a <= 0.0)) return "Wrong data!";
    const double k = std::pow(10.0, a * 0.1);
    const double rho = (s - 1.0) / (s + 1.0);
    if (k == rho) return "Error!";
    value = (k + rho) / (k - rho);
    return nullptr;
}

SwrOutcome NaiveWithCLibrary(const CString& attenuationText, const CString& inputSwrText) {
    SwrOutcome outcome;
    double value = 0.0;
    const char* text = NaiveArithmetic(std::strtod(inputSwrText, nullptr),
                                       std::strtod(attenuationText, nullptr), value);
    char printed[400];
    if (text == nullptr) {
        std::snprintf(printed, sizeof printed, "%.2f", value);
        text = printed;
    }
    outcome.m_strResult = text;
    return outcome;
}

SwrOutcome NaiveWithStreams(const CString& attenuationText, const CString& inputSwrText) {
    SwrOutcome outcome;
    double s = 0.0;
    double a = 0.0;
    std::istringstream(inputSwrText.GetString()) >> s;
    std::istringstream(attenuationText.GetString()) >> a;
    double value = 0.0;
    if (const char* text = NaiveArithmetic(s, a, value)) {
        outcome.m_strResult = text;
        return outcome;
    }
    std::ostringstream printed;
    printed << std::fixed << std::setprecision(2) << value;
    outcome.m_strResult = printed.str().c_str();
    return outcome;
}

template <SwrOutcome (*Compute)(const CString&, const CString&)>
void BM_PerCall(benchmark::State& state) {
    const std::vector<Input>& inputs = Inputs(static_cast<int>(state.range(0)));
    state.SetLabel(SetName(static_cast<int>(state.range(0))));
    std::size_t next = 0;
    const std::uint64_t allocationsBefore = AllocationCount();
    for (auto _ : state) {
        const Input& input = inputs[next];
        next = next + 1 == inputs.size() ? 0 : next + 1;
        SwrOutcome outcome = Compute(input.attenuation, input.inputSwr);
        benchmark::DoNotOptimize(outcome);
    }
    const std::uint64_t allocations = AllocationCount() - allocationsBefore;
    state.counters["allocs_per_call"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

void BM_ComputeAntennaSwr(benchmark::State& state) { BM_PerCall<ComputeAntennaSwr>(state); }
void BM_NaiveCLibrary(benchmark::State& state) { BM_PerCall<NaiveWithCLibrary>(state); }
void BM_NaiveStreams(benchmark::State& state) { BM_PerCall<NaiveWithStreams>(state); }

BENCHMARK(BM_ComputeAntennaSwr)->DenseRange(0, 3);
BENCHMARK(BM_NaiveCLibrary)->DenseRange(0, 3);
BENCHMARK(BM_NaiveStreams)->DenseRange(0, 3);

// k = 10^(A * 0.1) alone, over the attenuations a user types (0 to -13 dB):
// our power function beside the C library's pow, in the same run.
template <double (*Power)(double)>
void BM_PowerOfTen(benchmark::State& state) {
    std::vector<double> exponents;
    for (int i = 0; i <= 130; ++i) exponents.push_back(-0.01 * i);
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Power(exponents[next]));
        next = next + 1 == exponents.size() ? 0 : next + 1;
    }
}
double LibraryPowerOfTen(double exponent) { return std::pow(10.0, exponent); }
BENCHMARK(BM_PowerOfTen<DecimalPower>)->Name("BM_PowerOfTen/ours");
BENCHMARK(BM_PowerOfTen<LibraryPowerOfTen>)->Name("BM_PowerOfTen/c_library");

// A run of digits as long as the argument, in range once read ("-0.333...").
void BM_ReadLongText(benchmark::State& state) {
    const auto length = static_cast<std::size_t>(state.range(0));
    const std::string text = "-0." + std::string(length - 3, '3');
    for (auto _ : state) benchmark::DoNotOptimize(ReadNumber(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadLongText)->RangeMultiplier(32)->Range(1 << 10, 1 << 20)->Complexity(benchmark::oN);

// The same through the whole computation, with the long text as attenuation.
void BM_ComputeLongText(benchmark::State& state) {
    const auto length = static_cast<std::size_t>(state.range(0));
    const CString attenuation(("-0." + std::string(length - 3, '3')).c_str());
    const CString inputSwr("2");
    for (auto _ : state) {
        SwrOutcome outcome = ComputeAntennaSwr(attenuation, inputSwr);
        benchmark::DoNotOptimize(outcome);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * length));
}
BENCHMARK(BM_ComputeLongText)->Arg(1 << 10)->Arg(1 << 20);

}  // namespace

BENCHMARK_MAIN();
