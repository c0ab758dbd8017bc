/*
 * Formats files on worker threads while the calling thread reports them in input order. Workers
 * draw indexes from a shared counter and store each outcome in the slot of its file under a mutex;
 * the reporting loop waits for the slots one after another, prints what they hold and empties
 * them. FormatInto does the work for one file, FormatOne turns a lack of memory into that file's
 * failure, and the counts gathered while reporting decide the summary and the exit status.
 */
#include "batch.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <unistd.h>

#include "errors.h"
#include "quoted_names.h"
#include "source_file.h"
#include "temporary_files.h"
#include "unified_diff.h"

namespace korvelin::cli {

namespace {

// All that a worker has to say about one file, kept until its turn to be printed.
struct FileOutcome {
    std::string Out, Err;
    std::optional<LineEdits> Edits;  // the diff, written in turn
    std::size_t Bytes = 0;
    bool Changed = false;
    bool Failed = false;
    bool Done = false;
};

// Each worker's buffers keep their room from file to file: fresh ones
// would cost a page fault per page of every file.
thread_local std::string source;
thread_local FormattedSource result;

void FormatInto(const CommandLine& line, const BatchFile& file, FileOutcome& outcome) {
    std::string reason;
    const auto fail = [&](const std::string& why) {
        outcome.Err += file.ShownName + ": " + why + "\n";
        outcome.Failed = true;
    };
    try {
        SourceFile input(file.Path, line.Run == Mode::InPlace);
        if (!input.Read(source, reason)) return fail(reason);
        outcome.Bytes = source.size();
        FormatSource(file.Request, source, result);
        // Stored before the refusal is looked at, so a refused file still reports its messages; a
        // later failure is appended to them.
        outcome.Err = result.Messages;
        if (!result.Refusal.empty()) {
            outcome.Err += result.Refusal + "\n";
            outcome.Failed = true;
            return;
        }
        outcome.Changed = result.Text != source;
        if (!outcome.Changed) return;
        switch (line.Run) {
        case Mode::Check: outcome.Out = QuotedName(file.ListedName) + "\n"; break;
        // The texts go with the edits; the next file's buffers start anew.
        case Mode::Diff: outcome.Edits.emplace(std::move(source), std::move(result.Text)); break;
        // Replace has the last word: when it returns false the file counts as unchanged, though
        // its formatted text differs.
        case Mode::InPlace: outcome.Changed = input.Replace(source, result.Text, file.ShownName); break;
        case Mode::Print: break;
        }
    } catch (const EInOutError& e) {
        fail(e.what());
    }
}

// Caught per file, so that running out of memory costs this file alone; an exception that left a
// worker's thread function would end the whole program.
FileOutcome FormatOne(const CommandLine& line, const BatchFile& file) {
    FileOutcome outcome;
    try {
        FormatInto(line, file, outcome);
    } catch (const std::bad_alloc&) {
        // What this file took is given back for the next one.
        outcome = FileOutcome{};
        source = std::string();
        result = FormattedSource();
        outcome.Err = file.ShownName + ": out of memory; " +
                      (line.Run == Mode::InPlace ? "left as it is\n" : "not formatted\n");
        outcome.Failed = true;
    }
    return outcome;
}

// More files than this, and standard error a terminal: a progress line.
constexpr std::size_t kProgressFrom = 36;

// Draws over a single terminal line: the carriage return and erase sequence remove the old text
// first, so a shorter line leaves no remains. Clear writes nothing unless a line has been drawn
// since the last Clear.
class Progress {
public:
    Progress(bool shown, std::size_t total) : shown_(shown), total_(total) {}
    void Show(std::size_t done, std::size_t bytes) {
        if (!shown_) return;
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
        std::fprintf(stderr, "\r\033[Kkorvelin-fmt: %zu of %zu files, %.1f MB/s", done, total_,
                     seconds > 0 ? double(bytes) / 1e6 / seconds : 0.0);
        std::fflush(stderr);
        drawn_ = true;
    }
    void Clear() {
        if (drawn_) std::fputs("\r\033[K", stderr);
        drawn_ = false;
    }

private:
    bool shown_;
    bool drawn_ = false;
    std::size_t total_;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace

int RunBatch(const CommandLine& line, std::vector<BatchFile> files,
             const std::vector<std::string>& earlyErrors, std::size_t skippedLinks) {
    for (const std::string& e : earlyErrors) std::fprintf(stderr, "%s\n", e.c_str());
    std::vector<FileOutcome> outcomes(files.size());
    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::condition_variable finished;
    auto work = [&] {
        // The atomic increment gives each index to one worker. Each worker stops at its first
        // index past the end, so 3 files and 2 workers leave next at 5.
        for (std::size_t i; (i = next++) < files.size();) {
            FileOutcome outcome = FormatOne(line, files[i]);
            // Taken only after formatting, so that the files are worked on in parallel and the
            // lock covers just the hand-over.
            std::lock_guard lock(mutex);
            outcomes[i] = std::move(outcome);
            // Set after the move, which copies the outcome's own Done, still false, into the slot.
            outcomes[i].Done = true;
            finished.notify_all();
        }
    };
    std::vector<std::thread> workers;
    // One file is formatted here: a thread's stack and memory arena would
    // cost more than a small file does, and counting the processors reads a
    // file.
    if (files.size() <= 1) {
        work();
    } else {
        // hardware_concurrency may return 0 when the number is unknown; at least one job is then
        // used.
        const std::size_t jobs = line.Jobs > 0 ? std::size_t(line.Jobs)
                                               : std::max(1u, std::thread::hardware_concurrency());
        // As many as can be started; with none, all are formatted here first.
        try {
            // Threads started before a failure stay in the list and share all the files among
            // them.
            for (std::size_t t = 0; t < std::min(jobs, files.size()); ++t) workers.emplace_back(work);
        } catch (const std::system_error&) {
        }
        if (workers.empty()) work();
    }

    Progress progress(!line.Quiet && files.size() > kProgressFrom && ::isatty(2), files.size());
    std::size_t changed = 0, failed = earlyErrors.size(), bytes = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        FileOutcome outcome;
        {
            std::unique_lock lock(mutex);
            // Done is tested again after every wake-up and after relocking, so a notification that
            // arrives while the progress line is drawn is not lost. The 200 ms limit keeps that
            // line moving during a slow file, and unlocking lets workers store results while the
            // terminal is written to.
            while (!outcomes[i].Done) {
                if (finished.wait_for(lock, std::chrono::milliseconds(200)) == std::cv_status::timeout) {
                    lock.unlock();
                    progress.Show(i, bytes);
                    lock.lock();
                }
            }
            outcome = std::move(outcomes[i]);
            // Frees what the slot still holds, so that reported texts do not pile up over a long
            // run.
            outcomes[i] = FileOutcome{};
        }
        bytes += outcome.Bytes;
        // A file can be marked changed and then fail, as when replacing it throws. It counts as
        // failed only, which keeps the summary's subtraction right.
        changed += outcome.Changed && !outcome.Failed;
        failed += outcome.Failed;
        if (!outcome.Err.empty() || !outcome.Out.empty()) progress.Clear();
        std::fputs(outcome.Err.c_str(), stderr);
        const auto write = [](std::string_view piece) {
            std::fwrite(piece.data(), 1, piece.size(), stdout);
            // A reader that went away ends the run as its signal would.
            if (std::ferror(stdout) && errno == EPIPE) EndBySignal(SIGPIPE);
        };
        write(outcome.Out);
        if (outcome.Edits) outcome.Edits->Write(files[i].ListedName, write);
        // Redraws after files 1, 17, 33 and so on, to keep terminal writes few.
        if (i % 16 == 0) progress.Show(i + 1, bytes);
    }
    // The workers use this function's locals by reference, so they must end before it returns. The
    // list is empty if the work was done on this thread.
    for (std::thread& t : workers) t.join();
    progress.Clear();
    // Output still in the buffer may meet a closed pipe only now.
    if (std::fflush(stdout) != 0 && errno == EPIPE) EndBySignal(SIGPIPE);
    const std::size_t seen = files.size();
    std::string links;
    if (skippedLinks > 0)
        links = "; " + std::to_string(skippedLinks) + " symbolic link" + (skippedLinks == 1 ? "" : "s") +
                " skipped";
    // Early errors are in failed but not in seen, hence the inner subtraction: 10 files, 3 changed
    // and 2 failures, one of them early, leave 10 - 3 - 1 = 6 unchanged.
    if (!line.Quiet)
        std::fprintf(stderr, "korvelin-fmt: %zu file%s: %zu %s, %zu unchanged, %zu failed%s\n", seen,
                     seen == 1 ? "" : "s", changed,
                     line.Run == Mode::InPlace ? "reformatted" : "would be reformatted",
                     seen - changed - (failed - earlyErrors.size()), failed, links.c_str());
    if (std::ferror(stdout)) {
        std::fprintf(stderr, "korvelin-fmt: cannot write the standard output\n");
        return 3;
    }
    // A failure outranks changes: 3 if anything failed, else 1 if files would change but were not
    // rewritten, else 0.
    if (failed) return 3;
    return changed && line.Run != Mode::InPlace ? 1 : 0;
}

}  // namespace korvelin::cli
