/*
 * Finds and parses the korvelin.ini settings that apply to a path and layers them under the
 * command line's choices. A path is reduced to a real start directory, and FoundFrom climbs from
 * there to the nearest settings file, whose text ParseSettingsText turns into OptionOverrides. Two
 * caches, of resolved directories and of search results, are shared by the queries, so many inputs
 * in one directory cost one search. OptionsFor, LayoutFor and SourceFor each answer one question
 * from that result, and PrintConfig combines the three into text.
 */
#include "project_settings.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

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
    // open reports ENOENT both for a missing name and for a link whose target is missing; lstat
    // succeeds only for the link, so the message can tell them apart.
    if (fd < 0 && errno == ENOENT && LstatAnyLength(path, link) == 0)
        throw UsageError(path + ": a symbolic link to nothing; not read");
    if (fd < 0) throw UsageError(path + ": cannot open: " + std::strerror(errno));
    struct stat st;
    std::string text;
    // Failures are noted here and thrown after the close, so the descriptor is not leaked and
    // close cannot overwrite the errno to be reported.
    int error = 0;
    const char* problem = nullptr;
    // Checks the open descriptor, not the path, so the file examined is the one read even if the
    // name is changed meanwhile.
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
            // Counts the bytes really read instead of trusting st_size, so a file that grows
            // during the read is stopped too. A file of exactly the limit passes.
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

// An option field's numeric key (case_reserved_word=1) takes a number; its
// readable key (reserved-words = lower) the flag's word, or for indent-size
// the number. "spacing" is both.
void SetFieldFromKey(OptionOverrides& found, const OptionField& field, int index, std::string_view key,
                     std::string_view value, const std::string& where) {
    // Drops the leading "--" of the flag.
    const std::string_view readable = field.Flag.substr(2);
    const bool numeric = SameIniName(field.Name, key);
    int number = 0;
    const auto [stop, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    // The whole value must be consumed: "2x" and an empty value are not numbers, nor is one too
    // large for int. "-1" is a number and fails the range check below.
    const bool isNumber = !value.empty() && ec == std::errc() && stop == value.data() + value.size();
    // A key that is both numeric and readable takes either form: a number goes on to the range
    // check, anything else is looked up as a word. Under a purely readable key with words, even
    // "1" is looked up as a word.
    if (!field.Words.empty() && SameIniName(readable, key) && !(numeric && isNumber)) {
        found.SetField(index, ChooseWord(where + std::string(readable), field.Words, value));
        return;
    }
    const std::string name(numeric ? field.Name : readable);
    if (!isNumber) throw UsageError(where + name + ": '" + std::string(value) + "' is not a number");
    if (number < 0 || number > field.Highest)
        throw UsageError(where + name + ": " + std::string(value) + " is out of its range 0.." +
                         std::to_string(field.Highest));
    found.SetField(index, std::uint8_t(number));
}

// The word of index among words ("a|b|c").
std::string_view WordAt(std::string_view words, std::size_t index) {
    // For "a|b|c" and index 2 this leaves "b|c", then "c". Past the last word find gives npos,
    // npos + 1 wraps to 0 and nothing is removed, so too large an index yields the last word;
    // callers must check the index if that matters.
    for (; index > 0; --index) words.remove_prefix(words.find('|') + 1);
    return words.substr(0, words.find('|'));
}

}  // namespace

OptionOverrides ParseSettingsText(const std::string& name, std::string_view text, SettingsSections sections) {
    // A UTF-8 byte order mark would otherwise count as part of the first line.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    OptionOverrides found;
    // inSection stays true after the first section line, while inOptions follows the current one;
    // that separates a key before any section, an error, from a key in a foreign section, which is
    // skipped.
    bool inOptions = false, inSection = false;
    // Where each setting was given: the option fields, then the named choices.
    struct FirstGiven {
        int Line = 0;
        std::string Key;
    };
    std::vector<FirstGiven> firstGiven(kOptionCount + NamedChoices().size());
    IniLines lines(text);
    for (IniLine line; lines.Next(line);) {
        const std::string where = name + ":" + std::to_string(line.Number) + ": ";
        switch (line.What) {
            case IniLine::Blank:
            case IniLine::Comment: continue;
            case IniLine::Section: {
                // A lone "[" is also refused here, which keeps size() - 2 below from wrapping
                // around.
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
        // Keys of foreign sections are not checked for being known or repeated, though a line of
        // no recognised kind is an error there too.
        if (!inOptions) continue;
        const auto field = std::find_if(kOptionFields.begin(), kOptionFields.end(), [&](const OptionField& f) {
            return SameIniName(f.Name, key) || SameIniName(f.Flag.substr(2), key);
        });
        const auto choices = NamedChoices();
        const auto choice = std::find_if(choices.begin(), choices.end(),
                                         [&](const NamedChoice& c) { return SameIniName(c.Name, key); });
        if (field == kOptionFields.end() && choice == choices.end())
            throw UsageError(where + "unknown key '" + std::string(key) + "'");
        // A field's numeric and readable keys name one setting.
        const std::size_t setting = field != kOptionFields.end() ? std::size_t(field - kOptionFields.begin())
                                                                 : kOptionCount + std::size_t(choice - choices.begin());
        FirstGiven& first = firstGiven[setting];
        // The earlier spelling is added only when it differs, as when a field was first set by its
        // numeric key and then by its readable one.
        if (first.Line != 0)
            throw UsageError(where + "key '" + std::string(key) + "' given twice (first on line " +
                             std::to_string(first.Line) +
                             (SameIniName(first.Key, key) ? "" : " as '" + first.Key + "'") + ")");
        first = {line.Number, std::string(key)};
        if (field != kOptionFields.end())
            SetFieldFromKey(found, *field, int(setting), key, value, where);
        else
            found.SetChoice(*choice, ChooseWord(where + std::string(choice->Name), choice->Words, value));
    }
    return found;
}

OptionOverrides ReadSettingsOverrides(const std::string& path) {
    return ParseSettingsText(path, ReadLimited(path));
}

namespace {

// Whether there is an entry of that name, a link to nothing included.
bool Exists(const std::string& path) {
    // A dangling korvelin.ini link counts as present, so ReadLimited reports it instead of the
    // search silently moving on to the parent.
    struct stat st;
    return LstatAnyLength(path, st) == 0;
}

std::string RealPath(const std::string& path) {
    char* real = ::realpath(path.c_str(), nullptr);
    // A path that cannot be resolved is kept as given, so the search still works for names that do
    // not exist yet.
    if (!real) return path;
    std::string resolved = real;
    std::free(real);
    return resolved;
}

// Keeps a lone "/" and makes "/a/" and "/a" the same cache key.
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
    // With /p/a linked to the file /q/src/b, the search starts in /q/src. A dangling link stays
    // unresolved, fails the stat and falls back to the directory holding the link.
    if (exists && S_ISLNK(st.st_mode)) {
        dir = RealPath(dir);
        exists = ::stat(dir.c_str(), &st) == 0;
    }
    if (!exists || !S_ISDIR(st.st_mode)) dir = ParentPath(dir);
    dir = WithoutTrailingSeparators(dir);
    // The directory may itself be reached through links, so it is resolved as well, once per
    // distinct spelling.
    auto [known, added] = realDirectories_.try_emplace(dir);
    if (added) known->second = WithoutTrailingSeparators(RealPath(dir));
    return known->second;
}

// Climbs by recursion and stores the result for each directory passed, so a sibling directory's
// search ends at the first ancestor already known. The nearest file wins outright; files further
// up are not merged in. If parsing throws, nothing is stored and the next query fails the same
// way.
const ProjectSettings::Found& ProjectSettings::FoundFrom(const std::string& directory) {
    if (auto it = byDirectory_.find(directory); it != byDirectory_.end()) return it->second;
    Found found;
    const std::string candidate = JoinPath(directory, kProjectSettingsName);
    // Tested before .git, so a settings file in the repository's top directory still counts. With
    // /r/.git, a search from /r/src looks in /r/src and /r, then stops.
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
    // Later layers win: defaults, then the found file, then the command line. With --settings
    // there is no search, as that file's values are already among the overrides.
    if (!line_.Settings) FoundFrom(StartDirectory(path)).Values.ApplyTo(options);
    line_.Overrides.ApplyTo(options);
    return options;
}

LayoutChoices ProjectSettings::LayoutFor(const std::string& path) {
    LayoutChoices layout;
    if (!line_.Settings) FoundFrom(StartDirectory(path)).Values.ApplyTo(layout);
    line_.Overrides.ApplyTo(layout);
    return layout;
}

// Empty when no settings file was found.
std::string ProjectSettings::SourceFor(const std::string& path) {
    if (line_.Settings) return *line_.Settings;
    return FoundFrom(StartDirectory(path)).File;
}

std::string ProjectSettings::PrintConfig(const std::string& path) {
    const FormatOptions options = OptionsFor(path);
    const LayoutChoices layout = LayoutFor(path);
    const std::string source = SourceFor(path);
    std::string text = source.empty() ? "; no settings file: defaults\n" : "; from " + source + "\n";
    text += "[Options]\n";
    for (std::size_t i = 0; i < kOptionCount; ++i) {
        const OptionField& field = kOptionFields[i];
        const std::uint8_t value = FieldOf(options, i);
        // Uses the readable keys, which ParseSettingsText accepts; a field without words is
        // printed as its number.
        text += std::string(field.Flag.substr(2)) + " = " +
                (field.Words.empty() ? std::to_string(value) : std::string(WordAt(field.Words, value))) + "\n";
    }
    // A style that is neither the guide's nor the design's is its points.
    const bool oneStyle = FindNamedChoice("style")->Get(layout) <= 1;
    for (const NamedChoice& choice : NamedChoices()) {
        const std::uint8_t value = choice.Get(layout);
        // The number of bars is the highest valid index: "a|b|c" has two, so 2 prints "c" and 3,
        // which names no word, is left out.
        if (std::count(choice.Words.begin(), choice.Words.end(), '|') < value) continue;
        // The style line already covers these choices.
        if (oneStyle && choice.StylePoint) continue;
        text += std::string(choice.Name) + " = " + std::string(WordAt(choice.Words, value)) + "\n";
    }
    return text;
}

}  // namespace korvelin::cli
