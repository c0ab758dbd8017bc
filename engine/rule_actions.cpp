#include "rule_actions.h"

#include <array>
#include <string>

#include "format_run.h"
#include "keywords.h"
#include "lexical_rules.h"
#include "parser_tokens.h"
#include "reserved_word_table.h"
#include "scanner.h"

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

void NewLine(std::string_view) {
    if (Run.Options.newlining == 1) {
        HostWriteNewLine();
        RequestNewLine();
    }
}

void Blank(std::string_view text) {
    if (Run.Options.spacing == 1) HostWriteText(text, ClassLayout);
}

void Word(std::string_view text) {
    if (!DispatchKeyword(text)) EmitIdentifier(text);
}

// CLASS( or OBJECT( in a language version that does not know the word yet
// is a plain word followed by a parenthesis.
void HeritageType(std::string_view text) {
    const ReservedWord* entry = FindReservedWord(text);
    if (!entry || !KnownInRunVersion(*entry)) {
        Word(text);
        return;
    }
    Run.HeritageOpen = true;
    Run.InClassBody = true;
    ++Run.TypeBodyDepth;
    EmitReservedWord(text);
    IndentMore();
}

void Identifier(std::string_view text) { EmitIdentifier(text); }

void Comma(std::string_view text) {
    EmitText(text, ClassSymbol);
    EmitSpace();
}

void ProcTypeEquals(std::string_view text) {
    Run.ProcTypePending = true;
    WriteSpaced<ClassSymbol>(text);
}

void Less(std::string_view text) {
    if (Run.InInlineCode)
        EmitText(text, ClassSymbol);
    else
        WriteSpaced<ClassSymbol>(text);
}

void OpenParen(std::string_view text) {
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
    EmitText(text, ClassSymbol);
    Run.InParentheses = false;
    // The first member of a class with an ancestor list starts a new line.
    if (Run.HeritageOpen) {
        RequestNewLine();
        Run.HeritageOpen = false;
    }
}

void Semicolon(std::string_view text) {
    EmitText(text, ClassSymbol);
    if (Run.InParentheses)
        EmitSpace();
    else
        ScannerReturn(TokSemicolon);
    Run.InPropertyDecl = false;
}

void VerbatimBegin(std::string_view text) {
    SetStartCondition(StartVerbatim);
    HostWriteText(text, ClassComment);
}

void VerbatimEnd(std::string_view text) {
    SetStartCondition(StartCode);
    HostWriteText(text, ClassComment);
}

void VerbatimText(std::string_view text) { HostWriteText(text, ClassLayout); }

void HostNewLine(std::string_view) { HostWriteNewLine(); }

template <StartCondition Next>
void CommentDelimiter(std::string_view text) {
    EmitText(text, ClassComment);
    SetStartCondition(Next);
}

// A closing delimiter that ends its source line: code after the comment
// starts a new line.
void CommentCloseEol(std::string_view text) {
    EmitText(text, ClassComment);
    RequestNewLine();
    SetStartCondition(StartCode);
}

// A (* *) comment's next line gets the indentation; a { } comment keeps its
// lines as they stand (HostNewLine).
void ParenCommentNewLine(std::string_view) { RequestNewLine(); }

void LineComment(std::string_view text) {
    EmitText(text, ClassComment);
    RequestNewLine();
}

void IllegalChar(std::string_view text) {
    HostReportMessage("ILLEGAL CHARACTER: " + std::string(text));
}

constexpr std::array<Action, kRuleCount + 1> BuildActions() {
    std::array<Action, kRuleCount + 1> a{};
    for (Action& action : a) action = Nothing;
    a[RuleNewLine] = NewLine;
    a[RuleBlank] = Blank;
    a[RuleHeritageType] = HeritageType;
    a[RuleWord] = Word;
    a[RuleIdentifier] = Identifier;
    a[RuleAssign] = WriteSpaced<ClassSymbol>;
    a[RuleString] = Write<ClassString>;
    a[RuleColon] = WriteSpaced<ClassSymbol>;
    a[RuleComma] = Comma;
    a[RuleNumber] = Write<ClassNumber>;
    a[RuleHexNumber] = Write<ClassNumber>;
    a[RuleDot] = Write<ClassSymbol>;
    a[RuleRange] = Write<ClassSymbol>;
    a[RuleProcTypeEquals] = ProcTypeEquals;
    a[RuleRelOp] = WriteSpaced<ClassSymbol>;
    a[RuleLess] = Less;
    a[RuleBracket] = Write<ClassSymbol>;
    a[RuleAltOpenBracket] = Write<ClassSymbol>;
    a[RuleAltCloseBracket] = Write<ClassSymbol>;
    a[RuleOpenParen] = OpenParen;
    a[RuleCloseParen] = CloseParen;
    a[RuleArithOp] = Write<ClassSymbol>;
    a[RuleCaret] = Write<ClassSymbol>;
    a[RuleSemicolon] = Semicolon;
    a[RuleVerbatimBegin] = VerbatimBegin;
    a[RuleVerbatimEnd] = VerbatimEnd;
    a[RuleVerbatimText] = VerbatimText;
    a[RuleVerbatimNewLine] = HostNewLine;
    a[RuleBraceCommentOpen] = CommentDelimiter<StartBraceComment>;
    a[RuleBraceCommentText] = Write<ClassComment>;
    a[RuleBraceCommentClose] = CommentDelimiter<StartCode>;
    a[RuleBraceCommentCloseEol] = CommentCloseEol;
    a[RuleBraceCommentNewLine] = HostNewLine;
    a[RuleParenCommentOpen] = CommentDelimiter<StartParenComment>;
    a[RuleParenCommentText] = Write<ClassComment>;
    a[RuleParenCommentClose] = CommentDelimiter<StartCode>;
    a[RuleParenCommentCloseEol] = CommentCloseEol;
    a[RuleParenCommentNewLine] = ParenCommentNewLine;
    a[RuleLineComment] = LineComment;
    a[RuleFormFeed] = Nothing;  // the character is dropped
    a[RuleSpecialChar] = Write<ClassSymbol>;
    a[RuleIllegalChar] = IllegalChar;
    return a;
}

constexpr std::array<Action, kRuleCount + 1> kActions = BuildActions();

}  // namespace

void RuleActions(int rule) {
    if (rule < 1 || rule > kRuleCount) return;
    kActions[std::size_t(rule)](TokenText());
}

std::uint64_t QuietRuleActions(const FormatOptions& options) {
    std::uint64_t quiet = std::uint64_t(1) << RuleFormFeed;
    if (options.spacing == 0) quiet |= std::uint64_t(1) << RuleBlank;
    if (options.newlining == 0) quiet |= std::uint64_t(1) << RuleNewLine;
    return quiet;
}

}  // namespace korvelin
