#pragma once
// The command line of korvelin-fmt.
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "format_option_fields.h"
#include "korvelin/engine.h"

namespace korvelin::cli {

// A usage or option error; what() is the one-line reason.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class LineEnd { Input, Lf, CrLf };
enum class Action { Format, Help, Version, DumpMatches, PrintConfig };
// Print: one input to standard output or -o. The others take any number.
enum class Mode { Print, InPlace, Check, Diff };
// --messages: which of the engine's messages are printed (korvelin-fmt's own
// errors always are).
enum class MessageLevel { None, Errors, All };

// --lines A:B: source lines First..Last, 1-based, inclusive.
struct LineRange {
    int First = 0;
    int Last = 0;
    friend bool operator==(const LineRange&, const LineRange&) = default;
};

inline constexpr FormatOptions kDefaultOptions = FmtDefaultOptions();
inline constexpr int kOptionFieldCount = int(kOptionCount);

// What korvelin-fmt decides beside the nine option fields: the engine
// choices and the line ends. By default the guide's layout, with empty lines
// and trailing comments kept.
struct LayoutChoices {
    FormatChoices Choices = GuideChoices();
    LineEnd Eol = LineEnd::Input;
    friend bool operator==(const LayoutChoices&, const LayoutChoices&) = default;
};

// A setting of korvelin-fmt's own beside the option fields: its flag is
// "--" Name, its korvelin.ini key Name, and its value one of Words, whose
// index Set stores and Get gives back.
struct NamedChoice {
    std::string_view Name;
    std::string_view Words;
    void (*Set)(LayoutChoices& layout, std::uint8_t index);
    std::uint8_t (*Get)(const LayoutChoices& layout);  // beyond Words: none of them
    bool StylePoint = false;  // one of the choices that "style" sets
};
std::span<const NamedChoice> NamedChoices();
// "style": the guide's layout or the design's, every choice of the guide at once.
const NamedChoice* FindNamedChoice(std::string_view name);

// Option fields and named choices set by a command line or a settings file,
// over whatever lies beneath them.
struct OptionOverrides {
    FormatOptions Values{};
    std::uint16_t Set = 0;  // bit i: field i (record order) is set
    LayoutChoices Layout{};
    std::uint32_t LayoutSet = 0;  // bit i: named choice i is set

    void SetField(int field, std::uint8_t value);
    void SetChoice(const NamedChoice& choice, std::uint8_t index);
    void Add(const OptionOverrides& later);  // later's fields win
    void ApplyTo(FormatOptions& options) const;
    void ApplyTo(LayoutChoices& layout) const;
    friend bool operator==(const OptionOverrides&, const OptionOverrides&) = default;
};

// The index of value among words ("a|b|c"); UsageError naming what otherwise.
std::uint8_t ChooseWord(std::string_view what, std::string_view words, std::string_view value);

struct CommandLine {
    Action Do = Action::Format;
    Mode Run = Mode::Print;
    OptionOverrides Overrides;            // every option given, a --settings file's too
    std::optional<std::string> Settings;  // --settings: no search for korvelin.ini
    std::vector<std::string> Inputs;      // "-" is standard input
    std::vector<std::string> Excludes;    // globs
    std::optional<std::string> Output;    // standard output when absent
    std::optional<std::string> StdinPath; // the name standard input goes by
    std::optional<std::string> FilesFrom; // --files-from: more inputs, listed; "-" standard input
    bool NulSeparated = false;            // -0: the list's names end with NUL, not line feed
    MessageLevel Messages = MessageLevel::All;
    std::vector<LineRange> Lines;         // --lines: only these are formatted; all when empty
    int Jobs = 0;                         // 0: one per processor
    bool Quiet = false;
    bool Verify = true;
};

// Reads a settings file's "Options" section; throws UsageError naming the
// file, the line and the key of what is wrong.
using SettingsReader = OptionOverrides (*)(const std::string& path);
OptionOverrides ReadSettingsOverrides(const std::string& path);

// Options apply in order, so later ones override earlier ones. Throws
// UsageError. args excludes the program name.
CommandLine ParseCommandLine(std::span<const std::string_view> args,
                             SettingsReader readSettings = ReadSettingsOverrides);

// Throws UsageError naming the first field outside its range.
void CheckOptionRanges(const FormatOptions& options);

std::string UsageText();
std::string VersionText();

}  // namespace korvelin::cli
