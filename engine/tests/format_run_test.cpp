// A formatting run and its output primitives, over the hand-made mini
// language: the host's call sequences, options, indentation and case rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

#include "errors.h"
#include "mini_language.h"
#include "recording_host.h"
#include "scanner.h"

namespace korvelin::testing {
namespace {

using Calls = std::vector<HostCall>;
using Lines = std::vector<std::string>;


// Even with nothing to lay out, the host gets the closing calls, the same three that the next test
// finds at the end of a longer run.
TEST(FormatRun, EmptyInputMakesThreeCalls) {
    RecordingHost host;
    EXPECT_EQ(FormatMini("", host, ShowcaseOptions()), FormatDone);
    EXPECT_EQ(host.Calls, (Calls{N, T(""), T("")}));
}

TEST(FormatRun, EveryRunEndsWithLineEndIndentationAndEmptyText) {
    RecordingHost host;
    // The input ends inside an open block, so the closing indentation shows.
    FormatMini("begin begin a", host, ShowcaseOptions());
    const Calls tail(host.Calls.end() - 3, host.Calls.end());
    EXPECT_EQ(tail, (Calls{N, T(""), T("")}));
    // The two open blocks get no End, yet their levels are still taken back: the blanks go from 4
    // to 2 to 0.
    EXPECT_EQ(host.Lines(), (Lines{"Begin", "  Begin", "    A", "  ", "", ""}));
}

TEST(FormatRun, OptionOutOfRangeIsRefusedBeforeAnything) {
    const FormatOptions good = ShowcaseOptions();
    // Every entry spoils one field of a valid set. number_of_indents is not among them, as it has
    // no bad value, and language_version is tried with two.
    std::vector<FormatOptions> bad(9, good);
    bad[0].case_reserved_word = 4;
    bad[1].case_std_directive = 4;
    bad[2].case_predef_type = 255;
    bad[3].case_identifier = 4;
    bad[4].space_or_tab = 2;
    bad[5].spacing = 2;
    bad[6].newlining = 2;
    bad[7].language_version = 4;
    bad[8].language_version = 200;
    for (const FormatOptions& o : bad) {
        RecordingHost host;
        // The file does not exist, so a run that opened it first would return FormatCannotOpen and
        // leave a message; the exception and the empty call list show that the options are checked
        // before.
        EXPECT_THROW(FormatFile("/nonexistent/file.pas", host.WriteText(), host.WriteNewLine(),
                                host.ReportMessage(), o),
                     ERangeError);
        EXPECT_TRUE(host.Calls.empty());
    }
    try {
        RecordingHost host;
        FormatText("", host.WriteText(), host.WriteNewLine(), host.ReportMessage(), bad[7]);
    } catch (const ERangeError& e) {
        EXPECT_STREQ(e.what(), "Range check error");
    }
}

TEST(FormatRun, AnyIndentSizeIsAccepted) {
    FormatOptions o = ShowcaseOptions();
    o.number_of_indents = 255;
    RecordingHost host;
    EXPECT_EQ(FormatMini("begin a end", host, o), FormatDone);
    EXPECT_EQ(host.Lines()[1], std::string(255, ' ') + "A");
}

TEST(FormatRun, UnopenableFileIsReportedOnce) {
    RecordingHost host;
    EXPECT_EQ(FormatFile("/nonexistent/x.pas", host.WriteText(), host.WriteNewLine(),
                         host.ReportMessage(), ShowcaseOptions()),
              FormatCannotOpen);
    EXPECT_EQ(host.Calls, (Calls{M("Illegal input file: /nonexistent/x.pas")}));

    // A directory exists and can be opened for reading on POSIX systems, so it needs a refusal of
    // its own.
    RecordingHost dir;
    EXPECT_EQ(FormatFile("/tmp", dir.WriteText(), dir.WriteNewLine(), dir.ReportMessage(),
                         ShowcaseOptions()),
              FormatCannotOpen);
    EXPECT_EQ(dir.Calls, (Calls{M("Illegal input file: /tmp")}));
}

TEST(FormatRun, MessageOfALongNameIsCutAt255) {
    // 13 + 400 + 4 = 417 characters; with the 20 before the name the message would have 437, so
    // its end is lost and 235 of the name remain.
    const std::string name = "/nonexistent/" + std::string(400, 'n') + ".pas";
    RecordingHost host;
    FormatFile(name, host.WriteText(), host.WriteNewLine(), host.ReportMessage(), ShowcaseOptions());
    ASSERT_EQ(host.Messages().size(), 1u);
    EXPECT_EQ(host.Messages()[0], ("Illegal input file: " + name).substr(0, 255));
}

TEST(FormatRun, OpensAFileByItsFullNameHoweverLong) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "korvelin-long-name";
    for (int i = 0; i < 4; ++i) dir /= std::string(90, char('a' + i));
    fs::create_directories(dir);
    const fs::path file = dir / "x.pas";
    std::ofstream(file) << "a";
    ASSERT_GT(file.string().size(), 300u);
    RecordingHost host;
    EXPECT_EQ(FormatMiniFile(file.string(), host, ShowcaseOptions()), FormatDone);
    EXPECT_EQ(host.Lines(), (Lines{"A", ""}));
    fs::remove_all(fs::temp_directory_path() / "korvelin-long-name");
}

// The engine choices reach a run of a file as of text in memory; without
// them the nine options alone lay the file out.
TEST(FormatRun, FormatFileTakesTheEngineChoices) {
    namespace fs = std::filesystem;
    const fs::path file = fs::temp_directory_path() / "korvelin-choices.pas";
    std::ofstream(file) << "a; // one\n\nb;\n";
    RecordingHost plain, kept;
    FormatFile(file.string(), plain.WriteText(), plain.WriteNewLine(), plain.ReportMessage(),
               ShowcaseOptions());
    // The two flags are set by position. The results show which they are: the blank line and the
    // comment after a; are kept, so the test depends on the member order of FormatChoices.
    FormatFile(file.string(), kept.WriteText(), kept.WriteNewLine(), kept.ReportMessage(),
               ShowcaseOptions(), FormatChoices{true, true});
    EXPECT_EQ(plain.Lines(), (Lines{"A;", "// one", "B;", ""}));
    EXPECT_EQ(kept.Lines(), (Lines{"A; // one", "", "B;", ""}));
    fs::remove(file);
}

TEST(FormatRun, SpacingAndNewliningCombine) {
    const std::string source = "begin a;\n  b end";
    struct Case {
        int Spacing, Newlining;
        Lines Expected;
    };
    const std::vector<Case> cases = {
        {0, 0, {"Begin", "  A;", "  B", "End", ""}},
        // The source's line ends only: where a line break is due inside a
        // line, one blank; at a line's start, the indentation.
        {0, 1, {"Begin A;", "  B End", ""}},
        // The engine's line ends, the source's blanks: those opening a source
        // line land at the end of the previous output line.
        {1, 0, {"Begin ", "A;  ", "B ", "End", ""}},
        {1, 1, {"begin a;", "  b end", ""}},
    };
    for (const Case& c : cases) {
        FormatOptions o = ShowcaseOptions();
        // With 3 words keep the source's case, with 2 they get a capital. When blanks and line
        // ends both come from the source, 3 makes the expected text the source itself, unchanged.
        o.case_reserved_word = o.case_identifier = c.Spacing == 1 && c.Newlining == 1 ? 3 : 2;
        o.spacing = std::uint8_t(c.Spacing);
        o.newlining = std::uint8_t(c.Newlining);
        RecordingHost host;
        FormatMini(source, host, o);
        EXPECT_EQ(host.Lines(), c.Expected) << "spacing " << c.Spacing << ", newlining " << c.Newlining;
    }
}

TEST(FormatRun, WordsTheSourceSeparatesAreNeverJoined) {
    struct Case {
        std::string Source;
        Lines Expected;
    };
    // A capital opens every word, so AbC shows two matches, Ab and C, written side by side without
    // a blank.
    const std::vector<Case> cases = {
        {"x as y", {"X As Y", ""}},
        {"a\nb", {"A B", ""}},
        {"a!b", {"A B", ""}},  // a dropped character separates too
        {"abc", {"AbC", ""}},  // two adjacent matches stay together
    };
    for (const Case& c : cases) {
        RecordingHost host;
        FormatMini(c.Source, host, ShowcaseOptions());
        EXPECT_EQ(host.Lines(), c.Expected) << c.Source;
    }
    // The space is layout of its own.
    RecordingHost host;
    FormatMini("x y", host, ShowcaseOptions());
    EXPECT_EQ(host.Calls, (Calls{T("X", ClassIdentifier), T(" "), T("Y", ClassIdentifier),
                                 N, T(""), T("")}));
}

TEST(FormatRun, LongTextsReachTheHostInPiecesOf255) {
    RecordingHost host;
    FormatMini(std::string(600, 'z'), host, ShowcaseOptions());
    const std::string word = "Z" + std::string(599, 'z');
    // 600 = 255 + 255 + 90: the cuts fall inside one word, and each piece carries the word's
    // class.
    EXPECT_EQ(host.Calls, (Calls{T(word.substr(0, 255), ClassIdentifier),
                                 T(word.substr(255, 255), ClassIdentifier),
                                 T(word.substr(510), ClassIdentifier), N, T(""), T("")}));
}

TEST(FormatRun, FatalScannerErrorIsReportedAndTheRunFinished) {
    RecordingHost host;
    // The limit itself is already too much: the error comes when a match reaches 32767 characters,
    // not when it passes them.
    EXPECT_EQ(FormatMini("begin a; " + std::string(kMaxTokenLength, 'z'), host, ShowcaseOptions()),
              FormatAbandoned);
    EXPECT_EQ(host.Messages(),
              (Lines{"{ Fatal scanner error B: a token reaches 32767 characters }"}));
    // What was written before the error stays. The last line holds the open block's indentation,
    // and no closing line ends follow.
    EXPECT_EQ(host.Lines(), (Lines{"Begin", "  A;", "  "}));
}

TEST(FormatRun, NulEndsTheInputWithAMessage) {
    RecordingHost host;
    // The length is given because the text holds a NUL, where a constructor taking only a pointer
    // would stop.
    EXPECT_EQ(FormatMini(std::string("a; b\0 c; d", 10), host, ShowcaseOptions()), FormatDone);
    EXPECT_EQ(host.Messages(), (Lines{"{ NUL character: the input ends here }"}));
    EXPECT_EQ(host.Lines(), (Lines{"A;", "B", ""}));
}

TEST(FormatRun, UnexpectedClosingWordKeepsTheRestOfTheFile) {
    RecordingHost host;
    EXPECT_EQ(FormatMini("begin a end; end; b; until c", host, ShowcaseOptions()), FormatDone);
    EXPECT_EQ(host.Messages(), (Lines{"{ \"END\" unexpected }", "{ \"UNTIL\" unexpected }"}));
    // Each stray word costs one message but is still written, and the text after it is laid out as
    // usual.
    EXPECT_EQ(host.Lines(), (Lines{"Begin", "  A", "End;", "End;", "B;", "Until C", ""}));
}

TEST(FormatRun, ARunDoesNotDependOnEarlierRuns) {
    RecordingHost alone, after, broken;
    FormatMini("begin a; b end", alone, ShowcaseOptions());
    // Ends with two blocks and a repeat still open, so indentation or open constructs left behind
    // would show in the run after it.
    FormatMini("begin begin repeat x", broken, ShowcaseOptions());
    FormatMini("begin a; b end", after, ShowcaseOptions());
    EXPECT_EQ(after.Calls, alone.Calls);
}

// Whether a descriptor of the process refers to the file.
bool HeldOpen(const std::filesystem::path& file) {
    // The links in /proc/self/fd hold resolved paths, so the name is resolved too. canonical
    // throws for a file that does not exist, so the file must still be there when this is called.
    const std::filesystem::path name = std::filesystem::canonical(file);
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code unreadable;
        if (std::filesystem::read_symlink(entry.path(), unreadable) == name) return true;
    }
    return false;
}

TEST(FormatRun, TheFileIsClosedHoweverTheRunEnds) {
    struct HostGaveUp {};
    struct Case {
        const char* What;
        std::string Source;
        bool HostThrows;
        std::int16_t Result;
    };
    const std::vector<Case> cases = {
        {"at the end of the input", "begin a end", false, FormatDone},
        {"at a fatal scanner error", "a; " + std::string(kMaxTokenLength, 'z') + "\nb", false,
         FormatAbandoned},
        {"when a callback throws", "begin a end", true, FormatDone},
    };
    const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                       ("korvelin-closed-" + std::to_string(::getpid()) + ".pas");
    for (const Case& c : cases) {
        std::ofstream(file, std::ios::binary) << c.Source;
        RecordingHost host;
        WriteTextProc writeText = host.WriteText();
        // Only the text callback is replaced, so the exception crosses a run in progress. The
        // Result of that case is never compared, as FormatFile does not return.
        if (c.HostThrows) writeText = [](std::string_view, TokenClass) { throw HostGaveUp{}; };
        try {
            EXPECT_EQ(FormatFile(file.string(), writeText, host.WriteNewLine(), host.ReportMessage(),
                                 ShowcaseOptions()),
                      c.Result)
                << c.What;
            EXPECT_FALSE(c.HostThrows) << c.What;
        } catch (const HostGaveUp&) {
            EXPECT_TRUE(c.HostThrows) << c.What;
        }
        // Checked after both ways out, and before the file is removed, because HeldOpen resolves
        // its path.
        EXPECT_FALSE(HeldOpen(file)) << c.What;
    }
    std::filesystem::remove(file);
}

TEST(FormatRun, ACallbackCannotStartASecondRun) {
    RecordingHost host;
    // The inner run has valid options and callbacks, so nothing but the run already in progress
    // can refuse it. Its exception passes through the outer run to the caller.
    auto reenter = [](std::string_view, TokenClass) {
        RecordingHost inner;
        FormatText("a", inner.WriteText(), inner.WriteNewLine(), inner.ReportMessage(),
                   ShowcaseOptions());
    };
    EXPECT_THROW(FormatText("a", reenter, host.WriteNewLine(), host.ReportMessage(), ShowcaseOptions()),
                 std::logic_error);
    // A run that ended by an exception must give up its claim, or later runs would be refused as
    // well.
    EXPECT_EQ(FormatMini("a", host, ShowcaseOptions()), FormatDone);
}

TEST(FormatRunPrimitives, CaseConversions) {
    struct Case {
        std::string In, Upper, Lower, FirstBig;
    };
    // Letters beyond ASCII stay as they are in all three conversions, and FirstBigText raises the
    // first character alone: in _x1 the x stays small.
    const std::vector<Case> cases = {
        {"hELLO", "HELLO", "hello", "Hello"},
        {"wINTYPES", "WINTYPES", "wintypes", "Wintypes"},
        {"_x1", "_X1", "_x1", "_x1"},
        {"", "", "", ""},
        {"\xE6\xF8\xC5z", "\xE6\xF8\xC5Z", "\xE6\xF8\xC5z", "\xE6\xF8\xC5z"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UpperText(c.In), c.Upper);
        EXPECT_EQ(LowerText(c.In), c.Lower);
        EXPECT_EQ(FirstBigText(c.In), c.FirstBig);
    }
    for (int b = 128; b < 256; ++b) EXPECT_EQ(LowerChar(char(b)), char(b));
}

TEST(FormatRunPrimitives, IndentationLimits) {
    // The primitives work on the shared Run, so the test sets it to a fresh state here and again
    // at its end. The name is qualified because inside a test body plain Run would find a member
    // of gtest's Test class.
    korvelin::Run = RunState{};
    korvelin::Run.Options.number_of_indents = 8;
    // 40 levels of 8 would be 320; the length stops at 255.
    for (int i = 0; i < 40; ++i) IndentMore();
    EXPECT_EQ(korvelin::Run.IndentLength, 255);
    // 31 levels of 8 take off 248, which leaves 7 because the part beyond 255 was not remembered.
    for (int i = 0; i < 31; ++i) IndentLess();
    EXPECT_EQ(korvelin::Run.IndentLength, 7);
    IndentLess();  // shorter than a level: empties it
    EXPECT_EQ(korvelin::Run.IndentLength, 0);
    IndentLess();
    EXPECT_EQ(korvelin::Run.IndentLength, 0);

    korvelin::Run.Options.number_of_indents = 0;
    IndentMore();
    EXPECT_EQ(korvelin::Run.IndentLength, 0);

    korvelin::Run.Options.number_of_indents = 2;
    korvelin::Run.Options.space_or_tab = 1;
    // With tabs the number of indents counts tabs: two levels of 2 make four.
    IndentMore();
    IndentMore();
    EXPECT_EQ(std::string(korvelin::Run.IndentPrefix, korvelin::Run.IndentLength), "\t\t\t\t");
    korvelin::Run = RunState{};
}

}  // namespace
}  // namespace korvelin::testing
