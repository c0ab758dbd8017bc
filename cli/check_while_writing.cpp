#include "check_while_writing.h"

#include <algorithm>
#include <csignal>
#include <pthread.h>
#include <system_error>

#include "code_token_reader.h"
#include "errors.h"
#include "file_check.h"
#include "growing_text.h"
#include "mapped_file.h"

namespace korvelin::cli {

CheckWhileWriting::CheckWhileWriting(int sourceFd, int formattedFd, std::uint64_t step)
    : sourceFd_(sourceFd), formattedFd_(formattedFd), step_(step) {
    // The check's thread takes no signal: the removing ones have a thread
    // of their own (temporary_files.h), and any other is the writer's.
    sigset_t all, previous;
    sigfillset(&all);
    ::pthread_sigmask(SIG_BLOCK, &all, &previous);
    try {
        thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        afterTheRun_ = true;
    }
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

CheckWhileWriting::~CheckWhileWriting() {
    if (!thread_.joinable()) return;
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    more_.notify_one();
    thread_.join();
}

void CheckWhileWriting::Written(std::uint64_t bytes) {
    const std::lock_guard lock(mutex_);
    written_ = bytes;
    if (wanted_ != 0 && bytes >= wanted_) more_.notify_one();
}

std::optional<std::uint32_t> CheckWhileWriting::Verdict() {
    {
        const std::lock_guard lock(mutex_);
        complete_ = true;
    }
    more_.notify_one();
    if (thread_.joinable()) thread_.join();
    if (afterTheRun_) return FirstChangedLineOfFiles(sourceFd_, formattedFd_);
    return line_;
}

bool CheckWhileWriting::Settled() {
    const std::lock_guard lock(mutex_);
    return wanted_ != 0 || answered_;
}

void CheckWhileWriting::Run() {
    struct Answered {
        CheckWhileWriting& Check;
        ~Answered() {
            const std::lock_guard lock(Check.mutex_);
            Check.answered_ = true;
        }
    } answered{*this};
    try {
        MappedFile source(sourceFd_);
        // Address room for the result, which grows into it; a result that
        // outgrows it is checked after the run.
        const std::uint64_t room = 16 * source.Text().size() + (std::uint64_t(64) << 20);
        MappedFile result(formattedFd_, room);
        // Where the source ends is found by reading it, not through the
        // mapping, so that each page is in memory only while it is checked.
        const std::string_view whole = source.Text();
        const auto stop = FirstEndCharacter(sourceFd_);
        verify::CodeTokenReader x(whole.substr(0, 0));
        x.ReadOn(whole.data() + (stop ? std::size_t(*stop) : whole.size()));
        const char* const base = result.Text().data();
        verify::GrowingText text(base);
        verify::CodeTokenReader y(std::string_view(base, 0));
        verify::TokenPair at;
        // Each piece read is kept, and what the end of the written part cuts
        // short is read again: short pieces, so that little is. Pages are
        // given back less often.
        constexpr std::size_t kPiece = 64 << 10, kBytesBetweenReleases = 1 << 20;
        const char* released = x.Position();
        std::uint64_t readOnAt = 0;  // what must be written before reading on
        for (;;) {
            std::uint64_t written;
            bool complete;
            {
                std::unique_lock lock(mutex_);
                while (!stop_ && !complete_ && written_ < readOnAt) {
                    wanted_ = readOnAt;
                    more_.wait(lock);
                }
                if (stop_) return;
                wanted_ = 0;
                written = written_;
                complete = complete_;
            }
            if (written > room) {
                afterTheRun_ = true;
                return;
            }
            text.Written(std::size_t(written), complete);
            const std::uint64_t from = std::uint64_t(y.Position() - base);
            switch (verify::ReadWhileSameSoFar(x, y, text, at, kPiece)) {
                case verify::InStep::Answered:
                    if (const auto difference = verify::DifferenceAt(x, y, at)) line_ = difference->SourceLine;
                    return;
                case verify::InStep::Paused:
                    if (std::size_t(x.Position() - released) < kBytesBetweenReleases) break;
                    released = x.Position();
                    source.PassedTo(x.Position());
                    result.PassedTo(y.Position());
                    break;
                case verify::InStep::WantsMore:
                    // Read again from the same place: after at least twice
                    // as much, so that a long token is not read over and
                    // over.
                    readOnAt = written + std::max(step_, written - from);
                    break;
            }
        }
    } catch (const EInOutError&) {
        afterTheRun_ = true;
    }
}

}  // namespace korvelin::cli
