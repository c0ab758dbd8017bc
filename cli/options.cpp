#include "options.h"

#include <array>
#include <charconv>
#include <vector>

namespace korvelin::cli {

namespace {

struct FieldInfo {
    const char* Name;
    int Max;
};
constexpr std::array<FieldInfo, 9> kFields{{
    {"case_reserved_word", 3},
    {"case_std_directive", 3},
    {"case_predef_type", 3},
    {"case_identifier", 3},
    {"space_or_tab", 1},
    {"number_of_indents", 255},
    {"spacing", 1},
    {"newlining", 1},
    {"language_version", 3},
}};

std::array<std::uint8_t*, 9> Fields(FormatOptions& o) {
    return {&o.case_reserved_word, &o.case_std_directive, &o.case_predef_type,
            &o.case_identifier,    &o.space_or_tab,       &o.number_of_indents,
            &o.spacing,            &o.newlining,          &o.language_version};
}

std::optional<int> WholeNumber(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

template <std::size_t N>
std::uint8_t Choice(std::string_view option, std::string_view value,
                    const std::array<std::string_view, N>& names) {
    for (std::size_t i = 0; i < N; ++i)
        if (value == names[i]) return std::uint8_t(i);
    std::string list;
    for (std::size_t i = 0; i < N; ++i) {
        if (i) list += '|';
        list += names[i];
    }
    throw UsageError(std::string(option) + ": expected " + list + ", not '" + std::string(value) +
                     "'");
}

FormatOptions OptionBytes(std::string_view value) {
    std::vector<std::string_view> items;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = value.find(',', start);
        items.push_back(value.substr(start, comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (items.size() != 9)
        throw UsageError("--options: expected nine numbers separated by commas, got " +
                         std::to_string(items.size()));
    FormatOptions o;
    auto fields = Fields(o);
    for (std::size_t i = 0; i < 9; ++i) {
        const auto n = WholeNumber(items[i]);
        if (!n || *n < 0 || *n > 255)
            throw UsageError("--options: '" + std::string(items[i]) + "' is not a byte 0..255");
        *fields[i] = std::uint8_t(*n);
    }
    CheckOptionRanges(o);
    return o;
}

constexpr std::array<std::string_view, 4> kCaseNames{"upper", "lower", "first", "keep"};

}  // namespace

void CheckOptionRanges(const FormatOptions& options) {
    FormatOptions copy = options;
    auto fields = Fields(copy);
    for (std::size_t i = 0; i < 9; ++i)
        if (*fields[i] > kFields[i].Max)
            throw UsageError(std::string(kFields[i].Name) + " is " + std::to_string(*fields[i]) +
                             ", out of its range 0.." + std::to_string(kFields[i].Max));
}

CommandLine ParseCommandLine(std::span<const std::string_view> args, SettingsReader readSettings) {
    CommandLine line;
    std::vector<std::string_view> files;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        if (optionsEnded || arg == "-" || !arg.starts_with("-")) {
            files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        // "--name=value" and "--name value" are the same; "-o OUT" and "-oOUT" too.
        std::string_view name = arg;
        std::optional<std::string_view> inlineValue;
        if (arg.starts_with("--")) {
            if (const auto eq = arg.find('='); eq != std::string_view::npos) {
                name = arg.substr(0, eq);
                inlineValue = arg.substr(eq + 1);
            }
        } else if (arg.size() > 2) {
            name = arg.substr(0, 2);
            inlineValue = arg.substr(2);
        }
        auto value = [&]() -> std::string_view {
            if (inlineValue) return *inlineValue;
            if (i + 1 >= args.size()) throw UsageError(std::string(name) + ": a value is missing");
            return args[++i];
        };
        auto noValue = [&] {
            if (inlineValue) throw UsageError(std::string(name) + " takes no value");
        };

        if (name == "--help" || name == "-h") {
            noValue();
            line.Do = Action::Help;
            return line;
        } else if (name == "--version") {
            noValue();
            line.Do = Action::Version;
            return line;
        } else if (name == "--dump-matches") {
            line.Do = Action::DumpMatches;
            files.push_back(value());
        } else if (name == "-o" || name == "--output") {
            line.Output = std::string(value());
        } else if (name == "--options") {
            line.Options = OptionBytes(value());
        } else if (name == "--settings") {
            line.Options = readSettings(std::string(value()));
        } else if (name == "--reserved-words") {
            line.Options.case_reserved_word = Choice(name, value(), kCaseNames);
        } else if (name == "--directives") {
            line.Options.case_std_directive = Choice(name, value(), kCaseNames);
        } else if (name == "--types") {
            line.Options.case_predef_type = Choice(name, value(), kCaseNames);
        } else if (name == "--identifiers") {
            line.Options.case_identifier = Choice(name, value(), kCaseNames);
        } else if (name == "--indent") {
            line.Options.space_or_tab =
                Choice(name, value(), std::array<std::string_view, 2>{"spaces", "tabs"});
        } else if (name == "--indent-size") {
            const std::string_view v = value();
            const auto n = WholeNumber(v);
            if (!n || *n < 0 || *n > 255)
                throw UsageError("--indent-size: '" + std::string(v) + "' is not a number 0..255");
            line.Options.number_of_indents = std::uint8_t(*n);
        } else if (name == "--spacing") {
            line.Options.spacing =
                Choice(name, value(), std::array<std::string_view, 2>{"one", "keep"});
        } else if (name == "--line-breaks") {
            line.Options.newlining =
                Choice(name, value(), std::array<std::string_view, 2>{"standard", "keep"});
        } else if (name == "--dialect") {
            line.Options.language_version = Choice(
                name, value(), std::array<std::string_view, 4>{"pascal", "tp6", "tp7", "delphi"});
        } else if (name == "--blank-lines") {
            line.Choices.keep_blank_lines =
                Choice(name, value(), std::array<std::string_view, 2>{"drop", "keep"});
        } else if (name == "--trailing-comments") {
            line.Choices.keep_trailing_comments =
                Choice(name, value(), std::array<std::string_view, 2>{"move", "keep"});
        } else if (name == "--eol") {
            line.Eol = LineEnd(
                Choice(name, value(), std::array<std::string_view, 3>{"input", "lf", "crlf"}));
        } else {
            throw UsageError("unknown option '" + std::string(arg) + "'");
        }
    }
    if (files.empty()) throw UsageError("no input file given");
    if (files.size() > 1) throw UsageError("one input file at a time ('" + std::string(files[1]) + "' is a second)");
    line.Input = std::string(files.front());
    return line;
}

std::string UsageText() {
    return "Usage: korvelin-fmt [options] FILE\n"
           "Formats a Pascal or Delphi source file and writes the result to standard output.\n"
           "FILE '-' reads standard input. The source file is never written.\n"
           "\n"
           "Output:\n"
           "  -o, --output OUT        write to OUT instead (replaced only when the run succeeds;\n"
           "                          never the input file itself)\n"
           "      --eol input|lf|crlf line ends of the output; input (the default) follows\n"
           "                          the end of the input's first line\n"
           "\n"
           "Formatting options (later ones override earlier ones):\n"
           "      --reserved-words upper|lower|first|keep   letter case of reserved words\n"
           "      --directives upper|lower|first|keep       ... of standard directives\n"
           "      --types upper|lower|first|keep            ... of predefined type names\n"
           "      --identifiers upper|lower|first|keep      ... of identifiers\n"
           "      --indent spaces|tabs    what an indentation level is made of\n"
           "      --indent-size N         spaces or tabs per level, 0..255\n"
           "      --spacing one|keep      the formatter's single spaces, or the source's blanks\n"
           "      --line-breaks standard|keep\n"
           "                              the formatter's line breaks, or the source's line ends\n"
           "      --dialect pascal|tp6|tp7|delphi\n"
           "                              which words are keywords\n"
           "      --options B0,...,B8     the nine option bytes in record order\n"
           "      --settings FILE         the \"Options\" section of a settings file\n"
           "      --blank-lines keep|drop\n"
           "                              empty lines between code: one kept where the\n"
           "                              source has some (with standard line breaks)\n"
           "      --trailing-comments keep|move\n"
           "                              a comment after code stays on the code's line,\n"
           "                              or starts the next one\n"
           "Defaults: first big for all four, spaces, 2 per level, one space, standard\n"
           "line breaks, Delphi (--options 2,2,2,2,0,2,0,0,3); blank lines and trailing\n"
           "comments kept.\n"
           "\n"
           "  -h, --help              show this help\n"
           "      --version           show the version\n"
           "\n"
           "Exit status: 0 formatted, 1 the input cannot be read (or the output written),\n"
           "2 a usage or option error, 3 the run was abandoned by a fatal scanner error.\n";
}

std::string VersionText() { return "korvelin-fmt 1.0\n"; }

}  // namespace korvelin::cli
