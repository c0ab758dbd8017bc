#include "project_settings.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ini_lines.h"
#include "lexical_paths.h"
#include "long_paths.h"

namespace korvelin::cli {

namespace {

// The file's text, read with the size limit; throws UsageError.
std::string ReadLimited(const std::string& path) {
    // Not held up by a FIFO, which is refused below.
    const int fd = OpenAnyLength(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    struct stat link;
    if (fd < 0 && errno == ENOENT && LstatAnyLength(path, link) == 0)
        throw UsageError(path + ": a symbolic link to nothing; not read");
    if (fd < 0) throw UsageError(path + ": cannot open: " + std::strerror(errno));
    struct stat st;
    std::string text;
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

OptionOverrides ParseSettingsText(const std::string& name, std::string_view text, SettingsSections sections) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    OptionOverrides found;
    bool inOptions = false, inSection = false;
    int firstLine[kOptionCount] = {};  // where each key was given
    IniLines lines(text);
    for (IniLine line; lines.Next(line);) {
        const std::string where = name + ":" + std::to_string(line.Number) + ": ";
        switch (line.What) {
            case IniLine::Blank:
            case IniLine::Comment: continue;
            case IniLine::Section: {
                if (line.Text.back() != ']') throw UsageError(where + "a section name without its ']'");
                const std::string_view section = TrimmedIniText(line.Text.substr(1, line.Text.size() - 2));
                if (section.empty() || section.find_first_of("[]") != std::string_view::npos)
                    throw UsageError(where + "a malformed section line '" + std::string(line.Text) + "'");
                inOptions = SameIniName(section, "Options");
                inSection = true;
                if (!inOptions && sections == SettingsSections::OptionsOnly)
                    throw UsageError(where + "a section other than [Options]: '" + std::string(line.Text) + "'");
                continue;
            }
            case IniLine::Other: throw UsageError(where + "neither a section, a key=value line nor a comment");
            case IniLine::Entry: break;
        }
        const std::string_view key = line.Key, value = line.Value;
        if (!inSection) throw UsageError(where + "key '" + std::string(key) + "' before any section");
        if (!inOptions) continue;
        const auto field = std::find_if(kOptionFields.begin(), kOptionFields.end(),
                                        [&](const OptionField& f) { return SameIniName(f.Name, key); });
        if (field == kOptionFields.end()) throw UsageError(where + "unknown key '" + std::string(key) + "'");
        int& first = firstLine[field - kOptionFields.begin()];
        if (first != 0)
            throw UsageError(where + "key '" + std::string(key) + "' given twice (first on line " +
                             std::to_string(first) + ")");
        first = line.Number;
        int number = 0;
        const auto [stop, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
        if (value.empty() || ec != std::errc() || stop != value.data() + value.size())
            throw UsageError(where + std::string(field->Name) + ": '" + std::string(value) + "' is not a number");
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

// Whether there is an entry of that name, a link to nothing included.
bool Exists(const std::string& path) {
    struct stat st;
    return LstatAnyLength(path, st) == 0;
}

std::string RealPath(const std::string& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (!real) return path;
    std::string resolved = real;
    std::free(real);
    return resolved;
}

std::string WithoutTrailingSeparators(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

}  // namespace

// The directory a path's settings are looked for from: the real one, links
// resolved, however the path is spelled. A link is followed to its target.
std::string ProjectSettings::StartDirectory(const std::string& path) {
    std::string dir = NormalPath(AbsolutePath(path));
    struct stat st;
    bool exists = LstatAnyLength(dir, st) == 0;
    if (exists && S_ISLNK(st.st_mode)) {
        dir = RealPath(dir);
        exists = ::stat(dir.c_str(), &st) == 0;
    }
    if (!exists || !S_ISDIR(st.st_mode)) dir = ParentPath(dir);
    dir = WithoutTrailingSeparators(dir);
    auto [known, added] = realDirectories_.try_emplace(dir);
    if (added) known->second = WithoutTrailingSeparators(RealPath(dir));
    return known->second;
}

const ProjectSettings::Found& ProjectSettings::FoundFrom(const std::string& directory) {
    if (auto it = byDirectory_.find(directory); it != byDirectory_.end()) return it->second;
    Found found;
    const std::string candidate = JoinPath(directory, kProjectSettingsName);
    if (Exists(candidate)) {
        found.File = candidate;
        found.Values = ParseSettingsText(found.File, ReadLimited(found.File), SettingsSections::OptionsOnly);
    } else if (const std::string parent = ParentPath(directory);
               !Exists(JoinPath(directory, ".git")) && !parent.empty() && parent != directory) {
        found = FoundFrom(parent);
    }
    return byDirectory_.emplace(directory, std::move(found)).first->second;
}

FormatOptions ProjectSettings::OptionsFor(const std::string& path) {
    FormatOptions options = kDefaultOptions;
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
