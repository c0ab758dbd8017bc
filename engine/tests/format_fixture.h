#pragma once
// Whole-output fixtures: one source text and, for each set of options, the
// lines the engine gives and the messages it reports.
//
// File layout (each separator line starts with "== " and ends with " =="):
//   == input: what the fixture shows ==
//   source lines
//   == expected B0,B1,...,B8 [CHOICE...] ==
//   where a CHOICE names an engine choice that is on: keep-blank-lines,
//   keep-trailing-comments, trim-trailing-blanks, guide-spacing,
//   guide-blocks, keep-comment-lines, keep-directive-lines,
//   keep-line-breaks, or guide for all of them
//   output lines, each closed by "|" so trailing blanks show; the last is
//   the text after the last line end
//   == messages ==            (optional; without it no message is expected)
//   one message per line
// and any number of further "expected" sections.
#include <optional>
#include <string>
#include <vector>

#include "korvelin/engine.h"

namespace korvelin::testing {

struct FixtureCase {
    FormatOptions Options;
    FormatChoices Choices;
    std::vector<std::string> Lines;
    std::vector<std::string> Messages;
    int FileLine = 0;  // of the "expected" separator
};

struct Fixture {
    std::string Input;
    std::vector<FixtureCase> Cases;
};

// Throws std::runtime_error naming the line when the text is malformed.
Fixture ParseFixture(const std::string& text);

// Formats the input with the case's options; the lines a host that appends
// every text shows, the text after the last line end as the last line.
FixtureCase FormatFixtureInput(const std::string& input, const FormatOptions& options,
                               const FormatChoices& choices = {});

// "" when they agree, else where and how the actual output first differs.
std::string FirstDifference(const FixtureCase& expected, const FixtureCase& actual);

}  // namespace korvelin::testing
