// What korvelin-fmt leaves and prints: no temporary file after a signal
// whatever thread it reaches, diffs that git apply and patch -p1 apply from
// the working directory, names quoted as git quotes them, a file reached
// twice formatted once.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "fmt_fixture.h"

namespace korvelin::cli::testing {
namespace {

// Checks what a run leaves on disk and what it prints. One test starts the formatter with fork,
// waits for a temporary file to appear, sends a signal and then inspects the tree. Another feeds
// the printed diffs to real patch tools in the directory they were made in and reads the files
// back. The last gives one file under several spellings and expects it to be handled once.
const std::string kSource = "program p;\nbegin x:=1 end.\n";
const std::string kFormatted = "program p;\nbegin\n  x := 1\nend.\n";

// A signal in the middle of a run on many files on four threads: the run
// ends by it, every file old or new, no temporary file left.
TEST_F(FmtDirectory, SignalsDuringAManyFileRunLeaveNoTemporaryFile) {
    // About 390 KB of source a file keeps the run busy long enough for a signal to land in the
    // middle of it.
    std::string big, formatted;
    for (int i = 0; i < 20000; ++i) {
        big += "begin x:=" + std::to_string(i) + " end;\n";
        formatted += "begin\n  x := " + std::to_string(i) + "\nend;\n";
    }
    // Proves the expected text on standard input first, so that a mismatch after a signal cannot
    // be blamed on the formatting itself.
    ASSERT_EQ(Run({"-"}, big).Out, formatted);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        for (int i = 0; i < 60; ++i) Write("t/f" + std::to_string(100 + i) + ".pas", big);
        // Forked by hand because the test needs the process id while the formatter is still
        // running.
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // _exit skips the exit handlers and buffered output inherited from the test process.
            // Codes 126 and 127 are ordinary exits, so a failed start fails the signal check
            // below.
            if (::chdir(dir_.c_str()) != 0) ::_exit(126);
            ::execl(kProgram.c_str(), kProgram.c_str(), "-i", "-q", "-j", "4", "t", nullptr);
            ::_exit(127);
        }
        bool made = false;
        // Polls for up to 2000 rounds with a 1 ms pause. A child that ends early stays unreaped
        // until waitpid, so its process id cannot be reused before the kill.
        for (int i = 0; i < 2000 && !made; ++i) {
            for (const std::string& e : Entries()) made |= e.find(".korvelin-") != std::string::npos;
            if (!made) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ::kill(pid, signal);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // Without a temporary file seen beforehand, finding none afterwards would prove nothing.
        EXPECT_TRUE(made) << signal;
        // The process must die by the signal itself, not exit with a status, so that its parent
        // can tell it was interrupted.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal;
        for (const std::string& e : Entries()) {
            EXPECT_EQ(e.find(".korvelin-"), std::string::npos) << e;
            if (e.ends_with(".pas")) {
                // Compared as a bool, which keeps the huge texts out of a failure message.
                EXPECT_TRUE(Read(e) == big || Read(e) == formatted) << e;
            }
        }
        fs::remove_all(dir_ / "t");
    }
}

TEST_F(FmtDirectory, DiffsApplyFromTheWorkingDirectory) {
    // "ABS/" and "DIR" stand for absolute paths, which are known only once dir_ exists; the loop
    // below fills them in.
    const struct {
        std::string Dir;  // where the run and the patch are made
        std::vector<std::string> Inputs;
        std::string Header;  // the first diff's first line
    } cases[] = {
        {"w", {"x.pas"}, "--- a/x.pas"},
        {"w", {"./x.pas"}, "--- a/x.pas"},
        {"w", {"dir/"}, "--- a/dir/y.pas"},
        {"w", {"DIR"}, "--- a/dir/y.pas"},
        {"w", {"ABS/x.pas"}, "--- a/x.pas"},
        {"w", {"a b.pas", "tab\t.pas"}, "--- \"a/a b.pas\""},
        {"w/dir", {"../x.pas"}, "--- a/../x.pas"},
    };
    for (const auto& c : cases) {
        for (const std::string tool : {"git apply", "patch -s -p1"}) {
            // Built anew for each tool, since the one before has already patched the files.
            fs::remove_all(dir_ / "w");
            for (const std::string name : {"w/x.pas", "w/dir/y.pas", "w/a b.pas", "w/tab\t.pas"}) Write(name, kSource);
            std::vector<std::string> args{"--diff"};
            for (std::string input : c.Inputs) {
                // Dropping three characters keeps the slash: "ABS/x.pas" becomes the path of w
                // followed by "/x.pas".
                if (input.starts_with("ABS/")) input = (dir_ / "w").string() + input.substr(3);
                if (input == "DIR") input = (dir_ / "w/dir").string();
                args.push_back(input);
            }
            const std::string where = (dir_ / c.Dir).string();
            const ProcessResult diff = RunProcess(kProgram, args, {}, where);
            ASSERT_EQ(diff.Status, 1) << diff.Err;
            EXPECT_EQ(diff.Out.substr(0, diff.Out.find('\n')), c.Header) << c.Inputs.front();
            // A name outside the working directory is only applied so by git
            // with --unsafe-paths; patch refuses it.
            const bool outside = c.Inputs.front().starts_with("../");
            // The header has been checked by now, so only the patching is left out.
            if (outside && tool != "git apply") continue;
            const ProcessResult applied =
                RunProcess("/bin/sh", {"-c", tool + (outside ? " --unsafe-paths" : "")}, diff.Out, where);
            EXPECT_EQ(applied.Status, 0) << tool << " " << c.Inputs.front() << ": " << applied.Err << applied.Out;
            for (std::string input : c.Inputs) {
                if (input.starts_with("ABS/") || input == "DIR") continue;
                // Turns the input into a path from dir_: "w/dir" with "../x.pas" gives "w/x.pas".
                // The directory input "dir/" does not end in .pas and is passed over below.
                const std::string file = (fs::path(c.Dir) / input).lexically_normal().string();
                if (file.ends_with(".pas")) {
                    EXPECT_EQ(Read(file), kFormatted) << tool << " " << file;
                }
            }
        }
    }
}

TEST_F(FmtDirectory, NamesAreQuotedAndAFileReachedTwiceIsFormattedOnce) {
    Write("d/a.pas", kSource);
    Write("line\nbreak.pas", kSource);
    Write("quote\".pas", kSource);
    fs::create_symlink("d/a.pas", dir_ / "link.pas");
    // A newline in a name is printed as a backslash and an n, which keeps the list at one name a
    // line. In the second case four inputs lead to one file, and it is listed under the first
    // spelling that reached it.
    const struct {
        std::vector<std::string> Args;
        std::string Out;
    } cases[] = {
        {{"--check", "line\nbreak.pas", "quote\".pas"}, "\"line\\nbreak.pas\"\n\"quote\\\".pas\"\n"},
        {{"--check", "d", "./d", "d/a.pas", "link.pas"}, "d/a.pas\n"},
    };
    for (const auto& c : cases) {
        const ProcessResult r = Run(c.Args);
        EXPECT_EQ(r.Out, c.Out);
        EXPECT_EQ(r.Status, 1);
    }
    const ProcessResult diff = Run({"--diff", "d", "./d/"});
    // Cut at the first hunk mark, so both header lines are compared in full; the summary's "1
    // file" is what shows that the second spelling added nothing.
    EXPECT_EQ(diff.Out.substr(0, diff.Out.find('@')), "--- a/d/a.pas\n+++ b/d/a.pas\n");
    EXPECT_EQ(diff.Err, "korvelin-fmt: 1 file: 1 would be reformatted, 0 unchanged, 0 failed\n");
    // The link resolves to the file named before it, so the pair counts as one file and not as one
    // reformatted and one unchanged.
    const ProcessResult inPlace = Run({"-i", "d/a.pas", "link.pas"});
    EXPECT_EQ(inPlace.Err, "korvelin-fmt: 1 file: 1 reformatted, 0 unchanged, 0 failed\n");
    EXPECT_EQ(Read("d/a.pas"), kFormatted);
}

}  // namespace
}  // namespace korvelin::cli::testing
