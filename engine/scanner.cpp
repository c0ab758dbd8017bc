#include "scanner.h"

#include <cstring>

#include "parser_tokens.h"
#include "rule_actions.h"
#include "scanner_input.h"

namespace korvelin {

CompiledAutomaton::CompiledAutomaton(const AutomatonTables& tables)
    : tables_(tables), next_(std::size_t(tables.StateCount) * 256, -1),
      hasTransitions_(tables.StateCount, false) {
    for (int s = 0; s < tables.StateCount; ++s) {
        const StateRange& r = tables.StateRanges[s];
        hasTransitions_[s] = r.FirstTransition <= r.LastTransition;
        // Table order decides where sets overlap: the first set wins.
        for (int t = r.LastTransition; t >= int(r.FirstTransition); --t) {
            const Transition& tr = tables.TransitionTable[t];
            for (int c = 1; c < 256; ++c)
                if (tr.Set[c / 8] & (1u << (c % 8))) next_[s * 256 + c] = tr.NextState;
        }
        int matches = int(r.LastMatch) - int(r.FirstMatch) + 1;
        if (matches > maxMatches_) maxMatches_ = matches;
    }
}

namespace {

// All of the scanner's state: fixed arrays, so that scanning allocates nothing.
struct ScannerState {
    const CompiledAutomaton* Automaton = nullptr;
    RuleActionProc Actions = nullptr;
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
    std::uint16_t MatchStack[kMatchStackSize] = {};
    int MatchCount = 0;
    int SelectedRule = 0;
    bool ScanDone = false;
    std::int16_t ScanResult = 0;
    std::uint32_t MatchSerial = 0;
};

thread_local constinit ScannerState S;

const CompiledAutomaton& ActiveAutomaton() {
    if (!S.Automaton) S.Automaton = &PascalAutomaton();
    return *S.Automaton;
}

void EchoChar(char c) {
    if (c == 0 || !S.Output) return;
    std::fputc(c, S.Output);
    S.OutputMidLine = c != '\n';
}

// Takes the next character: from the pushback stack, refilled with the next
// piece of a line when empty. -1 at the end of the input (a NUL for the
// automaton, which no set contains).
inline int NextInputChar() {
    if (S.Top == kPushbackSize) {
        bool lineEnded;
        char* piece = S.Pushback + kPushbackSize - kInputPieceLength - 1;
        std::size_t n = S.Input.ReadPiece(piece, kInputPieceLength, lineEnded);
        if (n == 0 && !lineEnded) return -1;
        if (lineEnded) piece[n++] = '\n';
        S.Top = kPushbackSize - int(n);
        std::memmove(S.Pushback + S.Top, piece, n);
    }
    return static_cast<unsigned char>(S.Pushback[S.Top++]);
}

// Puts back the characters of TokenText beyond length n, in their order.
void TruncateMatch(int n) {
    const int count = S.TokenLength - n;
    if (count <= 0) return;
    if (count > S.Top) ScannerFatal('A');
    S.Top -= count;
    std::memcpy(S.Pushback + S.Top, S.Token + n, count);
    S.TokenLength = n;
}

void BeginMatch() {
    if (S.LastMatchChar != 0) S.AtLineStart = S.LastMatchChar == '\n';
    S.DfaState = S.StartCondition + S.AtLineStart;
    S.TokenLength = 0;
    S.MatchCount = 0;
    S.ScanDone = false;
    ++S.MatchSerial;
}

void Walk(const CompiledAutomaton& a) {
    const AutomatonTables& t = a.Tables();
    int state = S.DfaState;
    for (;;) {
        const StateRange& r = t.StateRanges[state];
        for (int i = r.FirstMark; i <= int(r.LastMark); ++i) {
            const int rule = t.MarkList[i];
            if (rule > kMaxRuleNumber) ScannerFatal('C');
            S.MarkPositions[rule] = std::uint16_t(S.TokenLength);
        }
        for (int i = r.LastMatch; i >= int(r.FirstMatch); --i) {
            if (S.MatchCount == kMatchStackSize) ScannerFatal('D');
            S.MatchStack[S.MatchCount++] = t.MatchList[i];
        }
        if (!a.HasTransitions(state)) break;
        if (S.TokenLength == kMaxTokenLength) ScannerFatal('B');
        const int c = NextInputChar();
        if (c < 0) {
            // The end of the input: nothing to append or to put back later.
            S.CurrentChar = 0;
            break;
        }
        S.CurrentChar = char(c);
        S.Token[S.TokenLength++] = char(c);
        const int next = a.Next(state, static_cast<unsigned char>(c));
        if (next < 0) break;
        state = next;
    }
    S.DfaState = state;
}

bool SelectMatch() {
    while (S.MatchCount > 0 && S.MarkPositions[S.MatchStack[S.MatchCount - 1]] == 0)
        --S.MatchCount;
    if (S.MatchCount == 0) {
        TruncateMatch(0);
        S.LastMatchChar = 0;
        return false;
    }
    S.SelectedRule = S.MatchStack[S.MatchCount - 1];
    TruncateMatch(S.MarkPositions[S.SelectedRule]);
    S.MarkPositions[S.SelectedRule] = 0;
    S.LastMatchChar = S.Token[S.TokenLength - 1];
    return true;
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
    S.MatchSerial = 0;
    return S.Input.OpenFile(fileName);
}

void OpenScannerText(std::string_view text) {
    S.InputEnded = false;
    S.EndedAtNul = false;
    S.MatchSerial = 0;
    S.Input.OpenText(text);
}

void CloseScannerInput() { S.Input.Close(); }

std::int16_t Scan() {
    if (S.InputEnded) return TokEndOfInput;
    const CompiledAutomaton& a = ActiveAutomaton();
    if (!S.Actions) S.Actions = &RuleActions;
    for (;;) {
        BeginMatch();
        Walk(a);
        if (SelectMatch())
            S.Actions(S.SelectedRule);
        else if (DefaultAction())
            EndInput();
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

std::uint32_t CurrentMatchSerial() { return S.MatchSerial; }

char ScannerCurrentChar() { return S.CurrentChar; }

bool InputEndedAtNul() { return S.EndedAtNul; }

}  // namespace korvelin
