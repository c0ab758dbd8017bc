#include "input_source.h"

#include <cerrno>
#include <csignal>
#include <pthread.h>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace korvelin::cli {

namespace {

constexpr std::size_t kChunk = 64 * 1024;
// First lines are short: the look at one reads a little at a time.
constexpr std::size_t kProbeChunk = 4 * 1024;
// A first line longer than this counts as ending with a plain LF.
constexpr std::size_t kMaxProbe = 1024 * 1024;
constexpr char kCtrlZ = 26;

enum class Probe { Open, CrLf, Other };

// Looks at the bytes read so far for the end of the first line.
Probe LookAt(const std::string& bytes) {
    // Ctrl-Z and NUL end the input for the engine, so its first line too.
    const std::size_t end = bytes.find_first_of(std::string_view("\r\n\x1a\0", 4));
    if (end == std::string::npos) return Probe::Open;
    if (bytes[end] != '\r') return Probe::Other;
    if (end + 1 == bytes.size()) return Probe::Open;
    return bytes[end + 1] == '\n' ? Probe::CrLf : Probe::Other;
}

ssize_t ReadSome(int fd, char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t n = ::read(fd, buffer, size);
        if (n >= 0 || errno != EINTR) return n;
    }
}

bool WriteAll(int fd, const char* p, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        size -= std::size_t(n);
    }
    return true;
}

// Reads from fd until the first line end is known; returns what was read.
std::string ReadFirstLine(int fd, bool& crlf, int& error) {
    std::string bytes;
    char buffer[kProbeChunk];
    Probe probe = Probe::Open;
    while (probe == Probe::Open && bytes.size() < kMaxProbe) {
        const ssize_t n = ReadSome(fd, buffer, sizeof buffer);
        if (n < 0) error = errno;
        if (n <= 0) break;
        bytes.append(buffer, std::size_t(n));
        probe = LookAt(bytes);
    }
    crlf = probe == Probe::CrLf;
    return bytes;
}

}  // namespace

InputSource::InputSource(const std::string& name) : engineName_(name) {
    int fd = 0;
    if (name != "-") {
        fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        if (fd != 0) ::close(fd);
        return;
    }
    stat_ = st;

    if (name != "-" && S_ISREG(st.st_mode)) {
        int ignored = 0;
        ReadFirstLine(fd, crlf_, ignored);
        ::close(fd);
        return;
    }

    // A stream: what the look at its first line took goes first into the pipe.
    if (fd != 0) ownedInput_ = fd;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        feed_->Error = errno;
        feed_->Done = true;
        engineName_ = "/dev/null";
        return;
    }
    pipeRead_ = ends[0];
    engineName_ = "/dev/fd/" + std::to_string(pipeRead_);
    int error = 0;
    std::string prefix = ReadFirstLine(fd, crlf_, error);
    feed_->Error = error;
    feeder_ = std::thread([state = feed_, fd, to = ends[1], prefix = std::move(prefix)] {
        // A write into the pipe after the engine stopped reading fails with
        // EPIPE here instead of ending the process.
        sigset_t pipeSignal;
        sigemptyset(&pipeSignal);
        sigaddset(&pipeSignal, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
        Feed(*state, fd, to, prefix);
        // Done before the pipe closes: a reader that saw the end finds it set.
        state->Done = true;
        ::close(to);
    });
}

// Runs on the feeding thread. A write fails once the engine has stopped
// reading; that ends the feeding quietly.
void InputSource::Feed(FeedState& state, int from, int to, const std::string& prefix) {
    if (state.Error != 0 || !WriteAll(to, prefix.data(), prefix.size())) return;
    char buffer[kChunk];
    for (;;) {
        const ssize_t n = ReadSome(from, buffer, sizeof buffer);
        if (n < 0) state.Error = errno;
        if (n <= 0 || !WriteAll(to, buffer, std::size_t(n))) return;
    }
}

std::string InputSource::Finish() {
    if (pipeRead_ >= 0) {
        ::close(pipeRead_);
        pipeRead_ = -1;
    }
    if (feeder_.joinable()) {
        if (feed_->Done) {
            feeder_.join();
        } else {
            // Still waiting for input that no one will read: leave it to the
            // end of the process, with the stream it reads.
            feeder_.detach();
            ownedInput_ = -1;
        }
    }
    if (ownedInput_ >= 0) {
        ::close(ownedInput_);
        ownedInput_ = -1;
    }
    const int error = feed_->Error.exchange(0);
    return error ? std::string("read error: ") + std::strerror(error) : std::string();
}

InputSource::~InputSource() { Finish(); }

}  // namespace korvelin::cli
