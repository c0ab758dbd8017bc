#pragma once
// The check of a streamed result made while it is written: a thread of its
// own reads the source and what is written of the result in step, and waits
// when it has caught up, so that a checked run takes about as long as an
// unchecked one. Its verdict is FirstChangedLineOfFiles's over the whole of
// both; where it cannot be made so (a file that cannot be mapped, a result
// far larger than its source), it is made that way after the run.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>

namespace korvelin::cli {

class CheckWhileWriting {
public:
    // Checks what is written to formattedFd against sourceFd, which both
    // stay open while it lives. A waiting check reads on once step more
    // bytes are written (tests take smaller steps).
    CheckWhileWriting(int sourceFd, int formattedFd, std::uint64_t step = kStep);
    // Stops the check wherever it stands.
    ~CheckWhileWriting();
    CheckWhileWriting(const CheckWhileWriting&) = delete;
    CheckWhileWriting& operator=(const CheckWhileWriting&) = delete;

    // The result's first bytes are in the file: called by the writer.
    void Written(std::uint64_t bytes);
    // Once all of the result is written: the line FirstChangedLineOfFiles
    // gives, or its exception.
    std::optional<std::uint32_t> Verdict();

    // Whether the check has read all it can of what is written so far: it
    // waits for more, or it has its answer.
    bool Settled();

    // Reading on after each write-out would cost a wake every 64 KB, and
    // leave what ends each of them cut short to be read again.
    static constexpr std::uint64_t kStep = 1 << 20;

private:
    void Run();

    const int sourceFd_, formattedFd_;
    const std::uint64_t step_;

    std::mutex mutex_;
    std::condition_variable more_;
    // Under mutex_: what the writer has written, and what the check waits
    // for (0 when it does not wait).
    std::uint64_t written_ = 0, wanted_ = 0;
    bool complete_ = false, stop_ = false;
    bool answered_ = false;  // or given up, until Verdict

    // The thread's, read after it is joined.
    bool afterTheRun_ = false;  // the check is left to FirstChangedLineOfFiles
    std::optional<std::uint32_t> line_;
    std::thread thread_;
};

}  // namespace korvelin::cli
