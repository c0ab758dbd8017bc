// The command line of korvelin-fmt, parsed without running anything.
#include <gtest/gtest.h>

#include "options.h"
#include "project_settings.h"

namespace korvelin::cli {
namespace {

// Takes the place of the settings file reader, so no test here needs a file on disk. The path
// "bad" is refused; another path sets every option field to 1, which shows in the results wherever
// the default is not 1.
OptionOverrides FakeSettings(const std::string& path) {
    if (path == "bad") throw UsageError("--settings: bad");
    OptionOverrides all;
    for (int i = 0; i < kOptionFieldCount; ++i) all.SetField(i, 1);
    return all;
}

// The views point into the callers' string literals, which outlive the parsed line.
CommandLine Parse(std::vector<std::string_view> args) { return ParseCommandLine(args, FakeSettings); }

// Lays the overrides over the defaults, so that a test compares the options a run would use and
// not just those that were given.
FormatOptions OptionsOf(const CommandLine& line) {
    FormatOptions o = kDefaultOptions;
    line.Overrides.ApplyTo(o);
    return o;
}

// The same for the layout: what no flag has set keeps the value a fresh LayoutChoices has.
LayoutChoices LayoutOf(const CommandLine& line) {
    LayoutChoices layout;
    line.Overrides.ApplyTo(layout);
    return layout;
}

TEST(ParseCommandLine, DefaultsKeepNamesAndLowerKeywords) {
    const CommandLine line = Parse({"a.pas"});
    EXPECT_EQ(line.Do, Action::Format);
    EXPECT_EQ(line.Run, Mode::Print);
    // The numbers stand in the order --options takes them: case of reserved words, directives,
    // types and identifiers (0 upper, 1 lower, 2 first, 3 keep), then tabs, indent size, spacing,
    // line breaks and dialect.
    EXPECT_EQ(OptionsOf(line), (FormatOptions{1, 1, 3, 3, 0, 2, 0, 0, 4}));
    // The options compared above come from kDefaultOptions alone; no option field is recorded as
    // given.
    EXPECT_EQ(line.Overrides.Set, 0);
    EXPECT_EQ(line.Inputs, std::vector<std::string>{"a.pas"});
    EXPECT_FALSE(line.Output);
    EXPECT_EQ(LayoutOf(line).Eol, LineEnd::Input);
    EXPECT_TRUE(line.Verify);
    // Zero can only mean that -j was not given, since the flag itself accepts 1..1024.
    EXPECT_EQ(line.Jobs, 0);
    EXPECT_EQ(LayoutOf(line).Choices, GuideChoices());
}

TEST(ParseCommandLine, BlankLinesAndTrailingComments) {
    const CommandLine line = Parse({"--blank-lines", "drop", "--trailing-comments=move", "a"});
    EXPECT_FALSE(LayoutOf(line).Choices.keep_blank_lines);
    EXPECT_FALSE(LayoutOf(line).Choices.keep_trailing_comments);
    EXPECT_EQ(line.Overrides.Set, 0);  // no option field is touched
    // Of two flags for the same point the later one wins.
    const CommandLine back = Parse({"--blank-lines=drop", "--blank-lines", "keep", "a"});
    EXPECT_TRUE(LayoutOf(back).Choices.keep_blank_lines);
}

// The style sets every point of the guide; a later flag one of them; the
// window's option bytes the design's layout.
TEST(ParseCommandLine, StyleAndItsPoints) {
    const FormatChoices design{true, true};
    // The expected layouts differ from a whole style in one point, so a flag that touched more
    // than its own point would fail its row.
    FormatChoices noBlocks = GuideChoices();
    noBlocks.guide_blocks = false;
    FormatChoices onlySpacing = design;
    onlySpacing.guide_spacing = true;
    // Blank lines stay outside what --style sets: "--blank-lines drop" survives a later "--style
    // guide", whereas "--block-style design" before the same flag is undone by it.
    FormatChoices guideLines = GuideChoices();
    guideLines.keep_blank_lines = false;
    // The order of the flags matters in these rows: --options brings the design layout along, and
    // a --style after it replaces that layout again. The last row starts from the default guide
    // and arrives at the design through its six points, without naming the style.
    const struct {
        std::vector<std::string_view> Args;
        FormatChoices Choices;
    } cases[] = {
        {{"--style", "design"}, design},
        {{"--style=design", "--style", "guide"}, GuideChoices()},
        {{"--block-style", "design"}, noBlocks},
        {{"--block-style", "design", "--style", "guide"}, GuideChoices()},
        {{"--style", "design", "--spacing-style", "guide"}, onlySpacing},
        {{"--options", "1,1,3,3,0,2,0,0,3"}, design},
        {{"--options", "1,1,3,3,0,2,0,0,3", "--style", "guide"}, GuideChoices()},
        {{"--blank-lines", "drop", "--style", "guide"}, guideLines},
        {{"--trailing-blanks", "keep", "--comment-lines", "join", "--directive-lines", "join",
          "--statement-breaks", "join", "--spacing-style", "design", "--block-style", "design"},
         design},
    };
    for (const auto& c : cases) {
        std::vector<std::string_view> args = c.Args;
        // Added to a copy, as the cases are const; without an input the command line would be
        // refused.
        args.push_back("a.pas");
        EXPECT_EQ(LayoutOf(Parse(args)).Choices, c.Choices) << c.Args[0] << " " << c.Args.back();
    }
}

TEST(ParseCommandLine, NamedFormsSetTheirFields) {
    // A row with one named flag differs from the default row in one number, at the position of its
    // field. The --settings rows show that place on the command line decides, not the kind of
    // source: "--settings x.ini --dialect delphi" ends with dialect 4, and the reverse order with
    // the 1 of the file. In the last row --indent-size likewise replaces only the sixth of the
    // numbers that --options gave.
    struct Case {
        std::vector<std::string_view> Args;
        FormatOptions Options;
    } cases[] = {
        {{"--reserved-words", "upper"}, {0, 1, 3, 3, 0, 2, 0, 0, 4}},
        {{"--directives=first"}, {1, 2, 3, 3, 0, 2, 0, 0, 4}},
        {{"--types", "lower"}, {1, 1, 1, 3, 0, 2, 0, 0, 4}},
        {{"--identifiers", "first"}, {1, 1, 3, 2, 0, 2, 0, 0, 4}},
        {{"--indent", "tabs"}, {1, 1, 3, 3, 1, 2, 0, 0, 4}},
        {{"--indent-size", "255"}, {1, 1, 3, 3, 0, 255, 0, 0, 4}},
        {{"--spacing", "keep"}, {1, 1, 3, 3, 0, 2, 1, 0, 4}},
        {{"--line-breaks", "keep"}, {1, 1, 3, 3, 0, 2, 0, 1, 4}},
        {{"--dialect", "tp6"}, {1, 1, 3, 3, 0, 2, 0, 0, 1}},
        {{"--options", "3,2,1,0,1,0,1,1,0"}, {3, 2, 1, 0, 1, 0, 1, 1, 0}},
        {{"--settings", "x.ini"}, {1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {{"--settings", "x.ini", "--dialect", "delphi"}, {1, 1, 1, 1, 1, 1, 1, 1, 4}},
        {{"--settings", "x.ini", "--dialect", "delphi2"}, {1, 1, 1, 1, 1, 1, 1, 1, 3}},
        {{"--dialect", "delphi", "--settings", "x.ini"}, {1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {{"--options", "0,0,0,0,0,0,0,0,0", "--indent-size", "8"}, {0, 0, 0, 0, 0, 8, 0, 0, 0}},
    };
    for (Case& c : cases) {
        // Changes the case itself, which is harmless because each is parsed once.
        c.Args.push_back("a.pas");
        EXPECT_EQ(OptionsOf(Parse(c.Args)), c.Options) << c.Args[0];
    }
}

TEST(ParseCommandLine, ModesInputsAndRunSettings) {
    const CommandLine line = Parse({"-o", "out.pas", "--eol", "crlf", "-"});
    EXPECT_EQ(line.Inputs, std::vector<std::string>{"-"});
    EXPECT_EQ(line.Output, "out.pas");
    EXPECT_EQ(LayoutOf(line).Eol, LineEnd::CrLf);
    // A value may follow -o as its own argument, as above, or be joined to it; the long form takes
    // it after an equals sign.
    EXPECT_EQ(Parse({"-oout.pas", "a"}).Output, "out.pas");
    EXPECT_EQ(Parse({"--output=o", "a"}).Output, "o");
    // After "--" even a word with a leading dash is an input.
    EXPECT_EQ(Parse({"--", "-o"}).Inputs, std::vector<std::string>{"-o"});
    EXPECT_EQ(Parse({"-i", "a", "b"}).Run, Mode::InPlace);
    // Repeating the same mode is accepted; only two different modes are refused.
    EXPECT_EQ(Parse({"--check", "a", "--check"}).Run, Mode::Check);
    const CommandLine batch = Parse({"--diff", "-j", "3", "--exclude", "x*", "--exclude=y",
                                     "--no-verify", "-q", "--stdin-filepath", "s/p.pas", "d", "-"});
    EXPECT_EQ(batch.Run, Mode::Diff);
    EXPECT_EQ(batch.Jobs, 3);
    // Repeated --exclude flags add up in the order given, where a repeated style flag would
    // replace the earlier one.
    EXPECT_EQ(batch.Excludes, (std::vector<std::string>{"x*", "y"}));
    EXPECT_FALSE(batch.Verify);
    EXPECT_TRUE(batch.Quiet);
    EXPECT_EQ(batch.StdinPath, "s/p.pas");
    // Standard input may stand among other inputs, and the order of the command line is kept.
    EXPECT_EQ(batch.Inputs, (std::vector<std::string>{"d", "-"}));
}

TEST(ParseCommandLine, HelpVersionAndLookingNeedNoFile) {
    // An empty command line is refused for want of an input, yet these pass without one.
    EXPECT_EQ(Parse({"--help"}).Do, Action::Help);
    EXPECT_EQ(Parse({"-h"}).Do, Action::Help);
    EXPECT_EQ(Parse({"--version"}).Do, Action::Version);
    // Here "-" is kept as the input to look at, just as it is when formatting.
    const CommandLine dump = Parse({"--dump-matches", "-"});
    EXPECT_EQ(dump.Do, Action::DumpMatches);
    EXPECT_EQ(dump.Inputs, std::vector<std::string>{"-"});
    const CommandLine config = Parse({"--print-config", "src/a.pas"});
    EXPECT_EQ(config.Do, Action::PrintConfig);
    EXPECT_EQ(config.Inputs, std::vector<std::string>{"src/a.pas"});
}

TEST(ParseCommandLine, RefusesWithTheReason) {
    // The reasons are compared whole, so a change of wording must be made here too. The rows for
    // --options fail at successive stages: ten numbers are a wrong count; eight and a trailing
    // comma make nine pieces, of which the last is empty; and "4,0,0,0,0,0,0,0,0" has nine proper
    // bytes, of which the first exceeds the range of its field.
    const struct {
        std::vector<std::string_view> Args;
        const char* Reason;
    } cases[] = {
        {{"-x", "a"}, "unknown option '-x'"},
        {{"--help=1"}, "--help takes no value"},
        {{"--check=1", "a"}, "--check takes no value"},
        {{"--types", "big", "a"}, "--types: expected upper|lower|first|keep, not 'big'"},
        {{"--indent", "space", "a"}, "--indent: expected spaces|tabs, not 'space'"},
        {{"--spacing", "two", "a"}, "--spacing: expected one|keep, not 'two'"},
        {{"--line-breaks", "", "a"}, "--line-breaks: expected standard|keep, not ''"},
        {{"--blank-lines", "yes", "a"}, "--blank-lines: expected drop|keep, not 'yes'"},
        {{"--trailing-comments", "drop", "a"}, "--trailing-comments: expected move|keep, not 'drop'"},
        {{"--style", "jedi", "a"}, "--style: expected design|guide, not 'jedi'"},
        {{"--trailing-blanks", "drop", "a"}, "--trailing-blanks: expected keep|trim, not 'drop'"},
        {{"--indent-size", "-1", "a"}, "--indent-size: '-1' is not a number 0..255"},
        {{"-j", "0", "a"}, "-j: '0' is not a number 1..1024"},
        {{"--options", "0,0,0,0,0,0,0,0,0,0", "a"},
         "--options: expected nine numbers separated by commas, got 10"},
        {{"--options", "0,0,0,0,0,0,0,0,", "a"}, "--options: '' is not a byte 0..255"},
        {{"--options", "4,0,0,0,0,0,0,0,0", "a"}, "case_reserved_word is 4, out of its range 0..3"},
        {{"--options", "0,0,0,0,2,0,0,0,0", "a"}, "space_or_tab is 2, out of its range 0..1"},
        {{"--options", "0,0,0,0,0,0,0,0,5", "a"}, "language_version is 5, out of its range 0..4"},
        {{"--settings", "bad", "a"}, "--settings: bad"},
        {{"-o"}, "-o: a value is missing"},
        {{"-o", "", "a"}, "-o: the output file name is empty"},
        {{}, "no input file given"},
        {{"a", "b"}, "several inputs need a mode: add -i (format in place), --check or --diff"},
        {{"-i", "--check", "a"}, "--check cannot be combined with another of -i, --check, --diff"},
        {{"--diff", "-o", "x", "a"},
         "-o writes one result; it cannot be combined with -i, --check or --diff"},
    };
    for (const auto& c : cases) {
        try {
            Parse(c.Args);
            // Does not stop the test, so the remaining rows are still tried.
            ADD_FAILURE() << "accepted: " << c.Reason;
        } catch (const UsageError& e) {
            // This is the bare reason; the program name and the hint about --help are not part of
            // the exception.
            EXPECT_STREQ(e.what(), c.Reason);
        }
    }
}

TEST(ParseCommandLine, ListsMessagesAndLines) {
    const CommandLine listed = Parse({"--check", "-0", "--files-from", "-"});
    EXPECT_EQ(listed.FilesFrom, "-");
    EXPECT_TRUE(listed.NulSeparated);
    // With a list to read, an empty set of inputs is no error.
    EXPECT_TRUE(listed.Inputs.empty());
    EXPECT_EQ(Parse({"--diff", "--null", "--files-from=list"}).FilesFrom, "list");
    EXPECT_EQ(Parse({"a"}).Messages, MessageLevel::All);
    EXPECT_EQ(Parse({"--messages", "errors", "a"}).Messages, MessageLevel::Errors);
    EXPECT_EQ(Parse({"--messages=none", "a"}).Messages, MessageLevel::None);
    // The ranges stay as given: 3:4 remains ahead of 1:1, neither sorted nor merged.
    EXPECT_EQ(Parse({"--lines", "3:4", "--lines=1:1", "-"}).Lines,
              (std::vector<LineRange>{{3, 4}, {1, 1}}));
    EXPECT_TRUE(Parse({"a"}).Lines.empty());
    // These refusals concern combinations: standard input can be read for one purpose only, and
    // --lines needs a single input whose result is not written in place.
    for (const auto& [args, reason] : std::vector<std::pair<std::vector<std::string_view>, std::string>>{
             {{"--files-from", "-", "-", "-i"}, "standard input cannot be both the list of --files-from and an input"},
             {{"--lines", "2:", "a"}, "--lines: expected FIRST:LAST, line numbers from 1 with FIRST <= LAST, not '2:'"},
             {{"--lines", "1:2", "a", "b", "-i"}, "--lines formats part of one input to standard output or -o"},
         }) {
        try {
            Parse(args);
            ADD_FAILURE() << "accepted: " << reason;
        } catch (const UsageError& e) {
            EXPECT_EQ(e.what(), reason);
        }
    }
}

// The fields and named choices given set, in order.
OptionOverrides Overrides(std::initializer_list<std::pair<int, std::uint8_t>> fields,
                          std::initializer_list<std::pair<const char*, std::uint8_t>> choices = {}) {
    // A choice is given by the position of its word in the list the flag accepts: for "style",
    // which takes design|guide, 0 is design and 1 is guide.
    OptionOverrides o;
    for (const auto& [field, value] : fields) o.SetField(field, value);
    // The name has to be one that FindNamedChoice knows, since its result is dereferenced at once.
    for (const auto& [name, index] : choices) o.SetChoice(*FindNamedChoice(name), index);
    return o;
}

TEST(ParseSettingsText, SetsTheKeysItHoldsAndNamesWhatIsWrong) {
    // One text covers what the reader tolerates: a byte order mark, CRLF line ends, both comment
    // signs, a foreign section, and section and key names in another case with blanks around the
    // equals sign. Only fields 5 and 3 may come out set.
    EXPECT_EQ(ParseSettingsText("k.ini", "\xEF\xBB\xBF; comment\r\n[Font]\r\nName=Courier\r\n[options]\r\n"
                                         "Number_Of_Indents = 4\r\ncase_identifier=0\n# more\n"),
              Overrides({{5, 4}, {3, 0}}));
    // The window's layout section is the window's own.
    EXPECT_EQ(ParseSettingsText("Korvelin.INI", "[Options]\nnumber_of_indents=3\n[Layout]\nstyle=design\n"
                                                "blank-lines=drop\n"),
              Overrides({{5, 3}}));
    // The readable keys, with the flags' words; "spacing" is both.
    EXPECT_EQ(ParseSettingsText("k.ini", "[Options]\nreserved-words = upper\nindent-size = 3\nspacing = keep\n"
                                         "style = design\nBlock-Style = guide\neol = crlf\n"),
              Overrides({{0, 0}, {5, 3}, {6, 1}}, {{"style", 0}, {"block-style", 1}, {"eol", 2}}));
    // A number after "spacing" is taken as the field's value, while the word keep above gave 1 for
    // the same field 6.
    EXPECT_EQ(ParseSettingsText("k.ini", "[Options]\nspacing = 0\n"), Overrides({{6, 0}}));
    const struct {
        const char* Text;
        const char* Reason;
    } cases[] = {
        {"[Options]\ncase_identifier=7\n", "k.ini:2: case_identifier: 7 is out of its range 0..3"},
        {"[Options]\nnumber_of_indents=256\n", "k.ini:2: number_of_indents: 256 is out of its range 0..255"},
        {"[Options]\n\nspacing=two\n", "k.ini:3: spacing: expected one|keep, not 'two'"},
        {"[Options]\nspacing=\n", "k.ini:2: spacing: expected one|keep, not ''"},
        {"[Options]\nspace_or_tab=tabs\n", "k.ini:2: space_or_tab: 'tabs' is not a number"},
        {"[Options]\nindent=2\n", "k.ini:2: indent: expected spaces|tabs, not '2'"},
        {"[Options]\nindent-size=x\n", "k.ini:2: indent-size: 'x' is not a number"},
        {"[Options]\nstyle=jedi\n", "k.ini:2: style: expected design|guide, not 'jedi'"},
        {"[Options]\nindent_size=2\n", "k.ini:2: unknown key 'indent_size'"},
        {"[Options]\nreserved-words=upper\ncase_reserved_word=1\n",
         "k.ini:3: key 'case_reserved_word' given twice (first on line 2 as 'reserved-words')"},
        {"[Options]\nstyle=guide\nStyle=design\n", "k.ini:3: key 'Style' given twice (first on line 2)"},
        {"[Options\n", "k.ini:1: a section name without its ']'"},
        {"[Options]\njunk\n", "k.ini:2: neither a section, a key=value line nor a comment"},
    };
    for (const auto& c : cases) {
        try {
            // The name only labels the messages; the text is passed in directly.
            ParseSettingsText("k.ini", c.Text);
            ADD_FAILURE() << "accepted: " << c.Reason;
        } catch (const UsageError& e) {
            EXPECT_STREQ(e.what(), c.Reason);
        }
    }
}

}  // namespace
}  // namespace korvelin::cli
