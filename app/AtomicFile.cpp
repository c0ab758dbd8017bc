/*
 * Prepares a full copy of the text in the target's own directory and then renames it into place,
 * after settling which file a symbolic link stands for.
 */
#include "AtomicFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace korvelin {

namespace {

// "a.ini" gives ".", "/a.ini" gives "/", and "/b/a.ini" gives "/b".
std::string DirectoryOf(const std::string& fileName) {
    const std::size_t slash = fileName.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : fileName.substr(0, slash);
}

}  // namespace

bool WriteFileAtomically(const std::string& fileName, std::string_view text) {
    std::string target = fileName;
    char resolved[PATH_MAX];
    struct stat info {};
    const bool exists = ::stat(fileName.c_str(), &info) == 0;
    if (exists && ::realpath(fileName.c_str(), resolved) != nullptr) target = resolved;
    // A rename would put a plain file where a device or pipe stood, so those are refused.
    if (exists && !S_ISREG(info.st_mode)) {
        errno = EINVAL;
        return false;
    }
    // A short hidden name: a long target name would go beyond the system's
    // limit. The owner stays the writer's.
    FileReplacement replacement;
    // The chain stops at the first step that fails, so the rename is reached only with the text
    // written, synced and closed.
    if (!replacement.Create(DirectoryOf(target) + "/.korvelin-XXXXXX.tmp", 4) ||
        !replacement.KeepMode(exists ? &info : nullptr) || !replacement.Write(text) || !replacement.Sync() ||
        !replacement.Close() || !replacement.RenameOver(target))
        return false;
    FileReplacement::SyncDirectoryOf(target);
    return true;
}

}  // namespace korvelin
