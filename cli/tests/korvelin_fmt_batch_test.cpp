// korvelin-fmt over many files: directories, the modes, parallel runs in
// input order, project settings and the check of every result.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "fmt_fixture.h"

namespace korvelin::cli::testing {
namespace {

// Formatting this gives kFormatted, and kFormatted is left as it is; the counts of changed and
// unchanged files below rest on that.
const std::string kSource = "program p;\nbegin x:=1 end.\n";
const std::string kFormatted = "program p;\nbegin\n  x := 1\nend.\n";

class Batch : public FmtDirectory {
protected:
    // The base makes the directory that Write needs, so it runs first.
    void SetUp() override {
        FmtDirectory::SetUp();
        Write("a.pas", kSource);
        Write("b.pp", kFormatted);
        Write("sub/c.inc", "x:=1;\n");
        Write("sub/D.PAS", kSource);
        Write("skip/f.pas", kSource);
        Write(".hidden/e.pas", kSource);
        Write("notes.txt", "x:=1;\n");
        // Were the link followed, the two files of sub would be counted twice and the run would
        // report seven files.
        fs::create_directory_symlink("sub", dir_ / "linkdir");
    }
};

// The summary counts the files with messages when there are some.
TEST_F(Batch, SummaryCountsTheFilesWithMessages) {
    // The stray character yields a message but no change, so the file counts as unchanged and,
    // separately, as one with messages. The status 1 comes from notes.txt, which is formatted here
    // because it is named outright.
    Write("odd.pas", "!\n");
    const ProcessResult r = Run({"--check", "notes.txt", "b.pp", "odd.pas"});
    EXPECT_EQ(r.Out, "notes.txt\n");
    EXPECT_EQ(r.Err, "odd.pas:1: ILLEGAL CHARACTER: !\n"
                     "korvelin-fmt: 3 files: 1 would be reformatted, 2 unchanged, 0 failed, 1 with messages\n");
    EXPECT_EQ(r.Status, 1);
}

TEST_F(Batch, CheckAndDiffListWhatWouldChangeInSortedOrder) {
    // Shared by the first two cases: walking "." and naming the parts one by one must reach the
    // same five files.
    const std::string summary = "korvelin-fmt: 5 files: 4 would be reformatted, 1 unchanged, 0 failed\n";
    // The second case names sub first, yet a.pas leads the output: results follow the sorted
    // paths, with D.PAS ahead of c.inc because capitals sort first. In the case with nofile.pas
    // one file would change and one fails; the failure decides the status, 3 and not 1.
    const struct {
        std::vector<std::string> Args;
        std::string Out, Err;
        int Status;
    } cases[] = {
        {{"--check", "-j", "3", "."}, "a.pas\nskip/f.pas\nsub/D.PAS\nsub/c.inc\n", summary, 1},
        {{"--check", "-j", "1", "sub", "a.pas", "b.pp", "skip"}, "a.pas\nskip/f.pas\nsub/D.PAS\nsub/c.inc\n", summary, 1},
        {{"--check", "--exclude", "skip", "--exclude", "*.inc", "."}, "a.pas\nsub/D.PAS\n",
         "korvelin-fmt: 3 files: 2 would be reformatted, 1 unchanged, 0 failed\n", 1},
        {{"--check", "b.pp"}, "", "korvelin-fmt: 1 file: 0 would be reformatted, 1 unchanged, 0 failed\n", 0},
        {{"--check", "notes.txt", "nofile.pas"}, "notes.txt\n",
         "nofile.pas: cannot open: No such file or directory\n"
         "korvelin-fmt: 2 files: 1 would be reformatted, 0 unchanged, 1 failed\n", 3},
        {{"--diff", "sub/c.inc", "b.pp"},
         "--- a/sub/c.inc\n+++ b/sub/c.inc\n@@ -1 +1 @@\n-x:=1;\n+x := 1;\n",
         "korvelin-fmt: 2 files: 1 would be reformatted, 1 unchanged, 0 failed\n", 1},
        {{"--diff", "a.pas"},
         "--- a/a.pas\n+++ b/a.pas\n@@ -1,2 +1,4 @@\n program p;\n-begin x:=1 end.\n+begin\n+  x := 1\n+end.\n",
         "korvelin-fmt: 1 file: 1 would be reformatted, 0 unchanged, 0 failed\n", 1},
    };
    for (const auto& c : cases) {
        const ProcessResult r = Run(c.Args);
        EXPECT_EQ(r.Out, c.Out) << c.Args.back();
        EXPECT_EQ(r.Err, c.Err) << c.Args.back();
        EXPECT_EQ(r.Status, c.Status) << c.Args.back();
    }
    EXPECT_EQ(Read("a.pas"), kSource);  // nothing written
}

TEST_F(Batch, InPlaceReplacesWhatChangesKeepingModeAndOwner) {
    ::chmod((dir_ / "a.pas").c_str(), 0604);
    // Only root may give a file away, so the owner is checked just when the test runs as root.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown((dir_ / "a.pas").c_str(), 4321, 4322), 0);
    }
    // Taken from b.pp, the file that needs no change, to compare with after the run.
    struct stat before;
    ASSERT_EQ(::stat((dir_ / "b.pp").c_str(), &before), 0);
    const ProcessResult r = Run({"-i", "-j", "2", "."});
    // Changed files do not make an in-place run fail, whereas --check would return 1 for the same
    // tree.
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(r.Err, "korvelin-fmt: 5 files: 4 reformatted, 1 unchanged, 0 failed\n");
    EXPECT_EQ(Read("a.pas"), kFormatted);
    EXPECT_EQ(Read("sub/c.inc"), "x := 1;\n");
    EXPECT_EQ(Read(".hidden/e.pas"), kSource);
    EXPECT_EQ(Read("notes.txt"), "x:=1;\n");
    struct stat after;
    ASSERT_EQ(::stat((dir_ / "a.pas").c_str(), &after), 0);
    // A newly made file would hardly get 0604 by itself, so this shows that the mode was carried
    // over.
    EXPECT_EQ(after.st_mode & 07777, 0604u);
    if (root) {
        EXPECT_EQ(std::pair(after.st_uid, after.st_gid), std::pair(4321u, 4322u));
    }
    // The unchanged file is not touched: same inode, same time stamps.
    ASSERT_EQ(::stat((dir_ / "b.pp").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    // A second pass finds nothing left to change.
    EXPECT_EQ(Run({"--check", "."}).Status, 0);
    // The full listing would show a temporary file left behind. The link appears without its
    // contents, since the iterator does not follow links to directories.
    EXPECT_EQ(Entries(), (std::vector<std::string>{".hidden", ".hidden/e.pas", "a.pas", "b.pp", "linkdir",
                                                    "notes.txt", "skip", "skip/f.pas", "sub",
                                                    "sub/D.PAS", "sub/c.inc"}));
}

// The test build korvelin-fmt-corrupting turns the first ":=" of every
// result into "=".
TEST_F(Batch, AResultThatChangesTheCodeIsRefused) {
    const std::string corrupting = KORVELIN_FMT_CORRUPTING;
    const std::string refused = "a.pas:2: formatting would change the code here; the file is left "
                                "as it is\n  (':=' became '=')\n";
    // Three runs of the same program: in place, where the file must stay and the summary counts a
    // failure; to standard output, where nothing may be printed; and with --no-verify, where the
    // altered text comes through and so proves that it was the check that stopped the other two.
    ProcessResult r = RunProcess(corrupting, {"-i", "a.pas"}, {}, dir_);
    EXPECT_EQ(r.Status, 3);
    EXPECT_EQ(r.Err, refused + "korvelin-fmt: 1 file: 0 reformatted, 0 unchanged, 1 failed\n");
    EXPECT_EQ(Read("a.pas"), kSource);
    r = RunProcess(corrupting, {"a.pas"}, {}, dir_);
    EXPECT_EQ(r.Status, 3);
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(r.Err, refused);
    r = RunProcess(corrupting, {"--no-verify", "a.pas"}, {}, dir_);
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(r.Out, "program p;\nbegin\n  x = 1\nend.\n");
}

TEST_F(FmtDirectory, ProjectSettingsAreFoundUpward) {
    // Absolute, because the messages and --print-config name the settings file by its full path.
    const std::string top = (dir_ / "top").string();
    Write("top/korvelin.ini", "[Options]\ncase_reserved_word=0\n");
    Write("top/src/deep/x.pas", "begin end.\n");
    // Marks top/repo as the root of a repository. It lies below top/korvelin.ini, so if the search
    // went on past it, y.pas would come out in capitals.
    Write("top/repo/.git/HEAD", "");
    Write("top/repo/y.pas", "begin end.\n");
    // Sets only the indent. The lower-case result of its case shows that --settings replaces the
    // file found upward instead of adding to it.
    Write("other.ini", "[Options]\nnumber_of_indents=1\n");
    // A flag outranks the file: "first" gives "Begin" although the file asks for upper case. For
    // standard input the search starts from the path given with --stdin-filepath.
    const struct {
        std::vector<std::string> Args;
        std::string Out;
    } cases[] = {
        {{"top/src/deep/x.pas"}, "BEGIN\nEND.\n"},
        {{"top/repo/y.pas"}, "begin\nend.\n"},  // the search stops at .git
        {{"--reserved-words", "first", "top/src/deep/x.pas"}, "Begin\nEnd.\n"},
        {{"--settings", "other.ini", "top/src/deep/x.pas"}, "begin\nend.\n"},
        {{"--stdin-filepath", "top/src/deep/x.pas", "-"}, "BEGIN\nEND.\n"},
        {{"--print-config", "top/src/deep/x.pas"},
         "; from " + top + "/korvelin.ini\n[Options]\nreserved-words = upper\ndirectives = lower\n"
         "types = keep\nidentifiers = keep\nindent = spaces\nindent-size = 2\nspacing = one\n"
         "line-breaks = standard\ndialect = delphi\nstyle = guide\nblank-lines = keep\n"
         "trailing-comments = keep\neol = input\n"},
        // A style of its own is printed point by point.
        {{"--print-config", "top/repo", "--indent-size", "4", "--style", "design", "--eol", "crlf",
          "--comment-lines", "keep", "--blank-lines", "drop"},
         "; no settings file: defaults\n[Options]\nreserved-words = lower\ndirectives = lower\n"
         "types = keep\nidentifiers = keep\nindent = spaces\nindent-size = 4\nspacing = one\n"
         "line-breaks = standard\ndialect = delphi\ntrailing-blanks = keep\nspacing-style = design\n"
         "block-style = design\ncomment-lines = keep\ndirective-lines = join\n"
         "statement-breaks = join\nblank-lines = drop\ntrailing-comments = keep\neol = crlf\n"},
    };
    for (const auto& c : cases) {
        // The input is handed to every case, but matters for the one that reads "-".
        const ProcessResult r = Run(c.Args, "begin end.\n");
        EXPECT_EQ(r.Status, 0) << c.Args.front();
        EXPECT_EQ(r.Out, c.Out) << c.Args.front();
    }
    // A settings file it cannot use stops everything before anything is formatted.
    Write("top/bad/korvelin.ini", "[Options]\nnumber_of_indents=4\ncase_reserved=1\n");
    Write("top/bad/z.pas", "begin end.\n");
    const ProcessResult r = Run({"-i", "top"});
    EXPECT_EQ(r.Status, 2);
    EXPECT_EQ(r.Err, "korvelin-fmt: " + top + "/bad/korvelin.ini:3: unknown key 'case_reserved'\n" + kTryHelp);
    // This file has usable settings of its own, and still was not formatted.
    EXPECT_EQ(Read("top/src/deep/x.pas"), "begin end.\n");
    // One byte over the limit. Being one long comment the text would otherwise be acceptable, so
    // the size alone is what is refused.
    Write("top/bad/korvelin.ini", std::string(1024 * 1024 + 1, ';'));
    EXPECT_EQ(Run({"top/bad/z.pas"}).Err,
              "korvelin-fmt: " + top + "/bad/korvelin.ini: larger than 1 MB; not read\n" + kTryHelp);
}

// Standard error a terminal (script gives the run one): a progress line
// that redraws in place, gone before the summary; --quiet leaves both out.
TEST_F(FmtDirectory, ProgressLineOnATerminal) {
    // Counting from 100 keeps the names equally long, so sorted and numeric order agree.
    for (int i = 0; i < 40; ++i) Write("p/f" + std::to_string(100 + i) + ".pas", "x;\n");
    // Has no line end, because the terminal turns "\n" into "\r\n" on the way out.
    const std::string summary = "korvelin-fmt: 40 files: 0 would be reformatted, 40 unchanged, 0 failed";
    // With -e script returns the status of the command it ran. What the program writes to its
    // terminal arrives in Out, standard error included.
    const ProcessResult shown = Shell("script -qec \"$FMT --check -j 2 p\" /dev/null");
    EXPECT_EQ(shown.Status, 0);
    // "\r" goes back to the start of the line and "\033[K" clears it, which is how the next state
    // replaces the one before.
    EXPECT_NE(shown.Out.find("\r\033[Kkorvelin-fmt: 17 of 40 files, "), std::string::npos) << shown.Out;
    // The same clearing directly ahead of the summary shows that the progress line is gone by
    // then.
    EXPECT_NE(shown.Out.find("\r\033[K" + summary), std::string::npos) << shown.Out;
    const ProcessResult quiet = Shell("script -qec \"$FMT --check -q p\" /dev/null");
    EXPECT_EQ(quiet.Status, 0);
    // Empty also means that no clearing codes were sent.
    EXPECT_EQ(quiet.Out, "");
}

}  // namespace
}  // namespace korvelin::cli::testing
