// Loaded into korvelin-fmt with LD_PRELOAD by its tests, to make the system
// fail where a real one rarely does. KORVELIN_FAULT names the call and what
// it does: "write:0" (writes take nothing), "write:28" (they fail with errno
// 28), "fsync:5", "rename:18" (renameat too), "fchown:1", "fsetxattr:95",
// "pthread_create:11", and "fstatat:13" or "openat:13" for the names that
// end with KORVELIN_FAULT_NAME. Writes to descriptors 0 to 2 are left alone,
// so that the program can still say what went wrong. KORVELIN_BEFORE_FSYNC
// is a shell command run once, before the first fsync: another program at
// work on the files while korvelin-fmt is.
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <atomic>

namespace {

// The errno the named call fails with; -1 when it does not fail, 0 for a
// write that takes nothing.
int Fault(const char* call) {
    const char* fault = std::getenv("KORVELIN_FAULT");
    const std::size_t n = std::strlen(call);
    if (!fault || std::strncmp(fault, call, n) != 0 || fault[n] != ':') return -1;
    return std::atoi(fault + n + 1);
}

// The fault for a call on a path: only where the path ends with the name.
int FaultOn(const char* call, const char* path) {
    const int fault = Fault(call);
    const char* name = std::getenv("KORVELIN_FAULT_NAME");
    if (fault < 0 || !name || !path) return fault;
    const std::size_t n = std::strlen(name), p = std::strlen(path);
    return p >= n && std::strcmp(path + p - n, name) == 0 ? fault : -1;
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
    static std::atomic<bool> ran{false};
    if (const char* command = std::getenv("KORVELIN_BEFORE_FSYNC"); command && !ran.exchange(true))
        if (std::system(command) != 0) return -1;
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

int renameat(int fromDir, const char* from, int toDir, const char* to) {
    if (const int fault = Fault("rename"); fault > 0) {
        errno = fault;
        return -1;
    }
    return Next<int (*)(int, const char*, int, const char*)>("renameat")(fromDir, from, toDir, to);
}

int fsetxattr(int fd, const char* name, const void* value, size_t size, int flags) {
    if (const int fault = Fault("fsetxattr"); fault > 0) {
        errno = fault;
        return -1;
    }
    return Next<int (*)(int, const char*, const void*, size_t, int)>("fsetxattr")(fd, name, value, size, flags);
}

int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*run)(void*), void* arg) {
    if (const int fault = Fault("pthread_create"); fault > 0) return fault;
    return Next<int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*)>("pthread_create")(
        thread, attributes, run, arg);
}

int fstatat(int dir, const char* path, struct stat* st, int flags) {
    if (const int fault = FaultOn("fstatat", path); fault > 0) {
        errno = fault;
        return -1;
    }
    return Next<int (*)(int, const char*, struct stat*, int)>("fstatat")(dir, path, st, flags);
}

int openat(int dir, const char* path, int flags, ...) {
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE)) {
        va_list rest;
        va_start(rest, flags);
        mode = mode_t(va_arg(rest, int));
        va_end(rest);
    }
    if (const int fault = FaultOn("openat", path); fault > 0) {
        errno = fault;
        return -1;
    }
    return Next<int (*)(int, const char*, int, ...)>("openat")(dir, path, flags, mode);
}

}  // extern "C"
