// korvelin-pgo-train FILE...: formats each file under several option sets
// into a host that only counts bytes. Built against an instrumented copy of
// the engine, it records the paths that real code takes, for the optimised
// build. The default options weigh most: they are what most runs use.
#include <cstdio>
#include <stdexcept>
#include <string_view>

#include "korvelin/engine.h"

namespace {

using korvelin::FormatOptions;

struct Training {
    FormatOptions Options;
    int Runs;
};

// Between them every value of every option: all four letter cases and
// dialects, spaces and tabs, the source's blanks and line ends.
constexpr Training kTrainings[] = {
    {{2, 2, 2, 2, 0, 2, 0, 0, 3}, 4},
    {{0, 1, 3, 2, 0, 4, 0, 0, 2}, 1},
    {{1, 0, 1, 3, 1, 1, 1, 0, 1}, 1},
    {{3, 3, 0, 0, 0, 3, 0, 1, 0}, 1},
    {{2, 2, 2, 1, 1, 1, 1, 1, 3}, 1},
};

}  // namespace

int main(int argc, char** argv) {
    std::size_t bytes = 0;
    const korvelin::WriteTextProc writeText = [&](std::string_view text, korvelin::TokenClass) {
        bytes += text.size();
    };
    const korvelin::WriteNewLineProc writeNewLine = [&] { ++bytes; };
    const korvelin::ReportMessageProc reportMessage = [](std::string_view) {};
    for (const Training& t : kTrainings)
        for (int run = 0; run < t.Runs; ++run)
            for (int i = 1; i < argc; ++i) {
                std::int16_t result = korvelin::FormatCannotOpen;
                try {
                    result = korvelin::FormatFile(argv[i], writeText, writeNewLine, reportMessage,
                                                  t.Options);
                } catch (const std::runtime_error& e) {
                    std::fprintf(stderr, "korvelin-pgo-train: %s\n", e.what());
                }
                if (result != korvelin::FormatDone) {
                    std::fprintf(stderr, "korvelin-pgo-train: %s was not formatted\n", argv[i]);
                    return 1;
                }
            }
    std::printf("korvelin-pgo-train: %d files, %zu bytes written\n", argc - 1, bytes);
    return 0;
}
