/*
 * Turns the paths of a command line into a sorted list of files without repeats. Directories are
 * walked recursively, with the globs tested at every level, so an excluded directory is never
 * opened. One that cannot be read adds an error and the rest goes on.
 */
#include "input_paths.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

namespace korvelin::cli {

namespace {

bool IsPascalSource(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return false;
    std::string ext(name.substr(dot + 1));
    // The cast matters because tolower is undefined for negative values, which a plain char may
    // hold.
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (std::string_view known : {"pas", "pp", "inc", "dpr", "lpr", "dpk"})
        if (ext == known) return true;
    return false;
}

// A glob matches the whole path, or its last component.
bool Excluded(const std::string& path, const std::vector<std::string>& excludes) {
    const std::size_t slash = path.find_last_of('/', path.size() > 1 ? path.size() - 2 : 0);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    for (const std::string& glob : excludes)
        if (::fnmatch(glob.c_str(), path.c_str(), 0) == 0 || ::fnmatch(glob.c_str(), name.c_str(), 0) == 0)
            return true;
    return false;
}

void Walk(const std::string& dir, const std::vector<std::string>& excludes, InputPaths& found) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) {
        found.Errors.push_back(dir + ": cannot read the directory: " + std::strerror(errno));
        return;
    }
    std::vector<std::string> names;
    // The test for a dot also drops "." and "..", which would make the walk endless.
    while (const dirent* e = ::readdir(d))
        if (e->d_name[0] != '.') names.emplace_back(e->d_name);
    ::closedir(d);
    std::sort(names.begin(), names.end());
    // "src" and "src/" both give "src/a.pas", and "." gives plain "a.pas", the same text as when
    // the file is named directly.
    const std::string prefix = dir == "." ? "" : dir.ends_with('/') ? dir : dir + "/";
    for (const std::string& name : names) {
        const std::string path = prefix + name;
        if (Excluded(path, excludes)) continue;
        struct stat st;
        // lstat does not follow links, so a linked directory is not entered and cannot lead the
        // walk in a circle. A linked file is accepted by the stat below.
        if (::lstat(path.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            Walk(path, excludes, found);
        } else if (IsPascalSource(name) &&
                   (S_ISREG(st.st_mode) ||
                    (S_ISLNK(st.st_mode) && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)))) {
            found.Files.push_back(path);
        }
    }
}

}  // namespace

// Follows links, unlike the walk: a linked directory named on the command line is expanded.
bool IsDirectory(const std::string& path) {
    struct stat st;
    return path != "-" && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

InputPaths ExpandInputs(const std::vector<std::string>& paths,
                        const std::vector<std::string>& excludes) {
    InputPaths found;
    for (const std::string& path : paths) {
        if (path != "-" && Excluded(path, excludes)) continue;
        if (IsDirectory(path)) Walk(path, excludes, found);
        else found.Files.push_back(path);
    }
    // unique drops only neighbours, so the sort must come first; "src" given with "src/a.pas"
    // lists that file once.
    std::sort(found.Files.begin(), found.Files.end());
    found.Files.erase(std::unique(found.Files.begin(), found.Files.end()), found.Files.end());
    return found;
}

}  // namespace korvelin::cli
