/*
 * Parses a lex pattern into a tree by recursive descent and tells whether a tree can match
 * nothing. ParsePattern starts a Parser, whose methods call each other from the loosest binding to
 * the tightest: alternation, concatenation, repetition, atom. They share the position pos_, which
 * stands at the next unread character, and each leaves it just behind what it has consumed. A
 * reference to a named sub-pattern is parsed by a nested Parser and its tree put in place. Errors
 * are thrown as PatternError and end the whole parse.
 */
#include "pattern.h"

#include <cctype>
#include <set>

namespace korvelin::tablegen {

namespace {

using NodePtr = std::unique_ptr<PatternNode>;

NodePtr MakeChars(const CharSet& chars) {
    auto node = std::make_unique<PatternNode>();
    node->NodeKind = PatternNode::Kind::Chars;
    node->Chars = chars;
    return node;
}

// A concatenation or alternation of one child is replaced by that child, so "a" yields a bare
// Chars node. Repetitions keep their node, since the kind itself carries meaning.
NodePtr MakeNode(PatternNode::Kind kind, std::vector<NodePtr> children) {
    if (children.size() == 1 && (kind == PatternNode::Kind::Concat || kind == PatternNode::Kind::Alternation))
        return std::move(children.front());
    auto node = std::make_unique<PatternNode>();
    node->NodeKind = kind;
    node->Children = std::move(children);
    return node;
}

// Taking an unsigned char keeps codes above 127 from becoming negative and indexing outside the
// set.
CharSet Single(unsigned char c) {
    CharSet set;
    set.set(c);
    return set;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    // The cast matters because std::tolower is undefined for negative values other than EOF.
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

class Parser {
public:
    Parser(std::string_view text, const std::map<std::string, std::string>& definitions,
           std::set<std::string>& expanding)
        : text_(text), definitions_(definitions), expanding_(expanding) {}

    Pattern ParseTop() {
        Pattern pattern;
        if (Peek('^')) {
            ++pos_;
            pattern.AtLineStart = true;
        }
        // Stops at the end, at "/" or at a ")" that nothing opened; the checks below sort out
        // which it was.
        pattern.Head = ParseAlternation();
        if (Peek('/')) {
            ++pos_;
            pattern.Tail = ParseAlternation();
            if (Peek('/')) Fail("a second trailing context");
        }
        if (pos_ < text_.size()) Fail(Peek(')') ? "unmatched \")\"" : "unexpected \"" + std::string(1, text_[pos_]) + "\"");
        return pattern;
    }

    // A named sub-pattern: an expression only, without ^ or trailing context.
    NodePtr ParseSubPattern() {
        // What can be left over here is "/" or ")". A "^" has already been refused by ParseAtom.
        NodePtr node = ParseAlternation();
        if (pos_ < text_.size()) Fail("\"" + std::string(1, text_[pos_]) + "\" is not allowed in a sub-pattern");
        return node;
    }

private:
    // False at the end of the text, so callers need no bounds test of their own before asking.
    bool Peek(char c) const { return pos_ < text_.size() && text_[pos_] == c; }

    [[noreturn]] void Fail(const std::string& message) const {
        // Columns count from 1, and pos_ from 0.
        throw PatternError(message + " at column " + std::to_string(pos_ + 1));
    }

    NodePtr ParseAlternation() {
        std::vector<NodePtr> branches;
        branches.push_back(ParseConcat());
        while (Peek('|')) {
            ++pos_;
            branches.push_back(ParseConcat());
        }
        return MakeNode(PatternNode::Kind::Alternation, std::move(branches));
    }

    NodePtr ParseConcat() {
        std::vector<NodePtr> pieces;
        while (pos_ < text_.size() && !Peek('|') && !Peek(')') && !Peek('/')) pieces.push_back(ParsePiece());
        // Refuses a missing operand, as in "a||b", "()" or "a|".
        if (pieces.empty()) Fail("empty expression");
        return MakeNode(PatternNode::Kind::Concat, std::move(pieces));
    }

    NodePtr ParsePiece() {
        NodePtr node = ParseAtom();
        // Each operator wraps the node built so far, so "a+?" becomes Optional around Plus around
        // a.
        while (pos_ < text_.size()) {
            PatternNode::Kind kind;
            if (Peek('*')) kind = PatternNode::Kind::Star;
            else if (Peek('+')) kind = PatternNode::Kind::Plus;
            else if (Peek('?')) kind = PatternNode::Kind::Optional;
            else break;
            ++pos_;
            std::vector<NodePtr> child;
            child.push_back(std::move(node));
            node = MakeNode(kind, std::move(child));
        }
        return node;
    }

    // Needs pos_ inside the text, which the loop in ParseConcat ensures.
    NodePtr ParseAtom() {
        const char c = text_[pos_];
        switch (c) {
        case '(': {
            ++pos_;
            NodePtr inner = ParseAlternation();
            // ParseConcat stops at "/" at any depth, so it is caught here to give a clearer
            // message than a missing parenthesis.
            if (Peek('/')) Fail("trailing context inside parentheses");
            if (!Peek(')')) Fail("missing \")\"");
            ++pos_;
            return inner;
        }
        case '[': return ParseClass();
        case '.': {
            ++pos_;
            CharSet any = AllButNul();
            any.reset('\n');
            return MakeChars(any);
        }
        case '"': return ParseQuoted();
        case '{': return ParseReference();
        case '\\': return MakeChars(Single(ParseEscape()));
        // Fail never returns, so these cases cannot run into one another.
        case '*': case '+': case '?': Fail("\"" + std::string(1, c) + "\" with nothing to repeat");
        case '^': Fail("\"^\" only at the front of a pattern");
        case '$': Fail("write \\$ for a dollar sign");
        case ' ': case '\t': Fail("write \\  or [ ] for a blank");
        default: break;
        }
        ++pos_;
        if (c == '\0') Fail("NUL in a pattern");
        return MakeChars(Single(static_cast<unsigned char>(c)));
    }

    // After the backslash at pos_; returns the character meant.
    unsigned char ParseEscape() {
        ++pos_;
        if (pos_ >= text_.size()) Fail("a backslash at the end");
        const char c = text_[pos_++];
        switch (c) {
        case 'n': return '\n';
        case 't': return '\t';
        case 'f': return '\f';
        case 'r': return '\r';
        case 'v': return '\v';
        case 'a': return '\a';
        case 'b': return '\b';
        case 'x': {
            int value = 0;
            int digits = 0;
            // Reads at most two digits: "\x41" gives 4 * 16 + 1 = 65, and in "\x412" the 2 is left
            // as an ordinary character.
            while (digits < 2 && pos_ < text_.size() && HexDigit(text_[pos_]) >= 0) {
                value = value * 16 + HexDigit(text_[pos_++]);
                ++digits;
            }
            if (digits == 0) Fail("\\x without hexadecimal digits");
            if (value == 0) Fail("NUL in a pattern");
            return static_cast<unsigned char>(value);
        }
        // Without this case "\0" would fall to the default and mean the digit 0.
        case '0': Fail("NUL in a pattern");
        default: return static_cast<unsigned char>(c);
        }
    }

    // Reads one character with operators taken literally; only the backslash stays special. The
    // caller must have checked that the text has not ended.
    unsigned char ParseClassChar() {
        if (Peek('\\')) return ParseEscape();
        const char c = text_[pos_++];
        if (c == '\0') Fail("NUL in a pattern");
        return static_cast<unsigned char>(c);
    }

    NodePtr ParseClass() {
        ++pos_;
        const bool negated = Peek('^');
        if (negated) ++pos_;
        CharSet set;
        bool first = true;
        while (true) {
            if (pos_ >= text_.size()) Fail("missing \"]\"");
            // A "]" straight after "[" or "[^" is an ordinary member, so "[]a]" holds "]" and "a".
            if (Peek(']') && !first) break;
            first = false;
            const unsigned char low = ParseClassChar();
            // A dash makes a range only when something other than "]" follows it. In "[a-]" the
            // dash is a plain member.
            if (Peek('-') && pos_ + 1 < text_.size() && text_[pos_ + 1] != ']') {
                ++pos_;
                const unsigned char high = ParseClassChar();
                if (high < low) Fail("a range backwards");
                // The counter is an int because an unsigned char would wrap from 255 to 0 and
                // never pass a high end of 255.
                for (int c = low; c <= high; ++c) set.set(c);
            } else {
                set.set(low);
            }
        }
        ++pos_;
        if (negated) set = AllButNul() & ~set;
        set.reset(0);
        // Reached when a negated class lists every code but NUL, as "[^\x01-\xFF]" does.
        if (set.none()) Fail("an empty class");
        return MakeChars(set);
    }

    NodePtr ParseQuoted() {
        ++pos_;
        std::vector<NodePtr> chars;
        while (!Peek('"')) {
            // Peek is false at the end of the text as well, so this test is what ends the loop
            // when the quote is never closed.
            if (pos_ >= text_.size()) Fail("missing closing quote");
            chars.push_back(MakeChars(Single(ParseClassChar())));
        }
        ++pos_;
        if (chars.empty()) Fail("an empty quoted string");
        // The string comes back as one node, so a following operator repeats all of it: "ab"*
        // matches abab.
        return MakeNode(PatternNode::Kind::Concat, std::move(chars));
    }

    NodePtr ParseReference() {
        const std::size_t close = text_.find('}', pos_);
        if (close == std::string_view::npos) Fail("missing \"}\"");
        const std::string name(text_.substr(pos_ + 1, close - pos_ - 1));
        const auto definition = definitions_.find(name);
        if (definition == definitions_.end()) {
            // Tells a count such as a{2,3} from a misspelt name by the leading digit.
            if (!name.empty() && std::isdigit(static_cast<unsigned char>(name[0])))
                Fail("repetition counts are not supported");
            Fail("unknown sub-pattern {" + name + "}");
        }
        // The set holds the names now being expanded and is shared with the nested parsers, so a
        // cycle through several definitions is found too: A using B using A fails at the second A.
        if (!expanding_.insert(name).second) Fail("sub-pattern {" + name + "} refers to itself");
        NodePtr node;
        try {
            node = Parser(definition->second, definitions_, expanding_).ParseSubPattern();
        } catch (const PatternError& error) {
            // pos_ is still at the opening brace, so the outer column points at the reference and
            // the inner message keeps its own column within the definition.
            Fail(std::string("in {") + name + "}: " + error.what() + ",");
        }
        // Removed once expanded, so that a name may be used again side by side, as in {D}{D}.
        expanding_.erase(name);
        pos_ = close + 1;
        return node;
    }

    // A view and two references, not copies: the text, the definitions and the set must outlive
    // the parser.
    std::string_view text_;
    std::size_t pos_ = 0;
    const std::map<std::string, std::string>& definitions_;
    std::set<std::string>& expanding_;
};

}  // namespace

bool MatchesEmpty(const PatternNode& node) {
    using Kind = PatternNode::Kind;
    switch (node.NodeKind) {
    case Kind::Chars: return false;
    case Kind::Star:
    case Kind::Optional: return true;
    // A repetition that runs at least once can be empty exactly when its operand can.
    case Kind::Plus: return MatchesEmpty(*node.Children.front());
    // A sequence is empty only if all its parts can be: a*b? can, a*b cannot. An alternation needs
    // just one such branch.
    case Kind::Concat:
        for (const auto& child : node.Children)
            if (!MatchesEmpty(*child)) return false;
        return true;
    case Kind::Alternation:
        for (const auto& child : node.Children)
            if (MatchesEmpty(*child)) return true;
        return false;
    }
    return false;
}

Pattern ParsePattern(std::string_view text, const std::map<std::string, std::string>& definitions) {
    // A new set for each pattern, as expansion state must not carry over from one rule to the
    // next.
    std::set<std::string> expanding;
    return Parser(text, definitions, expanding).ParseTop();
}

}  // namespace korvelin::tablegen
