/*
 * Checks the translation of line ends and the detection of a text's first one, mostly by tables of
 * small inputs. TranslateAll plays the reader: it hands the windows to one splitter, so that a CR
 * at the end of one window can still pair with an LF at the start of the next, and ends the input
 * once. Each case then compares the output, the Ctrl-Z flag and what was left untaken.
 */
#include "dos_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvelin {
namespace {

struct Translation {
    std::string Lines;     // what came out, the end of the input's LF included
    bool CtrlZ = false;
    std::string Left;      // what the splitter did not take
};

// Feeds the windows one after the other, each into room of at most max
// characters at a time, then ends the input.
Translation TranslateAll(const std::vector<std::string>& windows, std::size_t max) {
    DosLineSplitter splitter;
    Translation t;
    for (const std::string& window : windows) {
        const char* cur = window.data();
        const char* end = cur + window.size();
        // Translate moves cur forward itself. After a Ctrl-Z the loop does not run for later
        // windows, so they go to Left whole.
        while (cur != end && !splitter.CtrlZSeen()) {
            // max must not go beyond these 64 characters.
            char room[64];
            t.Lines.append(room, splitter.Translate(cur, end, room, max));
        }
        t.Left.append(cur, end);
    }
    // Room for a single character: EndInput adds at most the LF of an unfinished last line, and
    // its result says whether it did.
    char last = 0;
    t.Lines.append(&last, splitter.EndInput(&last));
    t.CtrlZ = splitter.CtrlZSeen();
    return t;
}

TEST(DosLineSplitter, LineEndsCtrlZAndTheLastLine) {
    // Forty characters, more than two runs of sixteen. The case that puts a CR after the first 17
    // has it inside the second run.
    const std::string plain40 = "0123456789abcdefghijklmnopqrstuvwxyzABCD";
    const struct {
        const char* name;
        // A literal is split after \x1a where an a or b follows, because these are hex digits and
        // would be read as part of the escape.
        std::vector<std::string> windows;
        // A small max makes the output stop in awkward places: with 2, "ab" fills the room, and
        // the CR LF left for later calls must still give one LF.
        std::size_t max;
        // In "a\r", "\r", "\n" each CR ends a line and the LF belongs to the second, so two LFs
        // come out and not three.
        std::string lines;
        bool ctrlZ;
        // The Ctrl-Z itself counts as taken: what is left starts with the character after it.
        std::string left;
    } cases[] = {
        {"empty input", {}, 64, "", false, ""},
        {"empty window", {""}, 64, "", false, ""},
        {"CR LF", {"a\r\nb\r\n"}, 64, "a\nb\n", false, ""},
        {"LF", {"a\nb\n"}, 64, "a\nb\n", false, ""},
        {"lone CR", {"a\rb\r"}, 64, "a\nb\n", false, ""},
        {"LF CR is two line ends", {"a\n\rb"}, 64, "a\n\nb\n", false, ""},
        {"no line end at the end", {"a\nlast"}, 64, "a\nlast\n", false, ""},
        {"only line ends", {"\r\n\r\n"}, 64, "\n\n", false, ""},
        {"CR LF split over two windows", {"a\r", "\nb"}, 64, "a\nb\n", false, ""},
        {"CR at a window's end, then text", {"a\r", "b"}, 64, "a\nb\n", false, ""},
        {"CR at a window's end, then CR", {"a\r", "\r", "\n"}, 64, "a\n\n", false, ""},
        {"Ctrl-Z at the end", {"a\x1a"}, 64, "a\n", true, ""},
        {"Ctrl-Z before more text", {"a\x1a" "b\r\n", "c"}, 64, "a\n", true, "b\r\nc"},
        {"Ctrl-Z after a line end", {"a\r\n\x1a\r\n"}, 64, "a\n", true, "\r\n"},
        {"Ctrl-Z first", {"\x1a" "a"}, 64, "", true, "a"},
        {"Ctrl-Z between CR and LF", {"a\r\x1a\n"}, 64, "a\n", true, "\n"},
        {"NUL is a character", {std::string("a\0b", 3)}, 64, std::string("a\0b\n", 4), false, ""},
        {"one character at a time", {"ab\r\ncd\r"}, 1, "ab\ncd\n", false, ""},
        {"dest full at a CR", {"ab\r\n"}, 2, "ab\n", false, ""},
        {"long plain text", {plain40 + "\r\n" + plain40}, 64, plain40 + "\n" + plain40 + "\n", false, ""},
        {"CR within sixteen", {plain40.substr(0, 17) + "\r" + plain40}, 64,
         plain40.substr(0, 17) + "\n" + plain40 + "\n", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Translation t = TranslateAll(c.windows, c.max);
        EXPECT_EQ(t.Lines, c.lines);
        EXPECT_EQ(t.CtrlZ, c.ctrlZ);
        EXPECT_EQ(t.Left, c.left);
    }
}

// Input read where its translation goes, as the engine reads a file.
TEST(DosLineSplitter, TranslatesInPlace) {
    // Two CRs have been dropped by the time the twenty e's are reached, so that run is copied two
    // places down within the same buffer, over a distance shorter than the run.
    std::string buffer = "a\r\nbc\r\n\rd" + std::string(20, 'e') + "\r\nf";
    DosLineSplitter splitter;
    const char* cur = buffer.data();
    std::size_t n = splitter.Translate(cur, buffer.data() + buffer.size(), buffer.data(), buffer.size());
    // The final LF fits because the dropped CRs made room: 32 characters went in, 29 came out, and
    // this makes 30.
    n += splitter.EndInput(buffer.data() + n);
    EXPECT_EQ(buffer.substr(0, n), "a\nbc\n\nd" + std::string(20, 'e') + "\nf\n");
}

// The search ends at a Ctrl-Z, so a line end behind it does not count, while a NUL is passed over
// unless the caller names it as an end.
TEST(FirstLineEnd, KindOfTheFirstLineEnd) {
    const struct {
        std::string text;
        DosLineEnd end;
    } cases[] = {
        {"", DosLineEnd::None},
        {"begin", DosLineEnd::None},
        {"a\nb\r\n", DosLineEnd::Lf},
        {"a\r\nb\n", DosLineEnd::CrLf},
        {"a\rb\r\n", DosLineEnd::Cr},
        {"a\r", DosLineEnd::Cr},
        {"\r\n", DosLineEnd::CrLf},
        {"a\x1a\r\n", DosLineEnd::None},
        {std::string("a\0\r\n", 4), DosLineEnd::CrLf},
    };
    for (const auto& c : cases) {
        // PrintToString shows CR, LF and NUL as escapes, so a failing case can be told from its
        // trace.
        SCOPED_TRACE(testing::PrintToString(c.text));
        EXPECT_EQ(FirstLineEnd(c.text), c.end);
    }
    // With NUL as the end of the text, one between CR and LF leaves a lone CR, and one after the
    // pair changes nothing.
    const std::string_view nul("\0", 1);
    EXPECT_EQ(FirstLineEnd(std::string("a\0\r\n", 4), nul), DosLineEnd::None);
    EXPECT_EQ(FirstLineEnd(std::string("a\r\0\n", 4), nul), DosLineEnd::Cr);
    EXPECT_EQ(FirstLineEnd(std::string("a\r\n\0", 4), nul), DosLineEnd::CrLf);
}

}  // namespace
}  // namespace korvelin
