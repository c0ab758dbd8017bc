#pragma once
// Codes that Scan hands to the block structure formatter.
#include <cstdint>

namespace korvelin {

enum ParserToken : std::int16_t {
    TokEndOfInput = 0,
    TokSemicolon = 256,  // outside parentheses
    TokBegin = 257,      // BEGIN; INITIALIZATION in Delphi
    TokEnd = 258,        // only in a statement part
    TokOf = 259,         // only in a statement part
    TokAsm = 260,
    TokThen = 261,
    TokElse = 262,
    TokDo = 263,
    TokRepeat = 264,
    TokUntil = 265,
    TokUnit = 266,
    TokTry = 267,
    TokFinally = 268,
    TokExcept = 269,
};

}  // namespace korvelin
