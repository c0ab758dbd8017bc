// The check of a streamed result made while the result is written.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "check_while_writing.h"
#include "errors.h"
#include "file_replacement.h"

namespace korvelin::cli {
namespace {

// An unnamed file holding text.
struct TemporaryFile {
    explicit TemporaryFile(std::string_view text = {}) : Fd(::open("/tmp", O_TMPFILE | O_RDWR, 0600)) {
        EXPECT_TRUE(WriteAll(Fd, text));
    }
    ~TemporaryFile() { ::close(Fd); }
    int Fd;
};

// Waits until the check has read what it can of what is written.
void WaitUntilSettled(CheckWhileWriting& check) {
    for (int i = 0; i < 10000 && !check.Settled(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(check.Settled());
}

struct PiecesCase {
    const char* Source;
    std::vector<std::string> Pieces;  // the result, as it is written
    std::uint32_t Line;               // the first changed line; 0 for none
};

// Each piece is read before the next is written, whether it ends in a
// token, a comment, a string or a line end: the check catches up with
// the writer, waits, and gives the verdict of the whole result.
TEST(CheckWhileWriting, ReadsEachPieceAsItComes) {
    const PiecesCase cases[] = {
        {"begin x := 1; y := 2; end.", {"begin\n  x := 1;\n", "  y := 2;\nend.\n"}, 0},
        {"begin x := 1; y := 2; end.", {"begin\n  x", " := 1;\n  y := 2;\nen", "d.\n"}, 0},
        {"x; { a\nlong comment } y;", {"x;\n{ a\nlo", "ng comm", "ent }\ny;\n"}, 0},
        {"x := 'a b'; y;", {"x := 'a", " b';\ny;\n"}, 0},
        {"a;\r\nb;\r\nc;", {"a;\r", "\nb;\r", "\nc;\r\n"}, 0},
        {"a;\nb;\nc;\nd := 1;", {"a;\nb;\nc;\n", "d := 2;\n"}, 4},
        {"a := 1;\nb;\nc;", {"a = 1;\n", "b;\n", "c;\n"}, 1},
        {"a;\nb;\nc;", {"a;\n", "b;\n"}, 3},
        {"a;\nb;", {"a;\n", "b;\n", "c;\n"}, 2},
        {"a;\nb;", {"a;\n", "b;\n", std::string("\0c;\n", 4)}, 0},
    };
    for (const PiecesCase& c : cases) {
        const TemporaryFile source(c.Source), result;
        CheckWhileWriting check(source.Fd, result.Fd, 1);
        std::uint64_t written = 0;
        for (const std::string& piece : c.Pieces) {
            ASSERT_TRUE(WriteAll(result.Fd, piece));
            check.Written(written += piece.size());
            WaitUntilSettled(check);
        }
        EXPECT_EQ(check.Verdict(), c.Line ? std::optional<std::uint32_t>(c.Line) : std::nullopt) << c.Source;
    }
}

// A run that ends early leaves the check wherever it stands: before
// anything is written, waiting for more, or with its answer.
TEST(CheckWhileWriting, StopsWhereverItStands) {
    const TemporaryFile source("a;\nb;\nc;\n");
    for (const std::string written : {"", "a;\nb", "a;\nx;\n"}) {
        const TemporaryFile result(written);
        CheckWhileWriting check(source.Fd, result.Fd, 1);
        check.Written(written.size());
        if (!written.empty()) WaitUntilSettled(check);
    }
}

// What cannot be mapped is reported as the check after the run reports it.
TEST(CheckWhileWriting, AFileThatCannotBeMappedFailsTheCheck) {
    const int directory = ::open("/tmp", O_RDONLY | O_DIRECTORY);
    const TemporaryFile result("a;\n");
    CheckWhileWriting check(directory, result.Fd, 1);
    check.Written(3);
    try {
        check.Verdict();
        ADD_FAILURE() << "no failure";
    } catch (const EInOutError& e) {
        EXPECT_STREQ(e.what(), "cannot map a file to check it: No such device");
    }
    ::close(directory);
}

}  // namespace
}  // namespace korvelin::cli
