/*
 * Checks the INI line reader by turning each line it yields into one string, which a table of
 * inputs can compare at a glance. The name tests cover the comparison and folding of keys apart
 * from the reader.
 */
#include "ini_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvelin {
namespace {

// Each line as "number kind text|key|value".
std::vector<std::string> Lines(std::string_view text) {
    // Indexed by the line's What, so the order here must follow the values of that enumeration.
    static const char* const kKinds[] = {"blank", "comment", "section", "entry", "other"};
    std::vector<std::string> lines;
    IniLines reader(text);
    for (IniLine line; reader.Next(line);)
        lines.push_back(std::to_string(line.Number) + " " + kKinds[line.What] + " " + std::string(line.Text) + "|" +
                        std::string(line.Key) + "|" + std::string(line.Value));
    return lines;
}

TEST(IniLines, KindsAndTrimming) {
    const struct {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"empty", "", {}},
        {"last line without LF", "a=1\nb=2", {"1 entry a=1|a|1", "2 entry b=2|b|2"}},
        {"a final LF starts no line", "a=1\n", {"1 entry a=1|a|1"}},
        {"blanks and CRs at the ends", " \t[Options] \r\n Key = v 1\t\r\r\n",
         {"1 section [Options]||", "2 entry Key = v 1|Key|v 1"}},
        {"blank lines", "\n \t\r\n", {"1 blank ||", "2 blank ||"}},
        {"comments", "; a=1\n # b\n", {"1 comment ; a=1||", "2 comment # b||"}},
        {"split at the first =", "a = b = c\n=x\n", {"1 entry a = b = c|a|b = c", "2 entry =x||x"}},
        {"other", "junk\n[open\n", {"1 other junk||", "2 section [open||"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Lines(c.text), c.lines);
    }
}

TEST(IniLines, NamesMatchWhateverTheCaseOfAsciiLetters) {
    EXPECT_TRUE(SameIniName("Number_Of_Indents", "number_of_indents"));
    EXPECT_FALSE(SameIniName("spacing", "spacings"));
    // The two bytes differ by 0x20, just as ASCII capitals and small letters do, but lie outside
    // ASCII and so stay different.
    EXPECT_FALSE(SameIniName("\xC4", "\xE4"));
    EXPECT_EQ(FoldedIniName("Font\xC4Z"), "font\xC4z");
}

}  // namespace
}  // namespace korvelin
