/*
 * Turns the command line into one CommandLine, with the formatting options gathered as overrides:
 * values, and a bit for each value that was set. ParseCommandLine reads the arguments from left to
 * right and looks a name up among the option fields, then the rows of kChoices, then the fixed
 * names; CheckCombination judges the whole after the last argument. Set and LayoutSet tell Add and
 * ApplyTo which values count, so that the others stay as they are and a later setting wins over an
 * earlier one. Bad input is reported by throwing UsageError.
 */
#include "options.h"

#include <algorithm>
#include <charconv>

#include "format_choice_fields.h"

namespace korvelin::cli {

namespace {

// The whole text must be one decimal number that fits an int: "12x", " 12", "+12" and an empty
// text give nullopt, as does a number that overflows. "-1" is read as a number, so callers test
// the lower bound themselves.
std::optional<int> WholeNumber(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

}  // namespace

// Returns the position of value among the words, counted from 0. Callers cast it to an enum or
// compare it with 1, so the order of the words in a row is part of its meaning. The match is
// exact, letter case included.
std::uint8_t ChooseWord(std::string_view flag, std::string_view words, std::string_view value) {
    std::uint8_t index = 0;
    for (std::size_t start = 0;; ++index) {
        const std::size_t bar = words.find('|', start);
        // For "none|errors|all" and "all" the bars are found at 4 and 11, start moves to 5 and
        // then 12, and index 2 is returned. At the last word bar is npos, and substr cuts the huge
        // count down to what is left.
        if (words.substr(start, bar - start) == value) return index;
        if (bar == std::string_view::npos) break;
        start = bar + 1;
    }
    throw UsageError(std::string(flag) + ": expected " + std::string(words) + ", not '" + std::string(value) +
                     "'");
}

namespace {

// The points of the guide's layout, each a choice of its own; "style" sets
// them all.
constexpr std::size_t kStyleRow = 0;  // the rows after it are kChoiceFields, in order

// Makes the row of kChoices for one bool of FormatChoices. The second word of the row stands for
// true and the first for false, in Set and Get alike. Row is a template argument so that the
// member is a constant, which the lambdas can use without capturing anything.
template <std::size_t Row>
constexpr NamedChoice Switch() {
    constexpr bool FormatChoices::*kMember = kChoiceFields[Row].Member;
    return {kChoiceFields[Row].Key, kChoiceFields[Row].Words,
            [](LayoutChoices& l, std::uint8_t i) { l.Choices.*kMember = i == 1; },
            [](const LayoutChoices& l) { return std::uint8_t(l.Choices.*kMember); },
            kChoiceFields[Row].OfStyle};
}

// The points of the style must be the first kStylePointCount entries of kChoiceFields; fields
// after them are left alone. Index 1 turns every point on and any other index turns them all off,
// so the 2 that StyleOf gives for a mix must not be passed back here.
void SetStyle(LayoutChoices& l, std::uint8_t index) {
    for (std::size_t i = 0; i < kStylePointCount; ++i) l.Choices.*kChoiceFields[i].Member = index == 1;
}

// 0 design, 1 guide; 2, a mix, is no word of the row.
std::uint8_t StyleOf(const LayoutChoices& l) {
    // Counts the points that are on: none is design, all of them is guide, and anything between is
    // a mix, as after "--style guide" followed by one point set back to design.
    std::size_t on = 0;
    for (std::size_t i = 0; i < kStylePointCount; ++i) on += l.Choices.*kChoiceFields[i].Member;
    return on == 0 ? 0 : on == kStylePointCount ? 1 : 2;
}

// korvelin-fmt's settings that take one of a few words (those of the option
// fields come from kOptionFields, the layout's from kChoiceFields). A new
// choice is one more row.
const NamedChoice kChoices[] = {
    {"style", "design|guide", SetStyle, StyleOf},
    Switch<0>(), Switch<1>(), Switch<2>(), Switch<3>(), Switch<4>(), Switch<5>(), Switch<6>(), Switch<7>(),
    {"eol", "input|lf|crlf", [](LayoutChoices& l, std::uint8_t i) { l.Eol = LineEnd(i); },
     [](const LayoutChoices& l) { return std::uint8_t(l.Eol); }},
};
// The masks are made by shifting 1u by the row's number, which must stay below 32.
static_assert(std::size(kChoices) <= 32, "LayoutSet has a bit per row");
// The two rows more are "style" at the front and "eol" at the end. A field added to kChoiceFields
// without its Switch row stops the build here, before the row numbers and the fields can drift
// apart.
static_assert(std::size(kChoices) == std::size(kChoiceFields) + 2, "a row for each of kChoiceFields");

// "A:B", 1 <= A <= B.
LineRange Lines(std::string_view value) {
    const std::size_t colon = value.find(':');
    const auto first = WholeNumber(value.substr(0, colon));
    // Without a colon there is no last number, so "7" is refused, and so are "7:" with its empty
    // half and "1:2:3", whose second half "2:3" is no number. "7:7" is a range of one line.
    const auto last = colon == std::string_view::npos ? std::nullopt : WholeNumber(value.substr(colon + 1));
    if (!first || !last || *first < 1 || *last < *first)
        throw UsageError("--lines: expected FIRST:LAST, line numbers from 1 with FIRST <= LAST, not '" +
                         std::string(value) + "'");
    // Ranges are handed on as given: whether they overlap, or reach past the end of the source, is
    // not looked at here.
    return {*first, *last};
}

OptionOverrides OptionBytes(std::string_view value) {
    std::vector<std::string_view> items;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = value.find(',', start);
        // Empty items are kept, so that a doubled or trailing comma is noticed: "1,2," makes three
        // items, and the empty one counts towards the total and would fail as a number.
        items.push_back(value.substr(start, comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (items.size() != kOptionFieldCount)
        throw UsageError("--options: expected nine numbers separated by commas, got " +
                         std::to_string(items.size()));
    OptionOverrides o;
    for (int i = 0; i < kOptionFieldCount; ++i) {
        const auto n = WholeNumber(items[i]);
        // Tested before the cast, which would otherwise turn 256 into 0 without a word.
        if (!n || *n < 0 || *n > 255)
            throw UsageError("--options: '" + std::string(items[i]) + "' is not a byte 0..255");
        o.SetField(i, std::uint8_t(*n));
    }
    // A value may fit a byte and still be beyond what its field allows, so each field's own limit
    // is tested once all of them are set.
    CheckOptionRanges(o.Values);
    return o;
}

// Both bounds belong to the range. The flag is passed in only to name the option in the message.
int Number(std::string_view flag, std::string_view value, int lowest, int highest) {
    const auto n = WholeNumber(value);
    if (!n || *n < lowest || *n > highest)
        throw UsageError(std::string(flag) + ": '" + std::string(value) + "' is not a number " +
                         std::to_string(lowest) + ".." + std::to_string(highest));
    return *n;
}

void SetMode(CommandLine& line, Mode mode, std::string_view flag) {
    // Print is the mode of a line that has named none, so it can be replaced by any other. The
    // same mode given twice is accepted; "--check --diff" is not.
    if (line.Run != Mode::Print && line.Run != mode)
        throw UsageError(std::string(flag) + " cannot be combined with another of -i, --check, --diff");
    line.Run = mode;
}

// What a whole command line must hold together.
void CheckCombination(const CommandLine& line) {
    // --print-config formats nothing, so the rules about inputs, modes and output do not apply to
    // it. Help and version never come this far, since ParseCommandLine returns for them at once.
    if (line.Do == Action::PrintConfig) return;
    if (line.NulSeparated && !line.FilesFrom) throw UsageError("-0 separates the names of --files-from's list");
    // The list is read after parsing, so the number of its names is not known yet. Asking for a
    // mode here keeps a list out of Print mode, which handles a single input.
    if (line.FilesFrom && line.Run == Mode::Print)
        throw UsageError("--files-from needs a mode: add -i (format in place), --check or --diff");
    // Standard input can be read through only once, so it cannot serve as the list and as a source
    // too.
    if (line.FilesFrom && *line.FilesFrom == "-" &&
        std::find(line.Inputs.begin(), line.Inputs.end(), "-") != line.Inputs.end())
        throw UsageError("standard input cannot be both the list of --files-from and an input");
    // With --files-from the inputs may be empty here, and may stay so when the list is empty.
    // Without it there is at least one input from here on, which the code for Print mode relies on
    // when it takes the first.
    if (line.Inputs.empty() && !line.FilesFrom) throw UsageError("no input file given");
    if (!line.Lines.empty() && (line.Run != Mode::Print || line.Inputs.size() != 1))
        throw UsageError("--lines formats part of one input to standard output or -o");
    if (line.Output && line.Output->empty()) throw UsageError("-o: the output file name is empty");
    if (line.Run != Mode::Print && line.Output)
        throw UsageError("-o writes one result; it cannot be combined with -i, --check or --diff");
    // One result at most goes to standard output or -o, so several inputs would have nowhere
    // separate to go.
    if (line.Run == Mode::Print && line.Inputs.size() > 1)
        throw UsageError("several inputs need a mode: add -i (format in place), --check or --diff");
}

}  // namespace

// The rows live as long as the program, so the span, and the pointers FindNamedChoice returns into
// it, stay valid.
std::span<const NamedChoice> NamedChoices() { return kChoices; }

// Names are given without the leading dashes, as "eol" or "style". An unknown name gives nullptr,
// which the parser takes as a sign to try its other options.
const NamedChoice* FindNamedChoice(std::string_view name) {
    for (const NamedChoice& c : kChoices)
        if (c.Name == name) return &c;
    return nullptr;
}

// The style stands for its points: what comes later overrides each of them.
void OptionOverrides::SetChoice(const NamedChoice& choice, std::uint8_t index) {
    // choice must be an element of kChoices itself, not a copy: its distance from the start of the
    // array is the row number, and that is the bit to set.
    choice.Set(Layout, index);
    const std::size_t row = std::size_t(&choice - kChoices);
    // For the style the mask covers bits 1 to kStylePointCount, the rows of its points: with 3
    // points it would be (1 << 4) - 2 = 14, bits 1, 2 and 3. The style's own bit 0 stays clear, so
    // a mix left by a later point is carried over point by point and never through SetStyle.
    LayoutSet |= row == kStyleRow ? ((1u << (kStylePointCount + 1)) - 2) : 1u << row;
}

void OptionOverrides::ApplyTo(LayoutChoices& layout) const {
    // Each marked value travels as the index of its word, read by Get from these overrides and
    // stored by Set in the target. Unmarked rows keep what the target had.
    for (std::size_t i = 0; i < std::size(kChoices); ++i)
        if (LayoutSet & (1u << i)) kChoices[i].Set(layout, kChoices[i].Get(Layout));
}

void OptionOverrides::SetField(int field, std::uint8_t value) {
    // The bit is what makes the value count; a value of 0 is as good a setting as any other and
    // cannot serve as "not set".
    FieldOf(Values, field) = value;
    Set |= std::uint16_t(1u << field);
}

// Merges a later set into this one. Only what later marks is copied, so its unset fields, which
// hold mere defaults, do not wipe out earlier settings. The layout's marks are joined as well, or
// the values just copied would not be passed on by the next ApplyTo.
void OptionOverrides::Add(const OptionOverrides& later) {
    for (int i = 0; i < kOptionFieldCount; ++i)
        if (later.Set & (1u << i)) SetField(i, FieldOf(later.Values, i));
    later.ApplyTo(Layout);
    LayoutSet |= later.LayoutSet;
}

void OptionOverrides::ApplyTo(FormatOptions& options) const {
    for (int i = 0; i < kOptionFieldCount; ++i)
        if (Set & (1u << i)) FieldOf(options, i) = FieldOf(Values, i);
}

// Stops at the first field above its limit and names it. Only the upper limit is tested, and the
// whole record is looked at, whether or not a field was set.
void CheckOptionRanges(const FormatOptions& options) {
    for (int i = 0; i < kOptionFieldCount; ++i)
        if (FieldOf(options, i) > kOptionFields[i].Highest)
            throw UsageError(std::string(kOptionFields[i].Name) + " is " + std::to_string(FieldOf(options, i)) +
                             ", out of its range 0.." + std::to_string(kOptionFields[i].Highest));
}

// Arguments take effect in the order they come, which is what lets a later option override an
// earlier one. Errors found on the way throw at once; those that depend on several options wait
// for CheckCombination.
CommandLine ParseCommandLine(std::span<const std::string_view> args, SettingsReader readSettings) {
    CommandLine line;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        // A lone "-" is an input, not an option. After the first "--" everything is an input, even
        // names that start with a dash and a second "--".
        if (optionsEnded || arg == "-" || !arg.starts_with("-")) {
            line.Inputs.emplace_back(arg);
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
            // Only the first '=' splits, so "--exclude=a=b" has the value "a=b", and "--output="
            // has an empty value rather than a missing one.
            if (const auto eq = arg.find('='); eq != std::string_view::npos) {
                name = arg.substr(0, eq);
                inlineValue = arg.substr(eq + 1);
            }
        } else if (arg.size() > 2) {
            // Short options cannot be bundled: "-j4" is -j with the value "4", but "-iq" is -i
            // with the value "q", which noValue refuses.
            name = arg.substr(0, 2);
            inlineValue = arg.substr(2);
        }
        // Call it at most once for an option: without an inline value it moves i on, so that the
        // loop skips the argument it took. That argument is taken whatever it looks like: "-o -i"
        // names a file "-i".
        auto value = [&]() -> std::string_view {
            if (inlineValue) return *inlineValue;
            if (i + 1 >= args.size()) throw UsageError(std::string(name) + ": a value is missing");
            return args[++i];
        };
        // Options without a value must call this, or a value written as "--check=x" would be
        // dropped in silence.
        auto noValue = [&] {
            if (inlineValue) throw UsageError(std::string(name) + " takes no value");
        };

        const OptionField* field = nullptr;
        for (const OptionField& f : kOptionFields)
            if (name == f.Flag) field = &f;
        // Only long names are looked up, without their dashes, so that a short option cannot match
        // a row.
        const NamedChoice* choice = name.starts_with("--") ? FindNamedChoice(name.substr(2)) : nullptr;
        if (field) {
            const std::string_view given = value();
            // The pointer's distance from the first field is the field's number, which is also its
            // bit in Set. A field with words stores the index of the word, one without words the
            // number itself, held to the field's limit before it is cut to a byte.
            line.Overrides.SetField(int(field - kOptionFields.data()),
                                    field->Words.empty() ? std::uint8_t(Number(name, given, 0, field->Highest))
                                                         : ChooseWord(name, field->Words, given));
        } else if (choice) {
            line.Overrides.SetChoice(*choice, ChooseWord(name, choice->Words, value()));
        } else if (name == "--help" || name == "-h") {
            noValue();
            line.Do = Action::Help;
            // Returns without reading the rest or calling CheckCombination, so that "--help" works
            // with no input; a mistake before it on the line is still reported.
            return line;
        } else if (name == "--version") {
            noValue();
            line.Do = Action::Version;
            return line;
        } else if (name == "--dump-matches") {
            line.Do = Action::DumpMatches;
            // The path becomes an input like any other, which satisfies the rule that there must
            // be one.
            line.Inputs.emplace_back(value());
        } else if (name == "--print-config") {
            line.Do = Action::PrintConfig;
            line.Inputs.emplace_back(value());
        } else if (name == "-o" || name == "--output") {
            line.Output = std::string(value());
        } else if (name == "-i" || name == "--in-place") {
            noValue();
            SetMode(line, Mode::InPlace, name);
        } else if (name == "--check") {
            noValue();
            SetMode(line, Mode::Check, name);
        } else if (name == "--diff") {
            noValue();
            SetMode(line, Mode::Diff, name);
        } else if (name == "-j" || name == "--jobs") {
            line.Jobs = Number(name, value(), 1, 1024);
        } else if (name == "-q" || name == "--quiet") {
            noValue();
            line.Quiet = true;
        } else if (name == "--messages") {
            // The index is cast straight to the enum, so these words must stand in the order of
            // its values.
            line.Messages = MessageLevel(ChooseWord(name, "none|errors|all", value()));
        } else if (name == "--files-from") {
            line.FilesFrom = std::string(value());
        } else if (name == "-0" || name == "--null") {
            noValue();
            line.NulSeparated = true;
        } else if (name == "--lines") {
            line.Lines.push_back(Lines(value()));
        } else if (name == "--no-verify") {
            noValue();
            line.Verify = false;
        } else if (name == "--exclude") {
            line.Excludes.emplace_back(value());
        } else if (name == "--stdin-filepath") {
            line.StdinPath = std::string(value());
            if (line.StdinPath->empty()) throw UsageError("--stdin-filepath needs a path, not ''");
        } else if (name == "--options") {
            // The bytes are the window's options, laid out as the window does.
            line.Overrides.Add(OptionBytes(value()));
            // Marks every point of the style as design, so a "--style guide" before --options is
            // overridden, while one after it wins.
            line.Overrides.SetChoice(kChoices[kStyleRow], 0);
        } else if (name == "--settings") {
            line.Settings = std::string(value());
            // The file is read at this point and merged where it stands on the line: options
            // before --settings yield to the file, options after it override it.
            line.Overrides.Add(readSettings(*line.Settings));
        } else {
            throw UsageError("unknown option '" + std::string(arg) + "'");
        }
    }
    // Done only now, so that the order of the options does not matter to the rules: "-0
    // --files-from list" is as good as the reverse.
    CheckCombination(line);
    return line;
}

// The text is written by hand and draws nothing from the tables: a new row, word, limit or default
// has to be entered here too.
std::string UsageText() {
    return "Usage: korvelin-fmt [options] PATH...\n"
           "Formats Pascal and Delphi source files. One input without a mode goes to\n"
           "standard output; PATH '-' reads standard input. A directory is walked for\n"
           "*.pas *.pp *.inc *.dpr *.lpr *.dpk (hidden entries and symbolic links\n"
           "skipped); a file named on the command line is formatted whatever its name.\n"
           "\n"
           "Modes:\n"
           "  -i, --in-place          replace each file whose result differs (atomically;\n"
           "                          its mode, owner, extended attributes and hard links\n"
           "                          kept; unchanged files untouched; regular files only;\n"
           "                          a file changed meanwhile or read-only is left)\n"
           "      --check             write nothing; list the files that would change\n"
           "      --diff              write nothing; show a unified diff of each change\n"
           "                          (git apply or patch -p1 apply it from here)\n"
           "  -o, --output OUT        with one input: write to OUT instead of standard\n"
           "                          output (replaced only when the run succeeds; never\n"
           "                          the input file itself)\n"
           "  -j, --jobs N            format N files at a time (default: one per processor);\n"
           "                          results still come in the sorted order of the inputs\n"
           "      --exclude GLOB      leave out the paths that match (repeatable)\n"
           "      --files-from FILE   format the files listed in FILE too, one a line ('-'\n"
           "                          reads standard input); an empty list is nothing to do\n"
           "  -0, --null              the list's names end with NUL instead (find -print0,\n"
           "                          git ls-files -z)\n"
           "  -q, --quiet             no progress line and no summary\n"
           "      --messages none|errors|all\n"
           "                          which of the engine's messages are printed (default\n"
           "                          all; errors: only those that stop a file); the\n"
           "                          program's own errors always are\n"
           "      --lines FIRST:LAST  format only these lines of the one input (repeatable;\n"
           "                          1-based, inclusive); every other line comes out as it\n"
           "                          stands\n"
           "      --no-verify         do not check that the result reads as the same code\n"
           "      --eol input|lf|crlf line ends of the output; input (the default) follows\n"
           "                          the end of the input's first line\n"
           "      --stdin-filepath PATH\n"
           "                          the name standard input goes by, for korvelin.ini and\n"
           "                          for messages\n"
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
           "      --dialect pascal|tp6|tp7|delphi2|delphi\n"
           "                              which words are keywords: delphi2 is Delphi 1.0\n"
           "                              and 2.0, delphi today's Delphi and FPC\n"
           "      --options B0,...,B8     the nine option bytes in record order, laid out\n"
           "                              as the window does (--style design)\n"
           "      --blank-lines keep|drop\n"
           "                              empty lines between code: one kept where the\n"
           "                              source has some (with standard line breaks)\n"
           "      --trailing-comments keep|move\n"
           "                              a comment after code stays on the code's line,\n"
           "                              or starts the next one\n"
           "      --style guide|design    the layout of the Object Pascal style guide (each\n"
           "                              point below), or the design's own; sets them all\n"
           "      --trailing-blanks trim|keep\n"
           "                              no line ends in a blank or tab\n"
           "      --spacing-style guide|design\n"
           "                              'Name: Type', 'a + b', '-1', 'not x'\n"
           "      --block-style guide|design\n"
           "                              BEGIN at the level of its IF, ELSE, DO or case\n"
           "                              label; 'end else begin', 'else if' kept on a line;\n"
           "                              visibility words start their lines; nested\n"
           "                              routines one level in\n"
           "      --comment-lines keep|join\n"
           "                              a comment that starts its line starts an output\n"
           "                              line (at column 0 where it stood there); one\n"
           "                              after code keeps the source's blanks before it\n"
           "      --directive-lines keep|join\n"
           "                              the same for {$...}; one inside a line breaks none\n"
           "      --statement-breaks keep|join\n"
           "                              the source's line breaks inside a statement or a\n"
           "                              declaration stay, its continuation lines keep\n"
           "                              their offset (one level in where it is negative)\n"
           "Defaults: reserved words and directives lower case; identifiers and predefined\n"
           "types keep their case (it is part of external names, RTTI and streamed forms);\n"
           "spaces, 2 per level, one space, standard line breaks, today's Delphi\n"
           "(--options 1,1,3,3,0,2,0,0,4); the guide's style; blank lines and trailing\n"
           "comments kept.\n"
           "\n"
           "Project settings: the nearest korvelin.ini in a file's directory or above it\n"
           "(up to a directory holding .git) sets options in its section \"Options\": keys\n"
           "named as the long options, with their words (reserved-words = lower,\n"
           "indent-size = 2, style = guide, eol = input), or the numeric keys of the\n"
           "program's settings file (case_reserved_word=1); the command line overrides it.\n"
           "      --settings FILE         use FILE instead of looking for korvelin.ini\n"
           "      --print-config PATH     print the options in force for PATH\n"
           "\n"
           "  -h, --help              show this help\n"
           "      --version           show the version\n"
           "      --dump-matches FILE the scanner's matches over FILE ('-' reads standard\n"
           "                          input), one per line\n"
           "\n"
           "Exit status: 0 done; 1 --check or --diff found files that would change;\n"
           "2 a usage or settings error (nothing is formatted); 3 some file could not be\n"
           "formatted (it cannot be read or written, a fatal scanner error, a NUL or\n"
           "Ctrl-Z before its end, or a result that would change the code).\n";
}

}  // namespace korvelin::cli
