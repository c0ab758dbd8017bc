// korvelin-fmt: formats Pascal source files: one to standard output or a
// file, or many in place, as a check or as a diff.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <new>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <unistd.h>
#include <vector>

#include "batch.h"
#include "check_while_writing.h"
#include "errors.h"
#include "file_check.h"
#include "file_list.h"
#include "message_level.h"
#include "format_source.h"
#include "input_paths.h"
#include "korvelin/engine.h"
#include "line_ranges.h"
#include "line_writer.h"
#include "options.h"
#include "output_target.h"
#include "project_settings.h"
#include "quoted_names.h"
#include "standard_descriptors.h"
#include "source_text.h"
#include "temporary_files.h"

#include "dump_matches.h"

namespace {

using namespace korvelin;
using namespace korvelin::cli;

enum ExitStatus { ExitDone = 0, ExitWouldChange = 1, ExitUsage = 2, ExitNotFormatted = 3 };

// Larger files to standard output are written as they are formatted, not
// held back for the check.
constexpr off_t kMaxHeldBytes = 64 * 1024 * 1024;

int UsageFailure(const std::string& reason) {
    std::fprintf(stderr, "korvelin-fmt: %s\nTry 'korvelin-fmt --help' for more information.\n",
                 reason.c_str());
    return ExitUsage;
}

int NotFormatted(const std::string& reason) {
    std::fprintf(stderr, "%s\n", reason.c_str());
    return ExitNotFormatted;
}

// A file too big to hold: the engine reads it and the result goes out as it
// comes. It is checked as it is written against a copy on disk (or the file
// being written), and a file being replaced is replaced only if it passes.
int StreamLargeFile(const std::string& path, const FormatRequest& request, OutputTarget& target) {
    const std::string& name = request.ShownName;
    const int source = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (source < 0) return NotFormatted(name + ": cannot open: " + std::strerror(errno));
    std::string head(4096, '\0');
    const ssize_t n = ::read(source, head.data(), head.size());
    head.resize(std::size_t(n > 0 ? n : 0));
    struct Closer {
        int Fd;
        ~Closer() {
            if (Fd >= 0) ::close(Fd);
        }
    } closeSource{source}, closeCopy{-1};
    if (const std::string refused = RefusedEncoding(head); !refused.empty())
        return NotFormatted(name + ": " + refused + "; not formatted");
    struct stat before {};
    ::fstat(source, &before);
    LineWriter writer(target.Fd(), LineEndFor(request.Eol, head));
    int check = target.ReplacesFile() ? target.Fd() : -1;
    if (request.Verify && check < 0) {
        // Unnamed, so that nothing is left behind whatever ends the run.
        const char* tmp = std::getenv("TMPDIR");
        check = closeCopy.Fd = ::open(tmp && *tmp ? tmp : "/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (check < 0)
            return NotFormatted(name + ": cannot make a file to check the result in: " +
                                std::strerror(errno));
        writer.CopyTo(check);
    }
    // Checked as it is written; stopped by any early return.
    std::optional<CheckWhileWriting> checking;
    if (request.Verify) {
        checking.emplace(source, check);
        writer.AfterWriteOut([&](std::uint64_t bytes) { checking->Written(bytes); });
    }
    const auto reportMessage = [&](std::string_view message) {
        if (!IsShown(request.Messages, message)) return;
        std::fprintf(stderr, "%s:%u: %.*s\n", name.c_str(), ScannerLineNumber(),
                     int(message.size()), message.data());
    };
#ifdef KORVELIN_CORRUPTING_HOOK
    // Through the callbacks, which can change a text on its way to the writer.
    std::int16_t result = FormatFile(
        path,
        [&](std::string_view text, TokenClass cls) {
            static bool corrupted = false;
            if (text == ":=" && !std::exchange(corrupted, true)) text = "=";
            writer.Text(text, cls);
        },
        [&] { writer.NewLine(); }, reportMessage, request.Options, request.Choices);
#else
    std::int16_t result = FormatFile(path, writer, reportMessage, request.Options, request.Choices);
#endif
    if (!writer.Finish())
        return NotFormatted("korvelin-fmt: cannot write the output: " +
                            std::string(std::strerror(writer.Error())));
    const std::string outcome = target.ReplacesFile() ? "; the file is left as it is"
                                                      : "; the output written holds it";
    if (result == FormatCannotOpen) return ExitNotFormatted;
    // Read twice, by the engine and by the check: both must have read the same.
    struct stat after {};
    if (::fstat(source, &after) != 0 || after.st_size != before.st_size ||
        after.st_mtim.tv_sec != before.st_mtim.tv_sec || after.st_mtim.tv_nsec != before.st_mtim.tv_nsec)
        return NotFormatted(name + ": changed while it was being read" + outcome);
    if (result == FormatAbandoned) return NotFormatted(name + ": a fatal scanner error ended the run" + outcome);
    if (InputEndedAtNul() || InputEndedAtCtrlZ()) {
        const auto at = FirstEndCharacter(source);
        return NotFormatted(name + ": a " + (InputEndedAtNul() ? "NUL" : "Ctrl-Z") +
                            " character at byte offset " + std::to_string(at ? *at : 0) +
                            " ends the input early" + outcome);
    }
    if (const std::uint32_t line = InputEndedInTextBlock())
        return NotFormatted(UnclosedTextBlock(name, line) + outcome);
    if (request.Verify)
        if (const auto line = checking->Verdict())
            return NotFormatted(name + ":" + std::to_string(*line) +
                                ": formatting would change the code here" + outcome);
    target.Commit();
    return ExitDone;
}

// One input to standard output or -o; nothing is written unless it passed
// every check.
int PrintOne(const CommandLine& line, const std::string& path, const FormatRequest& request) {
    const bool toStdout = !line.Output || *line.Output == "-";
    struct stat in {};
    const bool haveInput = path == "-" ? ::fstat(0, &in) == 0 : ::stat(path.c_str(), &in) == 0;
    try {
        OutputTarget target = toStdout ? OutputTarget() : OutputTarget(*line.Output);
        // Korvelin never writes over a source file, whatever name it goes by.
        if (haveInput && S_ISREG(in.st_mode) && target.Reaches(in))
            return UsageFailure(toStdout ? std::string("the standard output is the input file")
                                         : "the output file '" + *line.Output + "' is the input file");
        if (path != "-" && haveInput && S_ISREG(in.st_mode) && in.st_size > kMaxHeldBytes && line.Lines.empty())
            return StreamLargeFile(path, request, target);
        std::string reason;
        std::string source;
        if (!ReadWholeFile(path, source, reason)) return NotFormatted(request.ShownName + ": " + reason);
        FormattedSource result;
        if (line.Lines.empty())
            FormatSource(request, source, result);
        else
            FormatLineRanges(request, source, line.Lines, result);
        std::fputs(result.Messages.c_str(), stderr);
        if (!result.Refusal.empty()) return NotFormatted(result.Refusal);
        target.Write(result.Text);
        target.Commit();
        return ExitDone;
    } catch (const EInOutError& e) {
        return NotFormatted(std::string("korvelin-fmt: ") + e.what());
    } catch (const std::bad_alloc&) {
        return NotFormatted(request.ShownName + ": out of memory; not formatted");
    }
}

std::string ShownName(const CommandLine& line, const std::string& path) {
    return path == "-" && line.StdinPath ? *line.StdinPath : path;
}

// The path korvelin.ini is looked for from.
std::string SettingsPath(const CommandLine& line, const std::string& path) {
    if (path != "-") return path;
    return line.StdinPath ? *line.StdinPath : "-";
}

int Format(const CommandLine& line) {
    ProjectSettings settings(line);
    if (line.Run == Mode::Print && IsDirectory(line.Inputs.front()))
        return UsageFailure("a directory needs a mode: add -i (format in place), --check or --diff");
    if (line.Run == Mode::InPlace)
        for (const std::string& input : line.Inputs)
            if (input == "-") return UsageFailure("-i cannot replace standard input");
    const InputPaths inputs = line.Run == Mode::Print ? InputPaths{line.Inputs, {}}
                                                      : ExpandInputs(line.Inputs, line.Excludes);
    // Every file's settings are read before any file is formatted.
    std::vector<BatchFile> files;
    try {
        // A link named with -i stands for its target.
        std::map<std::string, std::string> targets;
        if (line.Run == Mode::InPlace)
            for (const std::string& input : line.Inputs)
                if (!IsDirectory(input)) targets.emplace(input, InPlaceTarget(input));
        for (const std::string& path : inputs.Files) {
            const auto target = targets.find(path);
            BatchFile file{target == targets.end() ? path : target->second, ShownName(line, path), {}, {}};
            file.ListedName = PatchPath(file.ShownName);
            const std::string settingsPath = SettingsPath(line, path);
            const LayoutChoices layout = settings.LayoutFor(settingsPath);
            file.Request = {file.ShownName, settings.OptionsFor(settingsPath), layout.Eol, line.Verify,
                            layout.Choices, line.Messages};
            // Whatever the layout, korvelin-fmt's messages name place and cause.
            file.Request.Choices.explained_messages = true;
            files.push_back(std::move(file));
        }
    } catch (const UsageError& e) {
        return UsageFailure(e.what());
    }
    if (line.Run == Mode::Print) {
        SetScannerOutput(stderr);
        return PrintOne(line, files.front().Path, files.front().Request);
    }
    return RunBatch(line, std::move(files), inputs.Errors, inputs.SkippedLinks);
}

#ifdef KORVELIN_CORRUPTING_HOOK
// A test build: every result loses its first ":=" to "=", as a formatter
// that changed the code would (a streamed result too, in StreamLargeFile).
void Corrupt(std::string& formatted) {
    if (const auto at = formatted.find(":="); at != std::string::npos) formatted.erase(at, 1);
}
#endif

}  // namespace

int main(int argc, char** argv) {
    OpenStandardDescriptors();
    RemoveTemporaryFilesOnSignals();
#ifdef KORVELIN_CORRUPTING_HOOK
    SetResultHook(Corrupt);
#endif

    std::vector<std::string_view> args(argv + 1, argv + argc);
    CommandLine line;
    try {
        line = ParseCommandLine(args);
        if (line.Do == Action::Format && line.FilesFrom)
            for (std::string& listed : ReadFileList(*line.FilesFrom, line.NulSeparated))
                line.Inputs.push_back(std::move(listed));
    } catch (const UsageError& e) {
        return UsageFailure(e.what());
    }
    switch (line.Do) {
    case Action::Help:
        std::fputs(UsageText().c_str(), stdout);
        return ExitDone;
    case Action::Version:
        std::fputs(VersionText().c_str(), stdout);
        return ExitDone;
    case Action::PrintConfig:
        try {
            ProjectSettings settings(line);
            std::fputs(settings.PrintConfig(line.Inputs.front()).c_str(), stdout);
            return ExitDone;
        } catch (const UsageError& e) {
            return UsageFailure(e.what());
        }
    case Action::DumpMatches:
        return DumpMatches(line.Inputs.front() == "-" ? "/dev/stdin" : line.Inputs.front(), stdout,
                           stderr);
    case Action::Format: break;
    }
    return Format(line);
}
