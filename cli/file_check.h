#pragma once
// The check of a result too big to hold, made on files: the source and the
// result are mapped and compared by their code tokens, and the pages the
// comparison has passed are given back as it goes, so that memory stays
// small whatever their size.
#include <cstdint>
#include <optional>

namespace korvelin::cli {

// The source line where the two files first read to different tokens;
// none when they read the same. Throws EInOutError when one cannot be
// mapped.
std::optional<std::uint32_t> FirstChangedLineOfFiles(int sourceFd, int formattedFd);

// The byte offset of the first NUL or Ctrl-Z in the file; none without.
std::optional<std::uint64_t> FirstEndCharacter(int fd);

}  // namespace korvelin::cli
