/*
 * Works on paths as text; only the working directory is asked of the system. NormalPath and
 * ParentPath both start from the list that NamesOf makes, whose views point into the caller's
 * path, so that text must outlive them. AbsolutePath falls back to the path it was given when the
 * directory cannot be read.
 */
#include "lexical_paths.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>
#include <vector>

namespace korvelin::cli {

namespace {

// The names of a path, separators left out.
std::vector<std::string_view> NamesOf(std::string_view path) {
    std::vector<std::string_view> names;
    for (std::size_t at = 0; at < path.size();) {
        const std::size_t end = std::min(path.find('/', at), path.size());
        if (end > at) names.push_back(path.substr(at, end - at));
        at = end + 1;
    }
    return names;
}

std::string WorkingDirectory() {
    // getcwd reports ERANGE for a buffer that is too small, so the size doubles until the name
    // fits; another error gives an empty string.
    std::string dir(256, '\0');
    for (;;) {
        if (::getcwd(dir.data(), dir.size())) return dir.substr(0, dir.find('\0'));
        if (errno != ERANGE) return {};
        dir.resize(dir.size() * 2);
    }
}

}  // namespace

std::string AbsolutePath(const std::string& path) {
    if (path.empty() || path.front() == '/') return path;
    const std::string dir = WorkingDirectory();
    return dir.empty() ? path : JoinPath(dir, path);
}

std::string NormalPath(std::string_view path) {
    if (path.find_first_not_of('/') == std::string_view::npos) return std::string(path);
    const bool rooted = path.front() == '/';
    std::vector<std::string_view> kept;
    // Whether the path so far ends in a separator after a name.
    bool separator = false;
    for (const std::string_view name : NamesOf(path)) {
        if (name == ".") {
            separator = !kept.empty();
        } else if (name != "..") {
            kept.push_back(name);
            separator = false;
        } else if (!kept.empty() && kept.back() != "..") {
            // ".." takes the name before it away, and the rest ends in a separator: "a/b/.." gives
            // "a/".
            kept.pop_back();
            separator = !kept.empty();
        } else if (!kept.empty() || !rooted) {
            // Nothing to take away: a relative path keeps its leading "..", while just under the
            // root it is dropped.
            kept.push_back(name);
            separator = false;
        }
    }
    if (path.back() == '/' && !kept.empty()) separator = true;
    // A final ".." carries no separator: "../" becomes "..".
    if (!kept.empty() && kept.back() == "..") separator = false;
    if (kept.empty() && !rooted) return ".";
    std::string normal = rooted ? "/" : "";
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i > 0) normal += '/';
        normal += kept[i];
    }
    if (separator) normal += '/';
    return normal;
}

std::string ParentPath(std::string_view path) {
    const std::vector<std::string_view> names = NamesOf(path);
    if (names.empty()) return std::string(path);
    // Ends at the end of the name before the last part: the last name, when a
    // separator follows it.
    const auto endOf = [&](std::string_view name) {
        // Pointer distance gives the offset in path: in "/a//b" the name "a" ends at 2, which
        // leaves "/a".
        return std::string(path.substr(0, std::size_t(name.data() + name.size() - path.data())));
    };
    if (path.back() == '/') return endOf(names.back());
    if (names.size() >= 2) return endOf(names[names.size() - 2]);
    return path.front() == '/' ? "/" : "";
}

std::string JoinPath(std::string_view directory, std::string_view name) {
    std::string joined(directory);
    if (!joined.empty() && joined.back() != '/') joined += '/';
    joined += name;
    return joined;
}

}  // namespace korvelin::cli
