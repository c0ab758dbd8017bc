/*
 * Builds one automaton from the pattern trees of all rules. Builder turns each tree node into a
 * fragment with one entry and one exit, and joins fragments by empty links. BuildNfa then adds the
 * states carrying the rule's mark and match, and enters the head in the start states where the
 * rule applies. States are referred to by number throughout, because the vector holding them grows
 * as fragments are built.
 */
#include "nfa.h"

#include <algorithm>

namespace korvelin::tablegen {

namespace {

struct Fragment {
    int Start, End;
};

class Builder {
public:
    explicit Builder(Nfa& nfa) : nfa_(nfa) {}

    int NewState() {
        nfa_.States.emplace_back();
        return static_cast<int>(nfa_.States.size()) - 1;
    }

    void Link(int from, int to) { nfa_.States[from].Empty.push_back(to); }

    // Recurses over the tree, building children before linking them. Concat and the repetitions
    // read Children.front(), so they need at least one child.
    Fragment Build(const PatternNode& node) {
        using Kind = PatternNode::Kind;
        switch (node.NodeKind) {
        case Kind::Chars: {
            // Braced initialisers are evaluated left to right, so Start gets the lower number.
            Fragment f{NewState(), NewState()};
            nfa_.States[f.Start].Edges.emplace_back(node.Chars, f.End);
            return f;
        }
        case Kind::Concat: {
            Fragment f = Build(*node.Children.front());
            for (std::size_t i = 1; i < node.Children.size(); ++i) {
                Fragment next = Build(*node.Children[i]);
                Link(f.End, next.Start);
                f.End = next.End;
            }
            return f;
        }
        case Kind::Alternation: {
            Fragment f{NewState(), NewState()};
            for (const auto& child : node.Children) {
                Fragment branch = Build(*child);
                Link(f.Start, branch.Start);
                Link(branch.End, f.End);
            }
            return f;
        }
        case Kind::Star:
        case Kind::Plus:
        case Kind::Optional: {
            Fragment inner = Build(*node.Children.front());
            // A fresh start and end around the inner fragment keep its loop apart from whatever is
            // linked on later.
            Fragment f{NewState(), NewState()};
            Link(f.Start, inner.Start);
            Link(inner.End, f.End);
            // The bypass lets star and optional match nothing, and the loop back lets star and
            // plus repeat. Star gets both links.
            if (node.NodeKind != Kind::Plus) Link(f.Start, f.End);
            if (node.NodeKind != Kind::Optional) Link(inner.End, inner.Start);
            return f;
        }
        }
        return {};
    }

private:
    Nfa& nfa_;
};

}  // namespace

Nfa BuildNfa(const RuleSet& rules, const std::vector<Pattern>& patterns) {
    Nfa nfa;
    Builder builder(nfa);
    // Sized before the loop because start conditions are used as direct indexes below.
    nfa.StartStates.resize(rules.StartStateCount());
    for (std::size_t i = 0; i < rules.Rules.size(); ++i) {
        const RuleSpec& rule = rules.Rules[i];
        const Pattern& pattern = patterns[i];
        Fragment head = builder.Build(*pattern.Head);
        // A state of its own for the mark, reached only when the head is complete.
        const int mark = builder.NewState();
        builder.Link(head.End, mark);
        nfa.States[mark].MarkRule = rule.Number;
        // Without trailing context the mark state is also the accepting one, so mark and match
        // fall on the same character.
        int accept = mark;
        if (pattern.Tail) {
            Fragment tail = builder.Build(*pattern.Tail);
            // The tail starts from the mark, so the mark is passed at the point where the match
            // proper ends and the tail is read after it.
            builder.Link(mark, tail.Start);
            accept = builder.NewState();
            builder.Link(tail.End, accept);
        }
        nfa.States[accept].MatchRule = rule.Number;
        for (int condition : rule.StartConditions) {
            // For a condition value of 2, a rule with ^ is entered in start state 3 only, and any
            // other rule in both 2 and 3.
            nfa.StartStates[condition + 1].push_back(head.Start);
            if (!pattern.AtLineStart) nfa.StartStates[condition].push_back(head.Start);
        }
    }
    return nfa;
}

}  // namespace korvelin::tablegen
