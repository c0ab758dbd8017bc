// Unified diffs of formatted text against its source.
#include <gtest/gtest.h>

#include "unified_diff.h"

namespace korvelin::cli {
namespace {

TEST(UnifiedDiff, HunksWithThreeLinesOfContext) {
    // The nine-line row leaves seven equal lines between its changes and gets two hunks; the
    // seven-line row leaves five and gets one. An empty side is written as 0,0, and a count of 1
    // is left out, as in +1.
    const struct {
        std::string Before, After, Diff;
    } cases[] = {
        {"a\n", "a\n", ""},
        {"a\nb\nc\n", "a\nB\nc\n", "@@ -1,3 +1,3 @@\n a\n-b\n+B\n c\n"},
        {"", "x\n", "@@ -0,0 +1 @@\n+x\n"},
        {"x\n", "", "@@ -1 +0,0 @@\n-x\n"},
        {"a\nb", "a\nb\n", "@@ -1,2 +1,2 @@\n a\n-b\n\\ No newline at end of file\n+b\n"},
        // Changes more than six lines apart are hunks of their own.
        {"1\n2\n3\n4\n5\n6\n7\n8\n9\n", "0\n2\n3\n4\n5\n6\n7\n8\n0\n",
         "@@ -1,4 +1,4 @@\n-1\n+0\n 2\n 3\n 4\n@@ -6,4 +6,4 @@\n 6\n 7\n 8\n-9\n+0\n"},
        {"1\n2\n3\n4\n5\n6\n7\n", "0\n2\n3\n4\n5\n6\n0\n",
         "@@ -1,7 +1,7 @@\n-1\n+0\n 2\n 3\n 4\n 5\n 6\n-7\n+0\n"},
        {"a\nb\nc\nd\n", "a\nc\nx\nd\n", "@@ -1,4 +1,4 @@\n a\n-b\n c\n+x\n d\n"},
    };
    for (const auto& c : cases) {
        // Equal texts must give an empty result, without even the two header lines.
        const std::string header = c.Diff.empty() ? "" : "--- a/f.pas\n+++ b/f.pas\n";
        EXPECT_EQ(UnifiedDiff("f.pas", c.Before, c.After), header + c.Diff) << c.Before;
    }
}

}  // namespace
}  // namespace korvelin::cli
