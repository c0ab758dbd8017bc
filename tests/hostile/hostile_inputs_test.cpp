// korvelin-fmt against inputs meant to break it: each run ends with the right
// exit status and a clear message, never a signal, and keeps its memory small.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "code_digest.h"

namespace {

namespace fs = std::filesystem;

// The defaults are what a failed fork leaves: Status -1 with Signal 0, so a test that looked at
// Signal alone would pass.
struct FmtRun {
    int Status = -1;  // exit status; -1 when ended by a signal
    int Signal = 0;
    long MaxRssKb = 0;
    std::string Out, Err;
};

// Runs korvelin-fmt with its output going to files, and reads them back
// unless the output is to be thrown away.
FmtRun Format(const std::vector<std::string>& args, bool keepOutput = true) {
    // The process id keeps test processes running side by side apart; the runs of one process
    // follow each other and reuse the names.
    const fs::path dir = fs::temp_directory_path();
    const std::string out = (dir / ("korvelin-hostile-out-" + std::to_string(::getpid()))).string();
    const std::string err = (dir / ("korvelin-hostile-err-" + std::to_string(::getpid()))).string();
    std::vector<char*> argv{const_cast<char*>(KORVELIN_FMT)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    FmtRun run;
    // fork, not posix_spawn: a child sharing the test's memory until exec
    // would report the test's peak memory as its own.
    const pid_t pid = ::fork();
    if (pid < 0) return run;
    if (pid == 0) {
        ::dup2(::open("/dev/null", O_RDONLY), 0);
        ::dup2(::open(keepOutput ? out.c_str() : "/dev/null", O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
        ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
        ::execv(KORVELIN_FMT, argv.data());
        ::_exit(127);
    }
    int status = 0;
    // Waiting before reading cannot block, because the child writes to files; a pipe could fill up
    // and stop it. wait4 gives the usage of this child alone, where RUSAGE_CHILDREN would give the
    // largest of all children so far.
    struct rusage usage {};
    ::wait4(pid, &status, 0, &usage);
    // A failed exec shows up here as Status 127, which no test accepts.
    run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.Signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    run.MaxRssKb = usage.ru_maxrss;
    auto slurp = [](const std::string& name) {
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    if (keepOutput) run.Out = slurp(out);
    run.Err = slurp(err);
    // With keepOutput false this file was not made; remove then returns false and does not throw.
    fs::remove(out);
    fs::remove(err);
    return run;
}

// The directory has the same name for all tests of one process, so TearDown, which runs after a
// failed ASSERT too, must clear it for the next.
class HostileInput : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("korvelin-hostile-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The temporary stream is closed at the end of its statement, so the content is written out
    // before korvelin-fmt is given the path.
    std::string Write(const std::string& name, const std::string& content) {
        const fs::path p = dir_ / name;
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }
    fs::path dir_;
};

std::string Repeat(std::string_view piece, std::size_t times) {
    std::string s;
    s.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) s += piece;
    return s;
}

// Moves on by one character after each find, so overlapping finds count too: "aa" is in "aaa"
// twice.
std::size_t Count(const std::string& text, std::string_view word) {
    std::size_t n = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
}

TEST_F(HostileInput, RandomBytes) {
    std::mt19937 random(20261222);
    std::string bytes(2 * 1024 * 1024, '\0');
    for (char& c : bytes) c = char(random() & 0xFF);
    // No NUL and no Ctrl-Z, so that the whole file is read rather than its
    // first bytes.
    for (char& c : bytes)
        if (c == 0 || c == 26) c = 'x';
    const FmtRun run = Format({"--eol", "lf", Write("random.pas", bytes)});
    EXPECT_EQ(run.Signal, 0);
    ASSERT_TRUE(run.Status == 0 || run.Status == 3) << run.Status;
    // Status 3 is accepted as well, but only a run that ended with 0 is held to having kept the
    // code.
    if (run.Status == 0) {
        EXPECT_EQ(korvelin::corpus::CompareCode(bytes, run.Out), "");
    }
    EXPECT_NE(run.Err.find("ILLEGAL CHARACTER: "), std::string::npos);
}

TEST_F(HostileInput, AMillionNestedBlocks) {
    // Recursion by block would need a million stack frames here.
    const std::size_t depth = 1'000'000;
    const std::string source = Repeat("begin ", depth) + "x " + Repeat("end ", depth) + "\n";
    // No indentation, so that two million lines stay small.
    const FmtRun run = Format({"--eol", "lf", "--indent-size", "0", Write("nested.pas", source)});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(Count(run.Out, "begin"), depth);
    EXPECT_EQ(Count(run.Out, "end"), depth);
}

TEST_F(HostileInput, AHundredMegabytesStreamWithLittleMemory) {
    const std::string unit =
        "procedure P(a: integer; var b: real);\r\nbegin\r\n  if a > 0 then b := a * 2.5\r\n"
        "  else begin { negative } b := -a; writeln('neg') end;\r\nend;\r\n";
    const std::string path = (dir_ / "big.pas").string();
    {
        std::ofstream big(path, std::ios::binary);
        const std::string block = Repeat(unit, 1 << 12);
        // A block is 4096 units of 138 bytes, 565,248 bytes, so the loop ends after 186 blocks
        // with 105,136,128 bytes written.
        for (std::size_t written = 0; written < 100u * 1024 * 1024; written += block.size()) big << block;
    }
    const FmtRun run = Format({path}, /*keepOutput=*/false);
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Err, "");
#ifndef KORVELIN_SANITIZED
    // The limit is 209,715,200 bytes: the input and an output of the same size, both held whole,
    // would take 210,272,256 and fail. Sanitizers need memory of their own, so their builds skip
    // this.
    EXPECT_LT(run.MaxRssKb, 200 * 1024);
#endif
}

// The run's output is held up in a pipe while the file is cut short under
// the check's mapping: the run says so, not SIGBUS, and leaves nothing.
TEST_F(HostileInput, AStreamedInputThatShrinksIsReported) {
    const std::string path = (dir_ / "big.pas").string();
    {
        std::ofstream big(path, std::ios::binary);
        const std::string block = Repeat("x := y + 1;\n", 1 << 16);
        for (std::size_t written = 0; written < 80u * 1024 * 1024; written += block.size()) big << block;
    }
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const std::string err = (dir_ / "err").string();
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
        ::execl(KORVELIN_FMT, KORVELIN_FMT, path.c_str(), nullptr);
        ::_exit(127);
    }
    ::close(out[1]);
    char buffer[64 * 1024];
    std::size_t got = 0;
    while (got < 2 * sizeof buffer) {
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        ASSERT_GT(n, 0);
        got += std::size_t(n);
    }
    ASSERT_EQ(::truncate(path.c_str(), 1 << 20), 0);
    while (::read(out[0], buffer, sizeof buffer) > 0) {
    }
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 3);
    std::ifstream in(err);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
              path + ": changed while it was being read; the output written holds it\n");
}

// Every line changes, the worst case for a diff's size: its memory stays
// near three times the file's size (the source, the result, the lines).
TEST_F(HostileInput, TheDiffOfALargeFileNeedsAboutThreeTimesItsSize) {
    const std::string path = (dir_ / "wide.pas").string();
    std::size_t size = 0;
    {
        std::ofstream file(path, std::ios::binary);
        const std::string block = Repeat("procedure P(a: integer);\nbegin\n  if a > 0 then b := a * 2.5 else b := -a;\nend;\n", 1 << 12);
        for (; size < 40u * 1024 * 1024; size += block.size()) file << block;
    }
    const FmtRun run = Format({"--diff", path}, /*keepOutput=*/false);
    EXPECT_EQ(run.Status, 1);
#ifndef KORVELIN_SANITIZED
    EXPECT_LT(std::size_t(run.MaxRssKb) * 1024, size * 33 / 10);
#endif
}

TEST_F(HostileInput, ALineOfTwoHundredThousandTokens) {
    const std::string source = "x := " + Repeat("a+", 100'000) + "b;\n";
    const FmtRun run = Format({"--eol", "lf", Write("long-line.pas", source)});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Err, "");
    EXPECT_EQ(korvelin::corpus::CompareCode(source, run.Out), "");
}

// A text block opened and never closed: ten thousand lines read as its text,
// one message, and the file refused, without a run through the lines per
// line.
TEST_F(HostileInput, ATextBlockThatNeverCloses) {
    const std::string source = "program p;\nbegin\n  s := '''\n" + Repeat("  x := ''; y := '''';\n", 10'000);
    const FmtRun run = Format({Write("open.pas", source)});
    EXPECT_EQ(run.Status, 3);
    EXPECT_EQ(run.Out, "");
    EXPECT_EQ(Count(run.Err, "not closed"), 2u) << run.Err;  // the engine's message and the refusal
    EXPECT_EQ(Count(run.Err, "\n"), 3u) << run.Err;
}

TEST_F(HostileInput, InputsThatAreNoSourceFile) {
    const std::string missing = (dir_ / "missing.pas").string();
    const FmtRun dir = Format({dir_.string()});
    EXPECT_EQ(dir.Status, 2);
    EXPECT_EQ(dir.Err,
              "korvelin-fmt: a directory needs a mode: add -i (format in place), --check or --diff\n"
              "Try 'korvelin-fmt --help' for more information.\n");
    const FmtRun gone = Format({missing});
    EXPECT_EQ(gone.Status, 3);
    EXPECT_EQ(gone.Err, missing + ": cannot open: No such file or directory\n");
    const FmtRun empty = Format({"--eol", "lf", Write("empty.pas", "")});
    EXPECT_EQ(empty.Status, 0);
    EXPECT_EQ(empty.Out, "");  // nothing to lay out, no line added
    EXPECT_EQ(empty.Err, "");
}

TEST_F(HostileInput, APathLongerThan300Characters) {
    fs::path deep = dir_;
    for (int i = 0; i < 4; ++i) deep /= std::string(80, char('a' + i));
    fs::create_directories(deep);
    const std::string path = (deep / "x.pas").string();
    ASSERT_GT(path.size(), 300u);
    std::ofstream(path) << "begin x end.\n";
    const FmtRun run = Format({"--eol", "lf", path});
    EXPECT_EQ(run.Status, 0);
    EXPECT_EQ(run.Out, "begin\n  x\nend.\n");
}

}  // namespace
