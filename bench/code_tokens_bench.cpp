// Token comparison throughput (MB/s of source) on the Free Pascal compiler's
// sources, each compared with its formatted text under kBenchOptions:
// the cost korvelin-fmt pays to verify a result.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "code_tokens.h"
#include "compiler_sources.h"
#include "korvelin/engine.h"

namespace {

void BM_CompareCodeTokens(benchmark::State& state) {
    const std::vector<std::string>& corpus = korvelin::bench::CompilerSources();
    if (corpus.empty()) {
        state.SkipWithError("no corpus: install fpc-source");
        return;
    }
    std::size_t bytes = 0;
    for (const std::string& text : corpus) bytes += text.size();
    static const std::vector<std::string> formatted = [] {
        std::vector<std::string> out;
        for (const std::string& text : korvelin::bench::CompilerSources()) {
            std::string result;
            korvelin::FormatText(
                text, [&](std::string_view t, korvelin::TokenClass) { result += t; },
                [&] { result += '\n'; }, [](std::string_view) {},
                korvelin::bench::kBenchOptions);
            out.push_back(std::move(result));
        }
        return out;
    }();
    std::size_t differences = 0;
    for (auto _ : state) {
        differences = 0;
        for (std::size_t i = 0; i < corpus.size(); ++i)
            differences += korvelin::verify::CompareCodeTokens(corpus[i], formatted[i]).has_value();
        benchmark::DoNotOptimize(differences);
    }
    // A file that differs is compared only up to its first difference.
    state.counters["files"] = double(corpus.size());
    state.counters["differing"] = double(differences);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
    // bytes_per_second is shown in MiB/s; this one is plain MB/s of source.
    state.counters["source_MB"] = benchmark::Counter(
        double(bytes) * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CompareCodeTokens)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
