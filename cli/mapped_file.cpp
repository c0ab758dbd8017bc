#include "mapped_file.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <mutex>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "errors.h"

namespace korvelin::cli {

namespace {

[[noreturn]] void Fail() {
    throw EInOutError(std::string("cannot map a file to check it: ") + std::strerror(errno));
}

// A mapped file that shrinks faults with SIGBUS where its pages were: the
// handler puts a page of zeros there, so that the reading goes on, and marks
// the mapping, whose owner then says the file changed. A fault anywhere
// else ends the process as it would have.
struct Guarded {
    std::atomic<std::uintptr_t> Base{0};
    std::atomic<std::size_t> Size{0};
    std::atomic<bool> Shrunk{false};
};
constinit std::array<Guarded, 16> Mappings{};

extern "C" void ZeroPageForFault(int, siginfo_t* info, void*) {
    const auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (Guarded& m : Mappings) {
        const std::uintptr_t base = m.Base.load();
        if (base == 0 || at < base || at >= base + m.Size.load()) continue;
        const std::uintptr_t page = at & ~std::uintptr_t(::sysconf(_SC_PAGESIZE) - 1);
        if (::mmap(reinterpret_cast<void*>(page), std::size_t(::sysconf(_SC_PAGESIZE)), PROT_READ,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED)
            return;
    }
    std::signal(SIGBUS, SIG_DFL);
}

Guarded* Guard(const char* base, std::size_t size) {
    static std::once_flag installed;
    std::call_once(installed, [] {
        struct sigaction action {};
        action.sa_sigaction = ZeroPageForFault;
        action.sa_flags = SA_SIGINFO;
        ::sigaction(SIGBUS, &action, nullptr);
    });
    static std::mutex taking;
    const std::lock_guard lock(taking);
    for (Guarded& m : Mappings) {
        if (m.Base.load() != 0) continue;
        m.Size.store(size);
        m.Base.store(reinterpret_cast<std::uintptr_t>(base));
        return &m;
    }
    return nullptr;  // unguarded: a shrinking file then ends the process
}

}  // namespace

MappedFile::MappedFile(int fd) {
    struct stat st;
    if (::fstat(fd, &st) != 0) Fail();
    size_ = std::size_t(st.st_size);
    // mmap refuses a length of 0, so an empty file keeps a null base_.
    if (size_ != 0) Map(fd, MAP_PRIVATE);
}

// Shared, so that what is written after the mapping is seen through it.
MappedFile::MappedFile(int fd, std::size_t length) : size_(length) { Map(fd, MAP_SHARED); }

void MappedFile::Map(int fd, int sharing) {
    void* p = ::mmap(nullptr, size_, PROT_READ, sharing, fd, 0);
    if (p == MAP_FAILED) Fail();
    base_ = static_cast<const char*>(p);
    guard_ = Guard(base_, size_);
}

MappedFile::~MappedFile() {
    if (!base_) return;
    ::munmap(const_cast<char*>(base_), size_);
    if (guard_) static_cast<Guarded*>(guard_)->Base.store(0);
}

void MappedFile::PassedTo(const char* at) {
    if (!base_) return;
    if (!at) {
        ::madvise(const_cast<char*>(base_), size_, MADV_DONTNEED);
        return;
    }
    constexpr std::size_t kMargin = 1 << 20;
    const long page = ::sysconf(_SC_PAGESIZE);
    if (at < base_ + kMargin) return;
    // Rounded down because madvise needs page-aligned addresses: 3000000 bytes in, with 4096-byte
    // pages, end is 1949696.
    const std::size_t end = std::size_t(at - base_ - kMargin) / std::size_t(page) * std::size_t(page);
    if (end > released_) ::madvise(const_cast<char*>(base_) + released_, end - released_, MADV_DONTNEED);
    if (end > released_) released_ = end;
}

}  // namespace korvelin::cli
