#include "conditional_layout.h"

#include <algorithm>
#include <iterator>
#include <type_traits>
#include <vector>

#include "format_run.h"
#include "kept_layout.h"
#include "parser_tokens.h"
#include "reserved_word_table.h"
#include "scanner.h"

namespace korvelin::conditional {

namespace {

// What a branch starts from and leaves behind: the levels and what is open
// (sections, type bodies, parentheses, blocks, anonymous methods, nested
// routines, the directive places). What was written (the pending line break and the
// output bookkeeping) is not part of it: the directive itself is text.
struct LayoutState {
    std::uint8_t IndentLength;
    bool InStatementPart, InParentheses, HeritageOpen, VariantPartOpen, InClassBody;
    bool ProcTypePending, InInlineCode, InPropertyDecl, HelperForPending;
    bool HeadingOpen, DirectiveExpected, AnonymousHeadingOpen, BeginIsAnonymous;
    std::uint8_t OfContext, NextWord, DirectivePlace, BracketDepth, TypeArgumentDepth;
    std::int16_t TypeBodyDepth, OpenTypeBodies, BlockDepth;
    std::uint8_t VariantLevels[kTrackedBodies];
    std::uint8_t AnonymousDepth;
    std::uint8_t AnonymousStatementLevel[kMaxAnonymousMethods];
    bool AnonymousInParentheses[kMaxAnonymousMethods];
    std::uint64_t OtherBranchLevels, OtherBranchBlocksAtWord;
    std::uint8_t OtherBranchDepth;
    std::uint8_t RoutineDepth;
    std::uint32_t BodyStarted;
    std::uint16_t OpenBlocks;
    std::uint16_t BodyBlockDepth[kMaxRoutineDepth];
    std::uint16_t HeadingColumn[kMaxRoutineDepth];
};

// Copies the layout state from the run into s, or (Save false) back.
template <bool Save>
void Transfer(LayoutState& s) {
    const auto field = [](auto& saved, auto& live) {
        auto& to = Save ? saved : live;
        const auto& from = Save ? live : saved;
        if constexpr (std::is_array_v<std::remove_reference_t<decltype(saved)>>)
            std::copy(std::begin(from), std::end(from), std::begin(to));
        else
            to = from;
    };
    // The indentation only ever holds one kind of fill: its length is its text.
    field(s.IndentLength, Run.IndentLength);
    field(s.InStatementPart, Run.InStatementPart);
    field(s.InParentheses, Run.InParentheses);
    field(s.HeritageOpen, Run.HeritageOpen);
    field(s.VariantPartOpen, Run.VariantPartOpen);
    field(s.InClassBody, Run.InClassBody);
    field(s.ProcTypePending, Run.ProcTypePending);
    field(s.InInlineCode, Run.InInlineCode);
    field(s.InPropertyDecl, Run.InPropertyDecl);
    field(s.HelperForPending, Run.HelperForPending);
    field(s.HeadingOpen, Run.HeadingOpen);
    field(s.DirectiveExpected, Run.DirectiveExpected);
    field(s.AnonymousHeadingOpen, Run.AnonymousHeadingOpen);
    field(s.BeginIsAnonymous, Run.BeginIsAnonymous);
    field(s.OfContext, Run.OfContext);
    field(s.NextWord, Run.NextWord);
    field(s.DirectivePlace, Run.DirectivePlace);
    field(s.BracketDepth, Run.BracketDepth);
    field(s.TypeArgumentDepth, Run.TypeArgumentDepth);
    field(s.TypeBodyDepth, Run.TypeBodyDepth);
    field(s.OpenTypeBodies, Run.OpenTypeBodies);
    field(s.BlockDepth, Run.BlockDepth);
    field(s.VariantLevels, Run.VariantLevels);
    field(s.AnonymousDepth, Run.AnonymousDepth);
    field(s.AnonymousStatementLevel, Run.AnonymousStatementLevel);
    field(s.AnonymousInParentheses, Run.AnonymousInParentheses);
    field(s.OtherBranchLevels, Run.OtherBranchLevels);
    field(s.OtherBranchBlocksAtWord, Run.OtherBranchBlocksAtWord);
    field(s.OtherBranchDepth, Run.OtherBranchDepth);
    field(s.RoutineDepth, Run.RoutineDepth);
    field(s.BodyStarted, Run.BodyStarted);
    field(s.OpenBlocks, Run.OpenBlocks);
    field(s.BodyBlockDepth, Run.BodyBlockDepth);
    field(s.HeadingColumn, Run.HeadingColumn);
}

LayoutState SavedLayout() {
    LayoutState s;
    Transfer<true>(s);
    return s;
}

void RestoreLayout(LayoutState s) { Transfer<false>(s); }

struct Conditional {
    LayoutState AtStart;
    LayoutState AtFirstBranchEnd;
    bool InOtherBranch = false;
    // Begun inside a line ("= {$IF X} type {$ELSE} record {$ENDIF} helper"):
    // its branches are pieces of one heading or statement, laid out as the
    // words they hold, one after the other.
    bool InLine = false;
};

// Deeper conditionals are counted, not laid out branch by branch.
constexpr std::size_t kMaxConditionals = 64;

// The open conditionals of the run, innermost last: the first
// Run.ConditionalDepth entries (the rest is left over from an earlier run).
thread_local std::vector<Conditional> Open;

enum class DirectiveKind { Other, Start, Alternative, Finish };

DirectiveKind KindOf(std::string_view ahead) {
    if (ahead.empty() || ahead[0] != '$') return DirectiveKind::Other;
    std::size_t n = 1;
    while (n < ahead.size() && n < 8 && ((ahead[n] | 0x20) >= 'a' && (ahead[n] | 0x20) <= 'z')) ++n;
    const std::string_view name = ahead.substr(1, n - 1);
    if (SameWord(name, "IF") || SameWord(name, "IFDEF") || SameWord(name, "IFNDEF") ||
        SameWord(name, "IFOPT"))
        return DirectiveKind::Start;
    if (SameWord(name, "ELSE") || SameWord(name, "ELSEIF")) return DirectiveKind::Alternative;
    if (SameWord(name, "ENDIF") || SameWord(name, "IFEND")) return DirectiveKind::Finish;
    return DirectiveKind::Other;
}

void Start() {
    const std::uint32_t depth = Run.ConditionalDepth++;
    if (depth >= kMaxConditionals) return;
    Open.resize(depth + 1);
    Open[depth] = Conditional{SavedLayout(), {}, false, !StartsSourceLine()};
}

void Alternative() {
    if (Run.ConditionalDepth == 0 || Run.ConditionalDepth > kMaxConditionals) return;
    Conditional& c = Open[Run.ConditionalDepth - 1];
    if (c.InLine) return;
    if (!c.InOtherBranch) {
        c.AtFirstBranchEnd = SavedLayout();
        c.InOtherBranch = true;
        ++Run.OtherBranches;
    }
    RestoreLayout(c.AtStart);
}

// The directive itself stands at the level its conditional began at.
int Finish() {
    if (Run.ConditionalDepth == 0) return -1;
    const std::uint32_t depth = --Run.ConditionalDepth;
    if (depth >= kMaxConditionals) return -1;
    const Conditional& c = Open[depth];
    if (!c.InOtherBranch) return -1;
    --Run.OtherBranches;
    RestoreLayout(c.AtFirstBranchEnd);
    const int after = Run.IndentLength;
    Run.IndentLength = c.AtStart.IndentLength;
    return after;
}

}  // namespace

int AtCommentOpen() {
    switch (KindOf(ScannerReadAhead())) {
    case DirectiveKind::Other: break;
    case DirectiveKind::Start: Start(); break;
    case DirectiveKind::Alternative: Alternative(); break;
    case DirectiveKind::Finish: return Finish();
    }
    return -1;
}

bool InOtherBranch() { return Run.OtherBranches != 0; }

namespace {

// What a branch other than the first has open, innermost in bit 0 of
// OtherBranchLevels: 1 the statement after THEN, DO or ELSE, 0 a block
// (BEGIN, REPEAT, TRY, CASE ... OF). Deeper levels are not laid out.
constexpr int kMaxBranchLevels = 64;

// Match serial of the last THEN, DO or ELSE that opened a statement level.
thread_local std::uint32_t StatementWordMatch = 0;

void OpenBranchLevel(bool statement) {
    if (statement) StatementWordMatch = Run.LastTextMatch;
    if (Run.OtherBranchDepth >= kMaxBranchLevels) return;
    Run.OtherBranchLevels = Run.OtherBranchLevels << 1 | (statement ? 1u : 0u);
    Run.OtherBranchBlocksAtWord <<= 1;
    ++Run.OtherBranchDepth;
    IndentMore();
    RequestNewLine();
}

bool TopIsStatement() { return Run.OtherBranchDepth > 0 && (Run.OtherBranchLevels & 1) != 0; }
bool TopIsBlockAtWord() { return Run.OtherBranchDepth > 0 && (Run.OtherBranchBlocksAtWord & 1) != 0; }

// By the guide's blocks a BEGIN right after THEN, DO or ELSE stands at the
// level of the statement the word belongs to, on the word's line where the
// source has it there, as the block structure formatter writes it.
void BeginAtWordLevel() {
    if (!Run.Choices.guide_blocks || !TopIsStatement() || TopIsBlockAtWord() ||
        Run.LastTextMatch != StatementWordMatch)
        return;
    Run.OtherBranchBlocksAtWord |= 1;
    IndentLess();
    if (TextOnThisSourceLine()) {
        CancelNewLine();
        if (!Run.NewLinePending) EmitSpace();
    }
}

// A level the branch did not open (a block begun before it, a routine's
// BEGIN) closes all the same.
void CloseBranchLevel() {
    const bool blockAtWord = TopIsBlockAtWord();
    if (Run.OtherBranchDepth > 0) {
        Run.OtherBranchLevels >>= 1;
        Run.OtherBranchBlocksAtWord >>= 1;
        --Run.OtherBranchDepth;
    }
    if (!blockAtWord) IndentLess();
    RequestNewLine();
}

// A statement ends: so do the THEN, DO and ELSE it was the statement of.
void CloseStatements() {
    while (TopIsStatement()) CloseBranchLevel();
}

void Word() { EmitReservedWord(TokenText()); }

// FINALLY, EXCEPT, the ELSE of CASE: at the block's level, between two parts
// one level in.
void WordBetweenParts() {
    IndentLess();
    RequestNewLine();
    Word();
    IndentMore();
    RequestNewLine();
}

}  // namespace

// As the block structure formatter lays them out, but from the token alone.
void LayOtherBranchToken(std::int16_t token) {
    // An IF that keyword If kept on its ELSE's line took the ELSE's level back.
    if (Run.ElseIfJoined) {
        Run.ElseIfJoined = false;
        if (TopIsStatement()) Run.OtherBranchBlocksAtWord |= 1;
    }
    switch (token) {
    case TokSemicolon:
        CloseStatements();
        RequestNewLine();
        break;
    case TokBegin:
    case TokAsm:
    case TokRepeat:
    case TokTry:
        Run.BeginIsAnonymous = false;
        if (token == TokBegin) BeginAtWordLevel();
        Word();
        OpenBranchLevel(false);
        break;
    case TokOf:
        EmitSpace();
        Word();
        OpenBranchLevel(false);
        break;
    case TokThen:
    case TokDo:
        EmitSpace();
        Word();
        OpenBranchLevel(true);
        break;
    case TokElse:
        // The ELSE of IF closes its THEN; that of CASE or EXCEPT stays in the block.
        if (TopIsStatement()) {
            // By the guide "end else" stays together where the source has it.
            const bool afterBlock = TopIsBlockAtWord() && TextOnThisSourceLine();
            CloseBranchLevel();
            if (afterBlock) {
                CancelNewLine();
                if (!Run.NewLinePending) EmitSpace();
            }
            Word();
            OpenBranchLevel(true);
            Run.ElseMatch = Run.LastTextMatch;
        } else {
            WordBetweenParts();
        }
        break;
    case TokFinally:
    case TokExcept:
        CloseStatements();
        WordBetweenParts();
        break;
    case TokEnd:
        CloseStatements();
        CloseBranchLevel();
        Word();
        break;
    case TokUntil:
        CloseStatements();
        CloseBranchLevel();
        Word();
        EmitSpace();
        break;
    default:
        Word();
        EmitSpace();
        break;
    }
}

}  // namespace korvelin::conditional
