/*
 * Turns the paths of a command line into a sorted list of files, and finds the file that an
 * in-place run replaces. Named takes one argument at a time and hands directories to Walk, which
 * calls itself for those below; both collect candidates with their device and inode in found_.
 * Finish sorts these, drops repeats and moves the result out, so it comes last and once. Trouble
 * in a walk is noted in Errors while the rest goes on, whereas InPlaceTarget throws at the first
 * objection.
 */
#include "input_paths.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "lexical_paths.h"
#include "options.h"
#include "long_paths.h"
#include "quoted_names.h"

namespace korvelin::cli {

namespace {

bool IsPascalSource(std::string_view name) {
    // Only what follows the last dot counts: "a.PAS" is a source, "a.pas.bak" is not.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return false;
    std::string ext(name.substr(dot + 1));
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    for (std::string_view known : {"pas", "pp", "inc", "dpr", "lpr", "dpk"})
        if (ext == known) return true;
    return false;
}

// Where a path was found: its name as found, relative to its input, and
// canonical (absolute, no links).
struct FoundPath {
    std::string Shown, Relative, Canonical;
};

// realpath fails when nothing exists at the path, for one; the absolute path tidied as text then
// stands in, with its links unresolved.
std::string Canonical(const std::string& path) {
    if (char* real = ::realpath(path.c_str(), nullptr)) {
        std::string canonical = real;
        std::free(real);
        return canonical;
    }
    return NormalPath(AbsolutePath(path));
}

class Expansion {
public:
    explicit Expansion(const std::vector<std::string>& excludes) : excludes_(excludes) {}

    bool Excluded(const FoundPath& path, std::string_view name) const {
        if (excludes_.empty()) return false;
        const std::string belowHere = PatchPath(path.Canonical);
        // Without FNM_PATHNAME a * matches slashes too, so "gen*" covers "gen/sub/a.pas". Empty
        // forms are passed over, since "*" would match them.
        for (const std::string& glob : excludes_)
            for (const std::string_view form : {std::string_view(path.Shown), std::string_view(path.Relative),
                                                std::string_view(path.Canonical), std::string_view(belowHere), name})
                if (!form.empty() && ::fnmatch(glob.c_str(), std::string(form).c_str(), 0) == 0) return true;
        return false;
    }

    void Named(const std::string& path) {
        if (path == "-") {
            found_.emplace_back(path, Key{});
            return;
        }
        std::string name = path;
        while (name.size() > 1 && name.back() == '/') name.pop_back();
        // With the trailing slashes gone, "lib/src/" is tested as "src". Where no slash is left,
        // rfind gives npos and npos + 1 wraps to 0, which keeps the whole name.
        name = name.substr(name.rfind('/') + 1);
        // The canonical form costs a look at the file system, so it is made only when there are
        // globs to match.
        if (Excluded({path, NormalPath(path), excludes_.empty() ? "" : Canonical(path)}, name)) return;
        struct stat st;
        // stat follows links, so a link to a directory is walked when it is named here, though not
        // when a walk meets it.
        const bool exists = ::stat(path.c_str(), &st) == 0;
        if (exists && S_ISDIR(st.st_mode)) {
            const int fd = OpenDirectory(path);
            if (fd < 0) {
                paths_.Errors.push_back(path + ": cannot read the directory: " + std::strerror(errno));
                return;
            }
            // Names are appended straight to this prefix, so "src" becomes "src/"; for "." it is
            // empty and files show as "a.pas", not "./a.pas".
            const std::string shown = path == "." ? "" : path.ends_with('/') ? path : path + "/";
            Walk(fd, {shown, "", Canonical(path)});
            return;
        }
        // A path that does not exist stays in the list, with a default key as it has no identity
        // to compare.
        found_.emplace_back(path, exists ? Key{st.st_dev, st.st_ino} : Key{});
    }

    InputPaths Finish() {
        // Puts equal paths side by side, as the comparison with back() needs, and lets a file with
        // several names keep the one that sorts first.
        std::sort(found_.begin(), found_.end());
        std::set<Key> seen;
        for (auto& [path, key] : found_) {
            // The set below does not cover entries with a default key; this is what reduces "-"
            // given twice to one.
            if (!paths_.Files.empty() && path == paths_.Files.back()) continue;
            if (key != Key{} && !seen.insert(key).second) continue;
            paths_.Files.push_back(std::move(path));
        }
        return std::move(paths_);
    }

private:
    using Key = std::pair<dev_t, ino_t>;

    // dir is the open directory prefix.Shown names; it is closed here.
    void Walk(int dir, const FoundPath& prefix) {
        std::string shownDir = prefix.Shown.empty() ? "." : prefix.Shown;
        if (shownDir.size() > 1 && shownDir.back() == '/') shownDir.pop_back();
        // From here d owns the descriptor and closedir closes it; when fdopendir fails it is still
        // ours to close.
        DIR* d = ::fdopendir(dir);
        if (!d) {
            paths_.Errors.push_back(shownDir + ": cannot read the directory: " + std::strerror(errno));
            ::close(dir);
            return;
        }
        std::vector<std::string> names;
        // readdir returns null at the end and on failure alike, and only errno tells them apart.
        // Names read before a failure are still walked.
        errno = 0;
        while (const dirent* e = ::readdir(d))
            if (e->d_name[0] != '.') names.emplace_back(e->d_name);
        if (errno != 0)
            paths_.Errors.push_back(shownDir + ": cannot read the directory: " + std::strerror(errno));
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            const FoundPath path{prefix.Shown + name, prefix.Relative.empty() ? name : prefix.Relative + "/" + name,
                                 JoinPath(prefix.Canonical, name)};
            if (Excluded(path, name)) continue;
            struct stat st;
            if (::fstatat(::dirfd(d), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
                // Listed but not searchable: said once, for the directory.
                if (errno == EACCES) {
                    paths_.Errors.push_back(shownDir + ": cannot enter the directory: " + std::strerror(errno));
                    break;
                }
                paths_.Errors.push_back(path.Shown + ": cannot examine: " + std::strerror(errno));
                continue;
            }
            if (S_ISDIR(st.st_mode)) {
                // Should the entry have become a link or a file since fstatat, these flags make
                // the open fail instead of leading the walk elsewhere.
                const int sub = ::openat(::dirfd(d), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                if (sub < 0) {
                    paths_.Errors.push_back(path.Shown + ": cannot read the directory: " + std::strerror(errno));
                    continue;
                }
                // This level's directory stays open meanwhile, as its remaining names are looked
                // up through it; each level of depth holds one descriptor.
                Walk(sub, {path.Shown + "/", path.Relative, path.Canonical});
            } else if (IsPascalSource(name)) {
                if (S_ISREG(st.st_mode)) found_.emplace_back(path.Shown, Key{st.st_dev, st.st_ino});
                else if (S_ISLNK(st.st_mode)) ++paths_.SkippedLinks;
            }
        }
        ::closedir(d);
    }

    // Held by reference: the caller's globs must outlive the expansion.
    const std::vector<std::string>& excludes_;
    std::vector<std::pair<std::string, Key>> found_;
    InputPaths paths_;
};

}  // namespace

bool IsDirectory(const std::string& path) {
    struct stat st;
    return path != "-" && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

InputPaths ExpandInputs(const std::vector<std::string>& paths, const std::vector<std::string>& excludes) {
    Expansion expansion(excludes);
    for (const std::string& path : paths) expansion.Named(path);
    return expansion.Finish();
}

std::string InPlaceTarget(const std::string& path) {
    // Does not return, so the code after a call can rely on what was just checked.
    const auto refuse = [&](const std::string& what) {
        throw UsageError("-i replaces regular files only: '" + path + "' is " + what);
    };
    // Each link on the way is looked at: /dev/stdout or /proc/self/fd/N may
    // name a file that is open, and the file the end of the chain names is
    // no file of the tree.
    const auto systemName = [](const std::string& p) { return p.starts_with("/dev/") || p.starts_with("/proc/"); };
    std::string hop = path;
    // The bound ends a circle of links, such as a to b and b to a.
    for (int hops = 0; hops < 40; ++hops) {
        const std::string absolute = NormalPath(AbsolutePath(hop));
        const std::string parent = ParentPath(absolute);
        // The second test resolves the directory's links, so a link that leads into /proc is
        // noticed too; the last name is left for the loop to follow. The added slash lets the
        // parent "/dev" itself match "/dev/".
        if (systemName(absolute) || systemName(Canonical(parent.empty() ? "." : parent) + "/"))
            refuse("a name of the system's");
        struct stat st;
        if (::lstat(hop.c_str(), &st) != 0) {
            if (hops == 0) return path;  // reported when it is read
            refuse("a dangling link");
        }
        if (!S_ISLNK(st.st_mode)) {
            if (!S_ISREG(st.st_mode)) refuse(hops > 0 ? "a link to no regular file" : S_ISFIFO(st.st_mode) ? "a FIFO" : "no regular file");
            return hops == 0 ? path : Canonical(hop);
        }
        std::string to(PATH_MAX, '\0');
        const ssize_t n = ::readlink(hop.c_str(), to.data(), to.size());
        if (n < 0) refuse(std::string("a link that cannot be read: ") + std::strerror(errno));
        // readlink adds no terminator, so its count is what sets the length.
        to.resize(std::size_t(n));
        // A relative target counts from the link's own directory: "c.pas" in the link /a/b leads
        // to /a/c.pas.
        hop = to.starts_with('/') ? to : JoinPath(parent, to);
    }
    refuse("a chain of links that does not end");
    return path;
}

}  // namespace korvelin::cli
