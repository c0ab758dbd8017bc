// Engine throughput on the compiler's sources (compiler_sources.h), read
// into memory first and formatted with the same options into each kind of
// host: callbacks that only count bytes (the windowed program's kind), and a
// LineWriter into a string (korvelin-fmt's). run-benchmarks reads them in
// this order.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "compiler_sources.h"
#include "korvelin/engine.h"
#include "line_writer.h"

namespace {

// Runs formatOne over every text of the corpus per iteration.
template <typename FormatOne>
void FormatCorpus(benchmark::State& state, FormatOne formatOne) {
    const auto& corpus = korvelin::bench::CompilerSources();
    if (corpus.empty()) {
        state.SkipWithError("no corpus: install fpc-source");
        return;
    }
    std::size_t inputBytes = 0;
    for (const std::string& text : corpus) inputBytes += text.size();

    for (auto _ : state)
        for (const std::string& text : corpus) formatOne(text);
    state.SetBytesProcessed(std::int64_t(state.iterations() * inputBytes));
    state.counters["files"] = double(corpus.size());
    state.counters["corpus_MB"] = double(inputBytes) / 1e6;
    // bytes_per_second is shown in MiB/s; this one is plain MB/s of input.
    state.counters["input_MB"] = benchmark::Counter(
        double(inputBytes) * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

const korvelin::ReportMessageProc kIgnoreMessage = [](std::string_view) {};

void BM_FormatCorpus(benchmark::State& state) {
    std::size_t outputBytes = 0;
    const korvelin::WriteTextProc writeText = [&](std::string_view text, korvelin::TokenClass) {
        outputBytes += text.size();
    };
    const korvelin::WriteNewLineProc writeNewLine = [&] { ++outputBytes; };
    FormatCorpus(state, [&](const std::string& text) {
        korvelin::FormatText(text, writeText, writeNewLine, kIgnoreMessage,
                             korvelin::bench::kBenchOptions);
        benchmark::DoNotOptimize(outputBytes);
    });
}
BENCHMARK(BM_FormatCorpus)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// As korvelin-fmt formats a file it holds: a writer per file, finished after
// the run, into a string whose room is kept from file to file.
void BM_FormatCorpusIntoLineWriter(benchmark::State& state) {
    std::string output;
    FormatCorpus(state, [&](const std::string& text) {
        output.clear();
        korvelin::LineWriter writer(output, "\n");
        korvelin::FormatText(text, writer, kIgnoreMessage, korvelin::bench::kBenchOptions);
        writer.Finish();
        benchmark::DoNotOptimize(output.data());
    });
}
BENCHMARK(BM_FormatCorpusIntoLineWriter)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
