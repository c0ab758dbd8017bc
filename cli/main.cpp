// korvelin-fmt: formats one Pascal source file to standard output or a file.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "errors.h"
#include "format_run.h"
#include "input_source.h"
#include "line_writer.h"
#include "options.h"
#include "output_target.h"
#include "scanner.h"

#ifdef KORVELIN_DUMP_MATCHES
#include "dump_matches.h"
#endif

namespace {

using namespace korvelin;
using namespace korvelin::cli;

enum ExitStatus { ExitFormatted = 0, ExitInput = 1, ExitUsage = 2, ExitAbandoned = 3 };

int UsageFailure(const std::string& reason) {
    std::fprintf(stderr, "korvelin-fmt: %s\nTry 'korvelin-fmt --help' for more information.\n",
                 reason.c_str());
    return ExitUsage;
}

int IoFailure(const std::string& reason) {
    std::fprintf(stderr, "korvelin-fmt: %s\n", reason.c_str());
    return ExitInput;
}

int Format(const CommandLine& line) {
    InputSource input(line.Input);
    const bool toStdout = !line.Output || *line.Output == "-";
    // Korvelin never writes over a source file, whatever name it goes by.
    if (input.Stat()) {
        struct stat out;
        if (!toStdout && ::stat(line.Output->c_str(), &out) == 0 && SameFile(*input.Stat(), out))
            return UsageFailure("the output file '" + *line.Output + "' is the input file");
        if (toStdout && ::fstat(1, &out) == 0 && S_ISREG(out.st_mode) && SameFile(*input.Stat(), out))
            return UsageFailure("the standard output is the input file");
    }
    std::string lineEnd = "\n";
    if (line.Eol == LineEnd::CrLf || (line.Eol == LineEnd::Input && input.FirstLineEndsWithCrLf()))
        lineEnd = "\r\n";

    try {
        OutputTarget target = toStdout ? OutputTarget() : OutputTarget(*line.Output);
        LineWriter writer(target.Fd(), lineEnd);
        const std::string& shownName = line.Input;
        std::int16_t result = FormatFile(
            input.EngineName(),
            [&](std::string_view text, TokenClass cls) { writer.Text(text, cls); },
            [&] { writer.NewLine(); },
            [&](std::string_view message) {
                std::fprintf(stderr, "%s: %.*s\n", shownName.c_str(), int(message.size()),
                             message.data());
            },
            line.Options, line.Choices);
        CloseScannerInput();
        const std::string readError = input.Finish();
        if (!writer.Finish())
            return IoFailure("cannot write the output: " + std::string(std::strerror(writer.Error())));
        if (!readError.empty()) return IoFailure(line.Input + ": " + readError);
        if (result == FormatCannotOpen) return ExitInput;
        if (result == FormatAbandoned) return ExitAbandoned;
        target.Commit();
        return ExitFormatted;
    } catch (const ERangeError& e) {
        return UsageFailure(e.what());
    } catch (const EInOutError& e) {
        CloseScannerInput();
        return IoFailure(e.what());
    }
}

}  // namespace

int main(int argc, char** argv) {
    InitScanner(stderr);

    std::vector<std::string_view> args(argv + 1, argv + argc);
    CommandLine line;
    try {
        line = ParseCommandLine(args);
    } catch (const UsageError& e) {
        return UsageFailure(e.what());
    }
    switch (line.Do) {
    case Action::Help:
        std::fputs(UsageText().c_str(), stdout);
        return ExitFormatted;
    case Action::Version:
        std::fputs(VersionText().c_str(), stdout);
        return ExitFormatted;
    case Action::DumpMatches:
#ifdef KORVELIN_DUMP_MATCHES
        return DumpMatches(line.Input, stdout, stderr);
#else
        return UsageFailure("--dump-matches is not built into this program");
#endif
    case Action::Format: break;
    }
    return Format(line);
}
