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

void WriteSpaced(std::string_view text, TokenClass cls) {
    EmitSpace();
    EmitText(text, cls);
    EmitSpace();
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

}  // namespace

// Direct host calls take no pending line break and write no indentation.
void RuleActions(int rule) {
    const std::string_view text = TokenText();
    auto Write = [text](TokenClass cls) { EmitText(text, cls); };
    switch (rule) {
    case RuleNewLine:
        if (Run.Options.newlining == 1) {
            HostWriteNewLine();
            RequestNewLine();
        }
        break;
    case RuleBlank:
        if (Run.Options.spacing == 1) HostWriteText(text, ClassLayout);
        break;
    case RuleHeritageType: HeritageType(text); break;
    case RuleWord: Word(text); break;
    case RuleIdentifier: EmitIdentifier(text); break;
    case RuleAssign: WriteSpaced(text, ClassSymbol); break;
    case RuleString: Write(ClassString); break;
    case RuleColon: WriteSpaced(text, ClassSymbol); break;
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
        WriteSpaced(text, ClassSymbol);
        break;
    case RuleRelOp: WriteSpaced(text, ClassSymbol); break;
    case RuleLess:
        if (Run.InInlineCode)
            Write(ClassSymbol);
        else
            WriteSpaced(text, ClassSymbol);
        break;
    case RuleBracket:
    case RuleAltOpenBracket:
    case RuleAltCloseBracket: Write(ClassSymbol); break;
    case RuleOpenParen: OpenParen(text); break;
    case RuleCloseParen: CloseParen(text); break;
    case RuleArithOp:
    case RuleCaret: Write(ClassSymbol); break;
    case RuleSemicolon: Semicolon(text); break;
    case RuleVerbatimBegin:
        SetStartCondition(StartVerbatim);
        HostWriteText(text, ClassComment);
        break;
    case RuleVerbatimEnd:
        SetStartCondition(StartCode);
        HostWriteText(text, ClassComment);
        break;
    case RuleVerbatimText: HostWriteText(text, ClassLayout); break;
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
        HostReportMessage("ILLEGAL CHARACTER: " + std::string(text));
        break;
    default: break;
    }
}

}  // namespace korvelin
