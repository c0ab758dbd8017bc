#pragma once
// Parsing one lex pattern into a tree.
//
// Supported: characters and escapes (\n \t \f \r \v \a \b \xHH, a backslash
// before any other character for the character itself), "quoted strings",
// classes [...] and negated classes [^...], ".", * + ?, |, grouping, {Name}
// for a named sub-pattern, ^ at the front and one r/s trailing context at the
// top level. No class or "." ever holds NUL; "." and a negated class hold
// newline only as the class says ("." never, [^...] unless it lists \n).
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "char_set.h"

namespace korvelin::tablegen {

class PatternError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct PatternNode {
    enum class Kind { Chars, Concat, Alternation, Star, Plus, Optional };
    Kind NodeKind;
    CharSet Chars;                                      // Kind::Chars
    std::vector<std::unique_ptr<PatternNode>> Children;  // the others
};

struct Pattern {
    bool AtLineStart = false;           // ^ at the front
    std::unique_ptr<PatternNode> Head;  // the match proper
    std::unique_ptr<PatternNode> Tail;  // trailing context after "/", or null
};

// True when the node matches the empty text.
bool MatchesEmpty(const PatternNode& node);

Pattern ParsePattern(std::string_view text, const std::map<std::string, std::string>& definitions);

}  // namespace korvelin::tablegen
