#include "output_target.h"

#include <cerrno>
#include <csignal>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <unistd.h>
#include <utility>

#include "errors.h"
#include "source_file.h"
#include "temporary_files.h"

namespace korvelin::cli {

namespace {

std::string Reason(int error) { return std::strerror(error); }

// The descriptor a name stands for: /dev/stdout, /dev/fd/2, /proc/self/fd/5.
std::optional<int> NamedDescriptor(const std::string& path) {
    if (path == "/dev/stdin") return 0;
    if (path == "/dev/stdout") return 1;
    if (path == "/dev/stderr") return 2;
    for (std::string_view prefix : {"/dev/fd/", "/proc/self/fd/"}) {
        if (!path.starts_with(prefix)) continue;
        const std::string digits = path.substr(prefix.size());
        // Nine digits at most keep atoi within an int. Any other tail leaves the name to be opened
        // as an ordinary path.
        if (digits.empty() || digits.size() > 9 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        return std::atoi(digits.c_str());
    }
    return std::nullopt;
}

// A dangling link's path becomes the path of the file it names, followed
// through further links; any other path stays. False with errno set when a
// link cannot be read or the chain does not end.
bool DanglingLinkTarget(std::string& path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
        std::string to(std::size_t(st.st_size > 0 ? st.st_size : PATH_MAX) + 1, '\0');
        const ssize_t n = ::readlink(path.c_str(), to.data(), to.size());
        if (n < 0) return false;
        to.resize(std::size_t(n));
        const std::size_t slash = path.rfind('/');
        path = to.starts_with('/') || slash == std::string::npos ? to : path.substr(0, slash + 1) + to;
    }
    errno = ELOOP;
    return false;
}

}  // namespace

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

OutputTarget::OutputTarget() = default;

OutputTarget::OutputTarget(std::string path) : path_(std::move(path)) {
    if (const auto fd = NamedDescriptor(path_)) {
        fd_ = ::fcntl(*fd, F_DUPFD_CLOEXEC, 3);
        if (fd_ < 0) throw EInOutError("cannot write '" + path_ + "': " + Reason(errno));
        ownFd_ = true;
        return;
    }
    struct stat st;
    const bool exists = ::stat(path_.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        // A device, a FIFO or a terminal: there is nothing to replace.
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        if (fd_ < 0) throw EInOutError("cannot write '" + path_ + "': " + Reason(errno));
        ownFd_ = true;
        return;
    }
    // Through a symbolic link the file it names is replaced, or made when
    // the link dangles; never the link.
    std::string target = path_;
    if (exists) {
        char* real = ::realpath(path_.c_str(), nullptr);
        if (!real) throw EInOutError("cannot resolve '" + path_ + "': " + Reason(errno));
        target = real;
        std::free(real);
    } else if (!DanglingLinkTarget(target)) {
        throw EInOutError("cannot resolve '" + path_ + "': " + Reason(errno));
    }
    try {
        MakeTemporary(target, exists ? &st : nullptr);
    } catch (...) {
        // No destructor runs for an object whose constructor throws.
        Discard();
        throw;
    }
}

void OutputTarget::MakeTemporary(const std::string& target, const struct stat* existing) {
    const std::size_t slash = target.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    // The temporary name must fit where the final name fits.
    const std::string name =
        dir + TemporaryNameFor(slash == std::string::npos ? target : target.substr(slash + 1),
                               ::pathconf(dir.empty() ? "." : dir.c_str(), _PC_NAME_MAX));
    {
        const SignalsHeldBack held;
        if (!replacement_.Create(name))
            throw EInOutError("cannot create a file beside '" + path_ + "': " + Reason(errno));
        fd_ = replacement_.Fd();
        slot_ = RegisterTemporaryFile(replacement_.TemporaryName());
    }
    replaced_ = target;
    if (existing && !replacement_.KeepOwner(*existing))
        throw EInOutError("cannot keep the owner and group of '" + path_ + "': " + Reason(errno) +
                          "; it is left as it was");
    if (!replacement_.KeepMode(existing))
        throw EInOutError("cannot keep the mode of '" + path_ + "': " + Reason(errno) +
                          "; it is left as it was");
}

OutputTarget::~OutputTarget() { Discard(); }

// The temporary file's descriptor belongs to replacement_, so ownFd_ keeps it from being closed
// here. The slot is forgotten last: a signal arriving before that still finds the name registered.
void OutputTarget::Discard() {
    if (ownFd_ && fd_ >= 0) ::close(fd_);
    fd_ = -1;
    replacement_.Abandon();
    ForgetTemporaryFile(slot_);
    slot_ = -1;
}

// Until Commit, fd_ is the temporary file with an inode of its own, so the comparison uses the
// file to be replaced. Otherwise the descriptor itself is examined, as when /dev/stdout is
// redirected to a file.
bool OutputTarget::Reaches(const struct stat& st) const {
    struct stat out;
    if (!replaced_.empty()) return ::stat(replaced_.c_str(), &out) == 0 && SameFile(out, st);
    return ::fstat(fd_, &out) == 0 && S_ISREG(out.st_mode) && SameFile(out, st);
}

void OutputTarget::Write(std::string_view bytes) {
    if (WriteAll(fd_, bytes)) return;
    // A reader that went away ends the run as its signal would.
    if (errno == EPIPE) EndBySignal(SIGPIPE);
    throw EInOutError("cannot write '" + path_ + "': " + Reason(errno));
}

void OutputTarget::Commit() {
    if (!ReplacesFile()) return;
    fd_ = -1;
    // A file system that cannot sync (EINVAL) has nothing more to write.
    if (!replacement_.Sync() && errno != EINVAL) {
        const int error = errno;
        replacement_.Close();
        throw EInOutError("cannot write '" + path_ + "': " + Reason(error));
    }
    if (!replacement_.Close()) throw EInOutError("cannot write '" + path_ + "': " + Reason(errno));
    {
        // Renamed and no longer registered, or removed by a signal first.
        const SignalsHeldBack held;
        if (!replacement_.RenameOver(replaced_))
            throw EInOutError("cannot replace '" + path_ + "': " + Reason(errno));
        ForgetTemporaryFile(std::exchange(slot_, -1));
    }
    // The rename itself lasts only once the directory is on the disk too.
    if (!FileReplacement::SyncDirectoryOf(replaced_) && errno != EINVAL)
        throw EInOutError("cannot sync the directory of '" + path_ + "': " + Reason(errno));
}

}  // namespace korvelin::cli
