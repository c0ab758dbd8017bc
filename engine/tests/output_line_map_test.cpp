// The map from each output line to the source line it starts in: what lets a
// host pair a formatted line with its source line.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "korvelin/engine.h"

namespace korvelin {
namespace {

// Lower-case words, two spaces a level, the engine's spacing and line breaks.
constexpr FormatOptions kOptions{1, 1, 3, 3, 0, 2, 0, 0, 3};

// Each output line as "SOURCE|TEXT", one a line.
std::string MappedLines(const std::string& source, FormatOptions options = kOptions) {
    std::vector<std::uint32_t> map;
    std::vector<std::string> lines(1);
    SetOutputLineMap(&map);
    FormatText(
        source, [&](std::string_view t, TokenClass) { lines.back() += t; },
        [&] { lines.emplace_back(); }, [](std::string_view) {}, options);
    SetOutputLineMap(nullptr);
    EXPECT_EQ(map.size(), lines.size());
    std::string out;
    for (std::size_t i = 0; i < lines.size() && i < map.size(); ++i)
        out += std::to_string(map[i]) + '|' + lines[i] + '\n';
    return out;
}

struct MapCase {
    const char* Name;
    const char* Source;
    const char* Expected;
};

TEST(OutputLineMap, EachOutputLineNamesTheSourceLineItStartsIn) {
    const MapCase cases[] = {
        {"lines joined into one", "begin\n  x\n  :=\n  1;\nend.\n",
         "1|\n1|begin\n2|  x := 1;\n5|end.\n5|\n"},
        {"one line split into several", "begin a; b; end.\n",
         "1|\n1|begin\n1|  a;\n1|  b;\n1|end.\n1|\n"},
        {"a comment's lines keep their own", "{ one\n  two }\nbegin\nend.\n",
         "1|{ one\n2|  two }\n3|begin\n4|end.\n4|\n"},
        {"lines passed through as they stand", "begin\n{-}\n  x  :=1;\n{+}\nend.\n",
         "1|\n1|begin\n2|{-}\n3|  x  :=1;\n4|{+}\n5|end.\n5|\n"},
        {"empty source lines dropped", "\n\nbegin\n\n\nend.\n",
         "3|\n3|begin\n6|end.\n6|\n"},
    };
    for (const MapCase& c : cases) EXPECT_EQ(MappedLines(c.Source), c.Expected) << c.Name;
}

TEST(OutputLineMap, KeptLineEndsMapLineForLine) {
    FormatOptions kept = kOptions;
    kept.spacing = 1;
    kept.newlining = 1;
    EXPECT_EQ(MappedLines("begin\n  x :=\n    1;\nend.\n", kept),
              "1|begin\n2|  x :=\n3|    1;\n4|end.\n4|\n");
}

TEST(OutputLineMap, IsEmptiedByEachRunAndOffByDefault) {
    std::vector<std::uint32_t> map{7, 7, 7};
    SetOutputLineMap(&map);
    FormatText("begin end.\n", [](std::string_view, TokenClass) {}, [] {}, [](std::string_view) {},
               kOptions);
    SetOutputLineMap(nullptr);
    EXPECT_EQ(map, (std::vector<std::uint32_t>{1, 1, 1, 1}));
    FormatText("begin\nend.\n", [](std::string_view, TokenClass) {}, [] {}, [](std::string_view) {},
               kOptions);
    EXPECT_EQ(map, (std::vector<std::uint32_t>{1, 1, 1, 1}));
}

// A file much longer than the scanner's buffer: the line numbers are counted
// on from where they were last asked, and must come out as from the start.
TEST(OutputLineMap, LongFilesMapEveryLine) {
    std::string source = "begin\n";
    const int statements = 20000;
    for (int i = 0; i < statements; ++i) source += "  x" + std::to_string(i) + " := " + std::to_string(i) + ";\n";
    source += "end.\n";
    std::vector<std::uint32_t> map;
    SetOutputLineMap(&map);
    FormatText(source, [](std::string_view, TokenClass) {}, [] {}, [](std::string_view) {}, kOptions);
    SetOutputLineMap(nullptr);
    // An empty line before BEGIN, then one output line for each source line.
    const std::size_t lines = std::size_t(statements) + 2;
    ASSERT_EQ(map.size(), lines + 2);
    EXPECT_EQ(map[0], 1u);
    for (std::size_t i = 1; i <= lines; ++i) ASSERT_EQ(map[i], i) << i;
    EXPECT_EQ(map[lines + 1], lines);
}

}  // namespace
}  // namespace korvelin
