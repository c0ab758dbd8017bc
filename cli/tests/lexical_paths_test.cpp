// Paths as text, as the search for korvelin.ini takes them apart.
#include <gtest/gtest.h>
#include <unistd.h>

#include "lexical_paths.h"

namespace korvelin::cli {
namespace {

TEST(LexicalPaths, NormalAndParent) {
    // Parent works on the text as it stands and drops the last component, even when that is .. or
    // empty after a trailing slash: /a/b/.. has the parent /a/b but the normal form /a/. In normal
    // forms a .. at the root vanishes, while a leading .. in a relative path stays, since nothing
    // before it can cancel it.
    const struct {
        const char *Path, *Normal, *Parent;
    } cases[] = {
        {"", "", ""},
        {"/", "/", "/"},
        {"//", "//", "//"},
        {"//a", "/a", "/"},
        {"///a//b", "/a/b", "///a"},
        {"/a/b", "/a/b", "/a"},
        {"/a/b/", "/a/b/", "/a/b"},
        {"/a//", "/a/", "/a"},
        {"/a/b/..", "/a/", "/a/b"},
        {"/a/./..", "/", "/a/."},
        {"/../a", "/a", "/.."},
        {"/.", "/", "/"},
        {"/./", "/", "/."},
        {"a", "a", ""},
        {"a/.", "a/", "a"},
        {"a/./b/", "a/b/", "a/./b"},
        {"a/..", ".", "a"},
        {"a/b/../../", ".", "a/b/../.."},
        {".", ".", ""},
        {"./", ".", "."},
        {"..", "..", ""},
        {"../", "..", ".."},
        {"../a/..", "..", "../a"},
        {"a/../../b", "../b", "a/../.."},
        {".a/..b/...", ".a/..b/...", ".a/..b"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NormalPath(c.Path), c.Normal) << '"' << c.Path << '"';
        EXPECT_EQ(ParentPath(c.Path), c.Parent) << '"' << c.Path << '"';
    }
}

TEST(LexicalPaths, JoinAndAbsolute) {
    EXPECT_EQ(JoinPath("/a", "x"), "/a/x");
    EXPECT_EQ(JoinPath("/", "x"), "/x");
    EXPECT_EQ(JoinPath("a/", "x"), "a/x");
    EXPECT_EQ(JoinPath("", "x"), "x");

    char cwd[4096];
    ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
    // The working directory is put in front without normalising, so the .. survives. An empty path
    // stays empty and does not become the working directory.
    EXPECT_EQ(AbsolutePath("a/../b"), JoinPath(cwd, "a/../b"));
    EXPECT_EQ(AbsolutePath("/x/./y"), "/x/./y");
    EXPECT_EQ(AbsolutePath(""), "");
}

}  // namespace
}  // namespace korvelin::cli
