#pragma once
// Where a result goes. A regular file (or a name not yet taken) is written
// as a temporary file beside it, synced and renamed into place only when
// the run succeeded, so a failed run never leaves it half-written; it keeps
// the replaced file's mode, owner and group, or the run fails and leaves it
// as it was. Anything else is written as it stands: a device, a FIFO or a
// terminal is opened for writing, and /dev/stdout, /dev/stderr, /dev/fd/N
// write to that descriptor, appending where it appends.
#include <string>
#include <string_view>
#include <sys/stat.h>

#include "file_replacement.h"

namespace korvelin::cli {

// True when both name the same file (device and inode, whatever the names).
bool SameFile(const struct stat& a, const struct stat& b);

class OutputTarget {
public:
    OutputTarget();  // standard output
    // Throws EInOutError when the target cannot be opened or the
    // temporary file cannot be made like the file it replaces.
    explicit OutputTarget(std::string path);
    ~OutputTarget();  // removes the temporary file unless committed
    OutputTarget(const OutputTarget&) = delete;
    OutputTarget& operator=(const OutputTarget&) = delete;

    int Fd() const { return fd_; }
    // Whether a regular file is replaced: Fd() can then be read back.
    bool ReplacesFile() const { return !replacement_.TemporaryName().empty(); }
    // Whether the written text ends up in the file st describes.
    bool Reaches(const struct stat& st) const;

    // Writes all of bytes; throws EInOutError.
    void Write(std::string_view bytes);
    // Syncs and renames the temporary file into place and syncs its
    // directory; nothing for other targets. Throws EInOutError.
    void Commit();

private:
    void MakeTemporary(const std::string& target, const struct stat* existing);
    void Discard();  // closes and removes what is not committed

    std::string path_;               // as given, for messages
    std::string replaced_;           // the regular file that the result replaces
    FileReplacement replacement_;    // its temporary file, once made
    int slot_ = -1;                  // the temporary file's removal on signals
    bool ownFd_ = false;             // fd_ is a device's or a named descriptor's
    int fd_ = 1;
};

}  // namespace korvelin::cli
