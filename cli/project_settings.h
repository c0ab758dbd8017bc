#pragma once
// Project settings: korvelin.ini, found upward from a file's directory, whose
// section "Options" holds keys named as the long options (or the numeric keys
// of the program's settings file). Read
// strictly: anything it cannot use is an error naming the file, the line and
// the key, so that a typo never formats a project with options nobody chose.
#include <map>
#include <optional>
#include <string>

#include "options.h"

namespace korvelin::cli {

inline constexpr const char* kProjectSettingsName = "korvelin.ini";

// A korvelin.ini holds the section "Options" only; a file named with
// --settings may be the window program's settings file, whose other
// sections are passed over.
enum class SettingsSections { OptionsOnly, AnyOthers };

// Parses settings text; name is used in messages. Throws UsageError.
OptionOverrides ParseSettingsText(const std::string& name, std::string_view text,
                                  SettingsSections sections = SettingsSections::AnyOthers);

// The options a file is formatted with: the defaults, under the nearest
// korvelin.ini (unless --settings was given), under the command line. Each
// directory is searched and each file read once.
class ProjectSettings {
public:
    explicit ProjectSettings(const CommandLine& line) : line_(line) {}

    // path is the input as named ("-" with no --stdin-filepath: the working
    // directory). Throws UsageError for a settings file that cannot be used.
    FormatOptions OptionsFor(const std::string& path);
    // The engine choices and line ends, the same way.
    LayoutChoices LayoutFor(const std::string& path);
    // The settings file that OptionsFor(path) used; empty when none.
    std::string SourceFor(const std::string& path);

    // The options in force for path, as an INI section.
    std::string PrintConfig(const std::string& path);

private:
    struct Found {
        std::string File;  // empty: none up to the stopping point
        OptionOverrides Values;
    };
    const Found& FoundFrom(const std::string& directory);
    std::string StartDirectory(const std::string& path);

    const CommandLine& line_;
    std::map<std::string, Found> byDirectory_;
    std::map<std::string, std::string> realDirectories_;  // as named -> links resolved
};

}  // namespace korvelin::cli
