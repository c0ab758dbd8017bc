// korvelin-fmt as editors, hooks and CI run it: lists of files, quiet runs,
// the engine's messages chosen, and some lines of a file formatted.
#include <gtest/gtest.h>

#include <map>

#include "fmt_fixture.h"

namespace korvelin::cli::testing {
namespace {

// Files with this text need formatting; the tests use them as the ones that would be changed.
const std::string kSource = "program p;\nbegin x:=1 end.\n";

using Workflow = FmtDirectory;

TEST_F(Workflow, FilesFromAListOfNames) {
    Write("a b.pas", kSource);
    Write("c.pas", "program p;\nbegin\n  x := 1\nend.\n");
    Write("d.pas", kSource);
    Write("new\nline.pas", kSource);
    // The rows that share this summary each end up with two files, c.pas already formatted and one
    // other that is not, which also gives their status 1. Excluded names are not counted: three
    // names less "a b.pas" make 2 files.
    const std::string summary2 = "korvelin-fmt: 2 files: 1 would be reformatted, 1 unchanged, 0 failed\n";
    // An empty list is a success, so a hook with no changed files passes. Names with a blank or a
    // line break are printed in quotes with escapes, which keeps one name to a line. The list
    // ended by NULs needs its length, 19, because a plain literal would stop at the first NUL;
    // only this form can hold a name with a line break in it.
    const struct {
        const char* Name;
        std::vector<std::string> Args;
        std::string List, Out, Err;
        int Status;
    } cases[] = {
        {"an empty list", {"--check", "--files-from", "-"}, "", "",
         "korvelin-fmt: 0 files: 0 would be reformatted, 0 unchanged, 0 failed\n", 0},
        {"an empty list, quiet", {"--check", "-q", "--files-from", "/dev/null"}, "", "", "", 0},
        {"names a line each, empty lines skipped", {"--check", "--files-from", "-"}, "a b.pas\n\nc.pas\n",
         "\"a b.pas\"\n", summary2, 1},
        {"names ended by NUL", {"--check", "-0", "--files-from", "-"}, std::string("new\nline.pas\0c.pas\0", 19),
         "\"new\\nline.pas\"\n", summary2, 1},
        {"excluded names", {"--check", "--exclude", "a*", "--files-from", "-"}, "a b.pas\nc.pas\nd.pas\n", "d.pas\n",
         summary2, 1},
        {"with inputs of the command line", {"--check", "--files-from", "-", "d.pas"}, "c.pas\n", "d.pas\n", summary2,
         1},
        {"a list that cannot be read", {"--check", "--files-from", "missing"}, "", "",
         "korvelin-fmt: --files-from: cannot open 'missing': No such file or directory\n" + kTryHelp, 2},
        {"without a mode", {"--files-from", "-"}, "c.pas\n", "",
         "korvelin-fmt: --files-from needs a mode: add -i (format in place), --check or --diff\n" + kTryHelp, 2},
        {"-0 without a list", {"--check", "-0", "c.pas"}, "", "",
         "korvelin-fmt: -0 separates the names of --files-from's list\n" + kTryHelp, 2},
    };
    for (const auto& c : cases) {
        // The list goes in as standard input, which the rows with "--files-from -" read. The
        // others name a different list or are refused before formatting.
        const ProcessResult r = Run(c.Args, c.List);
        EXPECT_EQ(r.Status, c.Status) << c.Name;
        EXPECT_EQ(r.Out, c.Out) << c.Name;
        EXPECT_EQ(r.Err, c.Err) << c.Name;
    }
}

TEST_F(Workflow, QuietAndTheMessagesChosen) {
    Write("layout.pas", "begin x end end.\n");   // a word no block expects: a layout message
    Write("nul.pas", std::string("begin\0x end.\n", 13));  // an early end: an error
    const std::string offLayout =
        "; the layout after this line may be off (lines between {-} and {+} are kept as they stand)\n";
    const std::string layout = "layout.pas:1: \"END\" unexpected: nothing open ends here" + offLayout;
    const std::string early = "nul.pas:1: { NUL character: the input ends here }\n";
    const std::string unclosed = "nul.pas:1: \"END\" expected before the end of the input" + offLayout;
    const std::string refusal =
        "nul.pas: a NUL character at byte offset 5 ends the input early; the file is left as it is\n";
    const std::string files = "korvelin-fmt: 2 files: 1 would be reformatted, 0 unchanged, 1 failed";
    const std::string summary = files + ", 2 with messages\n";
    // "errors" keeps the early end and drops both layout messages, so only nul.pas still counts as
    // having messages. "none" drops the engine's messages and that part of the summary, but the
    // refusal stays, because it says why a file failed. Quiet removes the summary line alone; the
    // two options are independent.
    const struct {
        std::vector<std::string> Args;
        std::string Err;
    } cases[] = {
        {{"--check"}, layout + early + unclosed + refusal + summary},
        {{"--check", "--messages", "all"}, layout + early + unclosed + refusal + summary},
        {{"--check", "--messages=errors"}, early + refusal + files + ", 1 with messages\n"},
        {{"--check", "--messages", "none"}, refusal + files + "\n"},
        {{"--check", "-q", "--messages", "none"}, refusal},
        {{"--check", "--quiet"}, layout + early + unclosed + refusal},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.Args;
        args.insert(args.end(), {"layout.pas", "nul.pas"});
        const ProcessResult r = Run(args);
        // One file would be reformatted, which alone is status 1, and one failed, which is 3: the
        // failure decides. The changed file is still named on standard output, even in quiet runs.
        EXPECT_EQ(r.Status, 3) << c.Args.back();
        EXPECT_EQ(r.Out, "layout.pas\n") << c.Args.back();
        EXPECT_EQ(r.Err, c.Err) << c.Args.back();
    }
    const ProcessResult bad = Run({"--messages", "some", "layout.pas"});
    EXPECT_EQ(bad.Status, 2);
    EXPECT_EQ(bad.Err, "korvelin-fmt: --messages: expected none|errors|all, not 'some'\n" + kTryHelp);
}

// A unit with a routine, statements over two lines, a region passed through
// and first and last lines the formatting changes.
const std::vector<std::string> kUnit = {
    "UNIT   u;",       "interface",    "implementation", "procedure   P;", "var   x,y:integer;",
    "begin",           "   x:=1;   y :=", "     2;",      "   if x>y then", "      x:=y",
    "end;",            "",             "procedure Q;",   "begin",          "{-}",
    "   keep   this;", "{+}",          "   y:=3",        "end;",           "END.",
};

// The unit with some lines (1-based) each replaced by the lines given.
std::string UnitWith(const std::map<int, std::vector<std::string>>& replaced) {
    std::string text;
    for (int n = 1; n <= int(kUnit.size()); ++n) {
        const auto with = replaced.find(n);
        if (with == replaced.end())
            text += kUnit[std::size_t(n - 1)] + "\n";
        else
            for (const std::string& line : with->second) text += line + "\n";
    }
    return text;
}

TEST_F(Workflow, LinesFormatOnlyTheirRangeAtTheWholeFilesIndentation) {
    Write("u.pas", UnitWith({}));
    // The guide's layout keeps the source's break inside "y := 2".
    const std::vector<std::string> line7 = {"  x := 1;", "  y :="}, line8 = {"    2;"};
    const std::vector<std::string> declaration = {"var", "  x, y: integer;"};
    const struct {
        const char* Name;
        std::vector<std::string> Ranges;
        std::map<int, std::vector<std::string>> Formatted;
    } cases[] = {
        {"a routine",
         {"4:11"},
         {{4, {"procedure P;"}}, {5, declaration}, {7, line7}, {8, line8}, {9, {"  if x > y then"}},
          {10, {"    x := y"}}}},
        // Line 7 ends inside a statement whose line break stays: line 8 is left.
        {"one line of a statement on two", {"7:7"}, {{7, line7}}},
        {"a range cutting a statement", {"8:9"}, {{8, line8}, {9, {"  if x > y then"}}}},
        {"the first line", {"1:1"}, {{1, {"unit u;"}}}},
        {"the last line", {"20:20"}, {{20, {"end."}}}},
        {"inside a region passed through", {"15:16"}, {}},
        {"past the end", {"20:99"}, {{20, {"end."}}}},
        {"two ranges", {"18:18", "5:5"}, {{5, declaration}, {18, {"  y := 3"}}}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args;
        // The option is repeated once for each range.
        for (const std::string& range : c.Ranges) args.insert(args.end(), {"--lines", range});
        args.push_back("u.pas");
        const ProcessResult r = Run(args);
        EXPECT_EQ(r.Status, 0) << c.Name << r.Err;
        // The output is the whole file with the chosen lines changed, not just those lines.
        EXPECT_EQ(r.Out, UnitWith(c.Formatted)) << c.Name;
        // The same from an editor's buffer.
        args.back() = "-";
        // The input name has to be replaced by "-" before this insertion, since afterwards the
        // last argument is the file path.
        args.insert(args.end(), {"--stdin-filepath", "u.pas"});
        EXPECT_EQ(Run(args, UnitWith({})).Out, UnitWith(c.Formatted)) << c.Name;
    }
}

TEST_F(Workflow, LinesRefusedWithTheReason) {
    Write("u.pas", kSource);
    for (const auto& [args, reason] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"--lines", "3", "u.pas"}, "--lines: expected FIRST:LAST, line numbers from 1 with FIRST <= LAST, not '3'"},
             {{"--lines", "0:2", "u.pas"}, "--lines: expected FIRST:LAST, line numbers from 1 with FIRST <= LAST, not '0:2'"},
             {{"--lines", "5:2", "u.pas"}, "--lines: expected FIRST:LAST, line numbers from 1 with FIRST <= LAST, not '5:2'"},
             {{"--lines", "1:2", "--check", "u.pas"}, "--lines formats part of one input to standard output or -o"},
         }) {
        const ProcessResult r = Run(args);
        EXPECT_EQ(r.Status, 2) << reason;
        EXPECT_EQ(r.Err, "korvelin-fmt: " + reason + "\n" + kTryHelp);
    }
}

// An editor's buffer on standard input: standard output holds the result
// and nothing else, or nothing at all with status 3.
TEST_F(Workflow, StandardInputGivesTheResultOrNothing) {
    // The surplus END is only a layout message, so the result is still given with status 0, and
    // the message goes to standard error, where it cannot mix with the text.
    const ProcessResult done = Run({"--stdin-filepath", "x.pas", "-"}, "begin x end end.\n");
    EXPECT_EQ(done.Status, 0);
    EXPECT_EQ(done.Out, "begin\n  x\nend\nend.\n");
    EXPECT_EQ(done.Err, "x.pas:1: \"END\" unexpected: nothing open ends here; the layout after this line "
                        "may be off (lines between {-} and {+} are kept as they stand)\n");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--stdin-filepath", "x.pas", "-"},
          std::vector<std::string>{"--stdin-filepath", "x.pas", "--lines", "1:1", "-"}}) {
        const ProcessResult failed = RunProcess(KORVELIN_FMT_CORRUPTING, args, kSource, dir_);
        EXPECT_EQ(failed.Status, 3);
        EXPECT_EQ(failed.Out, "");
        EXPECT_NE(failed.Err.find("x.pas:2: formatting"), std::string::npos) << failed.Err;
    }
    // The length of 12 keeps the text after the NUL in the input. The refusal of an early end must
    // leave standard output empty too, not give the part in front of the NUL.
    const ProcessResult early = Run({"--stdin-filepath", "x.pas", "-"}, std::string("begin\0 end.\n", 12));
    EXPECT_EQ(early.Status, 3);
    EXPECT_EQ(early.Out, "");
}

}  // namespace
}  // namespace korvelin::cli::testing
