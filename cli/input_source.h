#pragma once
// The input of a run as the engine reads it: a regular file by its name;
// standard input and other streams through a pipe fed by a thread, so that
// their first line can be looked at without being lost.
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace korvelin::cli {

class InputSource {
public:
    // "-" is standard input. Never throws: what cannot be opened is handed to
    // the engine by name, which reports it.
    explicit InputSource(const std::string& name);
    ~InputSource();  // stops the feeding thread
    InputSource(const InputSource&) = delete;
    InputSource& operator=(const InputSource&) = delete;

    const std::string& EngineName() const { return engineName_; }
    bool FirstLineEndsWithCrLf() const { return crlf_; }
    const std::optional<struct stat>& Stat() const { return stat_; }

    // After the run: stops feeding and tells of a read error of the stream
    // ("" when there was none).
    std::string Finish();

private:
    // Shared with the feeding thread, which may outlive this source when the
    // engine stopped reading while the stream still waits for input.
    struct FeedState {
        std::atomic<int> Error{0};
        std::atomic<bool> Done{false};
    };
    static void Feed(FeedState& state, int from, int to, const std::string& prefix);

    std::string engineName_;
    bool crlf_ = false;
    std::optional<struct stat> stat_;
    int pipeRead_ = -1;
    int ownedInput_ = -1;  // a stream this source opened itself
    std::thread feeder_;
    std::shared_ptr<FeedState> feed_ = std::make_shared<FeedState>();
};

}  // namespace korvelin::cli
