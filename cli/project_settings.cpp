/*
 * Finds and parses the settings that apply to a path and layers them into the options in force. A
 * path is reduced to a starting directory, and FoundFrom climbs from there to the nearest settings
 * file, which is read with a size limit and parsed strictly. Results are kept per directory in
 * byDirectory_, so inputs that share directories share the search. OptionsFor, SourceFor and
 * PrintConfig all draw on that cache.
 */
#include "project_settings.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ini_lines.h"
#include "lexical_paths.h"

namespace korvelin::cli {

namespace {

// The file's text, read with the size limit; throws UsageError.
std::string ReadLimited(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw UsageError(path + ": cannot open: " + std::strerror(errno));
    struct stat st;
    std::string text;
    // Failures are noted here and thrown after the close, so that no path out of the reading leaks
    // the descriptor.
    int error = 0;
    const char* problem = nullptr;
    if (::fstat(fd, &st) != 0) {
        error = errno;
    } else if (!S_ISREG(st.st_mode)) {
        problem = "not a regular file; not read";
    } else {
        char buffer[64 * 1024];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) error = errno;
            if (n <= 0) break;
            text.append(buffer, std::size_t(n));
            // Tested after each read, so at most one buffer beyond the limit is held; a file of
            // exactly the limit is accepted.
            if (text.size() > kMaxIniFileSize) {
                problem = "larger than 1 MB; not read";
                break;
            }
        }
    }
    ::close(fd);
    if (error) throw UsageError(path + ": cannot read: " + std::strerror(error));
    if (problem) throw UsageError(path + ": " + problem);
    return text;
}

}  // namespace

OptionOverrides ParseSettingsText(const std::string& name, std::string_view text) {
    // Drops a UTF-8 byte order mark, which would otherwise be taken as part of the first line.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    OptionOverrides found;
    bool inOptions = false;
    IniLines lines(text);
    for (IniLine line; lines.Next(line);) {
        const std::string where = name + ":" + std::to_string(line.Number) + ": ";
        switch (line.What) {
            case IniLine::Blank:
            case IniLine::Comment: continue;
            case IniLine::Section:
                // A lone "[" fails here, so the substr below has both brackets to strip: "[
                // Options ]" becomes " Options ", then is trimmed.
                if (line.Text.back() != ']') throw UsageError(where + "a section name without its ']'");
                inOptions = SameIniName(TrimmedIniText(line.Text.substr(1, line.Text.size() - 2)), "Options");
                continue;
            case IniLine::Other: throw UsageError(where + "neither a section, a key=value line nor a comment");
            case IniLine::Entry: break;
        }
        // Entries before the first section or in another one are passed over unchecked, but a
        // malformed line there has already thrown above.
        if (!inOptions) continue;
        const std::string_view key = line.Key, value = line.Value;
        const auto field = std::find_if(kOptionFields.begin(), kOptionFields.end(),
                                        [&](const OptionField& f) { return SameIniName(f.Name, key); });
        if (field == kOptionFields.end()) throw UsageError(where + "unknown key '" + std::string(key) + "'");
        int number = 0;
        const auto [stop, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
        // The whole value must be consumed: "12x" stops at the x, and "99999999999" sets ec
        // because it overflows an int. "-1" does parse and is left to the range test.
        if (value.empty() || ec != std::errc() || stop != value.data() + value.size())
            throw UsageError(where + std::string(field->Name) + ": '" + std::string(value) + "' is not a number");
        // Must come before the cast to uint8_t below, which would turn 300 into 44.
        if (number < 0 || number > field->Highest)
            throw UsageError(where + std::string(field->Name) + ": " + std::string(value) +
                             " is out of its range 0.." + std::to_string(field->Highest));
        found.SetField(int(field - kOptionFields.begin()), std::uint8_t(number));
    }
    return found;
}

OptionOverrides ReadSettingsOverrides(const std::string& path) {
    return ParseSettingsText(path, ReadLimited(path));
}

namespace {

bool Exists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// The directory a path's settings are looked for from.
std::string StartDirectory(const std::string& path) {
    std::string dir = NormalPath(AbsolutePath(path));
    struct stat st;
    // A file, or a path that does not exist, starts from its parent: /src/a.pas gives /src. An
    // existing directory starts from itself.
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) dir = ParentPath(dir);
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

}  // namespace

// Recursion stores an entry for each directory climbed through. The returned reference stays valid
// as entries are added, since std::map does not move its elements. When a settings file throws,
// nothing is stored, so the next call reads it again.
const ProjectSettings::Found& ProjectSettings::FoundFrom(const std::string& directory) {
    if (auto it = byDirectory_.find(directory); it != byDirectory_.end()) return it->second;
    Found found;
    const std::string candidate = JoinPath(directory, kProjectSettingsName);
    // The nearest file ends the search and is not merged with those above it. A directory holding
    // .git is itself searched, but its parents are not; at the root, the parent tests end the
    // climb.
    if (Exists(candidate)) {
        found.File = candidate;
        found.Values = ReadSettingsOverrides(found.File);
    } else if (const std::string parent = ParentPath(directory);
               !Exists(JoinPath(directory, ".git")) && !parent.empty() && parent != directory) {
        found = FoundFrom(parent);
    }
    return byDirectory_.emplace(directory, std::move(found)).first->second;
}

FormatOptions ProjectSettings::OptionsFor(const std::string& path) {
    FormatOptions options = kDefaultOptions;
    // With --settings the search is skipped, as that file's values are already among the command
    // line's overrides. Those are applied last, so they win over a found file.
    if (!line_.Settings) FoundFrom(StartDirectory(path)).Values.ApplyTo(options);
    line_.Overrides.ApplyTo(options);
    return options;
}

std::string ProjectSettings::SourceFor(const std::string& path) {
    if (line_.Settings) return *line_.Settings;
    return FoundFrom(StartDirectory(path)).File;
}

std::string ProjectSettings::PrintConfig(const std::string& path) {
    const FormatOptions options = OptionsFor(path);
    const std::string source = SourceFor(path);
    std::string text = source.empty() ? "; no settings file: defaults\n" : "; from " + source + "\n";
    text += "[Options]\n";
    for (std::size_t i = 0; i < kOptionCount; ++i)
        text += std::string(kOptionFields[i].Name) + "=" + std::to_string(FieldOf(options, i)) + "\n";
    return text;
}

}  // namespace korvelin::cli
