// korvelin-corpus-check: formats every Pascal source of a corpus with
// korvelin-fmt under several option sets, checks each result (tokens,
// characters, a second run, unit layout; no crash, hang or fatal error) and
// compares the failures with the list of known ones.
//   korvelin-corpus-check --fmt KORVELIN_FMT --known LIST [--write-known]
//                         [--block-messages] [--jobs N] [--timeout SECONDS] NAME=DIR...
// --block-messages also fails a run under korvelin-fmt's defaults that
// reports a message of the block structure.
// Files are named NAME/path-in-DIR. Exit 0 when the failures are exactly the
// listed ones (or, with --write-known, after writing the list), 1 otherwise,
// 2 on a usage error.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "corpus_checks.h"
#include "formatter_process.h"
#include "known_failures.h"

namespace {

using namespace korvelin::corpus;
namespace fs = std::filesystem;

// Between them the sets take every value of every field but the indent
// size. Strict sets must also reformat to the same bytes and lay units out
// at column 0; for the others the rate of stable results is reported.
// The option bytes of a set, or else its style; neither: korvelin-fmt's own
// defaults (the guide's style).
struct OptionSet {
    const char* Options;
    bool Strict;
    const char* Style = nullptr;
    // The name is part of each entry's key in the known list, so it must differ between sets;
    // after a change of an option string the old entries count as passing and the same failures as
    // new.
    const char* Name() const { return Options ? Options : Style ? Style : "defaults"; }
};
constexpr OptionSet kOptionSets[] = {
    {"2,2,2,2,0,2,0,0,3", true},
    {nullptr, true},
    {"0,1,0,1,1,1,1,0,0", false},
    {"3,3,3,3,0,4,0,1,2", false},
    {"1,0,1,0,0,0,1,1,1", false},
    {nullptr, true, "design"},
};
constexpr std::size_t kSets = std::size(kOptionSets);

struct CorpusFile {
    fs::path Path;
    // NAME/ and the path below its directory, so a listed failure still matches when the corpus
    // lies elsewhere.
    std::string Name;
};

// PrintSummary counts by the text of Check, so a new check needs a column there. What.Cause goes
// into the known list, What.Detail only into the printout of new failures.
struct RunFault {
    std::string Check;
    Fault What;
};

struct FileResult {
    bool Unit = false;
    std::vector<RunFault> Faults[kSets];
    bool Unstable[kSets] = {};   // the second run changed the text
};

struct Config {
    std::string Fmt;
    std::string Known;
    bool WriteKnown = false;
    bool BlockMessages = false;
    // hardware_concurrency may return 0 when it cannot tell, which the inner bound makes 1. With
    // 16 cores the default is 8; --jobs may go higher.
    unsigned Jobs = std::min(8u, std::max(1u, std::thread::hardware_concurrency()));
    // Seconds for one run of the formatter, not for a file, which takes up to twelve: six sets,
    // each run twice.
    int Timeout = 60;
    std::vector<std::pair<std::string, fs::path>> Roots;
};

bool IsPascalSource(const fs::path& path) {
    std::string ext = path.extension().string();
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".pas" || ext == ".pp" || ext == ".inc" || ext == ".lpr" || ext == ".dpr" ||
           ext == ".dpk";
}

std::vector<CorpusFile> FindFiles(const Config& config) {
    std::vector<CorpusFile> files;
    for (const auto& [name, root] : config.Roots) {
        for (const auto& entry : fs::recursive_directory_iterator(root))
            if (entry.is_regular_file() && IsPascalSource(entry.path()))
                files.push_back({entry.path(), name + "/" + fs::relative(entry.path(), root).string()});
    }
    // Directory iteration has no fixed order. Sorting by name makes the order of files, and so of
    // the results that share their index, the same on each run.
    std::sort(files.begin(), files.end(),
              [](const CorpusFile& a, const CorpusFile& b) { return a.Name < b.Name; });
    return files;
}

// A run that did not end normally: its check and cause; none when it did.
std::optional<RunFault> RunOutcomeFault(const FormatterRun& run, const std::string& what) {
    // Each case fills the check and short cause that go into the known list, and a longer detail
    // for the reader: signal 11 gives check "crash" and cause "signal11". Only an exit with status
    // 0 is no fault; NotStarted goes on to the return after the switch.
    switch (run.How) {
        case FormatterRun::Exited:
            if (run.Code == 0) return std::nullopt;
            // Status 3: not formatted, because of a fatal scanner error or an
            // input that ends early (a NUL, or a Ctrl-Z before the end).
            if (run.Code == 3) return RunFault{"fatal", {"unformatted", what + ": status 3, not formatted"}};
            return RunFault{"failed", {"exit" + std::to_string(run.Code),
                                       what + ": exit status " + std::to_string(run.Code)}};
        case FormatterRun::Signalled:
            return RunFault{"crash", {"signal" + std::to_string(run.Code),
                                      what + ": killed by signal " + std::to_string(run.Code)}};
        case FormatterRun::TimedOut:
            return RunFault{"hang", {"timeout", what + ": no result within the time limit"}};
        case FormatterRun::NotStarted: break;
    }
    return RunFault{"failed", {"spawn", what + ": korvelin-fmt could not be started"}};
}

// One worker serves one thread. Its three scratch files carry the thread's id and are reused from
// run to run, so two threads must not share an id.
class Worker {
public:
    Worker(const Config& config, const fs::path& dir, unsigned id)
        : config_(config), first_((dir / ("first-" + std::to_string(id))).string()),
          second_((dir / ("second-" + std::to_string(id))).string()),
          messages_((dir / ("messages-" + std::to_string(id))).string()) {}

    void Check(const CorpusFile& file, FileResult& result) {
        std::string source;
        if (!ReadWholeFile(file.Path, source)) {
            // Recorded once, under the first set, since no set gets to run.
            result.Faults[0].push_back({"failed", {"unreadable", "the corpus file cannot be read"}});
            return;
        }
        result.Unit = IsUnitWithImplementation(source);
        for (std::size_t s = 0; s < kSets; ++s) CheckSet(file, source, kOptionSets[s], result, s);
    }

private:
    std::vector<std::string> Args(const OptionSet& set, const std::string& input) const {
        // The checks here judge the engine's own result, so korvelin-fmt's
        // refusal of a result that changed the code is turned off.
        std::vector<std::string> args = {"--no-verify"};
        if (set.Options) args.insert(args.end(), {"--options", set.Options});
        if (set.Style) args.insert(args.end(), {"--style", set.Style});
        // The line count in CheckSet looks for "\n", so that line end is asked for whatever the
        // source has. With neither option bytes nor a style, korvelin-fmt uses its defaults.
        args.insert(args.end(), {"--eol", "lf", input});
        return args;
    }

    // Runs the formatter on the file, judges the result against the source, then runs it again on
    // that result. A run that ends badly stops the checks, as there is no text to judge; failed
    // comparisons do not, so one pass can record several faults.
    void CheckSet(const CorpusFile& file, const std::string& source, const OptionSet& set,
                  FileResult& result, std::size_t s) {
        auto& faults = result.Faults[s];
        // True for the sets without option bytes, which are the defaults and the "design" style.
        const bool readMessages = config_.BlockMessages && !set.Options;
        const FormatterRun run = RunFormatter(config_.Fmt, Args(set, file.Path.string()), first_,
                                              config_.Timeout, readMessages ? messages_ : "");
        if (auto fault = RunOutcomeFault(run, "korvelin-fmt")) {
            faults.push_back(*fault);
            return;
        }
        if (readMessages) {
            std::string messages;
            ReadWholeFile(messages_, messages);
            if (auto f = BlockMessageFault(messages)) faults.push_back({"messages", *f});
        }
        std::string formatted;
        ReadWholeFile(first_, formatted);
        if (auto f = TokenFault(source, formatted)) faults.push_back({"tokens", *f});
        if (auto f = ByteFault(source, formatted)) faults.push_back({"bytes", *f});
        if (set.Strict)
            if (auto f = UnitLayoutFault(source, formatted)) faults.push_back({"layout", *f});

        // The first result is now the input, so the output has to go to another file. The options
        // stay the same: only then is no change to be expected.
        const FormatterRun again = RunFormatter(config_.Fmt, Args(set, first_), second_, config_.Timeout);
        if (auto fault = RunOutcomeFault(again, "korvelin-fmt on its own result")) {
            faults.push_back(*fault);
            return;
        }
        std::string twice;
        ReadWholeFile(second_, twice);
        if (twice == formatted) return;
        // Noted before the test of Strict, because the summary gives the stable share for the
        // other sets too.
        result.Unstable[s] = true;
        if (!set.Strict) return;
        // The form with both ends copes with texts of different length. For "a\nb" and "a\nc" the
        // texts part at offset 2, one line end lies before it, and the line is 1 + 1 = 2.
        const auto at = std::mismatch(formatted.begin(), formatted.end(), twice.begin(), twice.end());
        const long line = 1 + std::count(formatted.begin(), at.first, '\n');
        faults.push_back({"idempotence", {"unstable", "a second run changes formatted line " +
                                                          std::to_string(line)}});
    }

    const Config& config_;
    const std::string first_, second_, messages_;
};

// Hands the files out one at a time, so a slow file holds up only its own thread. results[i]
// belongs to files[i].
std::vector<FileResult> CheckAll(const Config& config, const std::vector<CorpusFile>& files) {
    // mkdtemp writes the name it chose over the XXXXXX, so this must be a writable array and not a
    // pointer to a literal.
    char dirTemplate[] = "/tmp/korvelin-corpus-XXXXXX";
    if (!::mkdtemp(dirTemplate)) throw std::runtime_error("cannot make a temporary directory");
    const fs::path dir = dirTemplate;
    // Made at full size before the threads start: each writes its own elements, and the vector
    // never moves under them.
    std::vector<FileResult> results(files.size());
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> threads;
    for (unsigned id = 0; id < config.Jobs; ++id)
        threads.emplace_back([&, id] {
            Worker worker(config, dir, id);
            // The atomic increment gives each index to one worker only. A thread stops at its
            // first index past the end, so next finishes above files.size().
            for (std::size_t i; (i = next++) < files.size();) worker.Check(files[i], results[i]);
        });
    for (std::thread& t : threads) t.join();
    fs::remove_all(dir);
    return results;
}

struct Report {
    KnownFailures Failures;
    std::map<RunKey, std::string> Details;
};

// Turns the per-file results into two maps with the same keys, one for the cause and one for the
// detail. A key is check, set and file, so a run that fails both "tokens" and "bytes" gives two
// entries.
Report Collect(const std::vector<CorpusFile>& files, const std::vector<FileResult>& results) {
    Report report;
    for (std::size_t i = 0; i < files.size(); ++i)
        for (std::size_t s = 0; s < kSets; ++s)
            for (const RunFault& f : results[i].Faults[s]) {
                const RunKey key{f.Check, kOptionSets[s].Name(), files[i].Name};
                report.Failures[key] = f.What.Cause;
                report.Details[key] = f.What.Detail;
            }
    return report;
}

void PrintSummary(const std::vector<CorpusFile>& files, const std::vector<FileResult>& results,
                  const Report& report, double seconds, bool blockMessages) {
    const auto units = std::count_if(results.begin(), results.end(), [](const FileResult& r) { return r.Unit; });
    std::printf("corpus-check: %zu files (%ld units with an implementation part) x %zu option sets in %.0f s\n",
                files.size(), long(units), kSets, seconds);
    std::printf("  %-20s %7s %7s %7s %7s %7s %7s %7s  %s\n", "failing runs", "tokens", "bytes", "layout",
                "unstbl", "blocks", "fatal", "other", "idempotent");
    for (std::size_t s = 0; s < kSets; ++s) {
        const std::string set = kOptionSets[s].Name();
        auto count = [&](const char* check) {
            return std::count_if(report.Failures.begin(), report.Failures.end(), [&](const auto& f) {
                return f.first.Set == set && f.first.Check == check;
            });
        };
        const long other = count("crash") + count("hang") + count("failed");
        // Taken from the results and not from the report, since sets that are not strict leave no
        // "idempotence" entry. A run that stopped before the second comparison does not count as
        // unstable.
        const auto unstable = std::count_if(results.begin(), results.end(),
                                            [&](const FileResult& r) { return r.Unstable[s]; });
        // The same condition as in CheckSet. A check that was not made shows "-", to keep it apart
        // from a count of 0.
        const bool messagesRead = blockMessages && !kOptionSets[s].Options;
        // With 200 files and 4 unstable ones the last column is 100 * 196 / 200 = 98.00 %. The
        // divisor is at least 1, so an empty corpus gives 0.00 % and no division by zero.
        std::printf("  %-20s %7ld %7ld %7s %7s %7s %7ld %7ld  %.2f %%\n", set.c_str(), long(count("tokens")),
                    long(count("bytes")),
                    kOptionSets[s].Strict ? std::to_string(count("layout")).c_str() : "-",
                    kOptionSets[s].Strict ? std::to_string(count("idempotence")).c_str() : "-",
                    messagesRead ? std::to_string(count("messages")).c_str() : "-",
                    long(count("fatal")), other,
                    100.0 * double(long(files.size()) - long(unstable)) / double(std::max<std::size_t>(1, files.size())));
    }
    for (const auto& [key, cause] : report.Failures)
        if (key.Check == "fatal") std::printf("  not formatted (status 3): %s under %s\n", key.Path.c_str(), key.Set.c_str());
}

void PrintEntries(const char* heading, const std::vector<std::pair<RunKey, std::string>>& entries) {
    if (entries.empty()) return;
    constexpr std::size_t kShown = 200;
    std::printf("%s (%zu):\n", heading, entries.size());
    for (std::size_t i = 0; i < entries.size() && i < kShown; ++i)
        std::printf("  %s\t%s\t%s\t%s\n", entries[i].first.Check.c_str(), entries[i].first.Set.c_str(),
                    entries[i].first.Path.c_str(), entries[i].second.c_str());
    if (entries.size() > kShown) std::printf("  ... and %zu more\n", entries.size() - kShown);
}

// Fails in both directions, so the list stays exact: a failure that is not listed and a listed one
// that no longer occurs each give 1.
int Compare(const Report& report, const KnownFailures& known, const std::string& knownPath) {
    const ListChanges changes = CompareWithKnown(known, report.Failures);
    std::vector<std::pair<RunKey, std::string>> added, passing;
    for (const RunKey& key : changes.Added) added.push_back({key, report.Details.at(key)});
    for (const RunKey& key : changes.Passing) passing.push_back({key, known.at(key)});
    if (added.empty() && passing.empty()) {
        std::printf("corpus-check: the %zu failing runs are the known ones (%s)\n", known.size(),
                    knownPath.c_str());
        return 0;
    }
    PrintEntries("corpus-check: NEW failures (check, option set, file, first difference)", added);
    PrintEntries("corpus-check: listed failures that now PASS: remove them from the list", passing);
    std::printf("corpus-check: FAILED. Mend the new failures; when the list itself is to change, "
                "'make corpus-known' rewrites %s from this run.\n", knownPath.c_str());
    return 1;
}

int Usage(const char* why) {
    std::fprintf(stderr, "korvelin-corpus-check: %s\nusage: korvelin-corpus-check --fmt KORVELIN_FMT "
                 "--known LIST [--write-known] [--block-messages] [--jobs N] [--timeout SECONDS] "
                 "NAME=DIR...\n", why);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    Config config;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Steps i on to the option's value. An option that comes last yields "", which leaves
        // --fmt or --known empty for the check below and makes --jobs 1, as atoi gives 0.
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (arg == "--fmt") config.Fmt = value();
        else if (arg == "--known") config.Known = value();
        else if (arg == "--write-known") config.WriteKnown = true;
        else if (arg == "--block-messages") config.BlockMessages = true;
        else if (arg == "--jobs") config.Jobs = unsigned(std::max(1, std::atoi(value().c_str())));
        else if (arg == "--timeout") config.Timeout = std::max(1, std::atoi(value().c_str()));
        else if (const auto eq = arg.find('='); eq != std::string::npos && eq > 0)
            config.Roots.push_back({arg.substr(0, eq), arg.substr(eq + 1)});
        else return Usage(("unknown argument '" + arg + "'").c_str());
    }
    if (config.Fmt.empty() || config.Known.empty() || config.Roots.empty())
        return Usage("--fmt, --known and at least one NAME=DIR are needed");
    if (::access(config.Fmt.c_str(), X_OK) != 0) return Usage(("cannot run " + config.Fmt).c_str());
    for (const auto& [name, root] : config.Roots)
        if (!fs::is_directory(root)) return Usage(("no corpus at " + root.string()).c_str());
    try {
        // A list rewritten keeps the causes written by hand for the runs that
        // still fail.
        const bool listed = !config.WriteKnown || fs::exists(config.Known);
        // Only --write-known may start without a list; it then has no causes to keep.
        const KnownFailures known = listed ? ReadKnownFailures(config.Known) : KnownFailures{};
        const auto start = std::chrono::steady_clock::now();
        const std::vector<CorpusFile> files = FindFiles(config);
        const std::vector<FileResult> results = CheckAll(config, files);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const Report report = Collect(files, results);
        PrintSummary(files, results, report, seconds, config.BlockMessages);
        if (!config.WriteKnown) return Compare(report, known, config.Known);
        KnownFailures failures = report.Failures;
        // A cause already in the list wins over the one just computed. Entries that no longer fail
        // drop out, because the loop goes over this run's failures.
        for (auto& [key, cause] : failures)
            if (const auto old = known.find(key); old != known.end()) cause = old->second;
        WriteKnownFailures(config.Known, failures,
                           "# Corpus runs known to fail a check: check, option set, file, cause.\n"
                           "# Written by 'make corpus-known', which keeps a cause written here by hand\n"
                           "# for a run that still fails; the corpus check fails on any other failure\n"
                           "# and on any entry here that passes.\n");
        std::printf("corpus-check: wrote %zu known failures to %s\n", failures.size(),
                    config.Known.c_str());
        // Writing the list counts as success even when it holds failures.
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "korvelin-corpus-check: %s\n", e.what());
        return 2;
    }
}
