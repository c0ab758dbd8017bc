#pragma once
// The tokens of a Pascal text as the compilers read them (FPC, Delphi): what
// formatting must keep, whatever it does to layout, comments and letter case.
//
// - Comments are dropped, except compiler directives "{$...}" and "(*$...*)",
//   which are tokens with their blanks normalised. "{ }" comments do not
//   nest; "//" runs to the line end.
// - A string is the longest quoted text that closes on its line; a quote that
//   closes none is a token alone. A text block (Delphi's multi-line string:
//   an odd number of quotes, three or more, ending their line, up to the
//   first line whose first non-blank characters are as many quotes, and no
//   more) is one token, compared byte for byte but for its line ends; one
//   that never closes runs to the end of the text.
// - Identifiers ("&name" too), numbers (decimal with fraction and exponent,
//   "$hex", "&octal", "%binary"), "#" character codes, the two-character
//   symbols := <= >= <> .. (. .) += -= *= /= << >> >< ** @@, "..." and every
//   other byte as a token alone. Letter case is folded when tokens are compared,
//   except in strings and directives.
// - Between ASM and its END, where line ends and blanks are part of the code,
//   a line end is a token and every token says whether a blank or a comment
//   stood before it on its line. Line ends directly after ASM or ";", before
//   END or after another line end are not tokens, and neither is a blank
//   after ";": they separate instructions as a line end does.
// - The text ends at a NUL or a Ctrl-Z, as the formatter's input does.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvelin::verify {

enum class TokenKind : std::uint8_t {
    Word,        // identifier or reserved word, "&name" included
    Number,      // decimal, $hex, &octal, %binary, #code
    String,      // quoted, quotes included
    TextBlock,   // a multi-line string, from its opening to its closing quotes
    Directive,   // "{$...}" or "(*$...*)", delimiters included
    Symbol,      // one of the two-character symbols or one other byte
    LineEnd,     // only in assembler
};

struct CodeToken {
    std::string_view Text;      // as it stands in the text read
    std::uint32_t Line = 0;     // 1-based line of its first character
    TokenKind Kind = TokenKind::Symbol;
    bool BlankBefore = false;   // only in assembler: a blank or comment before it on its line
};

std::vector<CodeToken> ReadCodeTokens(std::string_view text);

// How much of text is read: what comes before its first NUL or Ctrl-Z, or
// all of it.
std::size_t CodeTextLength(std::string_view text);

// Whether t is the word, in any letter case.
bool IsWord(const CodeToken& t, std::string_view word);

struct CodeDifference {
    std::uint32_t SourceLine = 0;
    std::uint32_t FormattedLine = 0;
    std::string What;   // e.g. "'foo' became 'foobar'"
};

// The first place where the two texts read to different tokens; none when
// they read the same. One pass over both, no allocation until a difference.
std::optional<CodeDifference> CompareCodeTokens(std::string_view source,
                                                std::string_view formatted);

}  // namespace korvelin::verify
