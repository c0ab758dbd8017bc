/*
 * Compares two files by their code tokens through mappings, and finds where a file's code text
 * ends by plain reads.
 */
#include "file_check.h"

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <unistd.h>

#include "code_token_reader.h"
#include "mapped_file.h"

namespace korvelin::cli {

std::optional<std::uint32_t> FirstChangedLineOfFiles(int sourceFd, int formattedFd) {
    MappedFile source(sourceFd), formatted(formattedFd);
    // A reader looks through all of its text for where it ends: what that
    // touched is given back before the next one does the same.
    verify::CodeTokenReader x(source.Text());
    source.PassedTo(nullptr);
    verify::CodeTokenReader y(formatted.Text());
    formatted.PassedTo(nullptr);
    verify::TokenPair at;
    constexpr std::size_t kBytesBetweenReleases = 1 << 20;
    // False means only a pause after about the given number of bytes: the pages passed are
    // released and the comparison goes on from there.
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
        // pread leaves the descriptor's own position where it was.
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, off_t(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::nullopt;
        const std::string_view chunk(buffer, std::size_t(n));
        // A length short of the chunk marks an end character: index 10 in a second full chunk
        // gives 262144 + 10 = 262154. A read error gives none, like the end of the file.
        if (const std::size_t at = verify::CodeTextLength(chunk); at != chunk.size())
            return offset + at;
        offset += std::uint64_t(n);
    }
}

}  // namespace korvelin::cli
