// korvelin-fmt run as a process on one input: options, exit statuses,
// messages, output.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "fmt_fixture.h"

namespace korvelin::cli::testing {
namespace {

using KorvelinFmt = FmtDirectory;

const std::string kSource = "program p;\nbegin x:=1 end.\n";
const std::string kFormatted = "program p;\nbegin\n  x := 1\nend.\n";

TEST_F(KorvelinFmt, FormatsAFileToStandardOutput) {
    Write("a.pas", kSource);
    const ProcessResult r = Run({"a.pas"});
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(r.Out, kFormatted);
    EXPECT_EQ(r.Err, "");
}

TEST_F(KorvelinFmt, DashReadsStandardInput) {
    // The second argument of Run is fed to the process as its standard input. No file is written
    // in this test, so the result can only come from there.
    const ProcessResult r = Run({"-"}, kSource);
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(r.Out, kFormatted);
}

TEST_F(KorvelinFmt, EngineMessagesGoToStandardErrorAfterTheFileAndLine) {
    Write("m.pas", "begin\n  a!b\n");
    const ProcessResult r = Run({"--no-verify", "m.pas"});
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(r.Out, "begin\n  a!b\n\n");
    EXPECT_EQ(r.Err, "m.pas:2: ILLEGAL CHARACTER: !\nm.pas:2: \"END\" expected before the end of the "
                     "input; the layout after this line may be off (lines between {-} and {+} are "
                     "kept as they stand)\n");
    // One message per place: the three ENDs of one line that nothing opened.
    Write("u.pas", "begin\n  a\nend; end; end; end.\n");
    EXPECT_EQ(Run({"--no-verify", "u.pas"}).Err,
              "u.pas:3: \"END\" unexpected: nothing open ends here; the layout after this line "
              "may be off (lines between {-} and {+} are kept as they stand)\n");
    // Standard input has no file name, so "-" stands where the name would be.
    EXPECT_EQ(Run({"--no-verify", "-"}, "a!").Err, "-:1: ILLEGAL CHARACTER: !\n");
    EXPECT_EQ(Run({"--no-verify", "-"}, "a!b!c\nd!").Err,
              "-:1: ILLEGAL CHARACTER: !\n-:2: ILLEGAL CHARACTER: !\n");
    // The name given by --stdin-filepath takes the place of "-" in messages. The text still comes
    // from standard input, and src/x.pas does not exist in the test directory.
    EXPECT_EQ(Run({"--no-verify", "--stdin-filepath", "src/x.pas", "-"}, "a!").Err,
              "src/x.pas:1: ILLEGAL CHARACTER: !\n");
}

TEST_F(KorvelinFmt, InputsThatCannotBeReadSayWhy) {
    // An input that cannot be opened is a failed run, status 3, and not a usage error, status 2.
    // The reason is the system's own error text, and no help hint follows it.
    const ProcessResult missing = Run({"nofile.pas"});
    EXPECT_EQ(missing.Status, 3);
    EXPECT_EQ(missing.Out, "");
    EXPECT_EQ(missing.Err, "nofile.pas: cannot open: No such file or directory\n");
    // Opening it works, reading fails.
    const ProcessResult unreadable = Run({"/proc/self/mem"});
    // On Linux this file reads the process's own memory from address 0, which is not mapped, so
    // the open succeeds and the first read gives an input/output error. This reaches the read
    // failure without needing a broken device.
    EXPECT_EQ(unreadable.Status, 3);
    EXPECT_EQ(unreadable.Err, "/proc/self/mem: cannot read: Input/output error\n");
}

TEST_F(KorvelinFmt, UsageAndOptionErrorsAreStatusTwo) {
    Write("a.pas", kSource);
    Write("bad.ini", "[Options]\ncase_identifier=7\n");
    // This file is here for its directory: "sub" then serves both as an input that needs a mode
    // and as a settings path that is not a regular file.
    Write("sub/x.pas", kSource);
    // Each row is refused with status 2, nothing on standard output, and its reason followed by
    // the help hint. The nine numbers of --options are checked for count first and then for range:
    // in "0,0,0,0,0,0,2,0,0" the seventh, spacing, is 2 where only 0 and 1 are allowed. A settings
    // file that cannot be opened belongs here too, as an option's error, while a missing input is
    // status 3.
    const struct {
        std::vector<std::string> Args;
        std::string Reason;
    } cases[] = {
        {{"--bogus", "a.pas"}, "unknown option '--bogus'"},
        {{}, "no input file given"},
        {{"a.pas", "b.pas"}, "several inputs need a mode: add -i (format in place), --check or --diff"},
        {{"sub"}, "a directory needs a mode: add -i (format in place), --check or --diff"},
        {{"-o", "", "a.pas"}, "-o: the output file name is empty"},
        {{"--options", "1,2,3", "a.pas"}, "--options: expected nine numbers separated by commas, got 3"},
        {{"--options", "0,0,0,0,0,0,2,0,0", "a.pas"}, "spacing is 2, out of its range 0..1"},
        {{"--dialect", "tp5", "a.pas"}, "--dialect: expected pascal|tp6|tp7|delphi2|delphi, not 'tp5'"},
        {{"--indent-size=x", "a.pas"}, "--indent-size: 'x' is not a number 0..255"},
        {{"a.pas", "--eol"}, "--eol: a value is missing"},
        {{"--settings", "none.ini", "a.pas"}, "none.ini: cannot open: No such file or directory"},
        {{"--settings", "bad.ini", "a.pas"}, "bad.ini:2: case_identifier: 7 is out of its range 0..3"},
        {{"--settings", "sub", "a.pas"}, "sub: not a regular file; not read"},
        {{"-i", "-"}, "-i cannot replace standard input"},
    };
    for (const auto& c : cases) {
        const ProcessResult r = Run(c.Args);
        EXPECT_EQ(r.Status, 2) << c.Reason;
        EXPECT_EQ(r.Out, "");
        EXPECT_EQ(r.Err, "korvelin-fmt: " + c.Reason + "\n" + kTryHelp);
    }
}

TEST_F(KorvelinFmt, FatalScannerErrorIsStatusThree) {
    // The walk stops when a token would grow past its limit.
    Write("long.pas", "x := " + std::string(32767, 'a') + ";\n");
    // Standard output must be empty although "x := " in front of the long token was good: a small
    // result is not written piece by piece before the run is known to have succeeded.
    const ProcessResult r = Run({"long.pas"});
    EXPECT_EQ(r.Status, 3);
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(r.Err,
              "B\nlong.pas:1: { Fatal scanner error B: a token reaches 32767 characters }\n"
              "long.pas: a fatal scanner error ended the run; the file is left as it is\n");
    // One character less is the longest token that passes, so the pair pins the limit from both
    // sides: 32766 is formatted, 32767 is fatal.
    Write("fits.pas", "x := " + std::string(32766, 'a') + ";\n");
    EXPECT_EQ(Run({"fits.pas"}).Status, 0);
}

// A multi-line string's lines are the string's: whatever the options do to
// the code around it, its bytes stand, and the result passes the check.
TEST_F(KorvelinFmt, TextBlocksComeOutAsTheyStand) {
    // Trailing blanks inside the block are the string's, also where the
    // guide's layout (the default) trims them.
    const std::string block = "'''  \n    <b>Hi</b>  there  \n  \n    '''";
    Write("a.pas", "const\n  S = " + block + ";\n");
    // The nine numbers stand in the order of the settings file's keys: four letter cases, blanks
    // or tabs, indentation, spacing, line breaks, language version. The rows vary them together,
    // so the block is met under different cases, indentations and dialects. The empty string is no
    // --options value; it marks the run with the defaults.
    for (const char* options : {"0,0,0,0,0,2,0,0,4", "0,0,0,0,0,2,0,0,3", "1,1,1,1,1,1,1,1,0",
                                "2,2,2,2,0,8,0,1,2", "3,3,3,3,0,0,1,0,1", ""}) {
        const ProcessResult r = *options ? Run({"--options", options, "a.pas"}) : Run({"a.pas"});
        EXPECT_EQ(r.Status, 0) << options;
        // Only the block is searched for, not the whole output compared, because the code around
        // it rightly differs from one set of options to the next.
        EXPECT_NE(r.Out.find(block), std::string::npos) << options << ":\n" << r.Out;
        EXPECT_EQ(r.Err, "") << options;
    }
}

// The input ends inside a block: its lines are no code to lay out, so the
// file is left alone however the block would be written.
TEST_F(KorvelinFmt, AnUnclosedTextBlockIsStatusThree) {
    const std::string source = "program p;\nbegin\n  s := '''\n    no end\nend.\n";
    Write("a.pas", source);
    const std::string messages = "a.pas:5: \"END\" expected before the end of the input; the layout after "
                                 "this line may be off (lines between {-} and {+} are kept as they stand)\n"
                                 "a.pas:5: { The text block opened on line 3 is not closed }\n"
                                 "a.pas:3: the text block opened here is not closed; the file is left as it is\n";
    // --no-verify skips the check of the result but does not lift this refusal, which comes from
    // the input being incomplete.
    ProcessResult r = Run({"--no-verify", "a.pas"});
    EXPECT_EQ(r.Status, 3);
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(r.Err, messages);
    r = Run({"-i", "a.pas"});
    EXPECT_EQ(r.Status, 3);
    // In place, the same messages come first and the summary follows. The one file is counted
    // twice, as failed and as a file with messages, so the figures need not add up to the number
    // of files.
    EXPECT_EQ(r.Err, messages + "korvelin-fmt: 1 file: 0 reformatted, 0 unchanged, 1 failed, 1 with messages\n");
    EXPECT_EQ(Read("a.pas"), source);
}

TEST_F(KorvelinFmt, RefusesToWriteOverTheInputWhateverItsName) {
    Write("a.pas", kSource);
    // A hard link has no target path to resolve, so comparing resolved names would miss it. The
    // refusal has to rest on both names leading to the same file.
    fs::create_hard_link(dir_ / "a.pas", dir_ / "hard.pas");
    fs::create_symlink("a.pas", dir_ / "soft.pas");
    for (const std::string out : {"a.pas", "./a.pas", "hard.pas", "soft.pas"}) {
        const ProcessResult r = Run({"a.pas", "-o", out});
        EXPECT_EQ(r.Status, 2) << out;
        EXPECT_EQ(r.Err, "korvelin-fmt: the output file '" + out + "' is the input file\n" + kTryHelp);
    }
    // Standard input redirected from the file is the file too, and so is a
    // standard output that appends to it.
    EXPECT_EQ(Shell("$FMT - -o a.pas < a.pas").Status, 2);
    // The shell must append here. With a single ">" it would empty a.pas before the program
    // started, and there would be no input left to protect.
    const ProcessResult appending = Shell("$FMT a.pas >> a.pas");
    EXPECT_EQ(appending.Status, 2);
    EXPECT_EQ(appending.Err, "korvelin-fmt: the standard output is the input file\n" + kTryHelp);
    EXPECT_EQ(Shell("$FMT a.pas -o /dev/stdout >> a.pas").Status, 2);
    EXPECT_EQ(Read("a.pas"), kSource);
    // The refusal comes without leaving a temporary file beside the links.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"a.pas", "hard.pas", "soft.pas"}));
}

TEST_F(KorvelinFmt, OutputFileIsReplacedOnlyWhenTheRunSucceeds) {
    Write("a.pas", kSource);
    // A single token of 40000 characters is over the scanner's limit, so this input fails while it
    // is being formatted, whereas nofile.pas fails at opening. The old output has to survive both.
    Write("long.pas", std::string(40000, 'a'));
    Write("out.pas", "old\n");
    ::chmod((dir_ / "out.pas").c_str(), 0640);

    EXPECT_EQ(Run({"long.pas", "-o", "out.pas"}).Status, 3);
    EXPECT_EQ(Read("out.pas"), "old\n");
    EXPECT_EQ(Run({"nofile.pas", "-o", "out.pas"}).Status, 3);
    EXPECT_EQ(Read("out.pas"), "old\n");

    const ProcessResult r = Run({"a.pas", "-o", "out.pas"});
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(Read("out.pas"), kFormatted);
    struct stat st;
    // Mode 0640 is neither the 0600 usual for temporary files nor the 0644 common for new ones, so
    // finding it after the replacement shows that it was carried over from the old file.
    ASSERT_EQ(::stat((dir_ / "out.pas").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // No temporary file is left behind.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"a.pas", "long.pas", "out.pas"}));
}

// Through a link the file it names is replaced and the link stays; a pipe
// is written as it is.
TEST_F(KorvelinFmt, OutputThroughASymbolicLinkOrIntoAPipe) {
    Write("a.pas", kSource);
    Write("real.pas", "old\n");
    fs::create_symlink("real.pas", dir_ / "link.pas");
    // Replacing the link itself would leave real.pas with its old text and turn link.pas into a
    // regular file; the next two checks tell these cases apart.
    EXPECT_EQ(Run({"a.pas", "-o", "link.pas"}).Status, 0);
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.pas"));
    EXPECT_EQ(Read("real.pas"), kFormatted);

    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    // Opening a pipe for writing waits for a reader, so cat has to be started first, in the
    // background. The formatter's status is saved in s before "wait" overwrites it, and "wait"
    // lets cat finish, as otherwise "got" could be read while still incomplete.
    const ProcessResult r = Shell("cat fifo > got & $FMT a.pas -o fifo; s=$?; wait; exit $s");
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(Read("got"), kFormatted);
    EXPECT_EQ(fs::status(dir_ / "fifo").type(), fs::file_type::fifo);
}

TEST_F(KorvelinFmt, LineEndsFollowTheInputsFirstLineOrTheOption) {
    // Both inputs mix their line ends, in opposite order. The first line decides for the whole
    // result: "a;\r\nb\n" comes out with CR LF on both lines and "a;\nb\r\n" with LF on both.
    Write("crlf.pas", "a;\r\nb\n");
    Write("lf.pas", "a;\nb\r\n");
    const struct {
        std::vector<std::string> Args;
        std::string Out;
    } cases[] = {
        {{"crlf.pas"}, "a;\r\nb\r\n"},
        {{"lf.pas"}, "a;\nb\n"},
        {{"--eol", "input", "crlf.pas"}, "a;\r\nb\r\n"},
        {{"--eol=lf", "crlf.pas"}, "a;\nb\n"},
        {{"--eol", "crlf", "lf.pas"}, "a;\r\nb\r\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(Run(c.Args).Out, c.Out) << c.Args.back();
    // The last line has no line end in the input and is given one of the same kind as the first.
    EXPECT_EQ(Run({"-"}, "a;\r\nb").Out, "a;\r\nb\r\n");
    // A lone CR does not set the kind of line end: the result has LF, though "b" still starts a
    // new line.
    EXPECT_EQ(Run({"-"}, "a;\rb").Out, "a;\nb\n");
}

TEST_F(KorvelinFmt, LaterOptionsOverrideEarlierOnes) {
    Write("a.pas", "var x: integer; begin if x then y end.\n");
    Write("s.ini", "[Options]\ncase_reserved_word=1\ncase_std_directive=1\ncase_predef_type=0\n"
                   "case_identifier=0\nspace_or_tab=0\nnumber_of_indents=4\nspacing=0\n"
                   "newlining=0\nlanguage_version=3\n");
    // Pairs of rows differ in order alone. With s.ini first, a later --indent-size 1 gives one
    // blank a level; with s.ini last, its number_of_indents=4 wins. --options sets all nine values
    // at once, so --identifiers=lower after it changes just the x and y that the 0 had made upper
    // case. In the last row the indentation size of 2 counts tabs, hence two a level.
    const struct {
        std::vector<std::string> Args;
        std::string Out;
    } cases[] = {
        {{"a.pas"}, "\nvar \n  x : integer;\nbegin\n  if x then\n    y\nend.\n"},
        {{"--settings", "s.ini", "a.pas"}, "\nvar \n    X : INTEGER;\nbegin\n    if X then\n        Y\nend.\n"},
        {{"--settings", "s.ini", "--indent-size", "1", "--types", "keep", "a.pas"},
         "\nvar \n X : integer;\nbegin\n if X then\n  Y\nend.\n"},
        {{"--indent-size", "1", "--settings", "s.ini", "a.pas"},
         "\nvar \n    X : INTEGER;\nbegin\n    if X then\n        Y\nend.\n"},
        {{"--options", "0,0,0,0,1,1,0,0,3", "--identifiers=lower", "a.pas"},
         "\nVAR \n\tx : INTEGER;\nBEGIN\n\tIF x THEN\n\t\ty\nEND.\n"},
        {{"--reserved-words", "upper", "--spacing", "keep", "--line-breaks", "keep", "a.pas"},
         "VAR x: integer; BEGIN IF x THEN y END.\n"},
        {{"--dialect", "pascal", "--indent", "tabs", "a.pas"},
         "\nvar \n\t\tx : integer;\nbegin\n\t\tif x then\n\t\t\t\ty\nend.\n"},
    };
    for (const auto& c : cases) {
        // The design style is set in front of each row's own options, so that they can still
        // override it.
        std::vector<std::string> args = {"--style", "design"};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        const ProcessResult r = Run(args);
        EXPECT_EQ(r.Status, 0);
        EXPECT_EQ(r.Out, c.Out) << c.Args[0] << " " << c.Args.size();
    }
    // By default the guide's style, which the window's option bytes leave.
    EXPECT_EQ(Run({"a.pas"}).Out, "var\n  x: integer;\nbegin\n  if x then\n    y\nend.\n");
    // Without --style the nine numbers give the output of the first row, which was run with the
    // design style: --options selects that style as well as the values it lists.
    EXPECT_EQ(Run({"--options", "1,1,3,3,0,2,0,0,3", "a.pas"}).Out, cases[0].Out);
    // A later --style guide changes the layout only. The upper-case names and four blanks of s.ini
    // stay, while the empty first line, the blank after "var" and the one before the colon go.
    EXPECT_EQ(Run({"--settings", "s.ini", "--style", "guide", "a.pas"}).Out,
              "var\n    X: INTEGER;\nbegin\n    if X then\n        Y\nend.\n");
}

// A key the file does not hold keeps its default.
TEST_F(KorvelinFmt, SettingsFileSetsOnlyTheKeysItHolds) {
    Write("a.pas", "var x: integer; begin if x then y end.\n");
    // The [Font] section is passed over, and blanks around "=" are allowed. The types keep their
    // case and the identifiers too, since the file has no key for them.
    Write("s.ini", "[Font]\nName=Courier New\n[Options]\ncase_reserved_word=0\nnumber_of_indents=3\n"
                   "style = design\n");
    const ProcessResult r = Run({"--settings", "s.ini", "a.pas"});
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(r.Out, "\nVAR \n   x : integer;\nBEGIN\n   IF x THEN\n      y\nEND.\n");
    // Keys may also be spelled like the command line's options, with words as values.
    // spacing-style alone brings the blank before the colon, while the line breaks stay those of
    // the guide: there is no empty line in front of VAR.
    Write("t.ini", "[Options]\nreserved-words = upper\nindent-size = 3\nspacing-style = design\n");
    EXPECT_EQ(Run({"--settings", "t.ini", "a.pas"}).Out, "VAR\n   x : integer;\nBEGIN\n   IF x THEN\n      y\nEND.\n");
}

TEST_F(KorvelinFmt, LongLinesAreNotCut) {
    // The literal is 602 characters long with its quotes and cannot be broken, so the line has to
    // come out at its full length.
    const std::string text = "'" + std::string(600, 'x') + "'";
    Write("a.pas", "s := " + text + ";\n");
    EXPECT_EQ(Run({"a.pas"}).Out, "s := " + text + ";\n");
}

// Text that the engine leaves after its last line end is not lost.
TEST_F(KorvelinFmt, TextAfterTheLastLineEndGetsALineEnd) {
    EXPECT_EQ(Run({"--line-breaks", "keep", "-"}, "(* open\ncomment").Out, "(* open\ncomment\n");
}

TEST_F(KorvelinFmt, DumpMatchesIsHandedOnAndReadsStandardInput) {
    Write("a.pas", "x;\n");
    const ProcessResult r = Run({"--dump-matches", "a.pas"});
    EXPECT_EQ(r.Status, 0);
    // rfind with position 0 can match only at the start, so this is a "starts with" test that
    // leaves the rest of the dump open.
    EXPECT_EQ(r.Out.rfind("4\tx\n", 0), 0u) << r.Out;
    EXPECT_EQ(Run({"--dump-matches", "-"}, "x;\n").Out, r.Out);
}

TEST_F(KorvelinFmt, HelpAndVersion) {
    const ProcessResult help = Run({"--help"});
    EXPECT_EQ(help.Status, 0);
    EXPECT_EQ(help.Out.rfind("Usage: korvelin-fmt [options] PATH...\n", 0), 0u);
    // The last text contains a line break, so it also pins where the help wraps that sentence.
    for (const char* told : {"--dump-matches", "Exit status: 0", "identifiers and predefined\ntypes keep"})
        EXPECT_NE(help.Out.find(told), std::string::npos) << told;
    // The commit is git's description of the source tree at build time.
    const ProcessResult described =
        RunProcess("/bin/sh", {"-c", "git -C '" KORVELIN_SOURCE_DIR "' describe --always --tags"});
    // This must stop the test on failure. With empty output from git the size minus one would wrap
    // round, the description would be empty, and the prefix test below would accept whatever
    // commit the program names.
    ASSERT_EQ(described.Status, 0) << described.Err;
    const ProcessResult version = Run({"--version"});
    EXPECT_EQ(version.Status, 0);
    // The last character dropped is the line end of git's output. The program names the commit it
    // was built from while git is asked now, so a commit made since the build can make this fail
    // until the next build.
    EXPECT_EQ(version.Out.rfind("korvelin-fmt 1.0\ncommit " + described.Out.substr(0, described.Out.size() - 1), 0),
              0u)
        << version.Out;
    // The prefix test would let more text follow; counting the line ends holds the output to two
    // lines.
    EXPECT_EQ(std::count(version.Out.begin(), version.Out.end(), '\n'), 2) << version.Out;
}

TEST_F(KorvelinFmt, VersionOutsideGitNamesNoCommit) {
    // dir_ is no git work tree: the header written names the commit "unknown".
    const ProcessResult r = RunProcess(KORVELIN_CMAKE, {"-DSOURCE=" + dir_.string(), "-DOUTPUT=" + (dir_ / "v.h").string(),
                                                        "-DVERSION=1.0", "-P", KORVELIN_BUILD_VERSION_SCRIPT});
    // The script runs alone under cmake -P, with its -D values placed before -P as CMake requires.
    // Git also looks for a repository in parent directories, so the test directory must not lie
    // inside a checkout, or a real commit would be found.
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(Read("v.h"), "// Written at build time by cli/build_version.cmake.\n#pragma once\n"
                           "#define KORVELIN_VERSION \"1.0\"\n#define KORVELIN_COMMIT \"unknown\"\n");
}

}  // namespace
}  // namespace korvelin::cli::testing
