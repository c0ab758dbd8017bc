#include "AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <random>

namespace korvelin {

namespace {

ssize_t SystemWrite(int fd, const void* data, size_t size) { return ::write(fd, data, size); }
int SystemFsync(int fd) { return ::fsync(fd); }
int SystemRename(const char* from, const char* to) { return ::rename(from, to); }

std::string DirectoryOf(const std::string& fileName) {
    const std::size_t slash = fileName.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : fileName.substr(0, slash);
}

// A short hidden name in the target's directory, made exclusively: a long
// target name would otherwise go beyond the system's limit.
int CreateTemporary(const std::string& directory, mode_t mode, std::string& name) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device seed;
    std::minstd_rand random(seed());
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string suffix;
        for (int i = 0; i < 6; ++i) suffix += kLetters[random() % (sizeof kLetters - 1)];
        name = directory + "/.korvelin-" + suffix + ".tmp";
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

bool WriteAll(int fd, std::string_view text) {
    const AtomicFileCalls& calls = AtomicFileSystemCalls();
    while (!text.empty()) {
        const ssize_t n = calls.Write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        // A write that makes no progress would make this loop spin.
        if (n == 0) {
            errno = EIO;
            return false;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

void SyncDirectory(const std::string& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    AtomicFileSystemCalls().Fsync(fd);
    ::close(fd);
}

}  // namespace

AtomicFileCalls& AtomicFileSystemCalls() {
    static AtomicFileCalls calls{SystemWrite, SystemFsync, SystemRename};
    return calls;
}

bool WriteFileAtomically(const std::string& fileName, std::string_view text) {
    std::string target = fileName;
    char resolved[PATH_MAX];
    struct stat info {};
    const bool exists = ::stat(fileName.c_str(), &info) == 0;
    if (exists && ::realpath(fileName.c_str(), resolved) != nullptr) target = resolved;
    if (exists && !S_ISREG(info.st_mode)) {
        errno = EINVAL;
        return false;
    }
    const std::string directory = DirectoryOf(target);
    std::string temporary;
    const int fd = CreateTemporary(directory, 0666, temporary);
    if (fd < 0) return false;
    bool written = (!exists || ::fchmod(fd, info.st_mode & 07777) == 0) && WriteAll(fd, text) &&
                   AtomicFileSystemCalls().Fsync(fd) == 0;
    int error = errno;
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written && AtomicFileSystemCalls().Rename(temporary.c_str(), target.c_str()) != 0) {
        written = false;
        error = errno;
    }
    if (!written) {
        ::unlink(temporary.c_str());
        errno = error;
        return false;
    }
    SyncDirectory(directory);
    return true;
}

}  // namespace korvelin
