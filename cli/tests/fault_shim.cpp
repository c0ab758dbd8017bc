// Loaded into korvelin-fmt with LD_PRELOAD by its tests, to make the system
// fail where a real one rarely does. KORVELIN_FAULT names the call and what
// it does: "write:0" (writes take nothing), "write:28" (they fail with errno
// 28), "fsync:5", "rename:18", "fchown:1". Writes to descriptors 0 to 2 are
// left alone, so that the program can still say what went wrong.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <sys/types.h>

namespace {

// The errno the named call fails with; -1 when it does not fail, 0 for a
// write that takes nothing.
int Fault(const char* call) {
    const char* fault = std::getenv("KORVELIN_FAULT");
    const std::size_t n = std::strlen(call);
    if (!fault || std::strncmp(fault, call, n) != 0 || fault[n] != ':') return -1;
    return std::atoi(fault + n + 1);
}

template <typename F>
F Next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

ssize_t write(int fd, const void* buf, size_t count) {
    const int fault = fd > 2 ? Fault("write") : -1;
    if (fault == 0) return 0;
    if (fault > 0) {
        errno = fault;
        return -1;
    }
    return Next<ssize_t (*)(int, const void*, size_t)>("write")(fd, buf, count);
}

int fsync(int fd) {
    if (const int fault = Fault("fsync"); fault > 0) {
        errno = fault;
        return -1;
    }
    return Next<int (*)(int)>("fsync")(fd);
}

int rename(const char* from, const char* to) {
    if (const int fault = Fault("rename"); fault > 0) {
        errno = fault;
        return -1;
    }
    return Next<int (*)(const char*, const char*)>("rename")(from, to);
}

int fchown(int fd, uid_t owner, gid_t group) {
    if (const int fault = Fault("fchown"); fault > 0) {
        errno = fault;
        return -1;
    }
    return Next<int (*)(int, uid_t, gid_t)>("fchown")(fd, owner, group);
}

}  // extern "C"
