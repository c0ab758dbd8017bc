#pragma once
// Replacing a file whole or not at all: the new content goes to a temporary
// file beside it, which is synced, closed and renamed over it, and then the
// directory is synced. Until the rename the old file stays as it was, and a
// replacement that does not get that far removes its temporary file. Each
// step is false with errno set when it fails; what a failure means (a
// message, a fallback) is the caller's.
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>

namespace korvelin {

// The system calls that can fail late; tests put failing ones in their place.
struct AtomicFileCalls {
    ssize_t (*Write)(int fd, const void* data, size_t size);
    int (*Fsync)(int fd);
    int (*Rename)(const char* from, const char* to);
};
AtomicFileCalls& AtomicFileSystemCalls();

// Writes all of bytes to fd (again after EINTR); false with errno set when a
// write fails, or EIO when one makes no progress.
bool WriteAll(int fd, std::string_view bytes);

class FileReplacement {
public:
    FileReplacement() = default;
    ~FileReplacement() { Abandon(); }
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Creates the temporary file, readable and writable by its owner only:
    // name ends with six X's and then suffixLength more characters, and the
    // X's become the characters that make it a new file.
    bool Create(std::string name, int suffixLength = 0);
    // Gives the temporary file existing's owner and group where they differ
    // from its own.
    bool KeepOwner(const struct stat& existing);
    // Gives the temporary file existing's permissions; a new file (existing
    // null) gets 0666 less the umask.
    bool KeepMode(const struct stat* existing);

    int Fd() const { return fd_; }
    // Empty before Create and after the rename.
    const std::string& TemporaryName() const { return temporary_; }

    bool Write(std::string_view bytes) { return WriteAll(fd_, bytes); }
    bool Sync();
    bool Close();
    // The temporary file takes target's name; it is no longer removed.
    bool RenameOver(const std::string& target);
    // Closes and removes the temporary file unless it was renamed; errno
    // stays as it was.
    void Abandon();

    // Syncs the directory that holds target, so that a rename into it lasts.
    // True when the directory cannot be opened.
    static bool SyncDirectoryOf(const std::string& target);

private:
    std::string temporary_;
    int fd_ = -1;
};

// Writes text as the whole content of fileName (a symbolic link is followed,
// so its target is replaced), by way of a short hidden temporary name (a long
// one would go beyond the system's limit). A replaced file keeps its
// permissions, not its owner; a new one gets 0666 less the umask. False, with
// errno set, on failure; a failed sync of the directory is no failure.
bool WriteFileAtomically(const std::string& fileName, std::string_view text);

}  // namespace korvelin
