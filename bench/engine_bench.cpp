// Engine throughput on a fixed corpus of real Pascal: every *.pas and *.pp
// file of the Free Pascal compiler's sources, read into memory first and
// formatted into a host that only counts bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "format_run.h"

namespace {

namespace fs = std::filesystem;

const char* const kCorpusDir = "/usr/share/fpcsrc/3.2.2/compiler";

const std::vector<std::string>& Corpus() {
    static const std::vector<std::string> files = [] {
        std::vector<fs::path> paths;
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(kCorpusDir, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            const auto ext = it->path().extension();
            if (it->is_regular_file() && (ext == ".pas" || ext == ".pp")) paths.push_back(it->path());
        }
        std::sort(paths.begin(), paths.end());
        std::vector<std::string> texts;
        for (const fs::path& p : paths) {
            std::ifstream in(p, std::ios::binary);
            std::stringstream s;
            s << in.rdbuf();
            texts.push_back(s.str());
        }
        return texts;
    }();
    return files;
}

void BM_FormatCorpus(benchmark::State& state) {
    const auto& corpus = Corpus();
    if (corpus.empty()) {
        state.SkipWithError("no corpus: install fpc-source");
        return;
    }
    std::size_t inputBytes = 0;
    for (const std::string& text : corpus) inputBytes += text.size();

    const korvelin::FormatOptions options{2, 2, 2, 2, 0, 2, 0, 0, 3};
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
