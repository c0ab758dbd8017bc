// korvelin-pgo-train FILE...: formats each file under several option sets,
// into a LineWriter as korvelin-fmt does and through callbacks that only
// count bytes as the other hosts do. Built against an instrumented copy of
// the engine, it records the paths that real code takes, for the optimised
// build. The default options weigh most, and the writer more than the
// callbacks: they are what most runs use.
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>

#include "korvelin/engine.h"
#include "line_writer.h"

namespace {

using korvelin::FormatOptions;

struct Training {
    FormatOptions Options;
    int Runs;  // into a LineWriter; one more through the callbacks
};

// Between them every value of every option: all four letter cases and
// the five dialects, spaces and tabs, the source's blanks and line ends.
constexpr Training kTrainings[] = {
    {{2, 2, 2, 2, 0, 2, 0, 0, 3}, 4},
    {{0, 1, 3, 2, 0, 4, 0, 0, 2}, 1},
    {{1, 0, 1, 3, 1, 1, 1, 0, 1}, 1},
    {{3, 3, 0, 0, 0, 3, 0, 1, 0}, 1},
    {{2, 2, 2, 1, 1, 1, 1, 1, 3}, 1},
    {{1, 1, 3, 3, 0, 2, 0, 0, 4}, 2},
};

// korvelin-fmt keeps blank lines and trailing comments unless told not to.
constexpr korvelin::FormatChoices kWriterChoices{true, true};

}  // namespace

int main(int argc, char** argv) {
    std::size_t bytes = 0;
    const korvelin::WriteTextProc writeText = [&](std::string_view text, korvelin::TokenClass) {
        bytes += text.size();
    };
    const korvelin::WriteNewLineProc writeNewLine = [&] { ++bytes; };
    const korvelin::ReportMessageProc reportMessage = [](std::string_view) {};
    std::string output;
    // One run over one file; run 0 goes through the callbacks.
    const auto format = [&](const char* file, const Training& t, int run) {
        if (run == 0)
            return korvelin::FormatFile(file, writeText, writeNewLine, reportMessage, t.Options);
        output.clear();
        korvelin::LineWriter writer(output, "\n");
        const std::int16_t result =
            korvelin::FormatFile(file, writer, reportMessage, t.Options, kWriterChoices);
        writer.Finish();
        bytes += output.size();
        return result;
    };
    for (const Training& t : kTrainings)
        for (int run = 0; run <= t.Runs; ++run)
            for (int i = 1; i < argc; ++i) {
                std::int16_t result = korvelin::FormatCannotOpen;
                try {
                    result = format(argv[i], t, run);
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
