#include "scanner.h"

#include <algorithm>
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "parser_tokens.h"
#include "rule_actions.h"
#include "scanner_input.h"
#include "thread_heap.h"

namespace korvelin {

namespace {

// Room for translated input behind the pushback area.
constexpr int kDataSize = 64 * 1024;
// A match and the rest of a piece always fit on the pushback stack.
static_assert(kMaxTokenLength + kInputPieceLength < kPushbackSize);

// The scanner's large arrays, one block per thread on the heap (see
// ThreadHeapBlock), made when the thread first resets the scanner or opens
// an input.
struct ScannerArrays {
    char Buffer[kPushbackSize + kDataSize];
    char TokenCopy[kMaxTokenLength + 1];
    std::int16_t MatchStates[kMaxTokenLength + 1];
    std::uint16_t MatchStateLengths[kMaxTokenLength + 1];
};

// The single-character tables of ScannerState, kept apart so that a thread
// that never scans does not zero them at its start.
constexpr int kSingleTables = 4;
struct SingleTables {
    std::uint16_t Entries[kSingleTables][kStartStates * 256];
};

// All of the scanner's state: fixed arrays, so that scanning allocates nothing.
// Every member starts as zero, so that a thread's copy needs no image in the
// program; the large arrays are a ScannerArrays block, null until the first
// reset.
struct ScannerState {
    const CompiledAutomaton* Automaton = nullptr;
    RuleActionProc Actions = nullptr;
    std::uint64_t QuietRules = 0;
    std::FILE* Output = nullptr;
    bool OutputMidLine = false;

    ScannerInput Input;
    bool InputEnded = false;  // Scan returns TokEndOfInput at once
    bool EndedAtNul = false;
    bool InputExhausted = false;  // the input has nothing more to translate
    // The actions never push back (RuleActions), and putting back what a
    // walk read beyond its match never fills the stack (a match and a piece
    // together are shorter than kPushbackSize): so a piece may hold many
    // lines, and only the pieces of other actions keep the stack's bound.
    bool WholePieces = false;

    // The input, translated, lies in Buffer[kPushbackSize, DataEnd); the
    // characters not read yet are [Cur, DataEnd). They are handed out a piece
    // at a time (a line, or 4,096 characters of a longer one): the pushback
    // stack is [Cur, PieceEnd), and pushing back moves Cur down into the
    // characters already read, which is what the kPushbackSize characters in
    // front of the data are for. A match is the characters it read, in
    // place: TokenText needs no copy, and putting back what a match read
    // beyond its length only moves Cur back.
    char* Buffer = nullptr;  // kPushbackSize + kDataSize characters
    int Cur = 0;  // all zero until ResetScanner or an input is opened
    int PieceEnd = 0;
    int DataEnd = 0;

    const char* TokenData = nullptr;  // Buffer + TokenStart, or TokenCopy
    int TokenStart = 0;
    int TokenLength = 0;
    char* TokenCopy = nullptr;  // TokenText kept apart from a push back

    char CurrentChar = 0;

    // The line feeds in [AheadFrom, AheadEnd) when ScannerLineNumber last
    // counted them, while AheadCounted: ReadMoreInput, ForgetBufferedInput
    // and PushBack clear it, since the characters there may change. Asked
    // once per output line, the count goes on from there instead of over the
    // whole buffer again.
    bool AheadCounted = false;
    int AheadFrom = 0;
    int AheadEnd = 0;
    std::uint32_t AheadLineFeeds = 0;
    char LastMatchChar = 0;
    int AtLineStart = 0;
    int StartCondition = 0;
    std::uint16_t MarkPositions[kMaxRuleNumber + 1] = {};
    // The match stack, kept as the states whose match lists were pushed: the
    // rules of the latest state lie on top, its lowest rule number topmost.
    std::int16_t* MatchStates = nullptr;
    std::uint16_t* MatchStateLengths = nullptr;  // TokenText's length there
    bool ScanDone = false;
    // Set with ScanDone and when the quiet rules change: the match loop
    // looks at one flag after each action.
    bool ActionSignal = false;
    std::int16_t ScanResult = 0;

    // The single-character rules of the start states, with kQuietMatch
    // added to the rules whose matches need no action; made for the
    // automaton SingleFor and the quiet rules SingleQuiet.
    // A run switches between a few sets of quiet rules (assembler keeps its
    // blanks), so the tables of the last few are kept.
    // A SingleTables block, each table filled whole before it is used; null
    // until the first Scan.
    std::uint16_t (*Single)[kStartStates * 256] = nullptr;
    std::uint64_t SingleQuiet[kSingleTables] = {};
    const CompiledAutomaton* SingleFor = nullptr;
    int SingleCount = 0;  // tables made for SingleFor
    int SingleNext = 0;   // the one made next
    // Whether a plain state of SingleFor holds more than four rules
    // (PlainWalk's CountMatches).
    bool PlainCountsMatches = false;
};

// Entries of the single-character tables: a rule (at most kMaxRuleNumber),
// with kQuietMatch when its match needs no action; or kPlainFrom and the
// state the first character leads to, where PlainWalk goes on from there;
// or 0 for the general walk.
constexpr std::uint16_t kQuietMatch = 0x8000;
constexpr std::uint16_t kPlainFrom = 0x4000;
constexpr std::uint16_t kPlainFromState = kPlainFrom - 1;
static_assert(kMaxRuleNumber < kPlainFrom);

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

// Every path into the buffers passes here or through Scan.
void MakeArrays() {
    if (S.Buffer) [[likely]]
        return;
    ScannerArrays& a = ThreadHeapBlock<ScannerArrays>();
    S.Buffer = a.Buffer;
    S.TokenCopy = a.TokenCopy;
    S.MatchStates = a.MatchStates;
    S.MatchStateLengths = a.MatchStateLengths;
}

void ForgetBufferedInput() {
    MakeArrays();
    S.Cur = S.PieceEnd = S.DataEnd = S.TokenStart = kPushbackSize;
    S.AheadCounted = false;
    S.TokenData = S.Buffer + kPushbackSize;
    S.TokenLength = 0;
}

// Moves the characters still needed to the front of the data and translates
// more input behind them. A match in progress (keepMatch) stays in place
// before the data, so that it remains one run of characters.
void ReadMoreInput(bool keepMatch) {
    const int from = keepMatch ? S.TokenStart : S.Cur;
    const int matchPart = S.Cur - from;
    const int unread = S.DataEnd - S.Cur;
    std::memmove(S.Buffer + kPushbackSize - matchPart, S.Buffer + from,
                 std::size_t(matchPart + unread));
    if (keepMatch) S.TokenStart = kPushbackSize - matchPart;
    S.AheadCounted = false;
    S.Cur = S.PieceEnd = kPushbackSize;
    S.DataEnd = kPushbackSize + unread;
    const std::size_t room = std::size_t(kPushbackSize + kDataSize - S.DataEnd);
    const std::size_t n = S.Input.Read(S.Buffer + S.DataEnd, room);
    if (n == 0) S.InputExhausted = true;
    S.DataEnd += int(n);
}

// Hands out the next piece once the pushback stack is empty (Cur ==
// PieceEnd). False at the end of the input.
bool NextPiece(bool keepMatch) {
    if (S.WholePieces) {
        // Where nothing pushes back, the pieces cannot be told apart: all
        // that is translated is handed out at once.
        while (S.DataEnd == S.Cur) {
            if (S.InputExhausted) return false;
            ReadMoreInput(keepMatch);
        }
        S.PieceEnd = S.DataEnd;
        return true;
    }
    for (;;) {
        const int span = std::min(S.DataEnd - S.Cur, kInputPieceLength);
        if (span > 0) {
            const char* start = S.Buffer + S.Cur;
            if (const void* lf = std::memchr(start, '\n', std::size_t(span))) {
                S.PieceEnd = int(static_cast<const char*>(lf) - S.Buffer) + 1;
                return true;
            }
            if (span == kInputPieceLength || S.InputExhausted) {
                S.PieceEnd = S.Cur + span;
                return true;
            }
        } else if (S.InputExhausted) {
            return false;
        }
        ReadMoreInput(keepMatch);
    }
}

// Takes the next character, -1 at the end of the input (a NUL for the
// automaton, which no set contains).
inline int NextInputChar() {
    if (S.Cur == S.PieceEnd && !NextPiece(false)) return -1;
    return static_cast<unsigned char>(S.Buffer[S.Cur++]);
}

// The end of a run of one state from p: the first character before stop on
// which the state does not go to itself, or stop. Where the state's
// characters are a few ranges, sixteen at a time while sixteen remain.
inline const unsigned char* SkipRun(const std::int16_t* row, int state,
                                    const CompiledAutomaton::RunRanges* ranges,
                                    const unsigned char* p, const unsigned char* stop) {
#if defined(__SSE2__)
    if (ranges) {
        const auto lanes = [](const std::uint8_t(&part)[16]) {
            return _mm_load_si128(reinterpret_cast<const __m128i*>(part));
        };
        const __m128i zero = _mm_setzero_si128();
        while (stop - p >= 16) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            __m128i in = zero;
            for (int k = 0; k < CompiledAutomaton::kRunRanges; ++k) {
                const __m128i offset = _mm_sub_epi8(x, lanes(ranges->Low[k]));
                in = _mm_or_si128(in, _mm_cmpeq_epi8(_mm_subs_epu8(offset, lanes(ranges->Width[k])), zero));
            }
            const unsigned out = ~unsigned(_mm_movemask_epi8(in)) & 0xFFFFu;
            if (out != 0) return p + std::countr_zero(out);
            p += 16;
        }
    }
#else
    (void)ranges;
#endif
    while (stop - p >= 4 && row[p[0]] == state && row[p[1]] == state && row[p[2]] == state &&
           row[p[3]] == state)
        p += 4;
    while (p != stop && row[*p] == state) ++p;
    return p;
}

// The end of a run of the character c from p: the first character before
// stop that is not c, or stop. Eight characters at a time.
inline const unsigned char* SkipSameChar(const unsigned char* p, const unsigned char* stop,
                                         unsigned char c) {
    const std::uint64_t all = 0x0101010101010101ull * c;
    while (stop - p >= 8) {
        std::uint64_t x;
        std::memcpy(&x, p, 8);
        if (const std::uint64_t other = x ^ all; other != 0) {
            const int same = std::endian::native == std::endian::little ? std::countr_zero(other)
                                                                        : std::countl_zero(other);
            return p + same / 8;
        }
        p += 8;
    }
    while (p != stop && *p == c) ++p;
    return p;
}

// The walk and the selection of a match that passes only plain states and
// stays within the piece: no marks are kept one by one, so the match is the
// latest plain state's rule. Returns false, having changed nothing, when the
// match needs the general walk.
//
// Tried first for every match that the single-character table leaves with
// a first state (kPlainFrom); the others go to the general walk at once. Why
// it selects what the general walk selects: a plain state keeps no marks one
// by one and holds only rules marked where they match, so a rule it holds is
// marked at the length where the walk last passed a state that holds it. The
// topmost match with a mark is then the lowest-numbered rule of the latest
// matching state: the longest match, and of equally long ones the lowest
// rule. A rule with trailing context is marked and matched in different
// states, none of them plain, so the match ends where its state was passed,
// and putting back what was read beyond it only moves Cur. It gives up
// wherever the general walk would do more: read the next piece, stop at the
// longest match allowed ("B") or at a full match stack ("D"), or find no
// match at all.
//
// It starts one character into the match, where the single-character table
// says the start state leads (kPlainFrom): a start state that matches
// nothing and reads on, in a plain state, takes only the look-up as its
// step. The match stack counts towards its limit only where some plain
// state holds more than four rules (CountMatches): otherwise the states
// passed, at most kMaxTokenLength of them after the start, cannot push
// more than kMatchStackSize matches. Returns the rule, or 0 having changed
// nothing.
template <bool CountMatches>
int PlainWalk(const CompiledAutomaton& a, int state) {
    const CompiledAutomaton::PlainState* plain = a.PlainStates();
    const auto* buffer = reinterpret_cast<const unsigned char*>(S.Buffer);
    const unsigned char* const token = buffer + S.Cur;
    const unsigned char* p = token + 1;
    // The general walk also handles the end of the piece and the longest
    // match allowed.
    const unsigned char* const stop = std::min(buffer + S.PieceEnd, token + kMaxTokenLength);
    int matchCount = 0;
    int rule = 0;
    const unsigned char* end = token;  // of the match selected so far
    for (;;) {
        const CompiledAutomaton::PlainState info = plain[state];
        if (!(info.Flags & CompiledAutomaton::kPlain)) return 0;
        if constexpr (CountMatches) matchCount += info.Matches;
        if (info.Rule != 0) {
            rule = info.Rule;
            end = p;
        }
        if (!(info.Flags & CompiledAutomaton::kHasTransitions)) break;
        if (p == stop) return 0;
        const std::int16_t* row = a.Row(state);
        int next = row[*p++];
        if (next == state && (info.Flags & CompiledAutomaton::kRepeatable)) {
            const unsigned char* q = SkipRun(row, state, a.Runs(state), p, stop);
            if (q == stop) return 0;
            if constexpr (CountMatches) matchCount += info.Matches * int(q - p + 1);
            if (info.Rule != 0) end = q;
            p = q + 1;
            next = row[*q];
        }
        if (next < 0) break;
        state = next;
    }
    if (rule == 0 || end == token) return 0;
    if constexpr (CountMatches)
        if (matchCount > kMatchStackSize) return 0;
    S.TokenData = S.Buffer + S.Cur;
    S.CurrentChar = char(p[-1]);
    S.Cur = int(end - buffer);
    S.TokenLength = int(end - token);
    S.LastMatchChar = char(end[-1]);
    return rule;
}

// The walk of one match from startState, from S.Cur: per state its marks
// and matches, then one table look-up per character, read in place. Kept in
// locals so that stores do not force the scanner state to be reloaded. Then
// the selection: the topmost rule of the match stack that has a mark;
// entries without one are dropped. Returns the rule, or 0 when none has a
// mark (all that was read is put back).
//
// This is the general rule itself, taken when the plain walk gives up. The
// latest state passed with a marked match gives the longest match; its
// rules lie lowest first, so of equally long matches the lowest rule wins.
// A rule with trailing context is marked where its head ends: keep cuts the
// match there and puts the context, and whatever else was read beyond it,
// back to be read again by the next match. What differs from the literal
// walk changes no outcome: a rule marked where it matches keeps no mark of
// its own (its state's length serves), the stack holds states instead of
// rules, and a run of one repeatable state keeps only its last pass, whose
// entries all have marks and so hide those of the earlier passes, which
// still count towards the stack's limit.
int WalkAndSelect(const CompiledAutomaton& a, int startState) {
    const std::uint16_t* markList = a.Marks();
    std::uint16_t* marks = S.MarkPositions;
    std::int16_t* matchStateList = S.MatchStates;
    std::uint16_t* matchLengths = S.MatchStateLengths;
    const auto* buffer = reinterpret_cast<const unsigned char*>(S.Buffer);
    S.TokenStart = S.Cur;
    const unsigned char* token = buffer + S.Cur;
    const unsigned char* p = token;
    // Reading stops at the end of the piece or at the longest match allowed.
    const unsigned char* stop = std::min(buffer + S.PieceEnd, token + kMaxTokenLength);
    int state = startState;
    int matchStates = 0;
    int matchCount = 0;
    bool ended = false;
    auto checkMatchStack = [&] {
        if (matchCount > kMatchStackSize) ScannerFatal('D');
    };
    // Makes the next character readable at p; false at the end of the input.
    auto more = [&] {
        if (p - token == kMaxTokenLength) {
            S.TokenLength = kMaxTokenLength;
            ScannerFatal('B');
        }
        S.Cur = int(p - buffer);
        const bool read = NextPiece(true);
        // The match may have moved to the front of the buffer.
        token = buffer + S.TokenStart;
        p = buffer + S.Cur;
        stop = std::min(buffer + S.PieceEnd, token + kMaxTokenLength);
        ended = !read;
        return read;
    };
    for (;;) {
        const CompiledAutomaton::StateInfo& info = a.Info(state);
        for (int i = info.FirstMark; i < info.EndMark; ++i) {
            const int rule = markList[i];
            if (rule > kMaxRuleNumber) ScannerFatal('C');
            marks[rule] = std::uint16_t(p - token);
        }
        const int matches = info.EndMatch - info.FirstMatch;
        if (matches > 0) {
            matchCount += matches;
            checkMatchStack();
            matchStateList[matchStates] = std::int16_t(state);
            matchLengths[matchStates++] = std::uint16_t(p - token);
        }
        if (!info.HasTransitions) break;
        if (p == stop && !more()) break;
        const std::int16_t* row = a.Row(state);
        int next = row[*p++];
        if (next == state && info.Repeatable) {
            // Runs of one state (identifiers, comment text, blanks before a
            // look-ahead): each pass would push the same matches again, so
            // only the last pass's length is kept and the passes are counted.
            int passes = 0;
            for (;;) {
                const unsigned char* q = SkipRun(row, state, a.Runs(state), p, stop);
                passes += int(q - p);
                p = q;
                if (q != stop) {
                    next = row[*p++];
                    break;
                }
                if (matches > 0) {
                    matchCount += matches * (passes + 1);
                    passes = -1;
                    checkMatchStack();
                }
                if (!more()) {
                    next = -1;
                    break;
                }
            }
            if (matches > 0) {
                matchCount += matches * (passes + 1);
                checkMatchStack();
                matchLengths[matchStates - 1] = std::uint16_t(p - token - (ended ? 0 : 1));
            }
        }
        if (next < 0) break;
        state = next;
    }
    const int length = int(p - token);
    if (ended)
        S.CurrentChar = 0;
    else if (length > 0)
        S.CurrentChar = char(p[-1]);
    S.TokenStart = int(token - buffer);
    S.TokenData = S.Buffer + S.TokenStart;

    // Puts back what was read beyond the match's length n.
    auto keep = [&](int n) {
        const int count = length - n;
        if (count > 0 && !S.WholePieces && S.PieceEnd - int(p - buffer) + count > kPushbackSize)
            ScannerFatal('A');
        S.Cur = int(p - buffer) - count;
        S.TokenLength = n;
    };
    const std::uint16_t* matchList = a.Tables().MatchList;
    for (int v = matchStates - 1; v >= 0; --v) {
        const CompiledAutomaton::StateInfo& info = a.Info(matchStateList[v]);
        for (int i = info.FirstMatch; i < info.EndMatch; ++i) {
            const int rule = matchList[i];
            if (rule > kMaxRuleNumber) continue;
            const bool own = a.MarkedWhereItMatches(rule);
            const int mark = own ? matchLengths[v] : marks[rule];
            if (mark == 0) continue;
            keep(mark);
            if (!own) marks[rule] = 0;
            S.LastMatchChar = char(token[mark - 1]);
            return rule;
        }
    }
    keep(0);
    S.LastMatchChar = 0;
    return 0;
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
    static const CompiledAutomaton automaton(PascalAutomatonTables(), PascalCompiledForm());
    return automaton;
}

void SetScannerOutput(std::FILE* output) {
    S.Output = output;
    S.OutputMidLine = false;
}

void SetQuietRules(std::uint64_t rules) {
    S.QuietRules = rules;
    S.ActionSignal = true;
}

void UseAutomaton(const CompiledAutomaton* automaton, RuleActionProc actions) {
    S.Automaton = automaton;
    S.Actions = actions;
    S.SingleFor = nullptr;  // another automaton may now live at the same address
}

void ResetScanner() {
    ForgetBufferedInput();
    S.StartCondition = 0;
    S.AtLineStart = 1;
    S.LastMatchChar = 0;
}

bool OpenScannerFile(const char* fileName) {
    S.InputEnded = false;
    S.EndedAtNul = false;
    S.InputExhausted = false;
    MatchSerial = 0;
    ForgetBufferedInput();
    return S.Input.OpenFile(fileName);
}

void OpenScannerText(std::string_view text) {
    S.InputEnded = false;
    S.EndedAtNul = false;
    S.InputExhausted = false;
    MatchSerial = 0;
    ForgetBufferedInput();
    S.Input.OpenText(text);
}

void CloseScannerInput() { S.Input.Close(); }

namespace {

// Whether the rule is among the quiet rules (bit n for rule n).
bool IsQuietRule(std::uint64_t quiet, int rule) { return rule < 64 && (quiet >> rule & 1); }

const std::uint16_t* SingleCharacterTable(const CompiledAutomaton& a, std::uint64_t quiet) {
    if (S.SingleFor != &a) {
        S.SingleFor = &a;
        S.SingleCount = S.SingleNext = 0;
        S.PlainCountsMatches = false;
        for (int state = 0; state < a.Tables().StateCount; ++state) {
            const CompiledAutomaton::PlainState& plain = a.PlainStates()[state];
            if ((plain.Flags & CompiledAutomaton::kPlain) && plain.Matches > 4)
                S.PlainCountsMatches = true;
        }
    }
    for (int t = 0; t < S.SingleCount; ++t)
        if (S.SingleQuiet[t] == quiet) return S.Single[t];
    const int t = S.SingleNext;
    S.SingleNext = (t + 1) % kSingleTables;
    S.SingleCount = std::max(S.SingleCount, t + 1);
    const std::uint16_t* rules = a.SingleCharacterRules();
    const CompiledAutomaton::PlainState* plain = a.PlainStates();
    constexpr std::uint8_t kReadsOn = CompiledAutomaton::kPlain | CompiledAutomaton::kHasTransitions;
    if (!S.Single) [[unlikely]]
        S.Single = ThreadHeapBlock<SingleTables, HeapFill::Unset>().Entries;
    std::uint16_t* table = S.Single[t];
    // Start state by start state, so that the test for a plain walk is made
    // once per state and the inner loop is a straight fill.
    std::uint16_t entryOf[kMaxRuleNumber + 1];
    for (int rule = 0; rule <= kMaxRuleNumber; ++rule)
        entryOf[rule] = std::uint16_t(rule | (IsQuietRule(quiet, rule) ? kQuietMatch : 0));
    for (int start = 0; start < kStartStates; ++start) {
        const std::uint16_t* from = rules + start * 256;
        std::uint16_t* to = table + start * 256;
        for (int c = 0; c < 256; ++c) to[c] = entryOf[from[c]];
        if (start >= a.Tables().StateCount || (plain[start].Flags & kReadsOn) != kReadsOn ||
            plain[start].Matches != 0)
            continue;
        const auto* row = a.Row(start);
        for (int c = 0; c < 256; ++c) {
            const int first = row[c];
            if (from[c] == 0 && first >= 0 && first <= kPlainFromState)
                to[c] = std::uint16_t(kPlainFrom | first);
        }
    }
    S.SingleQuiet[t] = quiet;
    return S.Single[t];
}

}  // namespace

std::int16_t Scan() {
    if (S.InputEnded) return TokEndOfInput;
    MakeArrays();
    const CompiledAutomaton& a = ActiveAutomaton();
    if (!S.Actions) S.Actions = &RuleActions;
    const RuleActionProc actions = S.Actions;
    const bool ruleActions = actions == &RuleActions;
    std::uint64_t quiet = ruleActions ? S.QuietRules : 0;
    S.WholePieces = ruleActions;
    // A direct call where it can be, so that it can be inlined.
    auto act = [&](int rule) {
        if (ruleActions)
            RuleActions(rule);
        else
            actions(rule);
    };
    auto actAfterWalk = [&](int rule) {
        if (ruleActions)
            WalkRuleActions(rule);
        else
            actions(rule);
    };
    const std::uint16_t* single = SingleCharacterTable(a, quiet);
    const bool plainCounts = S.PlainCountsMatches;
    const auto* buffer = reinterpret_cast<const unsigned char*>(S.Buffer);
    S.ScanDone = false;
    S.ActionSignal = false;

    // The state of the match loop lives in locals between the calls that
    // read or change it in the scanner state.
    int cur, pieceEnd, atLineStart, startCondition;
    const std::uint16_t* startRows;  // of the start condition: not at a line start, at one
    char lastChar;
    std::uint32_t serial;
    auto reload = [&] {
        cur = S.Cur;
        pieceEnd = S.PieceEnd;
        startCondition = S.StartCondition;
        startRows = single + startCondition * 256;
        atLineStart = S.AtLineStart;
        lastChar = S.LastMatchChar;
        serial = MatchSerial;
    };
    auto store = [&] {
        S.Cur = cur;
        S.AtLineStart = atLineStart;
        S.LastMatchChar = lastChar;
        MatchSerial = serial;
    };
    reload();
    // One match per pass, by the first of three paths that applies: the
    // single-character table (with runs of quiet matches), PlainWalk, and
    // the general walk of WalkAndSelect. Each gives the match the general
    // rule gives (the longest, then the lowest rule number, the trailing
    // context read again), and each counts the match and sets the line start
    // for the next one alike.
    for (;;) {
        // The next piece is needed now or by the walk anyway.
        if (cur == pieceEnd) {
            store();
            NextPiece(false);
            reload();
        }
        if (lastChar != 0) atLineStart = lastChar == '\n';
        ++serial;
        // Most matches are one character that ends the walk at once (a
        // blank, most punctuation): the walk's outcome is known beforehand,
        // and the match stack and the automaton's state are not looked at
        // again before the next match starts them afresh.
        // The table names a rule only where the start state marks and matches
        // nothing and the character leads to a state without transitions whose
        // rules are all marked where they match: the general walk would read
        // this one character, select that state's lowest rule with length 1,
        // put nothing back and set no mark kept one by one.
        int rule = cur != pieceEnd ? startRows[atLineStart * 256 + buffer[cur]] : 0;
        // Matches without an action (the blanks of an indentation) are
        // still matches of their own, but nothing sees their text. The
        // look-up that ends a run of them serves the match after it.
        // Each is a single-character match as above, counted and setting the
        // line start as any match does; only its action is skipped, and the
        // actions of quiet rules never change the start condition
        // (rule_actions.cpp), so the matches after the run stay the same. At
        // the end of the piece the loop's start hands out the next one.
        //
        // The same character again, after one that does not end a line, is
        // looked up in the same entry (not at a line start) every time: when
        // that entry is quiet, the whole run of it is quiet matches, taken at
        // once and counted by their number.
        if (rule & kQuietMatch) {
            const int runStart = cur;  // serial counts the match here already
            do {
                const unsigned char c = buffer[cur++];
                lastChar = char(c);
                if (cur != pieceEnd && buffer[cur] == c && c != '\n' && (startRows[c] & kQuietMatch))
                    cur = int(SkipSameChar(buffer + cur + 1, buffer + pieceEnd, c) - buffer);
                if (cur == pieceEnd) break;
                atLineStart = lastChar == '\n';
                rule = startRows[atLineStart * 256 + buffer[cur]];
            } while (rule & kQuietMatch);
            // Each match of the run after its first, and the match after the
            // run unless the piece ended with the run.
            serial += std::uint32_t(cur - runStart - (cur == pieceEnd ? 1 : 0));
            if (cur == pieceEnd) continue;
        }
        if (rule != 0 && !(rule & kPlainFrom)) {
            lastChar = char(buffer[cur++]);
            store();
            S.TokenData = S.Buffer + cur - 1;
            S.TokenLength = 1;
            S.CurrentChar = lastChar;
            act(rule);
        } else {
            store();
            if (rule != 0)
                rule = plainCounts ? PlainWalk<true>(a, rule & kPlainFromState)
                                   : PlainWalk<false>(a, rule & kPlainFromState);
            if (rule == 0) rule = WalkAndSelect(a, startCondition + atLineStart);
            if (rule != 0) {
                if (!IsQuietRule(quiet, rule)) actAfterWalk(rule);
            } else if (DefaultAction()) {
                EndInput();
            }
        }
        reload();
        if (S.ActionSignal) [[unlikely]] {
            S.ActionSignal = false;
            // An action changed the quiet rules (assembler keeps its blanks).
            if (ruleActions && S.QuietRules != quiet) {
                quiet = S.QuietRules;
                single = SingleCharacterTable(a, quiet);
                startRows = single + startCondition * 256;
            }
            if (S.ScanDone) {
                S.ScanDone = false;
                return S.ScanResult;
            }
        }
    }
}

void ScannerReturn(std::int16_t code) {
    S.ScanResult = code;
    S.ScanDone = true;
    S.ActionSignal = true;
}

void SetStartCondition(std::int16_t start) { S.StartCondition = start; }

std::string_view TokenText() { return {S.TokenData, std::size_t(S.TokenLength)}; }

void PushBack(char c) {
    // With whole pieces only the room in front of the characters counts.
    if (S.Cur == 0 || (!S.WholePieces && S.PieceEnd - S.Cur >= kPushbackSize)) ScannerFatal('A');
    // The character goes where the match was read: TokenText moves aside.
    if (S.TokenData != S.TokenCopy && S.TokenLength > 0) {
        std::memcpy(S.TokenCopy, S.TokenData, std::size_t(S.TokenLength));
        S.TokenData = S.TokenCopy;
    }
    S.Buffer[--S.Cur] = c;
    S.AheadCounted = false;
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

std::string_view ScannerReadAhead() {
    return {S.Buffer + S.Cur, std::size_t(S.PieceEnd - S.Cur)};
}

bool InputEndedAtNul() { return S.EndedAtNul; }

bool InputEndedAtCtrlZ() { return S.Input.EndedEarlyAtCtrlZ(); }

std::uint32_t ScannerLineNumber() {
    const std::uint32_t delivered = S.Input.LinesDelivered();
    if (S.InputEnded || !S.Buffer) return std::max<std::uint32_t>(delivered, 1);
    // Lines read ahead into the buffer are not reached yet.
    const char* buffer = S.Buffer;
    if (!S.AheadCounted || S.Cur < S.AheadFrom || S.AheadEnd != S.DataEnd)
        S.AheadLineFeeds = std::uint32_t(std::count(buffer + S.Cur, buffer + S.DataEnd, '\n'));
    else
        S.AheadLineFeeds -= std::uint32_t(std::count(buffer + S.AheadFrom, buffer + S.Cur, '\n'));
    S.AheadCounted = true;
    S.AheadFrom = S.Cur;
    S.AheadEnd = S.DataEnd;
    return delivered - S.AheadLineFeeds + 1;
}

}  // namespace korvelin
