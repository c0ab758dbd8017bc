#include "format_run.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "block_structure.h"
#include "errors.h"
#include "kept_layout.h"
#include "lexical_rules.h"
#include "parser_tokens.h"
#include "rule_actions.h"
#include "scanner.h"
#include "thread_heap.h"

namespace korvelin {

thread_local constinit RunState Run;

namespace {

using output_detail::kMaxHostText;

thread_local constinit bool RunInProgress = false;
thread_local constinit std::vector<std::uint32_t>* OutputLineMap = nullptr;
thread_local constinit std::uint32_t UnclosedTextBlockLine = 0;
// Room for a re-cased word: a match holds at most kMaxTokenLength characters.
struct CaseArray {
    char Chars[kMaxTokenLength + 1];
};
thread_local constinit char* CaseBuffer = nullptr;

// Case conversion eight characters at a time: only the ASCII letters change.
// A byte gets 0x20 in the mask when it lies in [low, high].
constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHigh = 0x8080808080808080ull;
template <char Low, char High>
constexpr std::uint64_t CaseBitsOf(std::uint64_t x) {
    const std::uint64_t seven = x & ~kHigh;
    const std::uint64_t atLeastLow = seven + kOnes * (0x80 - Low);
    const std::uint64_t aboveHigh = seven + kOnes * (0x80 - High - 1);
    return ((atLeastLow & ~aboveHigh & ~x) & kHigh) >> 2;
}
constexpr std::uint64_t ToLower8(std::uint64_t x) { return x | CaseBitsOf<'A', 'Z'>(x); }
constexpr std::uint64_t ToUpper8(std::uint64_t x) { return x & ~CaseBitsOf<'a', 'z'>(x); }
static_assert(ToLower8(0x5A41405B7A61C1DAull) == 0x7A61405B7A61C1DAull);
static_assert(ToUpper8(0x7A61607B5A41E1FAull) == 0x5A41607B5A41E1FAull);

// Byte tables for the characters after the last whole eight.
struct CaseTable {
    char Map[256];
    constexpr explicit CaseTable(bool upper) : Map() {
        for (int c = 0; c < 256; ++c) Map[c] = upper ? UpperChar(char(c)) : LowerChar(char(c));
    }
    char operator[](char c) const { return Map[static_cast<unsigned char>(c)]; }
};
constexpr CaseTable kUpper(true), kLower(false);

// Converts the word through Convert, in parts of 8, 4 or 2 characters read
// and stored whole.
template <typename Part, std::uint64_t (*Convert)(std::uint64_t)>
void ConvertPart(const char* from, char* to) {
    Part x;
    std::memcpy(&x, from, sizeof x);
    x = Part(Convert(x));
    std::memcpy(to, &x, sizeof x);
}

// The characters after the whole eights are one more eight that ends with the
// word, and a shorter word is two fours or two twos that overlap: a branch on
// a few classes of length, where a loop over the rest would end at a count
// the branch predictor cannot tell. A character converted twice comes out the
// same.
template <std::uint64_t (*Convert)(std::uint64_t), const CaseTable& Table>
void ConvertCase(const char* from, char* to, std::size_t n) {
    if (n >= 8) {
        for (std::size_t i = 0; i + 8 <= n; i += 8)
            ConvertPart<std::uint64_t, Convert>(from + i, to + i);
        ConvertPart<std::uint64_t, Convert>(from + n - 8, to + n - 8);
    } else if (n >= 4) {
        ConvertPart<std::uint32_t, Convert>(from, to);
        ConvertPart<std::uint32_t, Convert>(from + n - 4, to + n - 4);
    } else if (n >= 2) {
        ConvertPart<std::uint16_t, Convert>(from, to);
        ConvertPart<std::uint16_t, Convert>(from + n - 2, to + n - 2);
    } else if (n == 1) {
        to[0] = Table[from[0]];
    }
}

[[gnu::always_inline]] inline std::string_view Recase(std::string_view word, std::uint8_t rule) {
    if (rule == DontChange || word.empty()) return word;
    if (!CaseBuffer) [[unlikely]]
        CaseBuffer = ThreadHeapBlock<CaseArray, HeapFill::Unset>().Chars;  // written before read
    const std::size_t n = std::min(word.size(), sizeof(CaseArray::Chars));
    if (rule == AllUpper) {
        ConvertCase<ToUpper8, kUpper>(word.data(), CaseBuffer, n);
    } else {
        ConvertCase<ToLower8, kLower>(word.data(), CaseBuffer, n);
        if (rule == FirstBig) CaseBuffer[0] = UpperChar(CaseBuffer[0]);
    }
    return {CaseBuffer, n};
}

void CheckOptions(const FormatOptions& o) {
    if (!InRange(o)) throw ERangeError();
}

// Marks the thread's run as in progress for the length of one call, so that
// a callback cannot start a second run over the same module-wide state.
class RunGuard {
public:
    RunGuard() {
        if (RunInProgress) throw std::logic_error("a formatting run is already in progress");
        RunInProgress = true;
    }
    ~RunGuard() {
        RunInProgress = false;
        Run.Host = {};
    }
    RunGuard(const RunGuard&) = delete;
    RunGuard& operator=(const RunGuard&) = delete;
};

// The thread's scanner for the length of one run. It starts reset, with no
// input left attached from before, and ends without the run's input however
// the run ends: the end of the input lets go of it, a fatal scanner error or
// a read error does not.
class ScannerForRun {
public:
    ScannerForRun() {
        CloseScannerInput();
        ResetScanner();
    }
    ~ScannerForRun() { CloseScannerInput(); }
    ScannerForRun(const ScannerForRun&) = delete;
    ScannerForRun& operator=(const ScannerForRun&) = delete;
};

std::string FatalMessage(char letter) {
    if (letter == 'B')
        // The walk stops when it would take one character more.
        return "{ Fatal scanner error B: a token reaches " + std::to_string(kMaxTokenLength) +
               " characters }";
    return std::string("{ Fatal scanner error ") + letter + " }";
}

// Steps 6 to 9 of a run, once its input is attached.
std::int16_t FormatAttachedInput() {
    const FormatOptions options = Run.Options;
    const FormatChoices choices = Run.Choices;
    const RunHost host = Run.Host;
    Run = RunState{};
    Run.Options = options;
    Run.Choices = choices;
    Run.Host = host;
    UnclosedTextBlockLine = 0;
    if (OutputLineMap) {
        OutputLineMap->clear();
        Run.LineMapOn = Run.LineStartPending = true;
    }
    SetStartCondition(StartCode);
    UpdateQuietRules();

    std::int16_t result = FormatDone;
    try {
        NextToken();
        FormatStatementList();
        // A closing word that nothing open expects: say so, keep the word and
        // go on, so that the rest of the file is not lost.
        while (Run.CurrentToken != TokEndOfInput) {
            ReportBlockFault("{ \"" + UpperText(TokenText()) + "\" unexpected }", {});
            EmitReservedWord(TokenText());
            NextToken();
            FormatStatementList();
        }
    } catch (const ScannerAbort& abort) {
        HostReportMessage(FatalMessage(abort.Letter));
        result = FormatAbandoned;
    }
    if (Run.TextBlockQuotes != 0) {
        UnclosedTextBlockLine = Run.TextBlockLine;
        HostReportMessage("{ The text block opened on line " + std::to_string(Run.TextBlockLine) +
                          " is not closed }");
        EndOutputInTextBlock();  // also after a fatal scanner error inside it
    }
    RequestNewLine();
    EmitText({}, ClassLayout);
    if (Run.LineStartPending) output_detail::NoteLineStart();
    return result;
}

template <typename Open>
std::int16_t RunOnInput(Open open, std::string_view nameForMessage, const RunHost& host,
                        const FormatOptions& options, const FormatChoices& choices) {
    CheckOptions(options);
    RunGuard guard;
    Run.Host = host;
    Run.Options = options;
    Run.Choices = choices;

    ScannerForRun scanner;
    if (!open()) {
        HostReportMessage("Illegal input file: " + std::string(nameForMessage));
        return FormatCannotOpen;
    }
    return FormatAttachedInput();
}

std::int16_t RunOnFile(std::string_view fileName, const RunHost& host,
                       const FormatOptions& options, const FormatChoices& choices) {
    const std::string name(fileName);
    try {
        return RunOnInput([&] { return OpenScannerFile(name.c_str()); }, name, host, options,
                          choices);
    } catch (const EInOutError& e) {
        throw EInOutError(name + ": " + e.what());
    }
}

std::int16_t RunOnText(std::string_view source, const RunHost& host,
                       const FormatOptions& options, const FormatChoices& choices) {
    return RunOnInput([&] { OpenScannerText(source); return true; }, "(text)", host, options,
                      choices);
}

}  // namespace

std::int16_t FormatFile(std::string_view fileName, WriteTextProc writeText,
                        WriteNewLineProc writeNewLine, ReportMessageProc reportMessage,
                        FormatOptions options, FormatChoices choices) {
    return RunOnFile(fileName, {&writeText, &writeNewLine, nullptr, &reportMessage}, options,
                     choices);
}

std::int16_t FormatText(std::string_view source, WriteTextProc writeText,
                        WriteNewLineProc writeNewLine, ReportMessageProc reportMessage,
                        FormatOptions options, FormatChoices choices) {
    return RunOnText(source, {&writeText, &writeNewLine, nullptr, &reportMessage}, options,
                     choices);
}

std::int16_t FormatFile(std::string_view fileName, LineWriter& writer,
                        ReportMessageProc reportMessage, FormatOptions options,
                        FormatChoices choices) {
    return RunOnFile(fileName, {nullptr, nullptr, &writer, &reportMessage}, options, choices);
}

std::int16_t FormatText(std::string_view source, LineWriter& writer,
                        ReportMessageProc reportMessage, FormatOptions options,
                        FormatChoices choices) {
    return RunOnText(source, {nullptr, nullptr, &writer, &reportMessage}, options, choices);
}

namespace output_detail {

// The host takes at most 255 characters at a time: longer texts go in
// consecutive pieces of the same class.
void WriteInPieces(std::string_view text, TokenClass cls) {
    if (Run.LineStartPending) NoteLineStart();
    Run.LastOutputChar = text.back();
    Run.LineHasText = true;
    Run.LastTextMatch = CurrentMatchSerial();
    if (cls != ClassLayout && cls != ClassComment) {
        Run.LastTokenClass = cls;
        Run.LastTokenChar = text.back();
        Run.LastCodeMatch = Run.LastTextMatch;
    }
    do {
        const std::string_view piece = text.substr(0, kMaxHostText);
        PassText(piece, cls);
        text.remove_prefix(piece.size());
    } while (!text.empty());
}

bool HoldBlanks(std::string_view text, TokenClass cls) {
    if (text.empty()) return false;
    const bool blanks = cls == ClassLayout && !Run.InVerbatim &&
                        text.find_first_not_of(" \t") == std::string_view::npos;
    if (blanks && Run.HeldLength + text.size() <= sizeof Run.HeldBlanks) {
        text.copy(Run.HeldBlanks + Run.HeldLength, text.size());
        Run.HeldLength = std::uint16_t(Run.HeldLength + text.size());
        return true;
    }
    // Text follows on the line (or blanks beyond what is held, which a line
    // of code never has): the held blanks stand before it.
    for (std::size_t at = 0; at < Run.HeldLength; at += kMaxHostText)
        PassToHost({Run.HeldBlanks + at, std::min<std::size_t>(kMaxHostText, Run.HeldLength - at)},
                   ClassLayout);
    Run.HeldLength = 0;
    return false;
}

void DropBlankBefore(char next) {
    if (Run.Choices.guide_spacing && !Run.InAsm && Run.LineHasText && !Run.NewLinePending &&
        Run.Options.spacing == 0 && Run.LastTextMatch == Run.LastCodeMatch &&
        !WouldJoin(Run.LastTokenChar, next))
        Run.HeldLength = 0;
}

void StartPendingLine() {
    // A region passed through to the end of the input has ended the last
    // line: what the code's structure would close there adds no line.
    if (Run.InVerbatim) [[unlikely]] {
        Run.NewLinePending = false;
        return;
    }
    // Kept empty source lines give one empty line, unless the line being
    // ended is already one (BreakLineNow's, or blanks alone).
    if (Run.BlankLinePending) {
        Run.BlankLinePending = false;
        if (Run.LineHasText) HostWriteNewLine();
    }
    // Where the output follows the source's lines it starts with no empty one.
    const bool kept = FollowsSourceLines();
    if (Run.Options.newlining == 0 && !(kept && Run.LastTextMatch == 0)) HostWriteNewLine();
    if (Run.Options.spacing == 0) {
        // With the source's line breaks kept, a break asked for in the middle
        // of a line ends nothing: one blank parts the words there, not the
        // indentation of a line.
        if (Run.LastOutputChar != 0) {
            if (Run.LastOutputChar != ' ' && Run.LastOutputChar != '\t') HostWriteText(" ", ClassLayout);
        } else if (kept) {
            WriteLineIndentation();
        } else {
            HostWriteText({Run.IndentPrefix, Run.IndentLength}, ClassLayout);
        }
    }
    Run.LineHasText = false;
    Run.NewLinePending = false;
    Run.SourceBreakPending = false;
}

// Tokens that the source separates are never joined (two words, "( *",
// "' '", "& x" ...; see kJoinKinds); texts of one match, or of two adjacent
// matches (0FFh is "0" and "FFh"), stay together.
void SeparateWords() {
    const std::uint32_t serial = CurrentMatchSerial();
    if (serial != Run.LastTextMatch && serial != Run.LastTextMatch + 1)
        HostWriteText(" ", ClassLayout);
}

// The map's entries never decrease: a text written late, a trailing
// comment moved after the code of a later line for instance, keeps the
// line where the output line began.
void NoteLineStart() {
    Run.LineStartPending = false;
    const std::uint32_t line = ScannerLineNumber();
    OutputLineMap->push_back(OutputLineMap->empty() ? line : std::max(line, OutputLineMap->back()));
}

}  // namespace output_detail

void SetOutputLineMap(std::vector<std::uint32_t>* map) { OutputLineMap = map; }

std::uint32_t InputEndedInTextBlock() { return UnclosedTextBlockLine; }

void HostWriteNewLine() {
    if (Run.LineMapOn) {
        if (Run.LineStartPending) output_detail::NoteLineStart();
        Run.LineStartPending = true;
    }
    Run.LastOutputChar = 0;
    Run.LineHasText = false;
    Run.LineEndsInLineComment = false;
    Run.HeldLength = 0;
    if (Run.Host.Writer)
        Run.Host.Writer->NewLine();
    else
        (*Run.Host.WriteNewLine)();
}

void EndOutputInTextBlock() {
    static const WriteTextProc kNoText = [](std::string_view, TokenClass) {};
    static const WriteNewLineProc kNoLineEnd = [] {};
    Run.Host.Writer = nullptr;
    Run.Host.WriteText = &kNoText;
    Run.Host.WriteNewLine = &kNoLineEnd;
}

void HostReportMessage(std::string_view text) {
    (*Run.Host.ReportMessage)(text.substr(0, kMaxHostText));
}

namespace {

// With explained messages, one message of a kind per input line: the
// first (lastLine keeps the line of the last one of that kind).
bool FirstMessageOfLine(std::uint32_t& lastLine) {
    const std::uint32_t line = ScannerLineNumber();
    if (line == lastLine) return false;
    lastLine = line;
    return true;
}

// What the block structure met: the word, or the end of the input.
std::string MetText() {
    if (Run.CurrentToken == TokEndOfInput) return "the end of the input";
    return "\"" + UpperText(TokenText()) + "\"";
}

}  // namespace

void ReportAtPlace(std::string_view text) {
    if (!Run.Choices.explained_messages || FirstMessageOfLine(Run.CharacterMessageLine))
        HostReportMessage(text);
}

void ReportBlockFault(std::string_view designText, std::string_view expected) {
    if (!Run.Choices.explained_messages) return HostReportMessage(designText);
    if (!FirstMessageOfLine(Run.BlockMessageLine)) return;
    const std::string what = expected.empty()
                                 ? MetText() + " unexpected: nothing open ends here"
                                 : "\"" + std::string(expected) + "\" expected before " + MetText();
    HostReportMessage(what +
                      "; the layout after this line may be off (lines between {-} and {+} are "
                      "kept as they stand)");
}

// Assembler keeps its own blanks: a space there could split an operand.
// Nor does a line kept from the source start with one, nor does the
// guide's spacing write two, or one inside a bracket.
void EmitSpace() {
    if (Run.Options.spacing != 0 || Run.InAsm) return;
    if (Run.NewLinePending && Run.Choices.keep_line_breaks) [[unlikely]]
        return;
    if (Run.Choices.guide_spacing) [[unlikely]] {
        const char last = Run.LastOutputChar;
        if (last == ' ' || last == '(' || last == '[') return;
    }
    if (Run.LastTextMatch == Run.DirectiveEndMatch && Run.DirectiveEndMatch != 0 &&
        CurrentMatchSerial() == Run.LastTextMatch + 1) [[unlikely]]
        return;
    EmitText(" ", ClassLayout);
}

void EmitColon(std::string_view text) {
    if (!Run.Choices.guide_spacing) EmitSpace();
    EmitText(text, ClassSymbol);
    EmitSpace();
}

void EmitReservedWord(std::string_view word) {
    EmitText(Recase(word, Run.Options.case_reserved_word), ClassReservedWord);
}
void EmitStdDirective(std::string_view word) {
    EmitText(Recase(word, Run.Options.case_std_directive), ClassStdDirective);
}
void EmitPredefType(std::string_view word) {
    EmitText(Recase(word, Run.Options.case_predef_type), ClassPredefType);
}
void EmitIdentifier(std::string_view word) {
    EmitText(Recase(word, Run.Options.case_identifier), ClassIdentifier);
}

void IndentMore() {
    const char fill = Run.Options.space_or_tab == 1 ? '\t' : ' ';
    for (int i = 0; i < Run.Options.number_of_indents && Run.IndentLength < kMaxIndent; ++i)
        Run.IndentPrefix[Run.IndentLength++] = fill;
}

void IndentLess() {
    const int n = Run.Options.number_of_indents;
    Run.IndentLength = Run.IndentLength < n ? 0 : std::uint8_t(Run.IndentLength - n);
}

// The engine's own line break: the line is no continuation of the one before.
void SetIndentLevel(int levels) {
    Run.IndentLength = 0;
    for (int i = 0; i < levels; ++i) IndentMore();
}

void RequestNewLine() {
    Run.NewLinePending = true;
    Run.ContinuationPending = false;
}
// A line that ends in a // comment, or an assembler line, keeps its end:
// what is pulled onto it would be commented out or join another statement.
// A line break the source has, kept, makes the line a continuation.
void CancelNewLine() {
    if (Run.LineEndsInLineComment || Run.InAsm) return;
    if (Run.SourceBreakPending && Run.Choices.keep_line_breaks) {
        Run.ContinuationPending = true;
        return;
    }
    Run.NewLinePending = false;
    Run.BlankLinePending = false;  // a directive pulled back onto its heading's line
}

// The line it writes also serves as the empty line that kept empty source
// lines ask for.
// Where the source's line breaks are kept, so are its empty lines, and the
// engine adds none.
void BreakLineNow() {
    if (Run.Choices.keep_line_breaks && Run.Options.newlining == 0) {
        RequestNewLine();
        return;
    }
    Run.BlankLinePending = false;
    RequestNewLine();
    EmitText({}, ClassLayout);
}

std::string UpperText(std::string_view text) {
    std::string s(text);
    for (char& c : s) c = UpperChar(c);
    return s;
}

std::string LowerText(std::string_view text) {
    std::string s(text);
    for (char& c : s) c = LowerChar(c);
    return s;
}

std::string FirstBigText(std::string_view text) {
    std::string s = LowerText(text);
    if (!s.empty()) s[0] = UpperChar(s[0]);
    return s;
}

}  // namespace korvelin
