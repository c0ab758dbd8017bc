// korvelin-fmt run as a process: options, exit statuses, messages, output.
#include <gtest/gtest.h>

#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

#include "run_process.h"

namespace korvelin::cli::testing {
namespace {

namespace fs = std::filesystem;

const std::string kProgram = KORVELIN_FMT;
const std::string kTryHelp = "Try 'korvelin-fmt --help' for more information.\n";

class KorvelinFmt : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/korvelin-fmt-test-XXXXXX";
        ASSERT_NE(::mkdtemp(name), nullptr);
        dir_ = name;
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Write(const std::string& name, const std::string& content) {
        std::ofstream(dir_ / name, std::ios::binary) << content;
        return name;
    }
    std::string Read(const std::string& name) {
        std::ifstream in(dir_ / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::vector<std::string> Entries() {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    ProcessResult Run(const std::vector<std::string>& args, const std::string& input = {}) {
        return RunProcess(kProgram, args, input, dir_);
    }

    fs::path dir_;
};

const std::string kSource = "program p;\nbegin x:=1 end.\n";
const std::string kFormatted = "Program P;\nBegin\n  X := 1\nEnd.\n";

TEST_F(KorvelinFmt, FormatsAFileToStandardOutput) {
    Write("a.pas", kSource);
    const ProcessResult r = Run({"a.pas"});
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(r.Out, kFormatted);
    EXPECT_EQ(r.Err, "");
}

TEST_F(KorvelinFmt, DashReadsStandardInput) {
    const ProcessResult r = Run({"-"}, kSource);
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(r.Out, kFormatted);
}

TEST_F(KorvelinFmt, EngineMessagesGoToStandardErrorAfterTheFileName) {
    Write("m.pas", "begin a!b\n");
    const ProcessResult r = Run({"m.pas"});
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(r.Out, "\nBegin\n  A!B\n\n");
    EXPECT_EQ(r.Err, "m.pas: ILLEGAL CHARACTER: !\nm.pas: { \"END\" forventet }\n");
    EXPECT_EQ(Run({"-"}, "a!").Err, "-: ILLEGAL CHARACTER: !\n");
}

TEST_F(KorvelinFmt, MissingInputIsStatusOne) {
    const ProcessResult r = Run({"nofile.pas"});
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(r.Err, "nofile.pas: Illegal input file: nofile.pas\n");
}

// Opening it works, reading fails.
TEST_F(KorvelinFmt, ReadErrorIsStatusOne) {
    const ProcessResult r = Run({"/proc/self/mem"});
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.Err, "korvelin-fmt: /proc/self/mem: read error: Input/output error\n");
}

TEST_F(KorvelinFmt, UsageAndOptionErrorsAreStatusTwo) {
    Write("a.pas", kSource);
    Write("bad.ini", "[Options]\ncase_identifier=7\n");
    const struct {
        std::vector<std::string> Args;
        std::string Reason;
    } cases[] = {
        {{"--bogus", "a.pas"}, "unknown option '--bogus'"},
        {{}, "no input file given"},
        {{"a.pas", "b.pas"}, "one input file at a time ('b.pas' is a second)"},
        {{"--options", "1,2,3", "a.pas"}, "--options: expected nine numbers separated by commas, got 3"},
        {{"--options", "0,0,0,0,0,0,2,0,0", "a.pas"}, "spacing is 2, out of its range 0..1"},
        {{"--options", "0,0,0,0,0,256,0,0,0", "a.pas"}, "--options: '256' is not a byte 0..255"},
        {{"--dialect", "tp5", "a.pas"}, "--dialect: expected pascal|tp6|tp7|delphi, not 'tp5'"},
        {{"--indent-size=x", "a.pas"}, "--indent-size: 'x' is not a number 0..255"},
        {{"a.pas", "--eol"}, "--eol: a value is missing"},
        {{"--settings", "none.ini", "a.pas"}, "--settings: cannot read 'none.ini'"},
        {{"--settings", "bad.ini", "a.pas"}, "--settings: 'bad.ini': Range check error"},
    };
    for (const auto& c : cases) {
        const ProcessResult r = Run(c.Args);
        EXPECT_EQ(r.Status, 2) << c.Reason;
        EXPECT_EQ(r.Out, "");
        EXPECT_EQ(r.Err, "korvelin-fmt: " + c.Reason + "\n" + kTryHelp);
    }
}

TEST_F(KorvelinFmt, FatalScannerErrorIsStatusThree) {
    Write("long.pas", "x := " + std::string(40000, 'a') + ";\n");
    const ProcessResult r = Run({"long.pas"});
    EXPECT_EQ(r.Status, 3);
    EXPECT_EQ(r.Err,
              "B\nlong.pas: { Fatal scanner error B: a token is longer than 32767 characters }\n");
}

TEST_F(KorvelinFmt, RefusesToWriteOverTheInputWhateverItsName) {
    Write("a.pas", kSource);
    fs::create_hard_link(dir_ / "a.pas", dir_ / "hard.pas");
    fs::create_symlink("a.pas", dir_ / "soft.pas");
    for (const std::string out : {"a.pas", "./a.pas", "hard.pas", "soft.pas"}) {
        const ProcessResult r = Run({"a.pas", "-o", out});
        EXPECT_EQ(r.Status, 2) << out;
        EXPECT_EQ(r.Err, "korvelin-fmt: the output file '" + out + "' is the input file\n" + kTryHelp);
    }
    // Standard input redirected from the file is the file too, and so is a
    // standard output that appends to it.
    EXPECT_EQ(RunProcess("/bin/sh", {"-c", kProgram + " - -o a.pas < a.pas"}, {}, dir_).Status, 2);
    const ProcessResult appending = RunProcess("/bin/sh", {"-c", kProgram + " a.pas >> a.pas"}, {}, dir_);
    EXPECT_EQ(appending.Status, 2);
    EXPECT_EQ(appending.Err, "korvelin-fmt: the standard output is the input file\n" + kTryHelp);
    EXPECT_EQ(Read("a.pas"), kSource);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"a.pas", "hard.pas", "soft.pas"}));
}

TEST_F(KorvelinFmt, OutputFileIsReplacedOnlyWhenTheRunSucceeds) {
    Write("a.pas", kSource);
    Write("long.pas", std::string(40000, 'a'));
    Write("out.pas", "old\n");
    ::chmod((dir_ / "out.pas").c_str(), 0640);

    EXPECT_EQ(Run({"long.pas", "-o", "out.pas"}).Status, 3);
    EXPECT_EQ(Read("out.pas"), "old\n");
    EXPECT_EQ(Run({"nofile.pas", "-o", "out.pas"}).Status, 1);
    EXPECT_EQ(Read("out.pas"), "old\n");

    const ProcessResult r = Run({"a.pas", "-o", "out.pas"});
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(Read("out.pas"), kFormatted);
    struct stat st;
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
    EXPECT_EQ(Run({"a.pas", "-o", "link.pas"}).Status, 0);
    EXPECT_TRUE(fs::is_symlink(dir_ / "link.pas"));
    EXPECT_EQ(Read("real.pas"), kFormatted);

    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    const ProcessResult r = RunProcess(
        "/bin/sh", {"-c", "cat fifo > got & " + kProgram + " a.pas -o fifo; s=$?; wait; exit $s"}, {},
        dir_);
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(Read("got"), kFormatted);
    EXPECT_EQ(fs::status(dir_ / "fifo").type(), fs::file_type::fifo);
}

TEST_F(KorvelinFmt, LineEndsFollowTheInputsFirstLineOrTheOption) {
    Write("crlf.pas", "a;\r\nb\n");
    Write("lf.pas", "a;\nb\r\n");
    const struct {
        std::vector<std::string> Args;
        std::string Out;
    } cases[] = {
        {{"crlf.pas"}, "A;\r\nB\r\n"},
        {{"lf.pas"}, "A;\nB\n"},
        {{"--eol", "input", "crlf.pas"}, "A;\r\nB\r\n"},
        {{"--eol=lf", "crlf.pas"}, "A;\nB\n"},
        {{"--eol", "crlf", "lf.pas"}, "A;\r\nB\r\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(Run(c.Args).Out, c.Out) << c.Args.back();
    EXPECT_EQ(Run({"-"}, "a;\r\nb").Out, "A;\r\nB\r\n");
    EXPECT_EQ(Run({"-"}, "a;\rb").Out, "A;\nB\n");
}

TEST_F(KorvelinFmt, LaterOptionsOverrideEarlierOnes) {
    Write("a.pas", "var x: integer; begin if x then y end.\n");
    Write("s.ini", "[Options]\ncase_reserved_word=1\ncase_std_directive=1\ncase_predef_type=0\n"
                   "case_identifier=0\nspace_or_tab=0\nnumber_of_indents=4\nspacing=0\n"
                   "newlining=0\nlanguage_version=3\n");
    const struct {
        std::vector<std::string> Args;
        std::string Out;
    } cases[] = {
        {{"a.pas"}, "\nVar \n  X : Integer;\nBegin\n  If X Then\n    Y\nEnd.\n"},
        {{"--settings", "s.ini", "a.pas"}, "\nvar \n    X : INTEGER;\nbegin\n    if X then\n        Y\nend.\n"},
        {{"--settings", "s.ini", "--indent-size", "1", "--types", "keep", "a.pas"},
         "\nvar \n X : integer;\nbegin\n if X then\n  Y\nend.\n"},
        {{"--indent-size", "1", "--settings", "s.ini", "a.pas"},
         "\nvar \n    X : INTEGER;\nbegin\n    if X then\n        Y\nend.\n"},
        {{"--options", "0,0,0,0,1,1,0,0,3", "--identifiers=lower", "a.pas"},
         "\nVAR \n\tx : INTEGER;\nBEGIN\n\tIF x THEN\n\t\ty\nEND.\n"},
        {{"--reserved-words", "upper", "--spacing", "keep", "--line-breaks", "keep", "a.pas"},
         "VAR X: Integer; BEGIN IF X THEN Y END.\n"},
        {{"--dialect", "pascal", "--indent", "tabs", "a.pas"},
         "\nVar \n\t\tX : Integer;\nBegin\n\t\tIf X Then\n\t\t\t\tY\nEnd.\n"},
    };
    for (const auto& c : cases) {
        const ProcessResult r = Run(c.Args);
        EXPECT_EQ(r.Status, 0);
        EXPECT_EQ(r.Out, c.Out) << c.Args[0] << " " << c.Args.size();
    }
}

// Only the low eight bits of a case rule count; a missing key reads as 0.
TEST_F(KorvelinFmt, SettingsFileValuesAreFittedToTheirFields) {
    Write("a.pas", "var x: integer; begin if x then y end.\n");
    Write("s.ini", "[Options]\ncase_reserved_word=257\nnumber_of_indents=3\n");
    const ProcessResult r = Run({"--settings", "s.ini", "a.pas"});
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(r.Out, "\nvar \n   X : INTEGER;\nbegin\n   if X then\n      Y\nend.\n");
}

TEST_F(KorvelinFmt, LongLinesAreNotCut) {
    const std::string text = "'" + std::string(600, 'x') + "'";
    Write("a.pas", "s := " + text + ";\n");
    EXPECT_EQ(Run({"a.pas"}).Out, "S := " + text + ";\n");
}

// Text that the engine leaves after its last line end is not lost.
TEST_F(KorvelinFmt, TextAfterTheLastLineEndGetsALineEnd) {
    EXPECT_EQ(Run({"--line-breaks", "keep", "-"}, "(* open\ncomment").Out, "(* open\ncomment\n");
}

TEST_F(KorvelinFmt, DumpMatchesIsHandedOn) {
    Write("a.pas", "x;\n");
    const ProcessResult r = Run({"--dump-matches", "a.pas"});
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(r.Out.rfind("4\tx\n", 0), 0u) << r.Out;
}

TEST_F(KorvelinFmt, HelpAndVersion) {
    const ProcessResult help = Run({"--help"});
    EXPECT_EQ(help.Status, 0);
    EXPECT_EQ(help.Out.rfind("Usage: korvelin-fmt [options] FILE\n", 0), 0u);
    const ProcessResult version = Run({"--version"});
    EXPECT_EQ(version.Status, 0);
    EXPECT_EQ(version.Out, "korvelin-fmt 1.0\n");
}

}  // namespace
}  // namespace korvelin::cli::testing
