#include "scanner.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "parser_tokens.h"
#include "rule_actions.h"
#include "scanner_input.h"

namespace korvelin {

CompiledAutomaton::CompiledAutomaton(const AutomatonTables& tables)
    : tables_(tables), next_(std::size_t(tables.StateCount) * 256, -1), info_(tables.StateCount),
      markedWhereItMatches_(kMaxRuleNumber + 1, true) {
    auto marks = [&](const StateRange& r) {
        return std::vector<int>(tables.MarkList + r.FirstMark,
                                tables.MarkList + std::max<int>(r.FirstMark, r.LastMark + 1));
    };
    auto matches = [&](const StateRange& r) {
        return std::vector<int>(tables.MatchList + r.FirstMatch,
                                tables.MatchList + std::max<int>(r.FirstMatch, r.LastMatch + 1));
    };
    auto contains = [](const std::vector<int>& v, int x) {
        return std::find(v.begin(), v.end(), x) != v.end();
    };
    for (int s = 0; s < tables.StateCount; ++s) {
        const StateRange& r = tables.StateRanges[s];
        const std::vector<int> m = marks(r), x = matches(r);
        for (int rule : m)
            if (rule <= kMaxRuleNumber && !contains(x, rule)) markedWhereItMatches_[rule] = false;
        for (int rule : x)
            if (rule <= kMaxRuleNumber && !contains(m, rule)) markedWhereItMatches_[rule] = false;
    }
    for (int s = 0; s < tables.StateCount; ++s) {
        const StateRange& r = tables.StateRanges[s];
        StateInfo& info = info_[s];
        info.FirstMark = std::int32_t(marks_.size());
        for (int rule : marks(r))
            if (!MarkedWhereItMatches(rule)) marks_.push_back(std::uint16_t(rule));
        info.EndMark = std::int32_t(marks_.size());
        info.FirstMatch = r.FirstMatch;
        info.EndMatch = std::max<std::int32_t>(r.FirstMatch, r.LastMatch + 1);
        info.HasTransitions = r.FirstTransition <= r.LastTransition;
        info.Repeatable = info.FirstMark == info.EndMark;
        for (int rule : matches(r))
            if (!MarkedWhereItMatches(rule)) info.Repeatable = false;
        // Table order decides where sets overlap: the first set wins.
        for (int t = r.LastTransition; t >= int(r.FirstTransition); --t) {
            const Transition& tr = tables.TransitionTable[t];
            for (int byte = 0; byte < 32; ++byte)
                for (unsigned bits = tr.Set[byte]; bits != 0; bits &= bits - 1) {
                    const int c = byte * 8 + std::countr_zero(bits);
                    if (c != 0) next_[s * 256 + c] = std::int16_t(tr.NextState);
                }
        }
    }
    singleCharacterRule_.assign(10 * 256, 0);
    for (int s = 0; s < std::min<int>(10, tables.StateCount); ++s) {
        const StateInfo& start = info_[s];
        if (start.FirstMark != start.EndMark || start.FirstMatch != start.EndMatch) continue;
        for (int c = 1; c < 256; ++c) {
            const int t = next_[s * 256 + c];
            if (t < 0) continue;
            const StateInfo& end = info_[t];
            if (!end.HasTransitions && end.Repeatable && end.EndMatch > end.FirstMatch &&
                tables.MatchList[end.FirstMatch] <= kMaxRuleNumber)
                singleCharacterRule_[s * 256 + c] = tables.MatchList[end.FirstMatch];
        }
    }
}

namespace {

// All of the scanner's state: fixed arrays, so that scanning allocates nothing.
struct ScannerState {
    const CompiledAutomaton* Automaton = nullptr;
    RuleActionProc Actions = nullptr;
    std::uint64_t QuietRules = 0;
    std::FILE* Output = nullptr;
    bool OutputMidLine = false;

    ScannerInput Input;
    bool InputEnded = false;  // Scan returns TokEndOfInput at once
    bool EndedAtNul = false;

    // The pushback stack grows downwards: Pushback[Top] is the next character
    // and the stack holds kPushbackSize - Top characters. A refill places the
    // new piece flush with the end, so no characters are reversed.
    char Pushback[kPushbackSize] = {};
    int Top = kPushbackSize;

    char Token[kMaxTokenLength + 1] = {};
    int TokenLength = 0;
    char CurrentChar = 0;
    char LastMatchChar = 0;
    int AtLineStart = 1;
    int StartCondition = 0;
    int DfaState = 0;
    std::uint16_t MarkPositions[kMaxRuleNumber + 1] = {};
    // The match stack, kept as the states whose match lists were pushed: the
    // rules of the latest state lie on top, its lowest rule number topmost.
    // MatchCount counts the rules, as a stack of rule numbers would.
    std::int16_t MatchStates[kMaxTokenLength + 1] = {};
    std::uint16_t MatchStateLengths[kMaxTokenLength + 1] = {};  // TokenText's length there
    int MatchStateCount = 0;
    int MatchCount = 0;
    int SelectedRule = 0;
    bool ScanDone = false;
    std::int16_t ScanResult = 0;
};

thread_local constinit ScannerState S;

}  // namespace

thread_local constinit std::uint32_t MatchSerial = 0;

namespace {

const CompiledAutomaton& ActiveAutomaton() {
    if (!S.Automaton) S.Automaton = &PascalAutomaton();
    return *S.Automaton;
}

void EchoChar(char c) {
    if (c == 0 || !S.Output) return;
    std::fputc(c, S.Output);
    S.OutputMidLine = c != '\n';
}

// Refills the empty pushback stack with the next piece of a line. False at
// the end of the input.
bool RefillPushback() {
    bool lineEnded;
    char* piece = S.Pushback + kPushbackSize - kInputPieceLength - 1;
    std::size_t n = S.Input.ReadPiece(piece, kInputPieceLength, lineEnded);
    if (n == 0 && !lineEnded) return false;
    if (lineEnded) piece[n++] = '\n';
    S.Top = kPushbackSize - int(n);
    std::memmove(S.Pushback + S.Top, piece, n);
    return true;
}

// Takes the next character, -1 at the end of the input (a NUL for the
// automaton, which no set contains).
inline int NextInputChar() {
    if (S.Top == kPushbackSize && !RefillPushback()) return -1;
    return static_cast<unsigned char>(S.Pushback[S.Top++]);
}

// Puts back the characters of TokenText beyond length n, in their order.
void TruncateMatch(int n) {
    const int count = S.TokenLength - n;
    if (count <= 0) return;
    if (count > S.Top) ScannerFatal('A');
    S.Top -= count;
    if (count == 1)  // the usual case: the character that ended the walk
        S.Pushback[S.Top] = S.Token[n];
    else
        std::memcpy(S.Pushback + S.Top, S.Token + n, count);
    S.TokenLength = n;
}

void BeginMatch() {
    if (S.LastMatchChar != 0) S.AtLineStart = S.LastMatchChar == '\n';
    S.DfaState = S.StartCondition + S.AtLineStart;
    S.TokenLength = 0;
    S.MatchStateCount = 0;
    S.MatchCount = 0;
    S.ScanDone = false;
    ++MatchSerial;
}

// The hot loop: per character the state's marks and matches, then one
// table look-up. Kept in locals so the stores into TokenText (char, which may
// alias anything) do not force the scanner state to be reloaded.
void Walk(const CompiledAutomaton& a) {
    const std::uint16_t* markList = a.Marks();
    std::uint16_t* marks = S.MarkPositions;
    char* token = S.Token;
    int length = 0;
    int state = S.DfaState;
    int matchStates = 0;
    int matchCount = 0;
    bool ended = false;
    // Takes the next character into c; false at the end of the input.
    auto take = [&](int& c) {
        if (length == kMaxTokenLength) {
            S.TokenLength = length;
            ScannerFatal('B');
        }
        if (S.Top != kPushbackSize) [[likely]]
            c = static_cast<unsigned char>(S.Pushback[S.Top++]);
        else
            c = NextInputChar();
        if (c < 0) {
            // The end of the input: nothing to append or to put back later.
            ended = true;
            return false;
        }
        token[length++] = char(c);
        return true;
    };
    for (;;) {
        const CompiledAutomaton::StateInfo& info = a.Info(state);
        for (int i = info.FirstMark; i < info.EndMark; ++i) {
            const int rule = markList[i];
            if (rule > kMaxRuleNumber) ScannerFatal('C');
            marks[rule] = std::uint16_t(length);
        }
        const int matches = info.EndMatch - info.FirstMatch;
        if (matches > 0) {
            matchCount += matches;
            if (matchCount > kMatchStackSize) ScannerFatal('D');
            S.MatchStates[matchStates] = std::int16_t(state);
            S.MatchStateLengths[matchStates++] = std::uint16_t(length);
        }
        if (!info.HasTransitions) break;
        int c;
        if (!take(c)) break;
        int next = a.Next(state, static_cast<unsigned char>(c));
        if (next == state && info.Repeatable) {
            // Runs of one state (identifiers, comment text, blanks before a
            // look-ahead): each pass would push the same matches again.
            do {
                if (matches > 0) {
                    matchCount += matches;
                    if (matchCount > kMatchStackSize) ScannerFatal('D');
                    S.MatchStateLengths[matchStates - 1] = std::uint16_t(length);
                }
                if (!take(c)) {
                    next = -1;
                    break;
                }
                next = a.Next(state, static_cast<unsigned char>(c));
            } while (next == state);
        }
        if (next < 0) break;
        state = next;
    }
    if (ended)
        S.CurrentChar = 0;
    else if (length > 0)
        S.CurrentChar = token[length - 1];
    S.TokenLength = length;
    S.DfaState = state;
    S.MatchStateCount = matchStates;
    S.MatchCount = matchCount;
}

// The topmost rule of the match stack that has a mark; entries without one
// are dropped.
bool SelectMatch(const CompiledAutomaton& a) {
    const std::uint16_t* matchList = a.Tables().MatchList;
    for (int v = S.MatchStateCount - 1; v >= 0; --v) {
        const CompiledAutomaton::StateInfo& info = a.Info(S.MatchStates[v]);
        for (int i = info.FirstMatch; i < info.EndMatch; ++i) {
            const int rule = matchList[i];
            if (rule > kMaxRuleNumber) continue;
            const bool own = a.MarkedWhereItMatches(rule);
            const int mark = own ? S.MatchStateLengths[v] : S.MarkPositions[rule];
            if (mark == 0) continue;
            S.SelectedRule = rule;
            TruncateMatch(mark);
            if (!own) S.MarkPositions[rule] = 0;
            S.LastMatchChar = S.Token[S.TokenLength - 1];
            return true;
        }
    }
    TruncateMatch(0);
    S.LastMatchChar = 0;
    return false;
}

// Takes one character no rule matched. Returns true at the end of the input.
bool DefaultAction() {
    const int c = NextInputChar();
    S.CurrentChar = c < 0 ? 0 : char(c);
    if (c > 0) {
        EchoChar(char(c));
        S.LastMatchChar = char(c);
        S.Actions(0);
        return false;
    }
    S.EndedAtNul = c == 0;
    S.AtLineStart = 1;
    S.LastMatchChar = 0;
    return true;
}

bool IsQuiet(std::uint64_t quiet, int rule) { return rule < 64 && (quiet >> rule & 1); }

void EndInput() {
    S.Input.Close();
    ResetScanner();
    S.InputEnded = true;
    ScannerReturn(TokEndOfInput);
}

}  // namespace

const CompiledAutomaton& PascalAutomaton() {
    static const CompiledAutomaton automaton(PascalAutomatonTables());
    return automaton;
}

void InitScanner(std::FILE* output) {
    S.Output = output;
    S.OutputMidLine = false;
    ResetScanner();
}

void SetScannerOutput(std::FILE* output) {
    S.Output = output;
    S.OutputMidLine = false;
}

void SetQuietRules(std::uint64_t rules) { S.QuietRules = rules; }

void UseAutomaton(const CompiledAutomaton* automaton, RuleActionProc actions) {
    S.Automaton = automaton;
    S.Actions = actions;
}

void ResetScanner() {
    S.Top = kPushbackSize;
    S.TokenLength = 0;
    S.StartCondition = 0;
    S.AtLineStart = 1;
    S.LastMatchChar = 0;
}

bool OpenScannerFile(const char* fileName) {
    S.InputEnded = false;
    S.EndedAtNul = false;
    MatchSerial = 0;
    return S.Input.OpenFile(fileName);
}

void OpenScannerText(std::string_view text) {
    S.InputEnded = false;
    S.EndedAtNul = false;
    MatchSerial = 0;
    S.Input.OpenText(text);
}

void CloseScannerInput() { S.Input.Close(); }

std::int16_t Scan() {
    if (S.InputEnded) return TokEndOfInput;
    const CompiledAutomaton& a = ActiveAutomaton();
    if (!S.Actions) S.Actions = &RuleActions;
    const std::uint64_t quiet = S.Actions == &RuleActions ? S.QuietRules : 0;
    for (;;) {
        BeginMatch();
        // Most matches are one character that ends the walk at once (a
        // blank, most punctuation): the walk's outcome is known beforehand.
        const unsigned char c =
            S.Top != kPushbackSize ? static_cast<unsigned char>(S.Pushback[S.Top]) : 0;
        int rule = a.SingleCharacterRule(S.DfaState, c);
        if (rule != 0) {
            // The match stack and the automaton's state are not looked at
            // again before the next match starts them afresh.
            ++S.Top;
            unsigned char last = c;
            if (IsQuiet(quiet, rule)) {
                // A run of matches without actions (the blanks of an
                // indentation): each is still a match of its own.
                for (;;) {
                    if (S.Top == kPushbackSize) break;
                    const int lineStart = last == '\n';
                    const unsigned char next = static_cast<unsigned char>(S.Pushback[S.Top]);
                    const int nextRule = a.SingleCharacterRule(S.StartCondition + lineStart, next);
                    if (nextRule == 0 || !IsQuiet(quiet, nextRule)) break;
                    ++S.Top;
                    ++MatchSerial;
                    S.AtLineStart = lineStart;
                    last = next;
                    rule = nextRule;
                }
            }
            S.Token[0] = char(last);
            S.TokenLength = 1;
            S.CurrentChar = S.LastMatchChar = char(last);
            S.SelectedRule = rule;
            if (!IsQuiet(quiet, rule)) S.Actions(rule);
        } else {
            Walk(a);
            if (SelectMatch(a)) {
                if (!IsQuiet(quiet, S.SelectedRule)) S.Actions(S.SelectedRule);
            }
            else if (DefaultAction())
                EndInput();
        }
        if (S.ScanDone) return S.ScanResult;
    }
}

void ScannerReturn(std::int16_t code) {
    S.ScanResult = code;
    S.ScanDone = true;
}

void SetStartCondition(std::int16_t start) { S.StartCondition = start; }

std::string_view TokenText() { return {S.Token, std::size_t(S.TokenLength)}; }

void PushBack(char c) {
    if (S.Top == 0) ScannerFatal('A');
    S.Pushback[--S.Top] = c;
}

void ScannerFatal(char letter) {
    if (S.Output) {
        if (S.OutputMidLine) std::fputc('\n', S.Output);
        std::fputc(letter, S.Output);
        std::fputc('\n', S.Output);
        std::fflush(S.Output);
        S.OutputMidLine = false;
    }
    // The run cannot go on: its input is abandoned.
    S.InputEnded = true;
    throw ScannerAbort{letter};
}


char ScannerCurrentChar() { return S.CurrentChar; }

bool InputEndedAtNul() { return S.EndedAtNul; }

}  // namespace korvelin
