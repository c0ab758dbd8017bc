#pragma once
// Replacing a file whole or not at all: the new text goes to a temporary file
// beside it, every write is checked, the file is synced and renamed over the
// old one, and the directory is synced after. On any failure the temporary
// file is removed and the old file stays as it was.
#include <string>
#include <string_view>
#include <sys/types.h>

namespace korvelin {

// The system calls that can fail late; tests put failing ones in their place.
struct AtomicFileCalls {
    ssize_t (*Write)(int fd, const void* data, size_t size);
    int (*Fsync)(int fd);
    int (*Rename)(const char* from, const char* to);
};
AtomicFileCalls& AtomicFileSystemCalls();

// Writes text as the whole content of fileName (a symbolic link is followed,
// so its target is replaced). A replaced file keeps its permissions; a new one
// gets 0666 less the umask. False, with errno set, on failure.
bool WriteFileAtomically(const std::string& fileName, std::string_view text);

}  // namespace korvelin
