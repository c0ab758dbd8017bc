/*
 * Reads the whole list into memory and only then cuts it at the separator, so a name that
 * straddles two reads needs no special care.
 */
#include "file_list.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "options.h"

namespace korvelin::cli {

std::vector<std::string> ReadFileList(const std::string& path, bool nulSeparated) {
    const bool standardInput = path == "-";
    const int fd = standardInput ? 0 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const std::string shown = standardInput ? "the standard input" : "'" + path + "'";
    if (fd < 0) throw UsageError("--files-from: cannot open " + shown + ": " + std::strerror(errno));
    std::string text;
    char buffer[65536];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) != 0) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Saved first, because close may overwrite errno before the message is made.
            const int error = errno;
            if (!standardInput) ::close(fd);
            throw UsageError("--files-from: cannot read " + shown + ": " + std::strerror(error));
        }
        text.append(buffer, std::size_t(n));
    }
    if (!standardInput) ::close(fd);

    std::vector<std::string> names;
    const char end = nulSeparated ? '\0' : '\n';
    for (std::size_t start = 0; start < text.size();) {
        std::size_t stop = text.find(end, start);
        // The last name needs no separator after it: "a\nb" gives a and b, as "a\nb\n" does.
        if (stop == std::string::npos) stop = text.size();
        if (stop > start) {
            std::string name = text.substr(start, stop - start);
            // The prefix keeps a listed "-" from being taken for standard input later on.
            names.push_back(name == "-" ? "./-" : std::move(name));
        }
        // May land one past the end of the text, which ends the loop.
        start = stop + 1;
    }
    return names;
}

}  // namespace korvelin::cli
