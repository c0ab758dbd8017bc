/*
 * Checks how a text file is split into lines and how the tabs in a line are expanded. The file
 * tests write exact bytes into a temporary directory, read them back through TextFileLines by
 * calling Next until it returns false, and compare the lines, the cut flags or the error raised.
 * The tab tests need no file: they hold ExpandTabs against fixed results and against a slow
 * version that follows the rule one insertion at a time. The fixed results check that slow version
 * too, before 2000 generated lines rely on it.
 */
#include "TextFileLines.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TabExpansion.h"
#include "errors.h"

namespace korvelin {
namespace {

namespace fs = std::filesystem;

// The reader and the tab expansion share this limit. The tab cases count on its being a multiple
// of 8: a tab after kMax - 1 characters adds no space.
constexpr std::size_t kMax = TextFileLines::kMaxLine;

class TBigTextFileLines : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's files.
        dir_ = fs::temp_directory_path() / ("korvelin_textfile_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Write(const std::string& name, const std::string& content) {
        const fs::path path = dir_ / name;
        // Binary mode stores CR, LF and Ctrl-Z as given. The unnamed stream closes at the end of
        // the statement, so the content is on file before the path is returned.
        std::ofstream(path, std::ios::binary) << content;
        return path.string();
    }

    static std::vector<std::string> ReadAll(const std::string& fileName) {
        TextFileLines file(fileName);
        std::vector<std::string> lines;
        std::string line;
        while (file.Next(line)) lines.push_back(line);
        return lines;
    }

    fs::path dir_;
};

struct LinesCase {
    const char* name;
    std::string content;
    std::vector<std::string> lines;
};

TEST_F(TBigTextFileLines, LineEndsAndTheEndOfTheFile) {
    const std::string big(70000, 'x');
    // The literals after "\x1a" are split because a hex escape would take a following "a" or "c"
    // as one of its digits. The NUL case passes lengths because a C string would end at the NUL.
    const LinesCase cases[] = {
        {"empty file", "", {}},
        {"CR LF", "a\r\nb\r\n", {"a", "b"}},
        {"LF only", "a\nb\n", {"a", "b"}},
        {"lone CR", "a\rb\r", {"a", "b"}},
        {"mixed", "a\r\n\nb\r\rc", {"a", "", "b", "", "c"}},
        {"LF CR is two ends", "a\n\rb", {"a", "", "b"}},
        {"no line end at the end", "a\nlast", {"a", "last"}},
        {"only a line end", "\r\n", {""}},
        {"Ctrl-Z ends the file", "a\nb\x1a" "c\nd\n", {"a", "b"}},
        {"Ctrl-Z after a line end", "a\r\n\x1a\r\n", {"a"}},
        {"Ctrl-Z first", "\x1a" "a\n", {}},
        {"NUL is an ordinary character", std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
        {"longer than a line is kept", std::string(kMax + 45, 'y') + "\nz", {std::string(kMax, 'y'), "z"}},
        {"as long as a line is kept", std::string(kMax, 'y') + "\n", {std::string(kMax, 'y')}},
        {"line across the read buffer", big + "\r\nz", {std::string(kMax, 'x'), "z"}},
        {"CR LF split by the read buffer", std::string(65535, '\n') + "\r\nz",
         [] {
             // The CR is byte 65535 and the LF byte 65536, so the pair lies across a 64 KiB
             // boundary. The LFs give 65535 empty lines and the pair only one more; read as two
             // ends, it would give two.
             std::vector<std::string> v(65535, "");
             v.push_back("");
             v.push_back("z");
             return v;
         }()},
    };
    for (const LinesCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadAll(Write("case.txt", c.content)), c.lines);
    }
}

TEST_F(TBigTextFileLines, TellsWhichLinesWereCut) {
    TextFileLines file(Write("cut.txt", "short\n" + std::string(kMax + 1, 'c') + "\n" + std::string(kMax, 'k') + "\nend"));
    std::vector<bool> cut;
    // LineCut tells about the line Next has just returned, so it is asked once after each. A line
    // of kMax characters is whole; one more character makes it cut.
    std::string line;
    while (file.Next(line)) cut.push_back(file.LineCut());
    EXPECT_EQ(cut, (std::vector<bool>{false, true, false, false}));
}

// A line that exactly fills up has dropped nothing: kMax - 8 characters, 7 spaces and "x" make
// kMax. With kMax - 5, the 4 spaces and "end" make kMax + 2, so two are dropped.
TEST(TBigTextTabs, TellsWhetherTheExpansionDroppedCharacters) {
    const struct {
        std::string line;
        bool dropped;
    } cases[] = {
        {"\tx", false},
        {std::string(kMax - 8, 'w') + "\tx", false},
        {std::string(kMax - 5, 'w') + "\tend", true},
        {"\t" + std::string(kMax - 1, 'w'), true},
    };
    for (const auto& c : cases) {
        // Starts as the opposite of the expected value, so ExpandTabs must write the flag in both
        // cases, not just when it drops something.
        bool dropped = !c.dropped;
        ExpandTabs(c.line, &dropped);
        EXPECT_EQ(dropped, c.dropped) << c.line.size();
    }
}

TEST_F(TBigTextFileLines, NameLongerThan79CharactersIsUsedWhole) {
    const std::string longName = std::string(90, 'n') + ".pas";
    // The decoy's whole path is 79 characters long and begins like the real one. A reader that cut
    // the path there would open it and return "wrong file".
    Write(longName.substr(0, 79 - (dir_.string().size() + 1)), "wrong file\n");
    EXPECT_EQ(ReadAll(Write(longName, "right file\n")), std::vector<std::string>{"right file"});
}

// The constructor itself must raise, before any call of Next. That matters for a directory, which
// Linux lets a program open for reading and refuses only at the read.
TEST_F(TBigTextFileLines, FilesThatCannotBeReadRaiseWithTheirName) {
    const std::string missing = (dir_ / "missing.pas").string();
    const std::string directory = dir_.string();
    struct ErrorCase {
        std::string fileName;
        std::string message;
    } cases[] = {
        {missing, "Cannot open file " + missing + ": No such file or directory"},
        {directory, "Cannot open file " + directory + ": Is a directory"},
        {"", "Cannot open file : No such file or directory"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.fileName);
        try {
            TextFileLines file(c.fileName);
            ADD_FAILURE() << "no exception";
        } catch (const EInOutError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST_F(TBigTextFileLines, UnreadableFileRaises) {
    // Permissions don't stop root, so the file would open and the test would fail for no reason.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    const std::string name = Write("locked.pas", "x\n");
    fs::permissions(name, fs::perms::none);
    try {
        TextFileLines file(name);
        ADD_FAILURE() << "no exception";
    } catch (const EInOutError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file " + name + ": Permission denied");
    }
}

// The tab rule as stated: delete the first tab at 1-based position P, then
// insert spaces at P while P is not a multiple of 8; an insertion into a
// full line drops its last character.
std::string ExpandTabsStepByStep(std::string line) {
    // Each round removes one tab and inserts only spaces, so the loop ends. For "ab\tc" the tab is
    // at index 2, so P runs from 3 to 7, which gives five spaces and puts "c" at position 8.
    for (std::size_t tab; (tab = line.find('\t')) != std::string::npos;) {
        line.erase(tab, 1);
        for (std::size_t p = tab + 1; p % 8 != 0; ++p) {
            line.insert(p - 1, 1, ' ');
            // The character dropped may be a later tab, which then never gets expanded.
            if (line.size() > kMax) line.pop_back();
        }
    }
    return line;
}

TEST(TBigTextTabs, TabsMoveToTheNextMultipleOf8) {
    const struct {
        std::string line;
        std::string expanded;
    } cases[] = {
        {"\tx", "       x"},
        {"ab\tc", "ab     c"},
        {"abcdefg\tx", "abcdefgx"},
        {"abcdefgh\tx", "abcdefgh       x"},
        {"\t\t", "       "},
        {"a\t\tb", "a      b"},
        {"no tabs", "no tabs"},
        {std::string(kMax - 5, 'w') + "\tend", std::string(kMax - 5, 'w') + "    e"},
        {std::string(kMax - 1, 'w') + "\t", std::string(kMax - 1, 'w')},
        {std::string(kMax - 2, 'w') + "\tz", std::string(kMax - 2, 'w') + " z"},
        {"\t" + std::string(kMax - 1, 'w'), "       " + std::string(kMax - 7, 'w')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ExpandTabs(c.line), c.expanded);
        EXPECT_EQ(ExpandTabsStepByStep(c.line), c.expanded);
    }
}

TEST(TBigTextTabs, FullLinesMatchTheStepByStepRule) {
    // Lines near the limit with tabs in many places, where a dropped
    // character may itself be a later tab.
    unsigned seed = 12345;
    // A fixed seed makes the same lines on every run, so the number in a failure's trace leads
    // back to its line.
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int n = 0; n < 2000; ++n) {
        std::string line;
        // Lengths run from kMax - 55 to kMax, so a line fits before expansion and a few tabs can
        // push it over the limit.
        const std::size_t length = kMax - 55 + next() % 56;
        for (std::size_t i = 0; i < length; ++i) line += next() % 5 == 0 ? '\t' : static_cast<char>('a' + next() % 26);
        SCOPED_TRACE(n);
        ASSERT_EQ(ExpandTabs(line), ExpandTabsStepByStep(line));
    }
}

}  // namespace
}  // namespace korvelin
