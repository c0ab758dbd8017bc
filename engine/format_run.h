#pragma once
// One formatting run: the run state and the output primitives through which
// the rule actions, the keyword handlers and the block structure formatter
// write. The entry points and the host callbacks are in korvelin/engine.h.
#include <cstdint>
#include <string>
#include <string_view>

#include "korvelin/engine.h"
#include "line_writer.h"
#include "scanner.h"

namespace korvelin {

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
inline constexpr int kMaxAnonymousMethods = 32;  // nested deeper, a heading is laid out as any other
inline constexpr int kMaxRoutineDepth = 32;  // deeper nested routines keep the level of the 32nd

// Where a run writes: texts and line ends to Writer when it is set, else to
// WriteText and WriteNewLine; messages to ReportMessage.
struct RunHost {
    const WriteTextProc* WriteText = nullptr;
    const WriteNewLineProc* WriteNewLine = nullptr;
    LineWriter* Writer = nullptr;
    const ReportMessageProc* ReportMessage = nullptr;
};

// The state of the run in progress, set afresh at the start of every run
// (FormatAttachedInput in format_run.cpp). Beside each field: who sets it,
// and who reads it; "action" is a rule action of rule_actions.cpp,
// "keyword" a handler of keyword_handlers.cpp, "look-ahead" an action of
// lookahead_words.cpp, "primitive" an output primitive of format_run.cpp.
struct RunState {
    // Set by RunOnInput, kept across the reset. Read by the primitives
    // (spacing, indentation, letter case, line breaks), KnownInRunVersion
    // (keywords.cpp), the actions NewLine, Blank and WordAction,
    // UpdateQuietRules, keyword Interface, the look-aheads InDelphi and
    // OfObject, and kept_layout.cpp.
    FormatOptions Options{};
    // Set by RunOnInput, kept across the reset; read by kept_layout.cpp and
    // UpdateQuietRules.
    FormatChoices Choices{};
    // The host: set by RunOnInput, cleared by RunGuard when the run ends;
    // called only by PassText (for HostWriteText and WriteInPieces),
    // HostWriteNewLine and HostReportMessage.
    RunHost Host{};

    // Changed only by IndentMore and IndentLess (from the keywords, the
    // actions OpenParen and CloseParen, look-ahead HelperType and
    // block_structure.cpp); written by StartPendingLine at each line start.
    char IndentPrefix[kMaxIndent] = {};
    std::uint8_t IndentLength = 0;
    // Set by RequestNewLine; cleared by StartPendingLine and CancelNewLine.
    // Read by EmitText, the actions Blank and IllegalChar, and
    // KeepTrailingComment.
    bool NewLinePending = false;
    // Set by NextToken; read by the block structure formatter (Token) and
    // by FormatAttachedInput, which goes on past an unexpected word.
    std::int16_t CurrentToken = 0;
    // Keywords only: set by Begin (also for ASM and INITIALIZATION), cleared
    // by OpenSection (Const, Var, TypeOrUses) and Label. Read by Case, Of,
    // Begin, End, Const, TypeOrUses, Label, RoutineLead and Inline.
    bool InStatementPart = false;   // END and OF go to the block formatter
    // Set by keyword OfOwnerWord (ARRAY, SET, FILE), keyword Case and
    // look-ahead TypeWithoutBody (a class reference); read by keyword Of.
    std::uint8_t OfContext = OfArray;
    // Set by action OpenParen, cleared by action CloseParen; saved, cleared
    // and restored around an anonymous method (keyword AnonymousMethod,
    // CloseAnonymousMethod). Read by action Semicolon and by keyword Const,
    // Var and VarLead.
    bool InParentheses = false;     // one flag, not a depth
    // Set by keyword OpenHeritageBody (action HeritageType, look-aheads
    // InterfaceHeritage and HeadingHeritage) and by action OpenParen after
    // "class sealed"; read and cleared by action CloseParen.
    bool HeritageOpen = false;      // the ancestor list of CLASS( or OBJECT( is open
    // Set by keyword Case outside a statement part; read and cleared by
    // keyword End, which needs it only for a body too deep for
    // VariantLevels.
    bool VariantPartOpen = false;
    // Raised by EnterTypeBody (keyword Record and EnterClassBody), lowered
    // by keyword End.
    std::int16_t TypeBodyDepth = 0; // open RECORD, OBJECT and CLASS bodies
    // The same, but never below 0: an END with nothing to close lowers it
    // no further. Raised by EnterTypeBody, lowered by keyword End; read by
    // VariantLevelsOfBody and End.
    std::int16_t OpenTypeBodies = 0;
    // The variant parts (OF levels) open in each body, by OpenTypeBodies:
    // nested variants open a level each, and the body's END closes them all.
    // Reached only through VariantLevelsOfBody: zeroed by EnterTypeBody,
    // raised by keyword Of, read and zeroed by keyword End.
    std::uint8_t VariantLevels[kTrackedBodies] = {};
    // Set by keyword EnterClassBody (OpenClassBody, OpenHeritageBody,
    // look-ahead HelperType) and, in today's dialect, keyword Record; cleared by keyword End when the outermost
    // body closes. Read by keyword RoutineLead, PrivateOrPublished and
    // Public, and look-ahead StrictPrivate.
    bool InClassBody = false;
    // Set by action ProcTypeEquals, look-ahead ProcTypeColon and keyword To
    // ("reference to"); read and cleared by keyword RoutineHeading.
    bool ProcTypePending = false;   // PROCEDURE/FUNCTION after "=" is a type
    // Set by keyword Inline in a statement part (look-ahead InlineCode);
    // cleared by action CloseParen and by SetInAsm. Read by the actions
    // Less, OpenParen and CloseParen.
    bool InInlineCode = false;
    // Set by keyword Property, cleared by action Semicolon; read by keyword
    // ReadOrWrite.
    bool InPropertyDecl = false;
    // Set by the look-aheads ClassRoutine, ClassVar, StrictPrivate (lead
    // written), OfObject (method pointer) and HelperType (helper). Cleared
    // by action WordAction (not in assembler), the look-aheads' Done and
    // keyword OpenHeritageBody. Read by keyword Var, RoutineHeading,
    // VisibilitySection and ClassBody, and look-ahead Helper.
    std::uint8_t NextWord = NextWordOwn;  // set by a look-ahead rule, cleared after the next word
    // Set by look-ahead HelperType; read and cleared by keyword For.
    bool HelperForPending = false;  // the FOR of "helper for" is spaced
    // Set by action RelOp, keyword Packed and the comment actions
    // (CommentPiece); read only by AfterEquals (keyword Interface, Packed
    // and TypeOrUses, look-ahead ClassPrefix, InterfaceHeritage and
    // ReadAsTypeWord).
    std::uint32_t EqualsMatch = 0;  // match serial of the last "=" (or PACKED after one)

    // Today's Delphi and FPC (language version DelphiToday); in the other
    // versions these stay at their start values. today_words.cpp unless
    // said otherwise.
    // Set by keyword RoutineHeading; cleared with DirectivePlace. Read by
    // action Semicolon (NoteDeclarationEnd).
    bool HeadingOpen = false;       // the heading's ";" opens its directive place
    // Set by NoteDeclarationEnd (action Semicolon), cleared by AfterWord
    // (action WordAction) at the first word that is no directive of it and
    // by keyword RoutineHeading. Read by PlacedDirective.
    std::uint8_t DirectivePlace = 0;  // DirectivePlaceKind
    // Set by NoteDeclarationEnd, cleared by AfterWord and the action
    // Identifier: the next word is a directive of the place or ends it.
    bool DirectiveExpected = false;
    // Set by PlacedDirective; read by AfterWord.
    std::uint32_t DirectiveMatch = 0;  // match serial of the last word laid out as a directive
    // Set by keyword Property; read by PlacedDirective: the word after it is
    // the property's name.
    std::uint32_t PropertyMatch = 0;
    // Set by keyword OpenClassBody and OpenHeritageBody; read by
    // PlacedDirective (SEALED and ABSTRACT after CLASS).
    std::uint32_t ClassWordMatch = 0;
    // Set by PlacedDirective for SEALED or ABSTRACT after CLASS; read by
    // action OpenParen: the ancestor list follows on the heading's line.
    std::uint32_t ClassModifierMatch = 0;
    // Raised and lowered by the block structure formatter around the
    // statements of BEGIN (ASM) and of an anonymous method. Read by keyword
    // RoutineHeading, Var and Const: inside a block a routine heading is an
    // anonymous method, VAR and CONST declare in line.
    std::int16_t BlockDepth = 0;
    // The anonymous methods open, innermost last: the level of the statement
    // that holds each and whether it stood in parentheses. Pushed by keyword
    // RoutineHeading, popped by CloseAnonymousMethod (block_structure.cpp).
    std::uint8_t AnonymousDepth = 0;
    std::uint8_t AnonymousStatementLevel[kMaxAnonymousMethods] = {};
    bool AnonymousInParentheses[kMaxAnonymousMethods] = {};
    // Set by keyword RoutineHeading for an anonymous method, cleared by
    // keyword Begin at its BEGIN, which sets BeginIsAnonymous; NextToken
    // (block_structure.cpp) reads and clears that and lays out the body.
    bool AnonymousHeadingOpen = false;
    bool BeginIsAnonymous = false;
    // Raised by the action Less and lowered by RelOp and ShiftOp
    // (type_arguments.cpp), zeroed by NoteDeclarationEnd: the lists of type
    // arguments open.
    std::uint8_t TypeArgumentDepth = 0;
    // Changed by conditional_layout.cpp only (at the comment actions): the
    // conditionals open, and how many of them are in a branch other than
    // their first. Never part of the layout state a branch restores.
    std::uint32_t ConditionalDepth = 0;
    std::uint32_t OtherBranches = 0;
    // Changed by LayOtherBranchToken, and saved and restored with the
    // layout state: what a branch laid out token by token has open.
    std::uint64_t OtherBranchLevels = 0;
    // By the guide's blocks: bit i, the statement of level i is a BEGIN
    // block at its word's level.
    std::uint64_t OtherBranchBlocksAtWord = 0;
    std::uint8_t OtherBranchDepth = 0;
    // Set by keyword Reference; read by keyword To.
    std::uint32_t ReferenceMatch = 0;
    // Set by action Bracket at an attribute's "[" and cleared at its "]",
    // which sets AttributeEndMatch; keyword RoutineLead reads that.
    bool AttributeOpen = false;
    std::uint32_t AttributeEndMatch = 0;
    // Raised and lowered by action Bracket; read by PlacedDirective: a
    // property's index parameters are names.
    std::uint8_t BracketDepth = 0;

    // Blank lines and trailing comments kept (Choices).
    // Set by NoteSourceLineEnd (action NewLine); read by
    // TextOnThisSourceLine. Both in kept_layout.cpp.
    std::uint32_t TextMatchAtLineEnd = 0;  // LastTextMatch when the last source line ended
    // Set by NoteSourceLineEnd. Cleared by StartPendingLine, which writes
    // the empty line, by CancelNewLine and BreakLineNow, and by NextToken at
    // the end of the input.
    bool BlankLinePending = false;   // empty source lines since the last text
    // Set by HostWriteText and WriteInPieces, cleared by HostWriteNewLine and
    // StartPendingLine, restored by action WriteBlank. Read by
    // StartPendingLine, KeepTrailingComment and BlankStaysOnCodeLine.
    bool LineHasText = false;        // the output line holds more than indentation and blanks
    // Set by KeepTrailingComment, read and cleared by CommentClosed (both
    // kept_layout.cpp, from the comment actions).
    bool CommentOwesLineBreak = false;  // a trailing comment took the pending line break

    // Set and read by ReportBlockFault and ReportAtPlace: the input line of
    // the last explained message of each.
    std::uint32_t BlockMessageLine = 0;
    std::uint32_t CharacterMessageLine = 0;

    // The guide's layout (Choices); all but the blocks' in kept_layout.cpp.
    // Set by NoteSourceLineEnd (action NewLine); read by the indentation of
    // a kept line, by KeepCommentLine and by today's comment actions (a
    // match right after it stands at column 0).
    std::uint32_t LineEndMatch = 0;     // match serial of the last source line end
    // The source column of the first text of the current source line; set
    // by WriteLineIndentation.
    std::uint16_t SourceIndent = 0;
    // The output and source indentation of the last line the engine itself
    // started, which the continuation lines of its statement follow. Set
    // and read by WriteLineIndentation.
    std::uint16_t AnchorIndent = 0;
    std::uint16_t AnchorSourceIndent = 0;
    // Set by NoteSourceLineEnd and CancelNewLine where the source breaks a
    // line that the engine would not; read and cleared by
    // WriteLineIndentation.
    bool ContinuationPending = false;
    // Set by NoteSourceLineEnd at a source line end after text, cleared by
    // StartPendingLine; read by CancelNewLine, which keeps that break.
    bool SourceBreakPending = false;
    // Set by WriteLineIndentation; read by NoteSourceLineEnd: a line of
    // comments alone among continuation lines passes the continuation on.
    bool LineIsContinuation = false;
    // Set by KeepCommentLine, cleared by WriteLineIndentation: the source
    // column the comment starting the line is written at (column 0, or
    // under the comment after code on the line before); -1: none.
    std::int16_t KeptColumnPending = -1;
    // Set by KeepCommentLine: match serial of the last comment after code,
    // or of one written under such a comment; NoteSourceLineEnd sets
    // LineEndedInComment when no code came after it on its line.
    std::uint32_t CommentAfterCodeMatch = 0;
    bool LineEndedInComment = false;
    // Set by KeepCommentLine at a comment's opening; read by CommentClosed:
    // a directive, and a comment or directive whose choice is on.
    bool CommentIsDirective = false;
    bool CommentKept = false;
    // Set by CommentClosed; read by EmitSpace: no blank comes between a
    // directive and the code the source writes against it.
    std::uint32_t DirectiveEndMatch = 0;
    // Set by LineCommentEndsLine; read and cleared by NoteSourceLineEnd: the
    // // comment ended a line of code that its statement goes on after.
    bool LineCommentContinues = false;
    // Set by action VerbatimBegin, cleared by VerbatimEnd; read by
    // HoldBlanks (a {-}/{+} region keeps its blanks) and StartPendingLine.
    bool InVerbatim = false;
    // Set by HostWriteText and WriteInPieces for texts other than layout and
    // comments; read by action ArithOp (a sign or an operator).
    TokenClass LastTokenClass = ClassLayout;
    char LastTokenChar = 0;
    std::uint32_t LastCodeMatch = 0;  // match serial of the last such text
    // Set by the block structure formatter (END of a block, ELSE); read by
    // it and by keyword If, which keeps "end else" and "else if" together.
    std::uint32_t BlockEndMatch = 0;
    std::uint32_t ElseMatch = 0;
    bool ElseIfJoined = false;       // set by keyword If, read and cleared after ELSE
    // Routines nesting by the guide's blocks: all set and read in
    // routine_nesting.cpp. The routines whose heading was read and whose
    // body has not closed; bit i of BodyStarted: routine i+1's body has
    // begun, at BodyBlockDepth[i] blocks, its heading at HeadingColumn[i];
    // OpenBlocks the BEGIN and ASM blocks open (the block structure
    // formatter's, an anonymous method's too).
    std::uint8_t RoutineDepth = 0;
    std::uint32_t BodyStarted = 0;
    std::uint16_t OpenBlocks = 0;
    std::uint16_t BodyBlockDepth[kMaxRoutineDepth] = {};
    std::uint16_t HeadingColumn[kMaxRoutineDepth] = {};  // in the source
    bool InInterfacePart = false;    // a unit's interface part: headings without bodies

    // Blanks not yet passed to the host (trim_trailing_blanks): the next text
    // on the line takes them along, a line end drops them. Only HoldBlanks
    // and HostWriteNewLine touch them.
    std::uint16_t HeldLength = 0;
    char HeldBlanks[512] = {};

    // Set by FormatAttachedInput when the host asked for the output line
    // map (SetOutputLineMap); read by HostWriteNewLine.
    bool LineMapOn = false;
    // Set by FormatAttachedInput and HostWriteNewLine while LineMapOn;
    // cleared by NoteLineStart, which HostWriteText and WriteInPieces call
    // while it is set.
    bool LineStartPending = false;  // the current output line has no entry in the map yet

    // Set by action TextBlockOpen, cleared by action TextBlockLineQuotes
    // when the block closes; read by it and by FormatAttachedInput, which
    // reports a block the input ended in.
    std::uint32_t TextBlockQuotes = 0;  // the opening quotes of the open text block; 0: none
    std::uint32_t TextBlockLine = 0;    // the input line they stand on

    // Set and read by NextToken (block_structure.cpp): the note about a NUL
    // or Ctrl-Z that ended the input comes once.
    bool NulReported = false;       // the input ended at a NUL character

    // Output bookkeeping, so that words the source separates are never joined.
    // Set by HostWriteText and WriteInPieces, 0 after HostWriteNewLine. Read
    // by EmitText (WouldJoin) and the actions VerbatimBegin and IllegalChar.
    char LastOutputChar = 0;            // on the current output line; 0 at its start
    // Set by HostWriteText and WriteInPieces, restored by action WriteBlank.
    // Read by AfterEquals, SeparateWords, action IllegalChar and
    // kept_layout.cpp.
    std::uint32_t LastTextMatch = 0;    // match serial of the last text written

    // What keeps the meaning of the source where the layout would change it.
    // Changed only by SetInAsm: keyword Asm and End, action WordAction (ASM
    // as a name). Read by EmitSpace, CancelNewLine, UpdateQuietRules, the
    // actions NewLine, Blank, WordAction, HeritageType and Identifier, and
    // the look-aheads ReadAsKeyword, OfObject, ProcTypeColon and Helper.
    bool InAsm = false;                 // between ASM and its END: lines are statements
    // Set by action LineComment, cleared by HostWriteNewLine; read by
    // CancelNewLine.
    bool LineEndsInLineComment = false; // nothing may follow on this output line
    // Set by action IllegalChar, cleared by action NewLine; read by both and
    // by UpdateQuietRules.
    bool LoneQuoteOnLine = false;       // its source line end must stay a line end
    // Read and raised only by InByteOrderMark (action IllegalChar).
    std::uint8_t ByteOrderMarkBytes = 0;   // of the UTF-8 mark that opens the input
    // Set by action IllegalChar; read by AfterAmpersand (the actions
    // WordAction, AsmWord and HeritageType, and the look-aheads).
    std::uint32_t AmpersandMatch = 0;   // match serial of the last "&"
    // Set by action SpecialChar; read by action AsmWord.
    std::uint32_t AtSignMatch = 0;      // match serial of the last "@"
};
extern thread_local constinit RunState Run;

// Direct host calls, which take no pending line break and write no
// indentation (used by rule actions that bypass EmitText).
inline void HostWriteText(std::string_view text, TokenClass cls);
void HostWriteNewLine();
void HostReportMessage(std::string_view text);
// A fault of the block structure: the design's text, or with explained
// messages what was expected before what (or what was unexpected), once per
// input line.
void ReportBlockFault(std::string_view designText, std::string_view expected);
// A message about a character of the current input line; with explained
// messages only the first of its line.
void ReportAtPlace(std::string_view text);
// The input ended inside a text block: its characters are all written, and
// what the blocks still open would write after them would be the string's.
// The host gets no more text or line ends from this run.
void EndOutputInTextBlock();

// Whether nothing but blanks, line ends and comments came since the last "="
// (and a PACKED after it): a CLASS or INTERFACE here is the type being declared.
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
void SetIndentLevel(int levels);  // that many levels from the left margin
void RequestNewLine();
void CancelNewLine();
void BreakLineNow();
// A colon: " : " by the design, ": " by the guide.
void EmitColon(std::string_view text);

// Case conversions; only ASCII letters change.
constexpr char LowerChar(char c) { return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c; }
constexpr char UpperChar(char c) { return (c >= 'a' && c <= 'z') ? char(c - ('a' - 'A')) : c; }
std::string UpperText(std::string_view text);
std::string LowerText(std::string_view text);
std::string FirstBigText(std::string_view text);

// Every text of a run goes through EmitText and HostWriteText, so their
// usual paths are inline and the rare ones are not.
namespace output_detail {

inline constexpr std::size_t kMaxHostText = 255;

void WriteInPieces(std::string_view text, TokenClass cls);

// With trailing blanks trimmed: keeps a text of blanks back, or passes the
// blanks kept before a text; true when text was kept.
bool HoldBlanks(std::string_view text, TokenClass cls);
// The guide's spacing before ";" "," ")" "]": a blank the engine held back
// after text on the line is dropped.
void DropBlankBefore(char next);

// A text of at most kMaxHostText characters to the host, as it is.
inline void PassToHost(std::string_view text, TokenClass cls) {
    if (Run.Host.Writer)
        Run.Host.Writer->Text(text, cls);
    else
        (*Run.Host.WriteText)(text, cls);
}

inline void PassText(std::string_view text, TokenClass cls) {
    if (Run.Choices.trim_trailing_blanks && HoldBlanks(text, cls)) [[unlikely]]
        return;
    PassToHost(text, cls);
}

void StartPendingLine();
void SeparateWords();
void NoteLineStart();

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
        if (Run.LineStartPending) [[unlikely]]
            output_detail::NoteLineStart();
        Run.LastOutputChar = text.back();
        Run.LastTextMatch = CurrentMatchSerial();
        Run.LineHasText = true;
        if (cls != ClassLayout && cls != ClassComment) {
            Run.LastTokenClass = cls;
            Run.LastTokenChar = text.back();
            Run.LastCodeMatch = Run.LastTextMatch;
        }
    }
    output_detail::PassText(text, cls);
}

inline void EmitText(std::string_view text, TokenClass cls) {
    if (Run.NewLinePending) [[unlikely]]
        output_detail::StartPendingLine();
    if (!text.empty() && output_detail::WouldJoin(Run.LastOutputChar, text.front())) [[unlikely]]
        output_detail::SeparateWords();
    HostWriteText(text, cls);
}

}  // namespace korvelin
