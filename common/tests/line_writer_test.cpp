// The file host of korvelin-fmt: lines, line ends and the text after the
// last line end.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <unistd.h>

#include "line_writer.h"

namespace korvelin {
namespace {

struct Call {
    char Kind;  // 'T' text, 'N' new line
    std::string Text;
    TokenClass Class = ClassLayout;
};

std::string Write(const std::vector<Call>& calls, std::string_view lineEnd = "\n") {
    std::FILE* file = std::tmpfile();
    {
        LineWriter writer(fileno(file), lineEnd);
        for (const Call& c : calls) {
            if (c.Kind == 'N')
                writer.NewLine();
            else
                writer.Text(c.Text, c.Class);
        }
        EXPECT_TRUE(writer.Finish());
    }
    std::string bytes;
    std::rewind(file);
    for (int ch; (ch = std::fgetc(file)) != EOF;) bytes += char(ch);
    std::fclose(file);
    return bytes;
}

const Call N{'N', {}};

TEST(LineWriter, WritesEveryEndedLineWithTheLineEnd) {
    EXPECT_EQ(Write({{'T', "  ", ClassLayout}, {'T', "Begin", ClassReservedWord}, N,
                     {'T', "  ", ClassLayout}, N, {'T', "End", ClassReservedWord}, N},
                    "\r\n"),
              "  Begin\r\n  \r\nEnd\r\n");
}

TEST(LineWriter, LeavesOutTheLayoutAfterTheLastLineEnd) {
    EXPECT_EQ(Write({{'T', "A", ClassIdentifier}, N, {'T', "    ", ClassLayout}, {'T', ""}}),
              "A\n");
    EXPECT_EQ(Write({N, {'T', ""}, {'T', ""}}), "\n");
}

TEST(LineWriter, EndsTextLeftAfterTheLastLineEnd) {
    EXPECT_EQ(Write({{'T', "A", ClassIdentifier}, N, {'T', "  ", ClassLayout},
                     {'T', "(* x", ClassComment}, {'T', "  ", ClassLayout}}),
              "A\n  (* x\n");
}

TEST(LineWriter, KeepsLayoutBetweenTexts) {
    EXPECT_EQ(Write({{'T', "A", ClassIdentifier}, {'T', " ", ClassLayout},
                     {'T', "B", ClassIdentifier}, {'T', " ", ClassLayout}, N}),
              "A B \n");
}

// Short texts are copied in place by size class, longer ones by memcpy, and
// a text that does not fit goes through a flush: every length, at every
// offset in the buffer, around its end too.
TEST(LineWriter, CopiesTextsOfEveryLengthWhole) {
    std::vector<Call> calls;
    std::string expected;
    std::size_t written = 0;
    for (std::size_t length = 1; written < 200 * 1024; length = length % 40 + 1) {
        std::string text;
        for (std::size_t i = 0; i < length; ++i) text += char('a' + (written + i) % 26);
        calls.push_back({'T', text, ClassIdentifier});
        expected += text;
        written += length;
    }
    calls.push_back(N);
    expected += "\n";
    EXPECT_EQ(Write(calls), expected);
}

// Layout that reaches past the end of the buffer is held back, not written
// out as text, until it proves to be more than the closing indentation.
TEST(LineWriter, HoldsBackLayoutAcrossAFullBuffer) {
    const std::string first(LineWriter::kBufferSize - 4, 'x');
    const std::string indent(10, ' ');
    EXPECT_EQ(Write({{'T', first, ClassIdentifier}, N, {'T', indent, ClassLayout},
                     {'T', "", ClassLayout}}),
              first + "\n");
    EXPECT_EQ(Write({{'T', first, ClassIdentifier}, N, {'T', indent, ClassLayout},
                     {'T', "End.", ClassReservedWord}, N}),
              first + "\n" + indent + "End.\n");
    // Layout that alone fills the buffer goes out as the text of its line.
    const std::string wide(LineWriter::kBufferSize + 7, ' ');
    EXPECT_EQ(Write({{'T', "x", ClassIdentifier}, N, {'T', wide, ClassLayout}}),
              "x\n" + wide + "\n");
}

TEST(LineWriter, ReportsAFailedWrite) {
    std::signal(SIGPIPE, SIG_IGN);  // as korvelin-fmt does
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);
    LineWriter writer(ends[1], "\n");
    writer.Text("A", ClassIdentifier);
    writer.NewLine();
    EXPECT_FALSE(writer.Finish());
    EXPECT_NE(writer.Error(), 0);
    ::close(ends[1]);
}

}  // namespace
}  // namespace korvelin
