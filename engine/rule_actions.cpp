#include "rule_actions.h"

#include <array>
#include <string>

#include "format_run.h"
#include "kept_layout.h"
#include "keyword_handlers.h"
#include "keywords.h"
#include "lexical_rules.h"
#include "lookahead_words.h"
#include "parser_tokens.h"
#include "reserved_word_table.h"
#include "scanner.h"
#include "conditional_layout.h"
#include "text_blocks.h"
#include "today_words.h"
#include "type_arguments.h"

namespace korvelin {

namespace {

// Each action receives the match (TokenText). A direct host call takes no
// pending line break and writes no indentation.
using Action = void (*)(std::string_view text);

template <TokenClass Class>
void Write(std::string_view text) {
    EmitText(text, Class);
}

template <TokenClass Class>
void WriteSpaced(std::string_view text) {
    EmitSpace();
    EmitText(text, Class);
    EmitSpace();
}

void Nothing(std::string_view) {}

// An assembler line is a statement, and a lone quote must not pair with
// one on the next line: there the source's line end stays.
void NewLine(std::string_view) {
    if (Run.Options.newlining == 1) {
        HostWriteNewLine();
        RequestNewLine();
    } else if (Run.InAsm || Run.LoneQuoteOnLine) {
        RequestNewLine();
    }
    if (Run.LoneQuoteOnLine) {
        Run.LoneQuoteOnLine = false;
        UpdateQuietRules();
    }
    NoteSourceLineEnd();
}

// A blank is no text of its line: a line of blanks is still an empty line.
void WriteBlank(std::string_view text) {
    const std::uint32_t lastText = Run.LastTextMatch;
    const bool lineHasText = Run.LineHasText;
    HostWriteText(text, ClassLayout);
    Run.LastTextMatch = lastText;
    Run.LineHasText = lineHasText;
}

// Blanks go where they stand: after a pending line break, not before it.
// Assembler keeps its blanks also under one-space spacing, but a line's
// leading blanks give way to the block's indentation.
void Blank(std::string_view text) {
    if (Run.Options.spacing == 1) {
        if (Run.NewLinePending && !BlankStaysOnCodeLine()) output_detail::StartPendingLine();
        WriteBlank(text);
    } else if (Run.InAsm && !Run.NewLinePending) {
        WriteBlank(text);
    }
}

// Whether the current match follows that match directly.
bool DirectlyAfter(std::uint32_t match) {
    return match != 0 && CurrentMatchSerial() == match + 1;
}

}  // namespace

// "&begin" is a name, not a keyword.
bool AfterAmpersand() { return DirectlyAfter(Run.AmpersandMatch); }

namespace {

// Assembler is written as it stands: only its END is a keyword, and not
// the label "@end".
void AsmWord(std::string_view text) {
    if (SameWord(text, "END") && !DirectlyAfter(Run.AtSignMatch) && !AfterAmpersand())
        DispatchKeyword(text);
    else
        EmitText(text, ClassIdentifier);
}

}  // namespace

void WordAction(std::string_view text) {
    if (Run.InAsm) [[unlikely]] {
        AsmWord(text);
        return;
    }
    if (AfterAmpersand() || !DispatchKeyword(text)) {
        EmitIdentifier(text);
    } else if (Run.Options.language_version < TurboPascal6 && SameWord(text, "ASM")) {
        // A version that does not know ASM writes it as a name; what
        // follows may still be assembler, so its lines and blanks stand.
        SetInAsm(true);
    }
    Run.NextWord = NextWordOwn;
    today::AfterWord();
}

namespace {

// CLASS( or OBJECT( in a language version that does not know the word yet
// is a plain word followed by a parenthesis.
void HeritageType(std::string_view text) {
    if (!lookahead::ReadAsKeyword(text)) {
        WordAction(text);
        return;
    }
    keyword::OpenHeritageBody(text);
}

void Identifier(std::string_view text) {
    if (Run.InAsm) [[unlikely]] {
        EmitText(text, ClassIdentifier);
        return;
    }
    EmitIdentifier(text);
    today::AfterWord();
}

void Comma(std::string_view text) {
    output_detail::DropBlankBefore(text[0]);
    EmitText(text, ClassSymbol);
    EmitSpace();
}

void ProcTypeEquals(std::string_view text) {
    Run.ProcTypePending = true;
    WriteSpaced<ClassSymbol>(text);
}

// What follows "=" directly may be a type (lookahead_words.h).
void RelOp(std::string_view text) {
    if (text == ">" && today::ClosesTypeArguments(text)) return EmitText(text, ClassSymbol);
    WriteSpaced<ClassSymbol>(text);
    if (text == "=") Run.EqualsMatch = CurrentMatchSerial();
}

void Less(std::string_view text) {
    if (Run.InInlineCode || today::OpensTypeArguments())
        EmitText(text, ClassSymbol);
    else
        WriteSpaced<ClassSymbol>(text);
}

// ">>" closes two lists of type arguments.
void ShiftOp(std::string_view text) {
    if (text == ">>" && today::ClosesTypeArguments(text)) return EmitText(text, ClassSymbol);
    WriteSpaced<ClassSymbol>(text);
}

void OpenParen(std::string_view text) {
    // "class sealed(TBase)": the ancestor list stays on the heading's line.
    if (Run.ClassModifierMatch != 0 && Run.LastTextMatch == Run.ClassModifierMatch) {
        CancelNewLine();
        Run.HeritageOpen = true;
    }
    EmitText(text, ClassSymbol);
    Run.InParentheses = true;
    if (Run.InInlineCode) {
        IndentMore();
        RequestNewLine();
    }
}

void CloseParen(std::string_view text) {
    if (Run.InInlineCode) {
        IndentLess();
        Run.InInlineCode = false;
    }
    output_detail::DropBlankBefore(text[0]);
    EmitText(text, ClassSymbol);
    Run.InParentheses = false;
    // The first member of a class with an ancestor list starts a new line.
    if (Run.HeritageOpen) {
        RequestNewLine();
        Run.HeritageOpen = false;
    }
}

void Colon(std::string_view text) { EmitColon(text); }

// Under the guide's spacing an operator stands between blanks and a sign
// sticks to what it signs. A sign comes after an operator, an opening
// bracket, a keyword or nothing; in a property declaration also after a
// word, where the source writes "default -1".
bool AfterOperand() {
    switch (Run.LastTokenClass) {
    case ClassIdentifier:
        return !Run.InPropertyDecl || CurrentMatchSerial() == Run.LastTextMatch + 1 ||
               ScannerReadAhead().starts_with(' ') || ScannerReadAhead().starts_with('\t');
    case ClassNumber:
    case ClassString:
    case ClassPredefType: return true;
    case ClassSymbol:
        return Run.LastTokenChar == ')' || Run.LastTokenChar == ']' || Run.LastTokenChar == '^';
    default: return false;
    }
}

void ArithOp(std::string_view text) {
    const bool binary = text[0] == '*' || text[0] == '/' || AfterOperand();
    // "*)" outside a comment: where comments nest (FPC's own modes), it
    // closes the comment around an inner one. Split, it would leave that
    // comment open over the code after it.
    const bool closesNestedComment = text[0] == '*' && ScannerReadAhead().starts_with(')');
    if (!Run.Choices.guide_spacing || Run.InInlineCode || closesNestedComment) {
        EmitText(text, ClassSymbol);
    } else if (binary) {
        WriteSpaced<ClassSymbol>(text);
    } else {
        if (output_detail::IsWordChar(Run.LastOutputChar)) EmitSpace();  // "default -1"
        EmitText(text, ClassSymbol);
    }
}

void Semicolon(std::string_view text) {
    output_detail::DropBlankBefore(text[0]);
    EmitText(text, ClassSymbol);
    if (Run.InParentheses) {
        EmitSpace();
    } else {
        ScannerReturn(TokSemicolon);
        if (today::InToday()) today::NoteDeclarationEnd();
    }
    Run.InPropertyDecl = false;
}

// An attribute of today's dialect: a "[" that starts a declaration's line,
// or a parameter's place in a declaration's parameter list.
bool OpensAttribute() {
    if (Run.BracketDepth != 0 || (Run.BlockDepth != 0 && !Run.AnonymousHeadingOpen)) return false;
    return Run.NewLinePending || (Run.InParentheses && (Run.LastOutputChar == '(' || Run.LastOutputChar == ' '));
}

// Attributes stay where the source put them: a line of their own ends
// with them, and a word after one on its line stays after a blank.
void CloseAttribute() {
    Run.AttributeOpen = false;
    Run.AttributeEndMatch = CurrentMatchSerial();
    for (const char c : ScannerReadAhead()) {
        if (c == ' ' || c == '\t') continue;
        if (c == '\n') return RequestNewLine();
        if (output_detail::IsWordChar(c)) EmitSpace();
        return;
    }
    RequestNewLine();
}

// Today's dialect counts the brackets: a property's index parameters are
// names, not its directives.
void Bracket(std::string_view text) {
    if (text[0] == ']') output_detail::DropBlankBefore(text[0]);
    if (!today::InToday()) return EmitText(text, ClassSymbol);
    if (text[0] == '[') {
        if (OpensAttribute()) Run.AttributeOpen = true;
        EmitText(text, ClassSymbol);
        ++Run.BracketDepth;
        return;
    }
    EmitText(text, ClassSymbol);
    if (Run.BracketDepth > 0) --Run.BracketDepth;
    if (Run.AttributeOpen && Run.BracketDepth == 0) CloseAttribute();
}

// The markers stay alone on their lines, as they stand (blanks around them
// too), so that the next run sees the same region; the line after either is
// a line of its own.
void VerbatimBegin(std::string_view text) {
    // With the source's line breaks kept, an empty line before the region
    // stays before it.
    if (Run.BlankLinePending && Run.Choices.keep_line_breaks) {
        Run.BlankLinePending = false;
        if (Run.LastOutputChar != 0) HostWriteNewLine();
        HostWriteNewLine();
    }
    if (Run.LastOutputChar != 0) HostWriteNewLine();
    HostWriteText(text, ClassComment);
    Run.InVerbatim = true;
}

void VerbatimEnd(std::string_view text) {
    HostWriteText(text, ClassComment);
    Run.InVerbatim = false;
    RequestNewLine();
}

template <TokenClass Class>
void HostWrite(std::string_view text) {
    HostWriteText(text, Class);
}

void HostNewLine(std::string_view) { HostWriteNewLine(); }

// The text of the markers that begin and end the lines passed through, as
// comments: "{-}", "{+}", "// korvelin: off", "// korvelin: on".
bool BraceMarkerFollows(std::string_view open) {
    const std::string_view rest = ScannerReadAhead();
    return open == "{" && (rest.starts_with("-}") || rest.starts_with("+}"));
}

bool IsMarkerLineComment(std::string_view text) {
    text = text.substr(0, text.find_last_not_of(" \t") + 1);
    return text == "// korvelin: off" || text == "// korvelin: on";
}

// Today's compiler directive alone on its source line starts an output line
// of its own, at column 0 when it stands there; a conditional's changes the
// layout state before it is written.
void TodayCommentOpen(std::string_view text) {
    const bool directive = ScannerReadAhead().starts_with('$');
    const int levelAfter = directive ? conditional::AtCommentOpen() : -1;
    KeepCommentLine(directive);
    KeepTrailingComment(BraceMarkerFollows(text));
    const std::uint8_t level = Run.IndentLength;
    if (directive && StartsSourceLine()) {
        if (Run.LineHasText) RequestNewLine();
        if (Run.NewLinePending && CurrentMatchSerial() == Run.LineEndMatch + 1) Run.IndentLength = 0;
    }
    EmitText(text, ClassComment);
    Run.IndentLength = levelAfter >= 0 ? std::uint8_t(levelAfter) : level;
}

// "{$" and "(*$" open a compiler directive.
void CommentOpen(std::string_view text) {
    if (today::InToday()) [[unlikely]]
        return TodayCommentOpen(text);
    KeepCommentLine(ScannerReadAhead().starts_with('$'));
    KeepTrailingComment(BraceMarkerFollows(text));
    EmitText(text, ClassComment);
}

// With trailing blanks trimmed, the blanks that end a comment's text go as
// layout, which a line end right after them drops.
void CommentText(std::string_view text) {
    const std::size_t end = Run.Choices.trim_trailing_blanks ? text.find_last_not_of(" \t") + 1
                                                             : text.size();
    if (end != 0) EmitText(text.substr(0, end), ClassComment);
    if (end != text.size()) HostWriteText(text.substr(end), ClassLayout);
}

void CommentClose(std::string_view text) {
    EmitText(text, ClassComment);
    CommentClosed();
}

// A closing delimiter that ends its source line: code after the comment
// starts a new line.
void CommentCloseEol(std::string_view text) {
    EmitText(text, ClassComment);
    CommentClosed();
    RequestNewLine();
}

void LineComment(std::string_view text) {
    KeepCommentLine(false);
    KeepTrailingComment(IsMarkerLineComment(text));
    CommentText(text);
    Run.LineEndsInLineComment = true;
    LineCommentEndsLine();
}

// An include directive ("$I name", "$INCLUDE name"; "$I+" is a switch)
// stands for the code it names.
bool IncludesCode(std::string_view text) {
    if (text.size() < 3 || text[0] != '$' || LowerChar(text[1]) != 'i') return false;
    std::string_view rest = text.substr(2);
    if (rest.size() > 6 && SameWord(rest.substr(0, 6), "NCLUDE")) rest.remove_prefix(6);
    return rest[0] == ' ' || rest[0] == '\t';
}

// A comment between "=" and a type word leaves the word directly after "="
// (AfterEquals), but not an include directive: in "= {$I values.inc} type"
// the values came first.
template <Action Write>
void CommentPiece(std::string_view text) {
    const bool afterEquals = AfterEquals();
    Write(text);
    if (afterEquals && !IncludesCode(text)) Run.EqualsMatch = CurrentMatchSerial();
}

void SpecialChar(std::string_view text) {
    EmitText(text, ClassSymbol);
    if (text[0] == '@') Run.AtSignMatch = CurrentMatchSerial();
}

// Today's "&name" is an identifier spelled like a keyword, no fault.
bool EscapesName(std::string_view text) {
    if (text[0] != '&' || !today::InToday()) return false;
    const std::string_view next = ScannerReadAhead();
    return !next.empty() && output_detail::IsWordChar(next[0]) && !(next[0] >= '0' && next[0] <= '9');
}

// Today's assembler of other processors has characters of its own
// ("stmfd r13!, {r4}", "%eax"): they pass through as the rest of it does.
bool AssemblersOwn() { return Run.InAsm && today::InToday(); }

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The UTF-8 byte order mark at the very start of the input.
bool InByteOrderMark(std::string_view text) {
    const std::uint8_t n = Run.ByteOrderMarkBytes;
    if (n >= kByteOrderMark.size() || CurrentMatchSerial() != n + 1u || text[0] != kByteOrderMark[n])
        return false;
    if (n == 0 && !ScannerReadAhead().starts_with(kByteOrderMark.substr(1))) return false;
    ++Run.ByteOrderMarkBytes;
    return true;
}

// A character that no other rule takes is reported and written as it stands
// (%101, &17, &name, UTF-8 letters). After a blank of the source it does
// not run into the word before it.
void IllegalChar(std::string_view text) {
    if (!InByteOrderMark(text)) {
        if (!EscapesName(text) && !AssemblersOwn()) ReportAtPlace("ILLEGAL CHARACTER: " + std::string(text));
        if (!Run.NewLinePending && output_detail::IsWordChar(Run.LastOutputChar))
            output_detail::SeparateWords();
    }
    EmitText(text, ClassSymbol);
    if (text[0] == '&') {
        Run.AmpersandMatch = CurrentMatchSerial();
    } else if (text[0] == '\'' && !Run.LoneQuoteOnLine) {
        Run.LoneQuoteOnLine = true;
        UpdateQuietRules();
    }
}

// A text block's opening quotes are a string token like any other: spaced,
// indented and broken before as one. From them to its closing quotes every
// character goes to the host as it stands: what follows a line end there
// is the string's, not the line's indentation.
void TextBlockOpen(std::string_view text) {
    const std::size_t quotes = OpeningQuotes(text);
    EmitText(text.substr(0, quotes), ClassString);
    HostWriteText(text.substr(quotes, text.size() - quotes - 1), ClassString);  // blanks
    HostWriteNewLine();
    Run.TextBlockQuotes = std::uint32_t(quotes);
    Run.TextBlockLine = ScannerLineNumber() - 1;  // the match took its line end
}

void TextBlockLineQuotes(std::string_view text) {
    HostWriteText(text, ClassString);
    if (ClosesTextBlock(text, Run.TextBlockQuotes)) {
        Run.TextBlockQuotes = 0;
        SetStartCondition(StartCode);
    }
}

struct RuleAction {
    LexicalRule Rule;
    Action Run;
};

// One entry per rule of pascal.rules, in its order; the start-condition
// changes are the rules file's, applied by RuleActions.
constexpr RuleAction kRuleActionList[] = {
    {RuleNewLine, NewLine},
    {RuleBlank, Blank},
    {RuleHeritageType, HeritageType},
    {RuleWord, WordAction},
    {RuleIdentifier, Identifier},
    {RuleAssign, WriteSpaced<ClassSymbol>},
    {RuleString, Write<ClassString>},
    {RuleColon, Colon},
    {RuleComma, Comma},
    {RuleNumber, Write<ClassNumber>},
    {RuleHexNumber, Write<ClassNumber>},
    {RuleDot, Write<ClassSymbol>},
    {RuleRange, Write<ClassSymbol>},
    {RuleProcTypeEquals, ProcTypeEquals},
    {RuleRelOp, RelOp},
    {RuleLess, Less},
    {RuleBracket, Bracket},
    {RuleAltOpenBracket, Write<ClassSymbol>},
    {RuleAltCloseBracket, Write<ClassSymbol>},
    {RuleOpenParen, OpenParen},
    {RuleCloseParen, CloseParen},
    {RuleArithOp, ArithOp},
    {RuleCaret, Write<ClassSymbol>},
    {RuleSemicolon, Semicolon},
    {RuleVerbatimBegin, VerbatimBegin},
    {RuleVerbatimEnd, VerbatimEnd},
    {RuleVerbatimText, HostWrite<ClassLayout>},
    {RuleVerbatimNewLine, HostNewLine},
    {RuleBraceCommentOpen, CommentPiece<CommentOpen>},
    {RuleBraceCommentText, CommentPiece<CommentText>},
    {RuleBraceCommentClose, CommentPiece<CommentClose>},
    {RuleBraceCommentCloseEol, CommentPiece<CommentCloseEol>},
    {RuleBraceCommentNewLine, HostNewLine},
    {RuleParenCommentOpen, CommentPiece<CommentOpen>},
    {RuleParenCommentText, CommentPiece<CommentText>},
    {RuleParenCommentClose, CommentPiece<CommentClose>},
    {RuleParenCommentCloseEol, CommentPiece<CommentCloseEol>},
    {RuleParenCommentNewLine, HostNewLine},  // the comment's lines stay as they stand
    {RuleLineComment, CommentPiece<LineComment>},
    {RuleFormFeed, Nothing},  // the character is dropped
    {RuleSpecialChar, SpecialChar},
    {RuleIllegalChar, IllegalChar},
    {RuleCompoundAssign, WriteSpaced<ClassSymbol>},
    {RuleShiftOp, ShiftOp},
    {RulePower, Write<ClassSymbol>},
    {RuleClassRoutine, lookahead::ClassRoutine},
    {RuleClassVar, lookahead::ClassVar},
    {RuleClassMember, lookahead::ClassMember},
    {RuleTypeWithoutBody, lookahead::TypeWithoutBody},
    {RuleHeritageWithoutBody, lookahead::TypeWithoutBody},
    {RuleInterfaceHeritage, lookahead::InterfaceHeritage},
    {RuleOfObject, lookahead::OfObject},
    {RuleProcTypeColon, lookahead::ProcTypeColon},
    {RuleDispinterface, lookahead::ForeignClass},
    {RuleStrictPrivate, lookahead::StrictPrivate},
    {RuleStrictProtected, lookahead::StrictProtected},
    {RuleHelperType, lookahead::HelperType},
    {RuleHelper, lookahead::Helper},
    {RuleInlineCode, lookahead::InlineCode},
    {RuleExternalWithoutBody, lookahead::TypeWithoutBody},
    {RuleTypeWordAsName, lookahead::TypeWordAsName},
    {RuleTextBlockOpen, TextBlockOpen},
    {RuleTextBlockLineQuotes, TextBlockLineQuotes},
    {RuleTextBlockText, HostWrite<ClassString>},
    {RuleTextBlockNewLine, HostNewLine},
    {RuleForeignClass, lookahead::ForeignClass},
    {RuleHeadingHeritage, lookahead::HeadingHeritage},
};

// A rule added to or removed from the rules file stops the build here
// until its action is added or removed too.
constexpr bool EachRuleHasOneAction() {
    std::array<int, kRuleCount + 1> seen{};
    for (const RuleAction& entry : kRuleActionList) {
        if (entry.Rule < 1 || entry.Rule > kRuleCount) return false;
        ++seen[std::size_t(entry.Rule)];
    }
    for (int rule = 1; rule <= kRuleCount; ++rule)
        if (seen[std::size_t(rule)] != 1) return false;
    return true;
}
static_assert(std::size(kRuleActionList) == kRuleCount && EachRuleHasOneAction(),
              "every rule of pascal.rules needs exactly one entry in kRuleActionList");

// The scanner skips the actions of quiet rules, so they cannot change the
// start condition.
static_assert(StartConditionAfter(RuleBlank) < 0 && StartConditionAfter(RuleNewLine) < 0 &&
              StartConditionAfter(RuleFormFeed) < 0);

// Two start states per start condition of the rules file.
static_assert(kStartStateCount == kStartStates);

// WalkRuleActions calls the word's action without the start-condition step.
static_assert(StartConditionAfter(RuleWord) < 0, "a word never changes the start condition");

constexpr std::array<Action, kRuleCount + 1> BuildActions() {
    std::array<Action, kRuleCount + 1> a{};
    for (Action& action : a) action = Nothing;
    for (const RuleAction& entry : kRuleActionList) a[std::size_t(entry.Rule)] = entry.Run;
    return a;
}

constexpr std::array<Action, kRuleCount + 1> kActions = BuildActions();

}  // namespace

void RuleActions(int rule) {
    if (rule < 1 || rule > kRuleCount) return;
    kActions[std::size_t(rule)](TokenText());
    // No action reads the start condition, and the change takes effect at
    // the next match: after the action is as good as before it. (The close
    // of a text block is its action's: only the count of quotes tells.)
    if (const int next = kStartConditionAfter[std::size_t(rule)]; next >= 0)
        SetStartCondition(std::int16_t(next));
}

void WalkRuleActions(int rule) {
    if (rule == RuleWord) {
        WordAction(TokenText());
        return;
    }
    RuleActions(rule);
}

std::uint64_t QuietRuleActions(const FormatOptions& options) {
    std::uint64_t quiet = std::uint64_t(1) << RuleFormFeed;
    if (options.spacing == 0) quiet |= std::uint64_t(1) << RuleBlank;
    if (options.newlining == 0) quiet |= std::uint64_t(1) << RuleNewLine;
    return quiet;
}

void SetInAsm(bool inAsm) {
    Run.InAsm = inAsm;
    // An INLINE directive after an earlier body leaves this set: in
    // assembler it would break an instruction's line at a parenthesis.
    if (inAsm) Run.InInlineCode = false;
    UpdateQuietRules();
}

void UpdateQuietRules() {
    std::uint64_t quiet = QuietRuleActions(Run.Options);
    if (Run.InAsm) quiet &= ~(std::uint64_t(1) << RuleBlank | std::uint64_t(1) << RuleNewLine);
    if (Run.LoneQuoteOnLine) quiet &= ~(std::uint64_t(1) << RuleNewLine);
    // Kept empty lines, trailing comments, line breaks and the guide's
    // blocks need to see the source's lines, and so do today's directives on
    // lines of their own.
    const FormatChoices& c = Run.Choices;
    if (c.keep_blank_lines || c.keep_trailing_comments || c.keep_line_breaks ||
        c.keep_comment_lines || c.keep_directive_lines || c.guide_blocks ||
        Run.Options.language_version >= DelphiToday)
        quiet &= ~(std::uint64_t(1) << RuleNewLine);
    SetQuietRules(quiet);
}

}  // namespace korvelin
