/*
 * Tries the whole path first and turns to directory descriptors only when the system answers
 * ENAMETOOLONG; other errors go back as they came. The fallback splits off the last name, opens
 * its directory by OpenDirectory and makes the call relative to that descriptor. A single name
 * that is too long by itself still fails.
 */
#include "long_paths.h"

#include <algorithm>
#include <string_view>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace korvelin::cli {

namespace {

// call(directory descriptor, name) for the path's last name, by way of its
// directory; its result, errno as it left it.
template <typename Call>
int ThroughDirectory(const std::string& path, Call call) {
    std::string name;
    const int dir = OpenDirectory(SplitLastName(path, name));
    if (dir < 0) return -1;
    const int result = call(dir, name.c_str());
    // close may change errno, and the caller needs the call's own.
    const int error = errno;
    ::close(dir);
    errno = error;
    return result;
}

}  // namespace

// "/a" gives "/" and "a", "b" gives "." and "b", and "a/" gives "a" and an empty name.
std::string SplitLastName(const std::string& path, std::string& name) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        name = path;
        return ".";
    }
    name = path.substr(slash + 1);
    return slash == 0 ? "/" : path.substr(0, slash);
}

int OpenDirectory(const std::string& path) {
    constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
    int fd = ::open(path.c_str(), kFlags);
    if (fd >= 0 || errno != ENAMETOOLONG) return fd;
    fd = ::open(path.starts_with('/') ? "/" : ".", kFlags);
    // Each name is opened relative to the directory before it, which is then closed. A failed
    // openat leaves -1 in fd and ends the loop.
    for (std::size_t at = 0; fd >= 0 && at < path.size();) {
        const std::size_t end = std::min(path.find('/', at), path.size());
        if (end > at) {
            const int next = ::openat(fd, path.substr(at, end - at).c_str(), kFlags);
            const int error = errno;
            ::close(fd);
            fd = next;
            errno = error;
        }
        at = end + 1;
    }
    return fd;
}

int OpenAnyLength(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags);
    if (fd >= 0 || errno != ENAMETOOLONG) return fd;
    return ThroughDirectory(path, [&](int dir, const char* name) { return ::openat(dir, name, flags); });
}

int LstatAnyLength(const std::string& path, struct stat& st) {
    if (::lstat(path.c_str(), &st) == 0) return 0;
    if (errno != ENAMETOOLONG) return -1;
    return ThroughDirectory(path, [&](int dir, const char* name) {
        return ::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW);
    });
}

}  // namespace korvelin::cli
