/*
 * Builds the new content under a temporary name and puts it in place with one rename. The write,
 * fsync and rename go through one table of function pointers shared by the whole process, so a
 * changed entry affects later calls everywhere. WriteFileAtomically runs the steps in a fixed
 * order and stops at the first that fails. The destructor of FileReplacement then cleans up, and
 * fd_ and temporary_ tell it what is still left to close or remove.
 */
#include "file_replacement.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace korvelin {

namespace {

ssize_t SystemWrite(int fd, const void* data, size_t size) { return ::write(fd, data, size); }
int SystemFsync(int fd) { return ::fsync(fd); }
int SystemRename(const char* from, const char* to) { return ::rename(from, to); }

// "a.ini" gives ".", "/a.ini" gives "/" and "/etc/a.ini" gives "/etc".
std::string DirectoryOf(const std::string& fileName) {
    const std::size_t slash = fileName.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : fileName.substr(0, slash);
}

// The umask can be read only by setting it, so it is set to 0 and put back at once. A umask of 022
// gives 0666 & ~022 = 0644.
mode_t NewFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

AtomicFileCalls& AtomicFileSystemCalls() {
    static AtomicFileCalls calls{SystemWrite, SystemFsync, SystemRename};
    return calls;
}

bool WriteAll(int fd, std::string_view bytes) {
    const AtomicFileCalls& calls = AtomicFileSystemCalls();
    while (!bytes.empty()) {
        const ssize_t n = calls.Write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that takes nothing would take nothing the next time too.
            if (n == 0) errno = EIO;
            return false;
        }
        // A write may take only part: if 4 of 10 bytes went out, the next round offers the other
        // 6.
        bytes.remove_prefix(std::size_t(n));
    }
    return true;
}

bool FileReplacement::Create(std::string name, int suffixLength) {
    // mkostemps puts the chosen characters into name's own buffer, hence the copy taken by value.
    // temporary_ is set only on success, so Abandon has no name to remove when nothing was
    // created.
    fd_ = ::mkostemps(name.data(), suffixLength, O_CLOEXEC);
    if (fd_ < 0) return false;
    temporary_ = std::move(name);
    return true;
}

bool FileReplacement::KeepOwner(const struct stat& existing) {
    struct stat made;
    // fchown is tried only where the owner or group differs, and only its failure counts: when
    // fstat fails the answer is still true.
    return !(::fstat(fd_, &made) == 0 && (made.st_uid != existing.st_uid || made.st_gid != existing.st_gid) &&
             ::fchown(fd_, existing.st_uid, existing.st_gid) != 0);
}

bool FileReplacement::KeepMode(const struct stat* existing) {
    // 07777 keeps the set-ID and sticky bits too. fchmod ignores the umask, which is why
    // NewFileMode takes it off itself.
    return ::fchmod(fd_, existing ? (existing->st_mode & 07777) : NewFileMode()) == 0;
}

bool FileReplacement::Sync() { return AtomicFileSystemCalls().Fsync(fd_) == 0; }

bool FileReplacement::Close() {
    const int fd = fd_;
    // Forgotten before the close, so that Abandon does not close the number again after a failed
    // close, when it may already belong to another file.
    fd_ = -1;
    return ::close(fd) == 0;
}

bool FileReplacement::RenameOver(const std::string& target) {
    if (AtomicFileSystemCalls().Rename(temporary_.c_str(), target.c_str()) != 0) return false;
    temporary_.clear();
    return true;
}

void FileReplacement::Abandon() {
    // close and unlink can change errno. The destructor runs this after a failed step, and the
    // caller must still see that step's error.
    const int error = errno;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
    errno = error;
}

bool FileReplacement::SyncDirectoryOf(const std::string& target) {
    const int fd = ::open(DirectoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return true;
    const bool synced = AtomicFileSystemCalls().Fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    errno = error;
    return synced;
}

bool WriteFileAtomically(const std::string& fileName, std::string_view text) {
    std::string target = fileName;
    char resolved[PATH_MAX];
    struct stat info {};
    const bool exists = ::stat(fileName.c_str(), &info) == 0;
    // rename would replace a symbolic link itself, so the target becomes the path behind it.
    if (exists && ::realpath(fileName.c_str(), resolved) != nullptr) target = resolved;
    // A device or a pipe would be turned into a plain file by the rename, so it is refused before
    // anything is created.
    if (exists && !S_ISREG(info.st_mode)) {
        errno = EINVAL;
        return false;
    }
    FileReplacement replacement;
    // The 4 is the length of ".tmp". Sync and Close come before the rename because either can
    // report a late write error, and the old file is then still in place.
    if (!replacement.Create(DirectoryOf(target) + "/.korvelin-XXXXXX.tmp", 4) ||
        !replacement.KeepMode(exists ? &info : nullptr) || !replacement.Write(text) || !replacement.Sync() ||
        !replacement.Close() || !replacement.RenameOver(target))
        return false;
    FileReplacement::SyncDirectoryOf(target);
    return true;
}

}  // namespace korvelin
