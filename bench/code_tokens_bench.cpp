// Token comparison throughput (MB/s of source) on the Free Pascal compiler's
// sources, each compared with its formatted text under the default options:
// the cost korvelin-fmt pays to verify a result.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "code_tokens.h"
#include "format_run.h"
#include "scanner.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> ReadCorpus() {
    std::vector<fs::path> paths;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator("/usr/share/fpcsrc/3.2.2/compiler", ec);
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
}

void BM_CompareCodeTokens(benchmark::State& state) {
    static const std::vector<std::string> corpus = ReadCorpus();
    if (corpus.empty()) {
        state.SkipWithError("no corpus: install fpc-source");
        return;
    }
    std::size_t bytes = 0;
    for (const std::string& text : corpus) bytes += text.size();
    static const std::vector<std::string> formatted = [] {
        korvelin::InitScanner(nullptr);
        std::vector<std::string> out;
        for (const std::string& text : corpus) {
            std::string result;
            korvelin::FormatText(
                text, [&](std::string_view t, korvelin::TokenClass) { result += t; },
                [&] { result += '\n'; }, [](std::string_view) {},
                korvelin::FormatOptions{2, 2, 2, 2, 0, 2, 0, 0, 3});
            out.push_back(std::move(result));
        }
        return out;
    }();
    for (auto _ : state) {
        std::size_t differences = 0;
        for (std::size_t i = 0; i < corpus.size(); ++i)
            differences += korvelin::verify::CompareCodeTokens(corpus[i], formatted[i]).has_value();
        benchmark::DoNotOptimize(differences);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
    // bytes_per_second is shown in MiB/s; this one is plain MB/s of source.
    state.counters["source_MB"] = benchmark::Counter(
        double(bytes) * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CompareCodeTokens)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
