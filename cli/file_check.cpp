#include "file_check.h"

#include <cerrno>
#include <cstring>
#include <string_view>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "code_token_reader.h"
#include "errors.h"

namespace korvelin::cli {

namespace {

// A file mapped for reading.
class Mapping {
public:
    explicit Mapping(int fd) {
        struct stat st;
        if (::fstat(fd, &st) != 0) Fail();
        size_ = std::size_t(st.st_size);
        if (size_ == 0) return;
        void* p = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
        if (p == MAP_FAILED) Fail();
        base_ = static_cast<const char*>(p);
    }
    ~Mapping() {
        if (base_) ::munmap(const_cast<char*>(base_), size_);
    }
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;

    std::string_view Text() const { return {base_, size_}; }

    // Gives back the pages before at (all of them for nullptr), less a
    // margin for the token the reader may still hold. Pages are read again
    // from the file if touched.
    void PassedTo(const char* at) {
        if (!base_) return;
        if (!at) {
            ::madvise(const_cast<char*>(base_), size_, MADV_DONTNEED);
            return;
        }
        constexpr std::size_t kMargin = 1 << 20;
        const long page = ::sysconf(_SC_PAGESIZE);
        if (at < base_ + kMargin) return;
        const std::size_t end = std::size_t(at - base_ - kMargin) / std::size_t(page) * std::size_t(page);
        if (end > released_) ::madvise(const_cast<char*>(base_) + released_, end - released_, MADV_DONTNEED);
        if (end > released_) released_ = end;
    }

private:
    [[noreturn]] static void Fail() {
        throw EInOutError(std::string("cannot map a file to check it: ") + std::strerror(errno));
    }
    const char* base_ = nullptr;
    std::size_t size_ = 0;
    std::size_t released_ = 0;
};

}  // namespace

std::optional<std::uint32_t> FirstChangedLineOfFiles(int sourceFd, int formattedFd) {
    Mapping source(sourceFd), formatted(formattedFd);
    // A reader looks through all of its text for where it ends: what that
    // touched is given back before the next one does the same.
    verify::CodeTokenReader x(source.Text());
    source.PassedTo(nullptr);
    verify::CodeTokenReader y(formatted.Text());
    formatted.PassedTo(nullptr);
    verify::TokenPair at;
    constexpr std::size_t kBytesBetweenReleases = 1 << 20;
    while (!verify::ReadWhileSame(x, y, at, kBytesBetweenReleases)) {
        source.PassedTo(x.Position());
        formatted.PassedTo(y.Position());
    }
    if (const auto difference = verify::DifferenceAt(x, y, at)) return difference->SourceLine;
    return std::nullopt;
}

std::optional<std::uint64_t> FirstEndCharacter(int fd) {
    char buffer[256 * 1024];
    std::uint64_t offset = 0;
    for (;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, off_t(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::nullopt;
        const std::string_view chunk(buffer, std::size_t(n));
        const std::size_t at = std::min(chunk.find('\0'), chunk.find('\x1a'));
        if (at != std::string_view::npos) return offset + at;
        offset += std::uint64_t(n);
    }
}

}  // namespace korvelin::cli
