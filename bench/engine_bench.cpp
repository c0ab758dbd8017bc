// Engine throughput on the compiler's sources (compiler_sources.h), read
// into memory first and formatted into a host that only counts bytes.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "compiler_sources.h"
#include "korvelin/engine.h"

namespace {

void BM_FormatCorpus(benchmark::State& state) {
    const auto& corpus = korvelin::bench::CompilerSources();
    if (corpus.empty()) {
        state.SkipWithError("no corpus: install fpc-source");
        return;
    }
    std::size_t inputBytes = 0;
    for (const std::string& text : corpus) inputBytes += text.size();

    const korvelin::FormatOptions options = korvelin::bench::kBenchOptions;
    std::size_t outputBytes = 0;
    const korvelin::WriteTextProc writeText = [&](std::string_view text, korvelin::TokenClass) {
        outputBytes += text.size();
    };
    const korvelin::WriteNewLineProc writeNewLine = [&] { ++outputBytes; };
    const korvelin::ReportMessageProc reportMessage = [](std::string_view) {};

    for (auto _ : state) {
        for (const std::string& text : corpus)
            korvelin::FormatText(text, writeText, writeNewLine, reportMessage, options);
        benchmark::DoNotOptimize(outputBytes);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations() * inputBytes));
    state.counters["files"] = double(corpus.size());
    state.counters["corpus_MB"] = double(inputBytes) / 1e6;
    // bytes_per_second is shown in MiB/s; this one is plain MB/s of input.
    state.counters["input_MB"] = benchmark::Counter(
        double(inputBytes) * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FormatCorpus)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
