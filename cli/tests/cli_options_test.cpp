// The command line of korvelin-fmt, parsed without running anything.
#include <gtest/gtest.h>

#include "options.h"

namespace korvelin::cli {
namespace {

FormatOptions FakeSettings(const std::string& path) {
    if (path == "bad") throw UsageError("--settings: bad");
    return {1, 1, 1, 1, 1, 1, 1, 1, 1};
}

CommandLine Parse(std::vector<std::string_view> args) { return ParseCommandLine(args, FakeSettings); }

TEST(ParseCommandLine, DefaultsAreFirstBigSpacesTwoOneSpaceStandardDelphi) {
    const CommandLine line = Parse({"a.pas"});
    EXPECT_EQ(line.Do, Action::Format);
    EXPECT_EQ(line.Options, (FormatOptions{2, 2, 2, 2, 0, 2, 0, 0, 3}));
    EXPECT_EQ(line.Input, "a.pas");
    EXPECT_FALSE(line.Output);
    EXPECT_EQ(line.Eol, LineEnd::Input);
    EXPECT_TRUE(line.Choices.keep_blank_lines);
    EXPECT_TRUE(line.Choices.keep_trailing_comments);
}

TEST(ParseCommandLine, BlankLinesAndTrailingComments) {
    const CommandLine line = Parse({"--blank-lines", "drop", "--trailing-comments=move", "a"});
    EXPECT_FALSE(line.Choices.keep_blank_lines);
    EXPECT_FALSE(line.Choices.keep_trailing_comments);
    EXPECT_EQ(line.Options, kDefaultOptions);
    const CommandLine back = Parse({"--blank-lines=drop", "--blank-lines", "keep", "a"});
    EXPECT_TRUE(back.Choices.keep_blank_lines);
}

TEST(ParseCommandLine, NamedFormsSetTheirFields) {
    struct Case {
        std::vector<std::string_view> Args;
        FormatOptions Options;
    } cases[] = {
        {{"--reserved-words", "upper"}, {0, 2, 2, 2, 0, 2, 0, 0, 3}},
        {{"--directives=lower"}, {2, 1, 2, 2, 0, 2, 0, 0, 3}},
        {{"--types", "keep"}, {2, 2, 3, 2, 0, 2, 0, 0, 3}},
        {{"--identifiers", "first"}, {2, 2, 2, 2, 0, 2, 0, 0, 3}},
        {{"--indent", "tabs"}, {2, 2, 2, 2, 1, 2, 0, 0, 3}},
        {{"--indent-size", "255"}, {2, 2, 2, 2, 0, 255, 0, 0, 3}},
        {{"--spacing", "keep"}, {2, 2, 2, 2, 0, 2, 1, 0, 3}},
        {{"--line-breaks", "keep"}, {2, 2, 2, 2, 0, 2, 0, 1, 3}},
        {{"--dialect", "tp6"}, {2, 2, 2, 2, 0, 2, 0, 0, 1}},
        {{"--options", "3,2,1,0,1,0,1,1,0"}, {3, 2, 1, 0, 1, 0, 1, 1, 0}},
        {{"--settings", "x.ini"}, {1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {{"--settings", "x.ini", "--dialect", "delphi"}, {1, 1, 1, 1, 1, 1, 1, 1, 3}},
        {{"--dialect", "delphi", "--settings", "x.ini"}, {1, 1, 1, 1, 1, 1, 1, 1, 1}},
        {{"--options", "0,0,0,0,0,0,0,0,0", "--indent-size", "8"}, {0, 0, 0, 0, 0, 8, 0, 0, 0}},
    };
    for (Case& c : cases) {
        c.Args.push_back("a.pas");
        EXPECT_EQ(Parse(c.Args).Options, c.Options) << c.Args[0];
    }
}

TEST(ParseCommandLine, OutputAndLineEnd) {
    const CommandLine line = Parse({"-o", "out.pas", "--eol", "crlf", "-"});
    EXPECT_EQ(line.Input, "-");
    EXPECT_EQ(line.Output, "out.pas");
    EXPECT_EQ(line.Eol, LineEnd::CrLf);
    EXPECT_EQ(Parse({"-oout.pas", "a"}).Output, "out.pas");
    EXPECT_EQ(Parse({"--output=o", "a"}).Output, "o");
    EXPECT_EQ(Parse({"--", "-o"}).Input, "-o");
}

TEST(ParseCommandLine, HelpAndVersionNeedNoFile) {
    EXPECT_EQ(Parse({"--help"}).Do, Action::Help);
    EXPECT_EQ(Parse({"-h"}).Do, Action::Help);
    EXPECT_EQ(Parse({"--version"}).Do, Action::Version);
    const CommandLine dump = Parse({"--dump-matches", "x.pas"});
    EXPECT_EQ(dump.Do, Action::DumpMatches);
    EXPECT_EQ(dump.Input, "x.pas");
}

TEST(ParseCommandLine, RefusesWithTheReason) {
    const struct {
        std::vector<std::string_view> Args;
        const char* Reason;
    } cases[] = {
        {{"-x", "a"}, "unknown option '-x'"},
        {{"--help=1"}, "--help takes no value"},
        {{"--types", "big", "a"}, "--types: expected upper|lower|first|keep, not 'big'"},
        {{"--indent", "space", "a"}, "--indent: expected spaces|tabs, not 'space'"},
        {{"--spacing", "two", "a"}, "--spacing: expected one|keep, not 'two'"},
        {{"--line-breaks", "", "a"}, "--line-breaks: expected standard|keep, not ''"},
        {{"--blank-lines", "yes", "a"}, "--blank-lines: expected drop|keep, not 'yes'"},
        {{"--trailing-comments", "drop", "a"}, "--trailing-comments: expected move|keep, not 'drop'"},
        {{"--indent-size", "-1", "a"}, "--indent-size: '-1' is not a number 0..255"},
        {{"--options", "0,0,0,0,0,0,0,0,0,0", "a"},
         "--options: expected nine numbers separated by commas, got 10"},
        {{"--options", "0,0,0,0,0,0,0,0,", "a"}, "--options: '' is not a byte 0..255"},
        {{"--options", "4,0,0,0,0,0,0,0,0", "a"}, "case_reserved_word is 4, out of its range 0..3"},
        {{"--options", "0,0,0,0,2,0,0,0,0", "a"}, "space_or_tab is 2, out of its range 0..1"},
        {{"--options", "0,0,0,0,0,0,0,0,4", "a"}, "language_version is 4, out of its range 0..3"},
        {{"--settings", "bad", "a"}, "--settings: bad"},
        {{"-o"}, "-o: a value is missing"},
        {{}, "no input file given"},
    };
    for (const auto& c : cases) {
        try {
            Parse(c.Args);
            ADD_FAILURE() << "accepted: " << c.Reason;
        } catch (const UsageError& e) {
            EXPECT_STREQ(e.what(), c.Reason);
        }
    }
}

}  // namespace
}  // namespace korvelin::cli
