#include "rule_actions.h"

#include <string>

#include "format_run.h"
#include "keywords.h"
#include "lexical_rules.h"
#include "parser_tokens.h"
#include "reserved_word_table.h"
#include "scanner.h"

namespace korvelin {

namespace {

void Write(TokenClass cls) { EmitText(TokenText(), cls); }

void WriteSpaced(TokenClass cls) {
    EmitSpace();
    Write(cls);
    EmitSpace();
}

void Word() {
    if (!DispatchKeyword(TokenText())) EmitIdentifier(TokenText());
}

// CLASS( or OBJECT( in a language version that does not know the word yet
// is a plain word followed by a parenthesis.
void HeritageType() {
    const ReservedWord* entry = FindReservedWord(TokenText());
    if (!entry || !KnownInRunVersion(*entry)) {
        Word();
        return;
    }
    Run.HeritageOpen = true;
    Run.InClassBody = true;
    ++Run.TypeBodyDepth;
    EmitReservedWord(TokenText());
    IndentMore();
}

void OpenParen() {
    Write(ClassSymbol);
    Run.InParentheses = true;
    if (Run.InInlineCode) {
        IndentMore();
        RequestNewLine();
    }
}

void CloseParen() {
    if (Run.InInlineCode) {
        IndentLess();
        Run.InInlineCode = false;
    }
    Write(ClassSymbol);
    Run.InParentheses = false;
    // The first member of a class with an ancestor list starts a new line.
    if (Run.HeritageOpen) {
        RequestNewLine();
        Run.HeritageOpen = false;
    }
}

void Semicolon() {
    Write(ClassSymbol);
    if (Run.InParentheses)
        EmitSpace();
    else
        ScannerReturn(TokSemicolon);
    Run.InPropertyDecl = false;
}

}  // namespace

// Direct host calls take no pending line break and write no indentation.
void RuleActions(int rule) {
    switch (rule) {
    case RuleNewLine:
        if (Run.Options.newlining == 1) {
            HostWriteNewLine();
            RequestNewLine();
        }
        break;
    case RuleBlank:
        if (Run.Options.spacing == 1) HostWriteText(TokenText(), ClassLayout);
        break;
    case RuleHeritageType: HeritageType(); break;
    case RuleWord: Word(); break;
    case RuleIdentifier: EmitIdentifier(TokenText()); break;
    case RuleAssign: WriteSpaced(ClassSymbol); break;
    case RuleString: Write(ClassString); break;
    case RuleColon: WriteSpaced(ClassSymbol); break;
    case RuleComma:
        Write(ClassSymbol);
        EmitSpace();
        break;
    case RuleNumber:
    case RuleHexNumber: Write(ClassNumber); break;
    case RuleDot:
    case RuleRange: Write(ClassSymbol); break;
    case RuleProcTypeEquals:
        Run.ProcTypePending = true;
        WriteSpaced(ClassSymbol);
        break;
    case RuleRelOp: WriteSpaced(ClassSymbol); break;
    case RuleLess:
        if (Run.InInlineCode)
            Write(ClassSymbol);
        else
            WriteSpaced(ClassSymbol);
        break;
    case RuleBracket:
    case RuleAltOpenBracket:
    case RuleAltCloseBracket: Write(ClassSymbol); break;
    case RuleOpenParen: OpenParen(); break;
    case RuleCloseParen: CloseParen(); break;
    case RuleArithOp:
    case RuleCaret: Write(ClassSymbol); break;
    case RuleSemicolon: Semicolon(); break;
    case RuleVerbatimBegin:
        SetStartCondition(StartVerbatim);
        HostWriteText(TokenText(), ClassComment);
        break;
    case RuleVerbatimEnd:
        SetStartCondition(StartCode);
        HostWriteText(TokenText(), ClassComment);
        break;
    case RuleVerbatimText: HostWriteText(TokenText(), ClassLayout); break;
    case RuleVerbatimNewLine: HostWriteNewLine(); break;
    case RuleBraceCommentOpen:
        Write(ClassComment);
        SetStartCondition(StartBraceComment);
        break;
    case RuleBraceCommentText: Write(ClassComment); break;
    case RuleBraceCommentClose:
        Write(ClassComment);
        SetStartCondition(StartCode);
        break;
    case RuleBraceCommentCloseEol:
        Write(ClassComment);
        RequestNewLine();
        SetStartCondition(StartCode);
        break;
    // A { } comment keeps its lines as they stand, leading blanks included.
    case RuleBraceCommentNewLine: HostWriteNewLine(); break;
    case RuleParenCommentOpen:
        Write(ClassComment);
        SetStartCondition(StartParenComment);
        break;
    case RuleParenCommentText: Write(ClassComment); break;
    case RuleParenCommentClose:
        Write(ClassComment);
        SetStartCondition(StartCode);
        break;
    case RuleParenCommentCloseEol:
        Write(ClassComment);
        RequestNewLine();
        SetStartCondition(StartCode);
        break;
    // A (* *) comment's next line gets the indentation.
    case RuleParenCommentNewLine: RequestNewLine(); break;
    case RuleLineComment:
        Write(ClassComment);
        RequestNewLine();
        break;
    case RuleFormFeed: break;
    case RuleSpecialChar: Write(ClassSymbol); break;
    case RuleIllegalChar:
        HostReportMessage("ILLEGAL CHARACTER: " + std::string(TokenText()));
        break;
    default: break;
    }
}

}  // namespace korvelin
