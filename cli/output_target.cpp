#include "output_target.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "errors.h"

namespace korvelin::cli {

namespace {

std::string Reason(int error) { return std::strerror(error); }

mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

OutputTarget::OutputTarget() = default;

OutputTarget::OutputTarget(std::string path) : path_(std::move(path)) {
    struct stat st;
    const bool exists = ::stat(path_.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        // A device or a pipe is written as it is: there is nothing to replace.
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd_ < 0) throw EInOutError("cannot write '" + path_ + "': " + Reason(errno));
        return;
    }
    // Through a symbolic link the file it names is replaced, not the link.
    std::string target = path_;
    if (exists) {
        if (char* real = ::realpath(path_.c_str(), nullptr)) {
            target = real;
            std::free(real);
        }
    }
    const std::size_t slash = target.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string name = dir + "." + base + ".korvelin-XXXXXX";
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) throw EInOutError("cannot create a file beside '" + path_ + "': " + Reason(errno));
    temporary_ = name;
    replaced_ = target;
    // The result keeps the permissions of the file it replaces.
    ::fchmod(fd_, exists ? (st.st_mode & 07777) : NewFileMode());
}

OutputTarget::~OutputTarget() {
    if (fd_ > 2) ::close(fd_);
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

void OutputTarget::Commit() {
    if (temporary_.empty()) return;  // standard output, a device or a pipe
    const int fd = fd_;
    fd_ = -1;
    if (::fsync(fd) != 0 && errno != EINVAL) {
        const int error = errno;
        ::close(fd);
        throw EInOutError("cannot write '" + path_ + "': " + Reason(error));
    }
    if (::close(fd) != 0) throw EInOutError("cannot write '" + path_ + "': " + Reason(errno));
    if (::rename(temporary_.c_str(), replaced_.c_str()) != 0)
        throw EInOutError("cannot replace '" + path_ + "': " + Reason(errno));
    temporary_.clear();
}

}  // namespace korvelin::cli
