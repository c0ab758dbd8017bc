/*
 * Expands the generator's range-coded scanner tables into flat arrays that are indexed by state
 * and character. One constructor builds those arrays in a Storage of its own and publishes them
 * through form_; the other takes over arrays that already exist. The build order matters: first
 * which rules need explicit marks, then each state's info and transitions, and from those the
 * plain-state summaries, the single-character rules and the self-loop runs.
 */
#include "compiled_automaton.h"

#include <algorithm>
#include <bit>
#include <span>
#include <vector>

namespace korvelin {

// Owns what form_ points to after a build. Next has 256 entries per state, -1 where there is no
// transition; RunOf holds an index into Runs, or -1.
struct CompiledAutomaton::Storage {
    std::vector<std::int16_t> Next;
    std::vector<StateInfo> Info;
    std::vector<PlainState> Plain;
    std::vector<std::uint16_t> Marks;
    std::vector<std::uint8_t> MarkedWhereItMatches;
    std::vector<std::uint16_t> SingleCharacterRules;
    std::vector<std::int16_t> RunOf;
    std::vector<RunRanges> Runs;
};

// storage_ stays empty: only form's pointers are copied, so the arrays behind them must outlive
// this object.
CompiledAutomaton::CompiledAutomaton(const AutomatonTables& tables, const Form& form)
    : tables_(tables), form_(form) {}

// Defined here because unique_ptr can delete Storage only where that type is complete.
CompiledAutomaton::~CompiledAutomaton() = default;

CompiledAutomaton::CompiledAutomaton(const AutomatonTables& tables)
    : tables_(tables), storage_(std::make_unique<Storage>()) {
    Storage& own = *storage_;
    own.Next.assign(std::size_t(tables.StateCount) * 256, -1);
    own.Info.resize(tables.StateCount);
    own.MarkedWhereItMatches.assign(kMaxRuleNumber + 1, 1);
    // Its size is fixed: MarkedWhereItMatches() reads it while the rest is made.
    form_.MarkedWhereItMatches = own.MarkedWhereItMatches.data();
    using List = std::span<const std::uint16_t>;
    // Table ranges are inclusive, spans half-open. The max keeps an empty range empty: first 7,
    // last 0 ends at 7, not at 1.
    auto marks = [&](const StateRange& r) {
        return List(tables.MarkList + r.FirstMark,
                    tables.MarkList + std::max<int>(r.FirstMark, r.LastMark + 1));
    };
    auto matches = [&](const StateRange& r) {
        return List(tables.MatchList + r.FirstMatch,
                    tables.MatchList + std::max<int>(r.FirstMatch, r.LastMatch + 1));
    };
    auto contains = [](List v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); };
    // A rule keeps its 1 only if each state lists it in both marks and matches or in neither. A
    // single later state can still clear it, so this pass must finish before the next one drops
    // marks.
    for (int s = 0; s < tables.StateCount; ++s) {
        const StateRange& r = tables.StateRanges[s];
        const List m = marks(r), x = matches(r);
        for (int rule : m)
            if (rule <= kMaxRuleNumber && !contains(x, rule)) own.MarkedWhereItMatches[rule] = 0;
        for (int rule : x)
            if (rule <= kMaxRuleNumber && !contains(m, rule)) own.MarkedWhereItMatches[rule] = 0;
    }
    for (int s = 0; s < tables.StateCount; ++s) {
        const StateRange& r = tables.StateRanges[s];
        StateInfo& info = own.Info[s];
        info.FirstMark = std::int32_t(own.Marks.size());
        for (int rule : marks(r))
            if (!MarkedWhereItMatches(rule)) own.Marks.push_back(std::uint16_t(rule));
        info.EndMark = std::int32_t(own.Marks.size());
        info.FirstMatch = r.FirstMatch;
        info.EndMatch = std::max<std::int32_t>(r.FirstMatch, r.LastMatch + 1);
        info.HasTransitions = r.FirstTransition <= r.LastTransition;
        // True when no explicit mark is left to record here and, by the loop below, no match
        // belongs to a rule that needs one.
        info.Repeatable = info.FirstMark == info.EndMark;
        for (int rule : matches(r))
            if (!MarkedWhereItMatches(rule)) info.Repeatable = false;
        // Table order decides where sets overlap: the first set wins.
        for (int t = r.LastTransition; t >= int(r.FirstTransition); --t) {
            const Transition& tr = tables.TransitionTable[t];
            for (int byte = 0; byte < 32; ++byte)
                for (unsigned bits = tr.Set[byte]; bits != 0; bits &= bits - 1) {
                    // Byte 8 with lowest set bit 1 gives 8 * 8 + 1 = 65, 'A'.
                    const int c = byte * 8 + std::countr_zero(bits);
                    if (c != 0) own.Next[s * 256 + c] = std::int16_t(tr.NextState);
                }
        }
    }
    own.Plain.resize(own.Info.size());
    for (std::size_t s = 0; s < own.Info.size(); ++s) {
        const StateInfo& info = own.Info[s];
        PlainState& plain = own.Plain[s];
        const int count = info.EndMatch - info.FirstMatch;
        // Rule stays 0 when no match is within kMaxRuleNumber.
        for (int i = info.FirstMatch; i < info.EndMatch && plain.Rule == 0; ++i)
            if (tables.MatchList[i] <= kMaxRuleNumber) plain.Rule = tables.MatchList[i];
        plain.Matches = std::uint8_t(std::min(count, 255));
        // A count of 255 may stand for more, so such a state is not kPlain, though it can still be
        // kRepeatable.
        plain.Flags = std::uint8_t((info.Repeatable && count < 255 ? kPlain : 0) |
                                   (info.HasTransitions ? kHasTransitions : 0) |
                                   (info.Repeatable ? kRepeatable : 0));
    }
    own.SingleCharacterRules.assign(kStartStates * 256, 0);
    for (int s = 0; s < std::min<int>(kStartStates, tables.StateCount); ++s) {
        const StateInfo& start = own.Info[s];
        if (start.FirstMark != start.EndMark || start.FirstMatch != start.EndMatch) continue;
        // A character gets a rule here only if it leads to a state with no way on, so the match is
        // one character long. Match lists ascend, so the first entry is the lowest rule; 0 means
        // no such shortcut.
        for (int c = 1; c < 256; ++c) {
            const int t = own.Next[s * 256 + c];
            if (t < 0) continue;
            const StateInfo& end = own.Info[t];
            if (!end.HasTransitions && end.Repeatable && end.EndMatch > end.FirstMatch &&
                tables.MatchList[end.FirstMatch] <= kMaxRuleNumber)
                own.SingleCharacterRules[s * 256 + c] = tables.MatchList[end.FirstMatch];
        }
    }
    own.RunOf.assign(own.Info.size(), -1);
    for (std::size_t s = 0; s < own.Info.size(); ++s) {
        if (!own.Info[s].Repeatable) continue;
        // The ranges of the characters on which the state goes to itself.
        int low[kRunRanges], high[kRunRanges];
        int count = 0;
        bool few = true;
        for (int c = 1; c < 256 && few; ++c) {
            if (own.Next[s * 256 + c] != std::int16_t(s)) continue;
            if (count > 0 && high[count - 1] == c - 1) {
                high[count - 1] = c;
            } else if (count == kRunRanges) {
                // More ranges than a RunRanges holds: the state gets no run at all, since a
                // partial one would miss characters.
                few = false;
            } else {
                low[count] = high[count] = c;
                ++count;
            }
        }
        if (!few || count == 0) continue;
        RunRanges& r = own.Runs.emplace_back();
        for (int k = 0; k < kRunRanges; ++k) {
            // Unused slots repeat range 0, so testing every slot accepts nothing extra.
            const int from = k < count ? k : 0;
            std::fill_n(r.Low[k], 16, std::uint8_t(low[from]));
            // For '0' to '9', Low is 48 and Width 9: in unsigned bytes, c - Low <= Width checks
            // both ends at once, as '/' wraps to 255.
            std::fill_n(r.Width[k], 16, std::uint8_t(high[from] - low[from]));
        }
        own.RunOf[s] = std::int16_t(own.Runs.size() - 1);
    }
    // Pointers are taken last because Marks and Runs grow during the build, which can move their
    // data.
    form_ = Form{own.Next.data(),  own.Info.data(),         own.Plain.data(),
                 own.Marks.data(), own.Marks.size(),        own.MarkedWhereItMatches.data(),
                 own.SingleCharacterRules.data(), own.RunOf.data(), own.Runs.data(),
                 own.Runs.size()};
}

}  // namespace korvelin
