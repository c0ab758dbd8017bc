#pragma once
// The command line of korvelin-fmt.
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "format_options.h"

namespace korvelin::cli {

// A usage or option error; what() is the one-line reason.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class LineEnd { Input, Lf, CrLf };
enum class Action { Format, Help, Version, DumpMatches };

// All four case rules first big, spaces, 2 per level, one space, standard
// line breaks, Delphi.
inline constexpr FormatOptions kDefaultOptions{2, 2, 2, 2, 0, 2, 0, 0, 3};

struct CommandLine {
    Action Do = Action::Format;
    FormatOptions Options = kDefaultOptions;
    FormatChoices Choices{true, true};  // blank lines and trailing comments kept
    std::string Input;                  // "-" for standard input
    std::optional<std::string> Output;  // standard output when absent
    LineEnd Eol = LineEnd::Input;
};

// Reads the nine options of a settings file's "Options" section; throws
// UsageError when the file cannot be read or a value is out of range.
using SettingsReader = FormatOptions (*)(const std::string& path);
FormatOptions ReadSettingsFile(const std::string& path);

// Options apply in order, so later ones override earlier ones. Throws
// UsageError. args excludes the program name.
CommandLine ParseCommandLine(std::span<const std::string_view> args,
                             SettingsReader readSettings = ReadSettingsFile);

// Throws UsageError naming the first field outside its range.
void CheckOptionRanges(const FormatOptions& options);

std::string UsageText();
std::string VersionText();

}  // namespace korvelin::cli
