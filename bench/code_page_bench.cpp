/*
 * Times the conversion of 4096 characters from code page 1251 to wide text and back, beside a
 * plain copy of as many wide units.
 */
#include "platform/code_page.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

namespace {

// Steps of 37 modulo 224 visit every value from 0x20 to 0xFF once in each 224 characters, ASCII
// and upper half mixed: 0x20, 0x45, 0x6A and so on.
std::string sample_text(size_t n) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i)
        s[i] = char(0x20 + (i * 37) % 224);
    return s;
}

void BM_Cp1251ToWide(benchmark::State& state) {
    const std::string text = sample_text(size_t(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::cp1251::to_wide(text));
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Cp1251ToWide)->Arg(4096);

void BM_Cp1251ToNarrow(benchmark::State& state) {
    // Widened once before the loop, so only the way back is timed.
    const std::wstring text = platform::cp1251::to_wide(sample_text(size_t(state.range(0))));
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::cp1251::to_narrow(text));
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Cp1251ToNarrow)->Arg(4096);

// Reference row: copying the same number of wide units.
void BM_Cp1251ReferenceCopy(benchmark::State& state) {
    const std::wstring text(size_t(state.range(0)), L'x');
    for (auto _ : state) {
        std::wstring copy(text.size(), L'\0');
        std::memcpy(copy.data(), text.data(), text.size() * sizeof(wchar_t));
        benchmark::DoNotOptimize(copy);
    }
    // Counts one byte a character, as the conversion rows do, though the copy moves
    // sizeof(wchar_t) for each; the three rates thus compare directly.
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Cp1251ReferenceCopy)->Arg(4096);

} // namespace
