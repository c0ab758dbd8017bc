#pragma once
// The block structure formatter: lays out the nesting of statements over the
// parser tokens that Scan returns. Everything else was written by the rule
// actions and keyword handlers while Scan looked for the next token.
#include <cstdint>

namespace korvelin {

void NextToken();            // CurrentToken := Scan()
void FormatStatementList();  // statements separated by semicolons
void FormatStatement();      // one statement, chosen by CurrentToken

// Where NextToken takes its tokens from; Scan unless a test scripts them.
using TokenSourceProc = std::int16_t (*)();
void SetTokenSource(TokenSourceProc source);

}  // namespace korvelin
