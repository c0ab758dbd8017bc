// korvelin-fmt never reports success for what it did not do: paths of any
// length are walked, what cannot be entered is named, --exclude matches
// however an input is spelled, and settings it cannot use stop the run.
#include <gtest/gtest.h>

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

#include "fmt_fixture.h"

namespace korvelin::cli::testing {
namespace {

// Lays out small source trees, runs the formatter on them as a separate process and compares its
// output, error text and exit status. The expected status carries much of the meaning: 1 when a
// checked file would be reformatted, 2 when settings or arguments are refused before any work, and
// 3 when something could not be read or written, which outranks 1. Failures come either from a
// preloaded shim that makes a chosen system call fail or from real permissions under another user.
// Tests that move the process's working directory or close a directory undo that before they end.
const std::string kSource = "program p;\nbegin x:=1 end.\n";
const std::string kShim = KORVELIN_FAULT_SHIM;

TEST_F(FmtDirectory, PathsLongerThanTheSystemsLimitAreFormatted) {
    // Made a name at a time from inside, as no path to them fits.
    std::string deep = "long";
    fs::create_directory(dir_ / deep);
    // Each level adds 201 characters, the slash included. Every name is short enough for one
    // directory entry, so only the joined path breaks the limit.
    const std::string name(200, 'd');
    int levels = 0;
    {
        // The working directory belongs to the whole process, so it is remembered here while the
        // path to it is still short.
        const fs::path here = fs::current_path();
        fs::current_path(dir_ / deep);
        // Stops once the joined path is at least 200 characters past PATH_MAX. With a limit of
        // 4096 and a 20-character dir_, the length starts at 25, and the 22nd level takes it to
        // 4447.
        for (; (dir_.string() + "/" + deep).size() < PATH_MAX + 200; ++levels) {
            ASSERT_EQ(::mkdir(name.c_str(), 0755), 0);
            // Stepping by a single relative name keeps the argument short at any depth; a joined
            // path would fail with ENAMETOOLONG near the bottom.
            ASSERT_EQ(::chdir(name.c_str()), 0);
            deep += "/" + name;
            // Written after the chdir, so the file lands in the directory just made. There is one
            // file to a level, which makes levels the file count expected below.
            std::ofstream(std::to_string(levels) + ".pas") << kSource;
        }
        fs::current_path(here);
    }
    const ProcessResult check = Run({"--check", "long"});
    EXPECT_EQ(check.Status, 1);
    EXPECT_EQ(check.Err, "korvelin-fmt: " + std::to_string(levels) + " files: " + std::to_string(levels) +
                             " would be reformatted, 0 unchanged, 0 failed\n");
    const ProcessResult inPlace = Run({"-i", "long"});
    EXPECT_EQ(inPlace.Status, 0) << inPlace.Err;
    // The files are too deep to open by path from here, so a second check that finds nothing to do
    // shows that -i rewrote them.
    EXPECT_EQ(Run({"--check", "long"}).Status, 0);
    // Settings down there are found and read as well.
    fs::current_path(dir_ / "long");
    // Goes down the same number of steps again, so the settings file ends up beside the deepest
    // source.
    for (int i = 0; i < levels; ++i) ASSERT_EQ(::chdir(name.c_str()), 0);
    std::ofstream("korvelin.ini") << "[Options]\nbogus=1\n";
    const ProcessResult settings = Run({"--check", "long"});
    EXPECT_EQ(settings.Status, 2);
    EXPECT_TRUE(settings.Err.ends_with("/korvelin.ini:2: unknown key 'bogus'\n" + kTryHelp)) << settings.Err;
    fs::current_path(dir_);  // so that the tree can be removed
    EXPECT_EQ(RunProcess("/bin/rm", {"-rf", "long"}, {}, dir_).Status, 0);
    // Moves the process out of the test's tree, as the working directory would otherwise carry
    // over to whatever runs next in it.
    fs::current_path("/");
}

// What cannot be entered or examined is named with the system's reason and
// the run fails (the shim stands for permissions, which root passes).
TEST_F(FmtDirectory, WhatCannotBeReadIsNamed) {
#ifdef KORVELIN_SANITIZED
    GTEST_SKIP() << "the sanitizers' run-time must come first; a preloaded shim cannot";
#endif
    Write("t/a.pas", kSource);
    Write("t/closed/b.pas", kSource);
    Write("t/listed/c.pas", kSource);
    // Fault is a call and the errno it fails with, Name the entry it is aimed at. The same fstatat
    // failure is blamed on different things: with 13 (permission denied) on the directory, whose
    // entries can be listed but not reached, and with 5 (input/output error) on the file itself.
    const struct {
        std::string Fault, Name, Err;
    } cases[] = {
        {"openat:13", "closed", "t/closed: cannot read the directory: Permission denied\n"},
        {"fstatat:13", "c.pas", "t/listed: cannot enter the directory: Permission denied\n"},
        {"fstatat:5", "c.pas", "t/listed/c.pas: cannot examine: Input/output error\n"},
    };
    for (const auto& c : cases) {
        const ProcessResult r = Shell("LD_PRELOAD=" + kShim + " KORVELIN_FAULT=" + c.Fault +
                                      " KORVELIN_FAULT_NAME=" + c.Name + " $FMT --check t");
        EXPECT_EQ(r.Status, 3) << c.Fault;
        // The walk goes on past the failure, so the two files outside the affected directory are
        // still reported in each case.
        EXPECT_EQ(r.Out, c.Name == "closed" ? "t/a.pas\nt/listed/c.pas\n" : "t/a.pas\nt/closed/b.pas\n");
        EXPECT_EQ(r.Err, c.Err + "korvelin-fmt: 2 files: 2 would be reformatted, 0 unchanged, 1 failed\n")
            << c.Fault;
    }
}

// The same with real permissions: root runs korvelin-fmt as nobody.
TEST_F(FmtDirectory, WhatAnotherUserCannotReadOrWriteIsNamed) {
    if (::geteuid() != 0 || !fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "needs root and setpriv";
    // The other user can create and rename files here, so the refusal of mine.pas below comes from
    // the file's own mode and not from its directory.
    fs::permissions(dir_, fs::perms::all);
    Write("t/a.pas", kSource);
    Write("t/closed/b.pas", kSource);
    Write("t/listed/c.pas", kSource);
    Write("mine.pas", kSource);
    // Owned by the user the formatter will run as, which leaves the missing write bit as the only
    // obstacle.
    ASSERT_EQ(::chown((dir_ / "mine.pas").c_str(), 65534, 65534), 0);
    fs::permissions(dir_ / "mine.pas", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::permissions(dir_ / "t/closed", fs::perms::none);
    // Read without execute lets the names be listed but not looked up, hence "cannot enter" here
    // against "cannot read" for the directory with no permissions.
    fs::permissions(dir_ / "t/listed", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const struct {
        std::vector<std::string> Args;
        std::string Err;
    } cases[] = {
        {{"--check", "t"}, "t/closed: cannot read the directory: Permission denied\n"
                           "t/listed: cannot enter the directory: Permission denied\n"
                           "korvelin-fmt: 1 file: 1 would be reformatted, 0 unchanged, 2 failed\n"},
        {{"-i", "mine.pas"}, "mine.pas: is read-only; left as it is\n"
                             "korvelin-fmt: 1 file: 0 reformatted, 0 unchanged, 1 failed\n"},
    };
    for (const auto& c : cases) {
        // The supplementary groups are dropped as well, since root's would otherwise stay with the
        // process and could grant access. The formatter's own arguments must follow the program
        // name, or setpriv would take them as its options.
        std::vector<std::string> args{"--reuid=65534", "--regid=65534", "--clear-groups", kProgram};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        const ProcessResult r = RunProcess("/usr/bin/setpriv", args, {}, dir_);
        EXPECT_EQ(r.Err, c.Err) << c.Args.back();
        EXPECT_EQ(r.Status, 3) << c.Args.back();
    }
    EXPECT_EQ(Read("mine.pas"), kSource);
    fs::permissions(dir_ / "t/closed", fs::perms::owner_all);
    fs::permissions(dir_ / "t/listed", fs::perms::owner_all);
}

TEST_F(FmtDirectory, ExcludeMatchesHoweverTheInputIsSpelled) {
    Write("p/a.pas", kSource);
    Write("p/third_party/x.pas", kSource);
    Write("p/third_party/deep/y.pas", kSource);
    const std::string p = (dir_ / "p").string();
    // Dir is the working directory of the run, below dir_. The same glob has to match whether
    // third_party is reached by a walk, from inside itself through "../", by absolute path or as a
    // file named outright. Out also fixes the printed form: a relative input keeps its spelling
    // without a leading "./", while an absolute one below the working directory is shortened to
    // "a.pas".
    const struct {
        std::string Dir;
        std::vector<std::string> Inputs;
        std::string Out;
    } cases[] = {
        {"p", {"."}, "a.pas\n"},
        {"p", {"./"}, "a.pas\n"},
        {"p", {p}, "a.pas\n"},
        {"p/third_party", {"../"}, "../a.pas\n"},
        {"p/third_party", {"../../p"}, "../../p/a.pas\n"},
        {"p", {"a.pas", "third_party/x.pas", "./third_party/deep/y.pas"}, "a.pas\n"},
        {"p", {p + "/a.pas", p + "/third_party/x.pas"}, "a.pas\n"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"--check", "--exclude", "third_party/*"};
        args.insert(args.end(), c.Inputs.begin(), c.Inputs.end());
        const ProcessResult r = RunProcess(kProgram, args, {}, (dir_ / c.Dir).string());
        EXPECT_EQ(r.Out, c.Out) << c.Dir << " " << c.Inputs.front();
        EXPECT_EQ(r.Status, 1) << c.Dir << " " << c.Inputs.front();
    }
    // A canonical path's glob holds through a link to the tree, too.
    fs::create_directory_symlink("p", dir_ / "q");
    // The glob names the real directory and has no wildcard, yet it takes out everything below it.
    // The printed path still follows the input's spelling, q.
    const ProcessResult r = Run({"--check", "--exclude", p + "/third_party", "q"});
    EXPECT_EQ(r.Out, "q/a.pas\n");
}

// A korvelin.ini that is not what it should be stops the run, naming the
// file, the line and the key; the search starts from the real directory.
TEST_F(FmtDirectory, SettingsAreReadStrictly) {
    Write("x/a.pas", "begin end.\n");
    // Absolute, because a settings file found by the search is reported by its full path.
    const std::string ini = (dir_ / "x/korvelin.ini").string();
    const struct {
        std::string Text, Err;
    } cases[] = {
        {"[Optoins]\ncase_reserved_word=0\n", ini + ":1: a section other than [Options]: '[Optoins]'"},
        {"case_reserved_word=0\n[Options]\n", ini + ":1: key 'case_reserved_word' before any section"},
        {"[[Options]]\ncase_reserved_word=0\n", ini + ":1: a malformed section line '[[Options]]'"},
        {"[Options]\ncase_reserved_word=0\nspacing=0\nCase_Reserved_Word=1\n",
         ini + ":4: key 'Case_Reserved_Word' given twice (first on line 2)"},
    };
    for (const auto& c : cases) {
        Write("x/korvelin.ini", c.Text);
        // Both a run that would rewrite files and one that only prints the settings must stop,
        // with nothing on standard output.
        for (const std::vector<std::string>& args : {std::vector<std::string>{"-i", "x"},
                                                      std::vector<std::string>{"--print-config", "x/a.pas"}}) {
            const ProcessResult r = Run(args);
            EXPECT_EQ(r.Err, "korvelin-fmt: " + c.Err + "\n" + kTryHelp) << c.Text;
            EXPECT_EQ(r.Status, 2) << c.Text;
            EXPECT_EQ(r.Out, "");
        }
    }
    EXPECT_EQ(Read("x/a.pas"), "begin end.\n");
    fs::remove(ini);
    // A dangling link must not pass for a missing file, which would quietly mean default settings.
    fs::create_symlink("gone.ini", ini);
    EXPECT_EQ(Run({"x/a.pas"}).Err, "korvelin-fmt: " + ini + ": a symbolic link to nothing; not read\n" + kTryHelp);
    fs::remove(ini);
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so a plain
    // open would hang the test.
    ASSERT_EQ(::mkfifo(ini.c_str(), 0600), 0);
    EXPECT_EQ(Run({"x/a.pas"}).Err, "korvelin-fmt: " + ini + ": not a regular file; not read\n" + kTryHelp);
    // A file given by --settings is reported as it was spelled, not by its full path.
    EXPECT_EQ(Run({"--settings", "x/korvelin.ini", "x/a.pas"}).Err,
              "korvelin-fmt: x/korvelin.ini: not a regular file; not read\n" + kTryHelp);
    fs::remove(ini);

    // Through a link to its directory, a file gets its real directory's settings.
    Write("real/sub/b.pas", "begin end.\n");
    Write("real/korvelin.ini", "[Options]\ncase_reserved_word=0\n");
    // The settings lie in real, the parent of real/sub. Going up from the spelled path
    // linked/b.pas would lead to dir_, which has none, so upper-case keywords in the output show
    // that the link was resolved first.
    fs::create_directory_symlink("real/sub", dir_ / "linked");
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"linked/b.pas"}, std::vector<std::string>{"--stdin-filepath", "linked/b.pas", "-"}}) {
        // The input text equals the content of b.pas, so the file run and the standard input run
        // share one expected result.
        const ProcessResult r = Run(args, "begin end.\n");
        EXPECT_EQ(r.Out, "BEGIN\nEND.\n") << args.front();
    }
    const ProcessResult empty = Run({"--stdin-filepath", "", "-"}, "begin end.\n");
    EXPECT_EQ(empty.Status, 2);
    EXPECT_EQ(empty.Err, "korvelin-fmt: --stdin-filepath needs a path, not ''\n" + kTryHelp);
}

}  // namespace
}  // namespace korvelin::cli::testing
