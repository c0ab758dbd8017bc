// Where korvelin-fmt writes, and how it fails: descriptor and device
// targets, long names, system calls that fail, signals, inputs that end
// early or are not 8-bit text.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "fmt_fixture.h"

namespace korvelin::cli::testing {
namespace {

const std::string kSource = "program p;\nbegin x:=1 end.\n";
const std::string kFormatted = "program p;\nbegin\n  x := 1\nend.\n";

using Targets = FmtDirectory;

TEST_F(Targets, DescriptorsAndDevicesAreWrittenAsTheyStand) {
    Write("a.pas", kSource);
    Write("m.pas", "begin a!b\n");
    const struct {
        std::string Script;
        std::string File;      // read after the run
        std::string Expected;  // its content
        int Status;
    } cases[] = {
        {"printf 'old\\n' > log; $FMT -o /dev/stderr a.pas 2>> log", "log", "old\n" + kFormatted, 0},
        {"printf 'old\\n' > all; $FMT -o /dev/stdout a.pas >> all", "all", "old\n" + kFormatted, 0},
        {"$FMT -o /dev/fd/3 a.pas 3> fd3", "fd3", kFormatted, 0},
        // A closed standard error is not taken by the temporary file.
        {"$FMT --no-verify -o out.pas m.pas 2>&-", "out.pas", "begin\n  a!b\n\n", 0},
        {"$FMT -o /dev/full a.pas 2> err", "err",
         "korvelin-fmt: cannot write '/dev/full': No space left on device\n", 3},
        {"$FMT -o /dev/fd/9 a.pas 2> err", "err",
         "korvelin-fmt: cannot write '/dev/fd/9': Bad file descriptor\n", 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Shell(c.Script).Status, c.Status) << c.Script;
        EXPECT_EQ(Read(c.File), c.Expected) << c.Script;
    }
}

TEST_F(Targets, OutputNamesUpToTheNameLimitAreWritable) {
    Write("a.pas", kSource);
    for (std::size_t length : {239u, 247u, 255u}) {
        const std::string name(length, 'o');
        EXPECT_EQ(Run({"a.pas", "-o", name}).Status, 0) << length;
        EXPECT_EQ(Read(name), kFormatted);
        fs::remove(dir_ / name);
    }
    EXPECT_EQ(Entries(), std::vector<std::string>{"a.pas"});
}

// Calls that fail under the fault shim: OUT stays as it was, no temporary
// file is left, and the run says why.
TEST_F(Targets, FailingWritesSyncsAndRenamesLeaveTheFileAsItWas) {
#ifdef KORVELIN_SANITIZED
    GTEST_SKIP() << "the sanitizers' run-time must come first; a preloaded shim cannot";
#endif
    Write("a.pas", kSource);
    const struct {
        std::string Fault;
        std::string Reason;
    } cases[] = {
        {"write:28", "cannot write 'out.pas': No space left on device"},
        {"write:0", "cannot write 'out.pas': Input/output error"},
        {"fsync:5", "cannot write 'out.pas': Input/output error"},
        {"rename:18", "cannot replace 'out.pas': Invalid cross-device link"},
    };
    for (const auto& c : cases) {
        Write("out.pas", "old\n");
        const ProcessResult r = Shell("LD_PRELOAD=" + std::string(KORVELIN_FAULT_SHIM) +
                                      " KORVELIN_FAULT=" + c.Fault + " $FMT a.pas -o out.pas");
        EXPECT_EQ(r.Status, 3) << c.Fault;
        EXPECT_EQ(r.Err, "korvelin-fmt: " + c.Reason + "\n") << c.Fault;
        EXPECT_EQ(Read("out.pas"), "old\n") << c.Fault;
        EXPECT_EQ(Entries(), (std::vector<std::string>{"a.pas", "out.pas"})) << c.Fault;
    }
    const ProcessResult inPlace = Shell("LD_PRELOAD=" + std::string(KORVELIN_FAULT_SHIM) +
                                        " KORVELIN_FAULT=fsync:5 $FMT -i a.pas");
    EXPECT_EQ(inPlace.Status, 3);
    EXPECT_EQ(inPlace.Err, "a.pas: cannot write 'a.pas': Input/output error\n"
                           "korvelin-fmt: 1 file: 0 reformatted, 0 unchanged, 1 failed\n");
    EXPECT_EQ(Read("a.pas"), kSource);
    if (::geteuid() != 0) return;  // only root can give the file to another owner
    ASSERT_EQ(::chown((dir_ / "out.pas").c_str(), 4321, 4321), 0);
    const ProcessResult owner = Shell("LD_PRELOAD=" + std::string(KORVELIN_FAULT_SHIM) +
                                      " KORVELIN_FAULT=fchown:1 $FMT a.pas -o out.pas");
    EXPECT_EQ(owner.Status, 3);
    EXPECT_EQ(owner.Err, "korvelin-fmt: cannot keep the owner and group of 'out.pas': Operation "
                         "not permitted; it is left as it was\n");
    EXPECT_EQ(Read("out.pas"), "old\n");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"a.pas", "out.pas"}));
}

// Each signal arrives while korvelin-fmt waits for its input with the
// temporary file made; it ends by the signal, the file removed.
TEST_F(Targets, SignalsRemoveTheTemporaryFile) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        int input[2];
        ASSERT_EQ(::pipe(input), 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::dup2(input[0], 0);
            ::close(input[1]);
            if (::chdir(dir_.c_str()) != 0) ::_exit(126);
            ::execl(kProgram.c_str(), kProgram.c_str(), "-o", "out.pas", "-", nullptr);
            ::_exit(127);
        }
        ::close(input[0]);
        bool made = false;
        for (int i = 0; i < 1000 && !made; ++i) {
            for (const std::string& e : Entries()) made |= e.starts_with(".out.pas.korvelin-");
            if (!made) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(made) << signal;
        ::kill(pid, signal);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ::close(input[1]);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal;
        EXPECT_EQ(Entries(), std::vector<std::string>{}) << signal;
    }
}

TEST_F(Targets, InputsThatEndEarlyOrAreUtf16AreNotFormatted) {
    const std::string kept = "begin\n  x\nend.\n";
    const struct {
        std::string Content;
        int Status;
        std::string Out, Err;
    } cases[] = {
        {std::string("begin x end.\n\0rest", 18), 3, "",
         "s.pas:2: { NUL character: the input ends here }\n"
         "s.pas: a NUL character at byte offset 13 ends the input early; the file is left as it is\n"},
        {"begin x end.\n\x1arest\n", 3, "",
         "s.pas:2: { Ctrl-Z character: the input ends here }\n"
         "s.pas: a Ctrl-Z character at byte offset 13 ends the input before its end; the file is "
         "left as it is\n"},
        {"begin x end.\n\x1a", 0, kept, ""},
        // A UTF-8 byte order mark stays in front, out of the engine's way.
        {"\xEF\xBB\xBF" "begin x end.\n", 0, "\xEF\xBB\xBF" + kept, ""},
        {std::string("\xEF\xBB\xBF" "x;\n\0", 7), 3, "",
         "s.pas:2: { NUL character: the input ends here }\n"
         "s.pas: a NUL character at byte offset 6 ends the input early; the file is left as it is\n"},
        {"begin x end.\n\x1a\r\n \x1a", 0, kept, ""},
        {"\xFF\xFE" "b\0e\0g\0i\0n\0", 3, "",
         "s.pas: UTF-16 text (it starts with a byte order mark); convert it to UTF-8 or to an 8-bit "
         "code page first; not formatted\n"},
        {std::string("b\0e\0g\0i\0n\0 \0x\0", 14), 3, "",
         "s.pas: UTF-16 text (a NUL in every other byte); convert it to UTF-8 or to an 8-bit code "
         "page first; not formatted\n"},
    };
    for (const auto& c : cases) {
        Write("s.pas", c.Content);
        const ProcessResult r = Run({"s.pas"});
        EXPECT_EQ(r.Status, c.Status) << c.Err;
        EXPECT_EQ(r.Out, c.Out) << c.Err;
        EXPECT_EQ(r.Err, c.Err);
    }
}

// Over 64 MB a result is not held but still checked, against what was
// written: a file being replaced is left as it was.
TEST_F(Targets, AResultTooBigToHoldIsCheckedToo) {
    {
        std::ofstream big(dir_ / "big.pas", std::ios::binary);
        const std::string block = [] {
            std::string b;
            for (int i = 0; i < 8192; ++i) b += "x := 1;\n";
            return b;
        }();
        for (std::size_t n = 0; n <= 64u * 1024 * 1024; n += block.size()) big << block;
    }
    Write("out.pas", "old\n");
    const std::string corrupting = KORVELIN_FMT_CORRUPTING;
    ProcessResult r = RunProcess(corrupting, {"big.pas", "-o", "out.pas"}, {}, dir_);
    EXPECT_EQ(r.Status, 3);
    EXPECT_EQ(r.Err, "big.pas:1: formatting would change the code here; the file is left as it is\n");
    EXPECT_EQ(Read("out.pas"), "old\n");
    r = RunProcess("/bin/sh", {"-c", corrupting + " big.pas > /dev/null"}, {}, dir_);
    EXPECT_EQ(r.Status, 3);
    EXPECT_EQ(r.Err, "big.pas:1: formatting would change the code here; the output written holds it\n");
    EXPECT_EQ(Shell("$FMT big.pas -o out.pas").Status, 0);
    EXPECT_EQ(Entries(), (std::vector<std::string>{"big.pas", "out.pas"}));
}

// Over 64 MB of one statement a line, then tail; returns the tail's line.
std::size_t WriteLarge(const fs::path& path, const std::string& tail) {
    std::ofstream big(path, std::ios::binary);
    std::string block;
    for (int i = 0; i < 8192; ++i) block += "f(x);\n";
    std::size_t lines = 0;
    for (std::size_t n = 0; n <= 64u * 1024 * 1024; n += block.size(), lines += 8192) big << block;
    big << tail;
    return lines + 1;
}

// The check runs beside the writing and finds the first changed line as
// the whole result read after the run would show it, here the last.
TEST_F(Targets, AStreamedResultIsCheckedAsItIsWritten) {
    const std::string line = std::to_string(WriteLarge(dir_ / "big.pas", "y := 2;\n"));
    Write("out.pas", "old\n");
    const std::string corrupting = KORVELIN_FMT_CORRUPTING;
    ProcessResult r = RunProcess("/bin/sh", {"-c", corrupting + " big.pas > /dev/null"}, {}, dir_);
    EXPECT_EQ(r.Status, 3);
    EXPECT_EQ(r.Err, "big.pas:" + line + ": formatting would change the code here; the output written holds it\n");
    r = RunProcess(corrupting, {"big.pas", "-o", "out.pas"}, {}, dir_);
    EXPECT_EQ(r.Status, 3);
    EXPECT_EQ(r.Err, "big.pas:" + line + ": formatting would change the code here; the file is left as it is\n");
    EXPECT_EQ(Read("out.pas"), "old\n");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"big.pas", "out.pas"}));
}

// A streamed run that ends early, its check still reading, stops the check
// and says why it ended, as a run without a check would.
TEST_F(Targets, AStreamedRunThatEndsEarlyStopsItsCheck) {
    const std::string line = std::to_string(WriteLarge(dir_ / "big.pas", "x := " + std::string(32767, 'a') + ";\n"));
    Write("out.pas", "old\n");
    const std::string scanner = "B\nbig.pas:" + line + ": { Fatal scanner error B: a token reaches 32767 characters }\n";
    const std::string fatal = scanner + "big.pas: a fatal scanner error ended the run";
    ProcessResult r = Shell("$FMT big.pas > /dev/null");
    EXPECT_EQ(r.Status, 3);
    EXPECT_EQ(r.Err, fatal + "; the output written holds it\n");
    r = Run({"big.pas", "-o", "out.pas"});
    EXPECT_EQ(r.Status, 3);
    EXPECT_EQ(r.Err, fatal + "; the file is left as it is\n");
    EXPECT_EQ(Read("out.pas"), "old\n");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"big.pas", "out.pas"}));
    r = Shell("$FMT big.pas > /dev/full");
    EXPECT_EQ(r.Status, 3);
    EXPECT_EQ(r.Err, scanner + "korvelin-fmt: cannot write the output: No space left on device\n");
}

}  // namespace
}  // namespace korvelin::cli::testing
