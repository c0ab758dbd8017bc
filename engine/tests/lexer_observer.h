#pragma once
// Runs the real scanner over a text with an action that only records each
// match and switches the start conditions as the lexical rules do.
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace korvelin::testing {

struct LexMatch {
    int Rule;  // 0: a character taken by DefaultAction
    std::string Text;
    friend bool operator==(const LexMatch&, const LexMatch&) = default;
};
std::ostream& operator<<(std::ostream& os, const LexMatch& m);

struct LexRun {
    std::vector<LexMatch> Matches;
    std::optional<char> FatalLetter;  // set when the run stopped on a fatal error
};

// Starts in StartCode at the start of a line, as every run does.
LexRun ScanPascal(std::string_view text);

// Newline, tab, CR, backslash and bytes outside 32..126 escaped, for traces.
std::string Escaped(std::string_view text);

}  // namespace korvelin::testing
