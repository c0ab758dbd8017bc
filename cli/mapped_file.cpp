/*
 * Maps a file read-only and unmaps it on destruction, telling the kernel along the way which pages
 * are no longer needed. released_ only grows, so a page range is given back once as the reader
 * advances.
 */
#include "mapped_file.h"

#include <cerrno>
#include <cstring>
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
}

MappedFile::~MappedFile() {
    if (base_) ::munmap(const_cast<char*>(base_), size_);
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
