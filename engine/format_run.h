#pragma once
// One formatting run: the entry point, the host callbacks, the run state and
// the output primitives through which the rule actions, the keyword handlers
// and the block structure formatter write.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "format_options.h"
#include "scanner.h"

namespace korvelin {

// The host. Called only from inside FormatFile, on its thread, in output order.
// - WriteText: append text to the current output line. A text holds at most
//   255 characters and never a line end; it may hold tabs and may be empty.
//   Longer texts arrive as consecutive pieces of at most 255, same class.
// - WriteNewLine: end the current line; the next WriteText starts a new one.
// - ReportMessage: one diagnostic of at most 255 characters.
// Every successful run ends with WriteNewLine (newlining 0), the indentation
// (spacing 0) and an empty text: what follows the last line end is layout.
using WriteTextProc = std::function<void(std::string_view text, TokenClass cls)>;
using WriteNewLineProc = std::function<void()>;
using ReportMessageProc = std::function<void(std::string_view text)>;

enum FormatResult : std::int16_t {
    FormatDone = 0,        // formatted, normally to the end of the input
    FormatCannotOpen = 1,  // "Illegal input file: " was reported, nothing written
    FormatAbandoned = 2,   // a fatal scanner error stopped the run
};

// Formats the named file. Throws ERangeError, before anything is read and
// before any callback, when an option byte is out of range. Read errors
// after opening throw EInOutError.
std::int16_t FormatFile(std::string_view fileName, WriteTextProc writeText,
                        WriteNewLineProc writeNewLine, ReportMessageProc reportMessage,
                        FormatOptions options, FormatChoices choices = {});

// The same run over text in memory, read by the same line conventions.
std::int16_t FormatText(std::string_view source, WriteTextProc writeText,
                        WriteNewLineProc writeNewLine, ReportMessageProc reportMessage,
                        FormatOptions options, FormatChoices choices = {});

// What the next OF belongs to in a declaration part.
enum OfOwner : std::uint8_t { OfArray = 0, OfSet = 1, OfFile = 2, OfCase = 3 };

// What the look-ahead of a rule told about the word after it (blanks, line
// ends and comments between).
enum NextWordLayout : std::uint8_t {
    NextWordOwn = 0,          // the word's own layout
    NextWordLeadWritten,      // CLASS or STRICT before it wrote the line break and level it asks for
    NextWordMethodPointer,    // OBJECT after OF
    NextWordHelper,           // HELPER after CLASS, RECORD or TYPE
};

inline constexpr int kMaxIndent = 255;  // IndentPrefix drops what goes beyond
inline constexpr int kTrackedBodies = 64;  // deeper type bodies close one variant level

// The state of the run in progress, set afresh at the start of every run.
struct RunState {
    FormatOptions Options{};
    FormatChoices Choices{};
    const WriteTextProc* WriteText = nullptr;
    const WriteNewLineProc* WriteNewLine = nullptr;
    const ReportMessageProc* ReportMessage = nullptr;

    char IndentPrefix[kMaxIndent] = {};
    std::uint8_t IndentLength = 0;
    bool NewLinePending = false;
    std::int16_t CurrentToken = 0;
    bool InStatementPart = false;   // END and OF go to the block formatter
    std::uint8_t OfContext = OfArray;
    bool InParentheses = false;     // one flag, not a depth
    bool HeritageOpen = false;      // the ancestor list of CLASS( or OBJECT( is open
    bool VariantPartOpen = false;
    std::int16_t TypeBodyDepth = 0; // open RECORD, OBJECT and CLASS bodies
    // The variant parts (OF levels) open in each body, by TypeBodyDepth:
    // nested variants open a level each, and the body's END closes them all.
    std::uint8_t VariantLevels[kTrackedBodies] = {};
    bool InClassBody = false;
    bool ProcTypePending = false;   // PROCEDURE/FUNCTION after "=" is a type
    bool InInlineCode = false;
    bool InPropertyDecl = false;
    std::uint8_t NextWord = NextWordOwn;  // set by a look-ahead rule, cleared after the next word
    bool HelperForPending = false;  // the FOR of "helper for" is spaced
    std::uint32_t EqualsMatch = 0;  // match serial of the last "=" (or PACKED after one)

    // Blank lines and trailing comments kept (Choices).
    std::uint32_t TextMatchAtLineEnd = 0;  // LastTextMatch when the last source line ended
    bool BlankLinePending = false;   // empty source lines since the last text
    bool LineHasText = false;        // the output line holds more than indentation and blanks
    bool CommentOwesLineBreak = false;  // a trailing comment took the pending line break

    bool NulReported = false;       // the input ended at a NUL character

    // Output bookkeeping, so that words the source separates are never joined.
    char LastOutputChar = 0;            // on the current output line; 0 at its start
    std::uint32_t LastTextMatch = 0;    // match serial of the last text written

    // What keeps the meaning of the source where the layout would change it.
    bool InAsm = false;                 // between ASM and its END: lines are statements
    bool LineEndsInLineComment = false; // nothing may follow on this output line
    bool LoneQuoteOnLine = false;       // its source line end must stay a line end
    std::uint8_t ByteOrderMarkBytes = 0;   // of the UTF-8 mark that opens the input
    std::uint32_t AmpersandMatch = 0;   // match serial of the last "&"
    std::uint32_t AtSignMatch = 0;      // match serial of the last "@"
};
extern thread_local constinit RunState Run;

// Direct host calls, which take no pending line break and write no
// indentation (used by rule actions that bypass EmitText).
inline void HostWriteText(std::string_view text, TokenClass cls);
void HostWriteNewLine();
void HostReportMessage(std::string_view text);

// Whether nothing but blanks and line ends came since the last "=" (and a
// PACKED after it): a CLASS or INTERFACE here is the type being declared.
inline bool AfterEquals() { return Run.EqualsMatch != 0 && Run.LastTextMatch == Run.EqualsMatch; }

// Output primitives.
inline void EmitText(std::string_view text, TokenClass cls);
void EmitSpace();
void EmitReservedWord(std::string_view word);
void EmitStdDirective(std::string_view word);
void EmitPredefType(std::string_view word);
void EmitIdentifier(std::string_view word);
void IndentMore();
void IndentLess();
void RequestNewLine();
void CancelNewLine();
void BreakLineNow();

// Case conversions; only ASCII letters change.
std::string UpperText(std::string_view text);
std::string LowerText(std::string_view text);
std::string FirstBigText(std::string_view text);
constexpr char LowerChar(char c) { return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c; }
constexpr char UpperChar(char c) { return (c >= 'a' && c <= 'z') ? char(c - ('a' - 'A')) : c; }

// Every text of a run goes through EmitText and HostWriteText, so their
// usual paths are inline and the rare ones are not.
namespace output_detail {

inline constexpr std::size_t kMaxHostText = 255;

void WriteInPieces(std::string_view text, TokenClass cls);
void StartPendingLine();
void SeparateWords();

constexpr bool IsWordChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The pairs of last and first characters that read as one token, or as
// another one, when nothing stands between them: bit n of AsLast[last] and
// of AsFirst[first] is pair kind n.
inline constexpr struct JoinKinds {
    std::uint16_t AsLast[256];
    std::uint16_t AsFirst[256];
    constexpr void Pair(int kind, std::string_view lasts, std::string_view firsts) {
        for (char c : lasts) AsLast[static_cast<unsigned char>(c)] |= std::uint16_t(1u << kind);
        for (char c : firsts) AsFirst[static_cast<unsigned char>(c)] |= std::uint16_t(1u << kind);
    }
    constexpr JoinKinds() : AsLast(), AsFirst() {
        constexpr std::string_view kWord =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_";
        Pair(0, kWord, kWord);                         // two words
        Pair(1, "$", "0123456789ABCDEFabcdef");         // a hexadecimal number
        Pair(2, "&%#", kWord);                          // &name, &17, %101, #13
        Pair(2, "", "$");                               // #$0D
        Pair(3, "(", "*.");                            // (* (.
        Pair(4, "*", ")*");                            // *) **
        Pair(5, ".", ").");                            // .) ..
        Pair(6, "/", "/");                             // //
        Pair(7, ":<>+-*/", "=");                       // := <= >= += -= *= /=
        Pair(8, "<>", "<>");                           // <> << >> ><
        Pair(9, "'", "'");                             // two strings, one string
        Pair(10, "@", "@");                            // @@
    }
} kJoinKinds;

// Whether text starting with first, written directly after last, would run
// into it and be read as another token.
inline bool WouldJoin(char last, char first) {
    return (kJoinKinds.AsLast[static_cast<unsigned char>(last)] &
            kJoinKinds.AsFirst[static_cast<unsigned char>(first)]) != 0;
}

}  // namespace output_detail

inline void HostWriteText(std::string_view text, TokenClass cls) {
    if (text.size() > output_detail::kMaxHostText) [[unlikely]] {
        output_detail::WriteInPieces(text, cls);
        return;
    }
    if (!text.empty()) {
        Run.LastOutputChar = text.back();
        Run.LastTextMatch = CurrentMatchSerial();
        Run.LineHasText = true;
    }
    (*Run.WriteText)(text, cls);
}

inline void EmitText(std::string_view text, TokenClass cls) {
    if (Run.NewLinePending) [[unlikely]]
        output_detail::StartPendingLine();
    if (!text.empty() && output_detail::WouldJoin(Run.LastOutputChar, text.front())) [[unlikely]]
        output_detail::SeparateWords();
    HostWriteText(text, cls);
}

}  // namespace korvelin
