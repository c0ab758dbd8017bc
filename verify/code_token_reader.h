#pragma once
// Reads the tokens of code_tokens.h one at a time, straight from the text:
// no copy and no allocation, so two texts can be compared in one pass.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "code_tokens.h"

namespace korvelin::verify {

class CodeTokenReader;

// Where two texts read in step stopped: the first pair of tokens that
// differ, or the end of one or both texts.
struct TokenPair {
    bool MoreA = false, MoreB = false;  // false: that text had ended
    CodeToken A, B;                     // the tokens read, where there was one
};

// Reads a and b in step while their tokens are the same. Returns true with
// the pair where they stopped being so (both Mores false: they read the
// same to the end). Returns false once a has gone pauseAfter bytes further;
// a later call goes on from there.
bool ReadWhileSame(CodeTokenReader& a, CodeTokenReader& b, TokenPair& at,
                   std::size_t pauseAfter = std::numeric_limits<std::size_t>::max());

// What CompareCodeTokens tells of the place where ReadWhileSame stopped a
// and b; none when they read the same to the end.
std::optional<CodeDifference> DifferenceAt(const CodeTokenReader& a, const CodeTokenReader& b,
                                          const TokenPair& at);

class CodeTokenReader {
public:
    explicit CodeTokenReader(std::string_view text);

    // The next token; false at the end of the text.
    bool Next(CodeToken& token);

    // The line reached: the last line once Next has returned false.
    std::uint32_t Line() const { return line_; }

    // How far the text has been read: no token to come starts before it.
    const char* Position() const { return p_; }

    // The text goes on to end, past the end given so far in the same
    // memory: for a text still being written (growing_text.h tells where
    // such an end may be put), or one whose end is known (NUL and Ctrl-Z
    // are then not looked for).
    void ReadOn(const char* end) { end_ = end; }

private:
    friend bool ReadWhileSame(CodeTokenReader&, CodeTokenReader&, TokenPair&, std::size_t);

    void SkipGap();
    void SkipCodeGap();
    CodeToken ReadToken();
    const char* SkipPast(const char* from, std::string_view closer);
    void CountLines(const char* from, const char* to);

    const char* p_;
    const char* end_;
    std::uint32_t line_ = 1;

    // Assembler state: what the gap before the current token held, and
    // whether the token before it already separates instructions.
    bool inAsm_ = false;
    bool gapHadBlank_ = false;
    bool gapHadLineEnd_ = false;
    bool afterSeparator_ = false;
    const char* gapLineEnd_ = nullptr;
    std::uint32_t gapLineEndLine_ = 0;
    bool held_ = false;
    CodeToken heldToken_;
};

// Where two texts first differ when a line end (CR LF, CR or LF) reads as
// any other: the offset in each; none when they read the same.
struct TextOffsets {
    std::size_t A = 0, B = 0;
};
std::optional<TextOffsets> DifferenceBesideLineEnds(std::string_view a, std::string_view b);

// Whether two tokens read the same: case folded but in strings and
// directives, blanks in directives normalised, line ends in text blocks
// read alike.
bool SameToken(const CodeToken& a, const CodeToken& b);

}  // namespace korvelin::verify
