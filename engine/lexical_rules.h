#pragma once
// Rule numbers and start conditions of the lexical rules (pascal.rules).
// The numbers are the keys of RuleActions; keep them in step with the file.

namespace korvelin {

enum LexicalRule : int {
    RuleNewLine = 1,
    RuleBlank = 2,
    RuleHeritageType = 3,
    RuleWord = 4,
    RuleIdentifier = 5,
    RuleAssign = 6,
    RuleString = 7,
    RuleColon = 8,
    RuleComma = 9,
    RuleNumber = 10,
    RuleHexNumber = 11,
    RuleDot = 12,
    RuleRange = 13,
    RuleProcTypeEquals = 14,
    RuleRelOp = 15,
    RuleLess = 16,
    RuleBracket = 17,
    RuleAltOpenBracket = 18,
    RuleAltCloseBracket = 19,
    RuleOpenParen = 20,
    RuleCloseParen = 21,
    RuleArithOp = 22,
    RuleCaret = 23,
    RuleSemicolon = 24,
    RuleVerbatimBegin = 25,
    RuleVerbatimEnd = 26,
    RuleVerbatimText = 27,
    RuleVerbatimNewLine = 28,
    RuleBraceCommentOpen = 29,
    RuleBraceCommentText = 30,
    RuleBraceCommentClose = 31,
    RuleBraceCommentCloseEol = 32,
    RuleBraceCommentNewLine = 33,
    RuleParenCommentOpen = 34,
    RuleParenCommentText = 35,
    RuleParenCommentClose = 36,
    RuleParenCommentCloseEol = 37,
    RuleParenCommentNewLine = 38,
    RuleLineComment = 39,
    RuleFormFeed = 40,
    RuleSpecialChar = 41,
    RuleIllegalChar = 42,
    RuleCompoundAssign = 43,  // += -= *= /=
    RuleShiftOp = 44,         // << >> ><
    RulePower = 45,           // **
    RuleClassRoutine = 46,         // CLASS before PROCEDURE, FUNCTION, ... OPERATOR
    RuleClassVar = 47,             // CLASS before VAR
    RuleClassMember = 48,          // CLASS before PROPERTY, THREADVAR
    RuleTypeWithoutBody = 49,      // CLASS; CLASS OF; OBJECT; <T: record, class>
    RuleHeritageWithoutBody = 50,  // CLASS(Exception);
    RuleInterfaceHeritage = 51,    // INTERFACE(
    RuleOfObject = 52,             // OF before OBJECT: a method pointer
    RuleProcTypeColon = 53,        // ":" before PROCEDURE or FUNCTION
    RuleDispinterface = 54,
    RuleStrictPrivate = 55,
    RuleStrictProtected = 56,
    RuleHelperType = 57,           // CLASS, RECORD or TYPE before HELPER ... FOR
    RuleHelper = 58,
    RuleInlineCode = 59,           // INLINE before "("
    RuleExternalWithoutBody = 60,  // CLASS EXTERNAL 'java.lang' NAME 'Object';
    RuleTypeWordAsName = 61,       // CLASS or OBJECT before ":"
};
inline constexpr int kRuleCount = 61;

enum StartCondition : int {
    StartInitial = 0,       // between runs; only rule 42 is active
    StartCode = 2,          // program text
    StartVerbatim = 4,      // between a "{-}" line and a "{+}" line
    StartBraceComment = 6,  // inside { }
    StartParenComment = 8,  // inside (* *)
};

}  // namespace korvelin
