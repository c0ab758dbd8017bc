#pragma once
// korvelin-fmt --dump-matches FILE: the scanner's matches over a file, one
// line each, for looking at what the lexical rules make of a source.
#include <cstdio>
#include <string_view>

namespace korvelin {

// Scans fileName from StartCode with actions that only make the rules'
// start-condition changes, and writes one line per match to out: the rule number, a tab
// and the match text with newline, tab, CR and backslash written as \n, \t,
// \r and \\ and every other byte outside 32..126 as \xHH. A character that no
// rule matched is written with rule 0. Returns 0 at the end of the input, 1
// when the file cannot be opened (a message on err), 3 after a fatal scanner
// error (the matches before it are written, the error's letter goes to err).
int DumpMatches(std::string_view fileName, std::FILE* out, std::FILE* err);

}  // namespace korvelin
