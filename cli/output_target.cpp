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
    const std::size_t slash = path_.rfind('/');
    const std::string dir = slash == std::string::npos ? "" : path_.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? path_ : path_.substr(slash + 1);
    std::string name = dir + "." + base + ".korvelin-XXXXXX";
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) throw EInOutError("cannot create a file beside '" + path_ + "': " + Reason(errno));
    temporary_ = name;
    // The result keeps the permissions of the file it replaces.
    struct stat st;
    const mode_t mode = ::stat(path_.c_str(), &st) == 0 ? (st.st_mode & 07777) : NewFileMode();
    ::fchmod(fd_, mode);
}

OutputTarget::~OutputTarget() {
    if (temporary_.empty()) return;
    if (fd_ >= 0) ::close(fd_);
    ::unlink(temporary_.c_str());
}

void OutputTarget::Commit() {
    if (temporary_.empty()) return;
    const int fd = fd_;
    fd_ = -1;
    if (::fsync(fd) != 0 && errno != EINVAL) {
        const int error = errno;
        ::close(fd);
        throw EInOutError("cannot write '" + path_ + "': " + Reason(error));
    }
    if (::close(fd) != 0) throw EInOutError("cannot write '" + path_ + "': " + Reason(errno));
    if (::rename(temporary_.c_str(), path_.c_str()) != 0)
        throw EInOutError("cannot replace '" + path_ + "': " + Reason(errno));
    temporary_.clear();
}

}  // namespace korvelin::cli
