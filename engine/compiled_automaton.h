#pragma once
// Tables prepared for scanning: the transition sets turned into a dense
// next-state table (first set in table order that holds the character), and
// each state's ranges in one record.
//
// A rule that is marked in exactly the states where it matches (every rule
// without trailing context) needs no mark of its own: its mark is always the
// length at which the latest of those states was passed, which the match
// stack records anyway. Only the other rules' marks are kept one by one.
//
// The prepared form is built from the tables at run time, or, for the tables
// generated from pascal.rules, at build time (PascalCompiledForm), so that a
// process does not spend its start on it.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "automaton.h"

namespace korvelin {

inline constexpr int kMaxRuleNumber = 256;  // "C": MarkPositions

class CompiledAutomaton {
public:
    struct StateInfo {
        std::int32_t FirstMark, EndMark;    // [FirstMark, EndMark): marks kept one by one
        std::int32_t FirstMatch, EndMatch;  // [FirstMatch, EndMatch) in MatchList
        bool HasTransitions;
        // No marks of its own and only rules marked where they match: passing
        // the state again only replaces what its last pass pushed.
        bool Repeatable;
    };

    // What a walk through states without marks kept one by one needs: in
    // such a state every match is marked where it matches, so the match is
    // the lowest-numbered rule of the latest matching state passed.
    struct PlainState {
        std::uint16_t Rule;      // its lowest rule number up to kMaxRuleNumber, or 0
        std::uint8_t Matches;    // how many rules its match list holds
        std::uint8_t Flags;      // kPlain, kHasTransitions, kRepeatable
    };
    static constexpr std::uint8_t kPlain = 1, kHasTransitions = 2, kRepeatable = 4;

    // The characters that keep a repeatable state in itself, when they are at
    // most kRunRanges byte ranges (the word characters are four), so that a
    // run can be compared sixteen characters at a time: c is in range k when
    // c - Low[k] (wrapping) is at most Width[k]. Each byte is repeated over
    // sixteen lanes; unused ranges repeat the first.
    static constexpr int kRunRanges = 4;
    struct RunRanges {
        alignas(16) std::uint8_t Low[kRunRanges][16];
        alignas(16) std::uint8_t Width[kRunRanges][16];
    };

    // The prepared form: arrays, however they were made.
    struct Form {
        const std::int16_t* Next;          // 256 per state: the next state, -1 for none
        const StateInfo* Info;             // per state
        const PlainState* Plain;           // per state
        const std::uint16_t* Marks;        // MarkCount rules, indexed by StateInfo
        std::size_t MarkCount;
        const std::uint8_t* MarkedWhereItMatches;  // kMaxRuleNumber + 1 flags
        const std::uint16_t* SingleCharacterRules;  // 256 per start state, ten of them
        const std::int16_t* RunOf;         // per state: its index in Runs, or -1
        const RunRanges* Runs;             // RunCount entries
        std::size_t RunCount;
    };

    explicit CompiledAutomaton(const AutomatonTables& tables);  // prepares the tables
    // Uses a form prepared beforehand from the same tables; both must outlive it.
    CompiledAutomaton(const AutomatonTables& tables, const Form& form);
    ~CompiledAutomaton();
    CompiledAutomaton(const CompiledAutomaton&) = delete;
    CompiledAutomaton& operator=(const CompiledAutomaton&) = delete;

    const AutomatonTables& Tables() const { return tables_; }
    const Form& Prepared() const { return form_; }
    const StateInfo& Info(int state) const { return form_.Info[state]; }
    const PlainState* PlainStates() const { return form_.Plain; }
    const std::uint16_t* Marks() const { return form_.Marks; }
    const std::int16_t* Row(int state) const { return form_.Next + std::size_t(state) * 256; }
    // The ranges of a repeatable state's runs, or null when its characters are
    // not a few ranges (or it has no runs).
    const RunRanges* Runs(int state) const {
        const int run = form_.RunOf[state];
        return run < 0 ? nullptr : form_.Runs + run;
    }
    // For the kStartStates start states, 256 entries each: the rule that a match of
    // the single character always selects (its next state goes nowhere
    // further), or 0.
    const std::uint16_t* SingleCharacterRules() const { return form_.SingleCharacterRules; }
    // True when the rule's mark is the position of its latest matching state.
    bool MarkedWhereItMatches(int rule) const {
        return rule <= kMaxRuleNumber && form_.MarkedWhereItMatches[rule] != 0;
    }

private:
    struct Storage;  // the arrays of a form prepared at run time
    AutomatonTables tables_;
    std::unique_ptr<Storage> storage_;
    Form form_;
};

// The form of PascalAutomatonTables(), prepared at build time.
const CompiledAutomaton::Form& PascalCompiledForm();

}  // namespace korvelin
