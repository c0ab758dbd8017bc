// Runs every fixture file of the fixtures directory: whole outputs and
// messages of the engine on real tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "format_fixture.h"

namespace korvelin::testing {
namespace {

// Binary mode hands the line ends to the parser as they are stored. A file that cannot be opened
// gives an empty string here, not an error.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::filesystem::path> FixtureFiles() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(KORVELIN_FIXTURE_DIR))
        if (entry.path().extension() == ".fix") files.push_back(entry.path());
    // A directory iterator gives its entries in no fixed order; sorting keeps the order of
    // failures the same from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

// Runs check on every case of every fixture file that parses.
template <typename Check>
void ForEveryCase(Check check) {
    const std::vector<std::filesystem::path> files = FixtureFiles();
    // With no files the loop below would check nothing and the calling test would pass, so an
    // empty directory has to fail here.
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) {
        Fixture fixture;
        try {
            fixture = ParseFixture(ReadFile(file));
        } catch (const std::exception& e) {
            // A malformed file counts as one failure and is skipped, so the files after it still
            // run.
            ADD_FAILURE() << file.filename().string() << ": " << e.what();
            continue;
        }
        for (const FixtureCase& expected : fixture.Cases) {
            SCOPED_TRACE(file.filename().string() + ", case at line " + std::to_string(expected.FileLine));
            // A fatal assertion inside check leaves only that call, so the later cases are still
            // checked.
            check(fixture, expected);
        }
    }
}

TEST(FormatFixture, EveryFixtureGivesItsExpectedOutput) {
    ForEveryCase([](const Fixture& fixture, const FixtureCase& expected) {
        const FixtureCase actual =
            FormatFixtureInput(fixture.Input, expected.Options, expected.Choices);
        // Comparing with "" puts the description of the first difference into the failure message.
        EXPECT_EQ(FirstDifference(expected, actual), "");
    });
}

// Formatted text formatted again comes out the same, line for line. What
// follows the last line end is the layout a run ends with, not text: it is
// not fed back.
TEST(FormatFixture, FormattingTheOutputAgainChangesNothing) {
    ForEveryCase([](const Fixture&, const FixtureCase& expected) {
        // The expected lines serve as the first run's output, since the test above holds the
        // engine to them. The second run gets the case's own options, and its messages are not
        // compared.
        std::vector<std::string> lines = expected.Lines;
        lines.pop_back();
        std::string text;
        for (const std::string& line : lines) text += line + "\n";
        FixtureCase again = FormatFixtureInput(text, expected.Options, expected.Choices);
        // pop_back on an empty vector is undefined, so an empty result must end the check first.
        ASSERT_FALSE(again.Lines.empty());
        again.Lines.pop_back();
        EXPECT_EQ(again.Lines, lines);
    });
}

TEST(FormatFixture, ParseFixtureSplitsInputAndCases) {
    const Fixture f = ParseFixture(
        "== input: two cases ==\n"
        "a;\n"
        "== expected 2,2,2,2,0,2,0,0,3 ==\n"
        "A; |\n"
        "|\n"
        "== messages ==\n"
        "{ m }\n"
        "== expected 0,0,0,0,0,2,1,1,3 ==\n"
        "A|\n");
    EXPECT_EQ(f.Input, "a;\n");
    ASSERT_EQ(f.Cases.size(), 2u);
    EXPECT_EQ(f.Cases[0].Options, (FormatOptions{2, 2, 2, 2, 0, 2, 0, 0, 3}));
    // The closing bar goes and the blank before it stays: "A; |" gives "A; ", and a lone "|" gives
    // an empty line.
    EXPECT_EQ(f.Cases[0].Lines, (std::vector<std::string>{"A; ", ""}));
    EXPECT_EQ(f.Cases[0].Messages, (std::vector<std::string>{"{ m }"}));
    EXPECT_EQ(f.Cases[1].Options, (FormatOptions{0, 0, 0, 0, 0, 2, 1, 1, 3}));
    EXPECT_EQ(f.Cases[1].Lines, (std::vector<std::string>{"A"}));
    // Lines count from 1 over the whole text, and seven lines come before the second "expected"
    // separator.
    EXPECT_EQ(f.Cases[1].FileLine, 8);
    EXPECT_FALSE(f.Cases[1].Choices.keep_blank_lines);
}

TEST(FormatFixture, ParseFixtureReadsTheEngineChoices) {
    // The last case names the two choices in reverse, so their order must not matter.
    const Fixture f = ParseFixture(
        "== input ==\na\n"
        "== expected 2,2,2,2,0,2,0,0,3 keep-blank-lines ==\nA|\n"
        "== expected 2,2,2,2,0,2,0,0,3 keep-trailing-comments keep-blank-lines ==\nA|\n");
    ASSERT_EQ(f.Cases.size(), 2u);
    EXPECT_TRUE(f.Cases[0].Choices.keep_blank_lines);
    EXPECT_FALSE(f.Cases[0].Choices.keep_trailing_comments);
    EXPECT_TRUE(f.Cases[1].Choices.keep_blank_lines);
    EXPECT_TRUE(f.Cases[1].Choices.keep_trailing_comments);
    EXPECT_THROW(ParseFixture("== input ==\na\n== expected 0,0,0,0,0,0,0,0,0 keep-all ==\nA|\n"),
                 std::runtime_error);
}

TEST(FormatFixture, ParseFixtureRefusesAnUnclosedExpectedLine) {
    EXPECT_THROW(ParseFixture("== input ==\na\n== expected 0,0,0,0,0,0,0,0,0 ==\nA\n"),
                 std::runtime_error);
}

TEST(FormatFixture, FirstDifferenceNamesTheLine) {
    const FixtureCase expected{{}, {}, {"A", "B"}, {}, 0};
    const FixtureCase actual{{}, {}, {"A", "C", ""}, {}, 0};
    EXPECT_EQ(FirstDifference(expected, actual), "output line 2: expected \"B\", got \"C\"");
    EXPECT_EQ(FirstDifference(expected, expected), "");
}

}  // namespace
}  // namespace korvelin::testing
