// korvelin-fmt --dump-matches: the lines written for a file's matches.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "dump_matches.h"
#include "scanner.h"

namespace korvelin {
namespace {

// Each run replaces out_ and err_, so they hold what the latest call wrote, and a test must check
// them before it runs the next dump.
class DumpMatchesTest : public ::testing::Test {
protected:
    // Tests that write no file are fine here: remove returns false for a missing path and does not
    // throw.
    void TearDown() override { std::filesystem::remove(path_); }

    // Runs DumpMatches on a file holding content; returns its result.
    int Dump(const std::string& content) {
        // The stream is a temporary that closes at the end of this statement, which puts the
        // content on disk before DumpNamed opens the file.
        std::ofstream(path_, std::ios::binary) << content;
        return DumpNamed(path_.string());
    }
    int DumpNamed(const std::string& name) {
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        const int result = DumpMatches(name, out, err);
        out_ = ReadBack(out);
        err_ = ReadBack(err);
        return result;
    }
    // Takes over the stream: closing it also deletes the file that tmpfile made. The rewind is
    // required between writing a stream and reading it.
    static std::string ReadBack(std::FILE* f) {
        std::string text;
        std::rewind(f);
        // c is an int so that a byte of 0xFF is not mistaken for EOF.
        for (int c; (c = std::fgetc(f)) != EOF;) text += char(c);
        std::fclose(f);
        return text;
    }

    // Named after the test: CTest may run the tests of this file side by side.
    std::filesystem::path path_ =
        std::filesystem::temp_directory_path() /
        (std::string("korvelin_dump_") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".pas");
    std::string out_, err_;
};

TEST_F(DumpMatchesTest, OneLinePerMatchWithEscapes) {
    EXPECT_EQ(Dump("x:=\t'a\\b';// \x01\xE9\x7F\r\n{-}\r\n { c\r\n{+}\n(* d *)"), 0);
    // Each line is a match's number, a tab and its text. A CR LF pair shows as a single \n, and
    // the last line gets one too although the input lacks it.
    EXPECT_EQ(out_,
              "4\tx\n"
              "6\t:=\n"
              "2\t\\t\n"
              "7\t'a\\\\b'\n"
              "24\t;\n"
              "39\t// \\x01\\xE9\\x7F\n"
              "1\t\\n\n"
              "25\t{-}\n"
              "28\t\\n\n"
              "27\t { c\n"
              "28\t\\n\n"
              "26\t{+}\n"
              "1\t\\n\n"
              "34\t(*\n"
              "35\t d \n"
              "37\t*)\n"
              "1\t\\n\n");
    EXPECT_EQ(err_, "");
}

TEST_F(DumpMatchesTest, FileThatCannotBeOpened) {
    EXPECT_EQ(DumpNamed("/nonexistent/korvelin/x.pas"), 1);
    EXPECT_EQ(out_, "");
    EXPECT_EQ(err_, "Illegal input file: /nonexistent/korvelin/x.pas\n");
}

TEST_F(DumpMatchesTest, FatalErrorKeepsTheMatchesBeforeIt) {
    // The token that reaches the limit leaves no line of its own; a and ; were written before it.
    EXPECT_EQ(Dump("a;" + std::string(kMaxTokenLength, 'x') + "\n"), 3);
    EXPECT_EQ(out_, "4\ta\n24\t;\n");
    EXPECT_EQ(err_, "B\n");
    // The next run starts afresh.
    EXPECT_EQ(Dump("b\n"), 0);
    EXPECT_EQ(out_, "4\tb\n1\t\\n\n");
}

}  // namespace
}  // namespace korvelin
