// The big text view: loading a 65,000-line file, and a stream of 65,000
// AddLine calls with Show on a shown view (one line drawn and one scroll of
// the pixels each). Lines per second, and the heap bytes held per line.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <QApplication>
#include <QTest>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BigText.h"

namespace {

constexpr int kLines = 65000;

// Source-like lines: indented with spaces or a tab, 10 to 70 characters.
std::vector<std::string> SampleLines() {
    std::vector<std::string> lines;
    lines.reserve(kLines);
    const char* words[] = {"begin", "end;", "if", "then", "Result", ":=", "Count", "+", "1;", "procedure", "TBigText.Paint;"};
    for (int i = 0; i < kLines; ++i) {
        std::string line = i % 7 == 0 ? "\t" : std::string(2 * (i % 5), ' ');
        for (int w = 0; line.size() < static_cast<std::size_t>(10 + i % 61); ++w) {
            line += words[(i + w) % 11];
            line += ' ';
        }
        lines.push_back(line);
    }
    return lines;
}

std::size_t HeapInUse() { return mallinfo2().uordblks; }

void ShowView(korvelin::TBigText& view) {
    view.resize(600, 400);
    view.show();
    if (!QTest::qWaitForWindowExposed(&view)) std::fprintf(stderr, "view not exposed\n");
}

void BM_LoadFromFile(benchmark::State& state) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("korvelin_bench_" + std::to_string(::getpid()) + ".pas");
    {
        std::ofstream out(file, std::ios::binary);
        for (const std::string& line : SampleLines()) out << line << "\r\n";
    }
    korvelin::TBigText view;
    ShowView(view);
    std::size_t held = 0;
    for (auto _ : state) {
        view.Clear();
        const std::size_t before = HeapInUse();
        view.LoadFromFile(file.string());
        held = HeapInUse() - before;
        benchmark::DoNotOptimize(view.Count());
    }
    QCoreApplication::processEvents();
    std::filesystem::remove(file);
    state.SetItemsProcessed(state.iterations() * kLines);
    state.counters["bytes_per_line"] = static_cast<double>(held) / kLines;
}
BENCHMARK(BM_LoadFromFile)->Unit(benchmark::kMillisecond);

// With events: processes waiting events every third line, as the main
// window does during a formatting run.
void BM_AddLineShow(benchmark::State& state) {
    const bool withEvents = state.range(0) != 0;
    const std::vector<std::string> lines = SampleLines();
    korvelin::TBigText view;
    ShowView(view);
    std::size_t held = 0;
    for (auto _ : state) {
        view.Clear();
        QCoreApplication::processEvents();
        const std::size_t before = HeapInUse();
        for (int i = 0; i < kLines; ++i) {
            view.AddLine(lines[i], true);
            if (withEvents && i % 3 == 2) QCoreApplication::processEvents();
        }
        held = HeapInUse() - before;
    }
    state.SetItemsProcessed(state.iterations() * kLines);
    state.counters["bytes_per_line"] = static_cast<double>(held) / kLines;
}
BENCHMARK(BM_AddLineShow)->Arg(0)->Arg(1)->ArgName("events")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
