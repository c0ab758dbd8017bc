#include "source_file.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "errors.h"
#include "file_replacement.h"
#include "long_paths.h"
#include "source_text.h"
#include "temporary_files.h"

namespace korvelin::cli {

namespace {

std::string Reason(int error) { return std::strerror(error); }

bool SameAsRead(const struct stat& now, const struct stat& was) {
    return S_ISREG(now.st_mode) && now.st_dev == was.st_dev && now.st_ino == was.st_ino &&
           now.st_size == was.st_size && now.st_mtim.tv_sec == was.st_mtim.tv_sec &&
           now.st_mtim.tv_nsec == was.st_mtim.tv_nsec && now.st_ctim.tv_sec == was.st_ctim.tv_sec &&
           now.st_ctim.tv_nsec == was.st_ctim.tv_nsec;
}

// Whether the mode gives the write bit to the class of users this process
// is in for the file: its owner, its group or the others; for root, to any.
bool WritableForUs(const struct stat& st) {
    // Whom no permission stops: by any write bit.
    if (::geteuid() == 0) return st.st_mode & 0222;
    if (::geteuid() == st.st_uid) return st.st_mode & S_IWUSR;
    bool member = ::getegid() == st.st_gid;
    if (!member) {
        const int count = ::getgroups(0, nullptr);
        std::vector<gid_t> groups(std::size_t(count > 0 ? count : 0));
        if (count > 0 && ::getgroups(count, groups.data()) == count)
            for (gid_t g : groups) member |= g == st.st_gid;
    }
    return st.st_mode & (member ? S_IWGRP : S_IWOTH);
}

// Gives to the extended attributes (ACLs among them) of from; true when
// there are none or the file system keeps none.
bool CopyExtendedAttributes(int from, int to) {
    std::vector<char> names(1024);
    ssize_t size;
    while ((size = ::flistxattr(from, names.data(), names.size())) < 0 && errno == ERANGE)
        names.resize(names.size() * 4);
    if (size < 0) return errno == ENOTSUP;
    std::vector<char> value(256);
    for (const char* name = names.data(); name < names.data() + size; name += std::strlen(name) + 1) {
        ssize_t length;
        while ((length = ::fgetxattr(from, name, value.data(), value.size())) < 0 && errno == ERANGE)
            value.resize(value.size() * 4);
        if (length < 0) return false;
        if (::fsetxattr(to, name, value.data(), std::size_t(length), 0) != 0) return false;
    }
    return true;
}

// The file is no longer the one that was read.
struct EChangedMeanwhile : EInOutError {
    EChangedMeanwhile() : EInOutError("changed while it was being formatted; left as it is") {}
};

bool Synced(int fd) {
    // A file system that cannot sync (EINVAL) has nothing more to write.
    return ::fsync(fd) == 0 || errno == EINVAL;
}

}  // namespace

std::string TemporaryNameFor(std::string name, long nameMax) {
    constexpr std::string_view kSuffix = ".korvelin-XXXXXX";
    const std::size_t room = std::size_t(nameMax > 0 ? nameMax : 255) - 1 - kSuffix.size();
    if (name.size() > room) name.resize(room);
    return "." + name + std::string(kSuffix);
}

SourceFile::SourceFile(const std::string& path, bool noLink) {
    // Only a file to be replaced needs its directory; any other is opened
    // through it only when its path is too long.
    if (!noLink) fd_ = OpenForReading(AT_FDCWD, path);
    if (noLink || (fd_ < 0 && errno == ENAMETOOLONG)) {
        dir_ = OpenDirectory(SplitLastName(path, name_));
        if (dir_ >= 0) fd_ = OpenForReading(dir_, name_, noLink ? O_NOFOLLOW : 0);
    }
    if (fd_ < 0 || ::fstat(fd_, &read_) != 0) {
        const int error = errno;
        Close();
        // The regular file found before has become a link.
        if (error == ELOOP && noLink) throw EInOutError("changed while it was being formatted; left as it is");
        throw EInOutError("cannot open: " + Reason(error));
    }
}

SourceFile::~SourceFile() { Close(); }

void SourceFile::Close() {
    if (fd_ >= 0) ::close(fd_);
    if (dir_ >= 0) ::close(dir_);
    fd_ = dir_ = -1;
}

bool SourceFile::Read(std::string& text, std::string& reason) {
    if (!ReadOpenFile(fd_, text, reason)) return false;
    // A file that changes as it is read is read again later, by another run;
    // one to be replaced is also found changed before it would be.
    if (S_ISREG(read_.st_mode) && read_.st_size != 0 && text.size() != std::size_t(read_.st_size)) {
        reason = "changed while it was being read; not formatted";
        return false;
    }
    return true;
}

void SourceFile::CheckUnchanged() const {
    struct stat now;
    if (::fstatat(dir_, name_.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 || !SameAsRead(now, read_))
        throw EChangedMeanwhile();
}

int SourceFile::MakeTemporary(std::string& name, const std::string& shown) const {
    static std::atomic<unsigned> made{0};
    const std::string pattern = TemporaryNameFor(name_, ::fpathconf(dir_, _PC_NAME_MAX));
    constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        struct timespec now;
        ::clock_gettime(CLOCK_REALTIME, &now);
        unsigned long long bits = (unsigned long long)now.tv_nsec * 2654435761u ^
                                  (unsigned long long)::getpid() << 20 ^ made++ * 40503u;
        name = pattern;
        for (std::size_t i = name.size() - 6; i < name.size(); ++i, bits /= 62) name[i] = kLetters[bits % 62];
        const int fd = ::openat(dir_, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) {
            if (fd < 0) break;
            return fd;
        }
    }
    throw EInOutError("cannot create a file beside '" + shown + "': " + Reason(errno));
}

bool SourceFile::Replace(std::string_view old, std::string_view text, const std::string& shown) {
    if (!WritableForUs(read_)) throw EInOutError("is read-only; left as it is");
    try {
        CheckUnchanged();
        if (read_.st_nlink > 1) RewriteInPlace(old, text, shown);
        else ReplaceByRename(text, shown);
        return true;
    } catch (const EChangedMeanwhile&) {
        // Another run on the same file made the same replacement first.
        if (NowHolds(text)) return false;
        throw;
    }
}

bool SourceFile::NowHolds(std::string_view text) const {
    const int fd = OpenForReading(dir_, name_, O_NOFOLLOW);
    if (fd < 0) return false;
    struct stat st;
    std::string now, reason;
    const bool holds = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && std::size_t(st.st_size) == text.size() &&
                       ReadOpenFile(fd, now, reason) && now == text;
    ::close(fd);
    return holds;
}

void SourceFile::ReplaceByRename(std::string_view text, const std::string& shown) {
    std::string temporary;
    int fd, slot;
    {
        const SignalsHeldBack held;
        fd = MakeTemporary(temporary, shown);
        slot = RegisterTemporaryFile(temporary, dir_);
    }
    struct Made {
        int Dir, Fd, Slot;
        const std::string& Name;
        bool Renamed = false;
        ~Made() {
            const int error = errno;
            if (Fd >= 0) ::close(Fd);
            if (!Renamed) ::unlinkat(Dir, Name.c_str(), 0);
            ForgetTemporaryFile(Slot);
            errno = error;
        }
    } made{dir_, fd, slot, temporary};
    const auto fail = [&](const std::string& what, const std::string& after = "") {
        throw EInOutError(what + " '" + shown + "': " + Reason(errno) + after);
    };
    struct stat mine;
    if (::fstat(fd, &mine) == 0 && (mine.st_uid != read_.st_uid || mine.st_gid != read_.st_gid) &&
        ::fchown(fd, read_.st_uid, read_.st_gid) != 0)
        fail("cannot keep the owner and group of", "; it is left as it was");
    if (::fchmod(fd, read_.st_mode & 07777) != 0) fail("cannot keep the mode of", "; it is left as it was");
    if (!CopyExtendedAttributes(fd_, fd))
        fail("cannot keep the extended attributes of", "; it is left as it was");
    if (!WriteAll(fd, text) || !Synced(fd)) fail("cannot write");
    made.Fd = -1;
    if (::close(fd) != 0) fail("cannot write");
    {
        // Renamed and no longer registered, or removed by a signal: never
        // renamed after the signal removed it.
        const SignalsHeldBack held;
        CheckUnchanged();
        if (::renameat(dir_, temporary.c_str(), dir_, name_.c_str()) != 0) fail("cannot replace");
        made.Renamed = true;
        ForgetTemporaryFile(std::exchange(made.Slot, -1));
    }
    // The rename itself lasts only once the directory is on the disk too.
    if (!Synced(dir_)) fail("cannot sync the directory of");
}

void SourceFile::RewriteInPlace(std::string_view old, std::string_view text, const std::string& shown) {
    // Whole again before a signal may end the process; the saved copy stays
    // if anything else ends it.
    const SignalsHeldBack held;
    std::string saved;
    const int copy = MakeTemporary(saved, shown);
    const bool savedWhole = WriteAll(copy, old) && Synced(copy) && Synced(dir_);
    const int error = errno;
    ::close(copy);
    if (!savedWhole) {
        ::unlinkat(dir_, saved.c_str(), 0);
        throw EInOutError("cannot save the old content of '" + shown + "' beside it: " + Reason(error) +
                          "; it is left as it was");
    }
    const auto fail = [&](const std::string& whole) {
        throw EInOutError("cannot write '" + shown + "': " + whole);
    };
    const int fd = ::openat(dir_, name_.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    struct stat opened;
    if (fd < 0 || ::fstat(fd, &opened) != 0 || !SameAsRead(opened, read_)) {
        if (fd >= 0) ::close(fd);
        ::unlinkat(dir_, saved.c_str(), 0);
        throw EChangedMeanwhile();
    }
    const bool written = ::lseek(fd, 0, SEEK_SET) == 0 && WriteAll(fd, text) &&
                         ::ftruncate(fd, off_t(text.size())) == 0 && Synced(fd);
    if (written) {
        ::close(fd);
        ::unlinkat(dir_, saved.c_str(), 0);
        return;
    }
    const std::string reason = Reason(errno);
    const bool restored = ::lseek(fd, 0, SEEK_SET) == 0 && WriteAll(fd, old) &&
                          ::ftruncate(fd, off_t(old.size())) == 0 && Synced(fd);
    ::close(fd);
    if (!restored) fail(reason + "; its old content is in '" + saved + "' beside it");
    ::unlinkat(dir_, saved.c_str(), 0);
    fail(reason + "; it is left as it was");
}

}  // namespace korvelin::cli
