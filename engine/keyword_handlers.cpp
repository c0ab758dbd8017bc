#include "keyword_handlers.h"

#include "kept_layout.h"
#include "reserved_word_table.h"
#include "routine_nesting.h"
#include "rule_actions.h"
#include "today_words.h"

namespace korvelin::keyword {

void Spaced(std::string_view word) {
    EmitSpace();
    EmitReservedWord(word);
    EmitSpace();
}

void WordAndSpace(std::string_view word) {
    EmitReservedWord(word);
    EmitSpace();
}

void WordAlone(std::string_view word) { EmitReservedWord(word); }

namespace {

// By the guide's spacing a directive word that a colon, comma, dot, bracket
// or "=" follows is a name being declared or used ("Index: Integer",
// "var Message: TLMessage"), not a directive.
bool DirectiveWordIsName() {
    if (!Run.Choices.guide_spacing) return false;
    const std::string_view ahead = ScannerReadAhead();
    const std::size_t at = ahead.find_first_not_of(" \t");
    return at != std::string_view::npos && std::string_view(":,.)[]=").find(ahead[at]) != std::string_view::npos;
}

}  // namespace

// After a heading's semicolon the line break is taken back, so the directive
// stays on the heading's line.
void Directive(std::string_view word) {
    if (today::InToday()) {
        if (!today::WriteIfDirectiveHere(word)) return EmitIdentifier(word);
        return RoutineWithoutBody(word);
    }
    if (DirectiveWordIsName()) {
        EmitIdentifier(word);
        return;
    }
    RoutineWithoutBody(word);
    CancelNewLine();
    EmitSpace();
    EmitStdDirective(word);
}

void PredefType(std::string_view word) { EmitPredefType(word); }

namespace {

// The variant levels open in the innermost type body (at 0: outside every
// body); nullptr when it is too deep to be tracked. Counted by the bodies
// open now, so that an END that had nothing to close (a body the engine does
// not know) leaves the count of the next body as it is.
std::uint8_t* VariantLevelsOfBody() {
    const int open = Run.OpenTypeBodies;
    return open < kTrackedBodies ? &Run.VariantLevels[open] : nullptr;
}

}  // namespace

void EnterTypeBody() {
    ++Run.TypeBodyDepth;
    ++Run.OpenTypeBodies;
    if (std::uint8_t* levels = VariantLevelsOfBody()) *levels = 0;
}

void EnterClassBody(std::string_view word) {
    Run.InClassBody = true;
    EnterTypeBody();
    EmitReservedWord(word);
    IndentMore();
}

void Case(std::string_view word) {
    EmitReservedWord(word);
    EmitSpace();
    Run.OfContext = OfCase;
    if (!Run.InStatementPart) Run.VariantPartOpen = true;
}

// The OF of ARRAY, SET or FILE is a type's also in a statement part (a
// parameter list after a routine's body, which leaves InStatementPart set).
void Of(std::string_view word) {
    if (Run.InStatementPart && Run.OfContext == OfCase) {
        ScannerReturn(TokOf);
        return;
    }
    Spaced(word);
    if (Run.OfContext == OfCase) {
        // The variants of a record, one level deeper, one per line.
        IndentMore();
        RequestNewLine();
        if (std::uint8_t* levels = VariantLevelsOfBody()) ++*levels;
    }
}

void Begin(std::string_view word) {
    Run.HeadingOpen = false;
    if (SameWord(word, "INITIALIZATION")) UnitPartStarts(false);
    if (NestedRoutineBody(word)) {
    } else if (!Run.InStatementPart) {
        // Close the open declaration section: the body is at the routine's level.
        IndentLess();
        RequestNewLine();
    }
    Run.InStatementPart = true;
    if (Run.AnonymousHeadingOpen) {
        Run.AnonymousHeadingOpen = false;
        Run.BeginIsAnonymous = true;
    }
    ScannerReturn(TokBegin);
}

// An assembler routine's body is a statement part, as BEGIN's is: its END
// closes the block. Until then the source's lines and blanks stand.
void Asm(std::string_view word) {
    Begin(word);  // its TokBegin gives way to TokAsm below
    SetInAsm(true);
    ScannerReturn(TokAsm);
}

void End(std::string_view word) {
    if (Run.InAsm) SetInAsm(false);
    if (Run.InStatementPart) {
        ScannerReturn(TokEnd);
        return;
    }
    // The end of a record, object or class body, and of all its variant
    // parts. TypeBodyDepth may go below 0 when there is nothing to close (a
    // unit's final END after declarations); OpenTypeBodies stays at 0.
    std::uint8_t* levels = VariantLevelsOfBody();
    int variants = levels ? *levels : Run.VariantPartOpen ? 1 : 0;
    if (levels) *levels = 0;
    --Run.TypeBodyDepth;
    if (Run.OpenTypeBodies > 0) --Run.OpenTypeBodies;
    if (Run.OpenTypeBodies == 0) Run.InClassBody = false;
    IndentLess();
    for (; variants > 0; --variants) IndentLess();
    Run.VariantPartOpen = false;
    RequestNewLine();
    EmitReservedWord(word);
}

namespace {

void OpenSection() {
    IndentMore();
    RequestNewLine();
    Run.InStatementPart = false;
}

}  // namespace

namespace {

// Today's VAR and CONST among statements declare in line: "var X := 1;",
// "for var I := ...". An anonymous method's own section comes before its
// BEGIN.
bool InLineDeclaration() {
    return today::InToday() && Run.BlockDepth > 0 && !Run.AnonymousHeadingOpen;
}

}  // namespace

// Inside a parameter list CONST and VAR are written in line.
void Const(std::string_view word) {
    if (InLineDeclaration()) return WordAndSpace(word);
    if (NestedRoutineSection()) {
    } else if (!Run.InParentheses) {
        if (!Run.InStatementPart) IndentLess();
        RequestNewLine();
    }
    WordAndSpace(word);
    if (!Run.InParentheses) OpenSection();
}

void VarLead() {
    if (NestedRoutineSection()) {
    } else if (!Run.InParentheses) {
        IndentLess();
        RequestNewLine();
    }
}

void Var(std::string_view word) {
    if (InLineDeclaration()) return WordAndSpace(word);
    if (Run.NextWord != NextWordLeadWritten) VarLead();
    WordAndSpace(word);
    if (!Run.InParentheses) OpenSection();
}

// "= type Integer" declares a distinct type: no section.
void TypeOrUses(std::string_view word) {
    if (AfterEquals()) {
        WordAndSpace(word);
        return;
    }
    if (!NestedRoutineSection()) {
        if (!Run.InStatementPart) IndentLess();
        RequestNewLine();
    }
    EmitReservedWord(word);
    OpenSection();
}

void Label(std::string_view word) {
    if (NestedRoutineSection()) {
    } else if (!Run.InStatementPart) {
        IndentLess();
        BreakLineNow();
    }
    RequestNewLine();
    EmitReservedWord(word);
    RequestNewLine();
    IndentMore();
    Run.InStatementPart = false;
}

// After "=" it is a type, in the dialects that know interface types.
void Interface(std::string_view word) {
    if (AfterEquals() && Run.Options.language_version >= Delphi)
        OpenClassBody(word);
    else
        UnitPart(word);
}

void UnitPart(std::string_view word) {
    if (SameWord(word, "INTERFACE")) UnitPartStarts(true);
    BreakLineNow();
    RequestNewLine();
    EmitReservedWord(word);
    RequestNewLine();
}

void Implementation(std::string_view word) {
    UnitPartStarts(false);
    BreakLineNow();
    IndentLess();
    RequestNewLine();
    EmitReservedWord(word);
    // A level that the next section keyword or routine heading closes again.
    IndentMore();
    BreakLineNow();
    RequestNewLine();
}

namespace {

// A new heading ends the directives of the one before; its own ";" opens
// its own.
void OpenHeading() {
    Run.DirectivePlace = today::PlaceNone;
    Run.DirectiveExpected = false;
    Run.HeadingOpen = true;
}

}  // namespace

namespace {

// A routine inside an expression: its heading, sections, BEGIN and END one
// level deeper than the statement that holds it, its statements deeper
// still. Until its BEGIN it is a routine's declaration part, and its ";"
// are its own, also inside the statement's parentheses.
void AnonymousMethod(std::string_view word) {
    Run.AnonymousStatementLevel[Run.AnonymousDepth] = Run.IndentLength;
    Run.AnonymousInParentheses[Run.AnonymousDepth] = Run.InParentheses;
    ++Run.AnonymousDepth;
    Run.InParentheses = false;
    Run.AnonymousHeadingOpen = true;
    IndentMore();
    RequestNewLine();
    EmitReservedWord(word);
    // The level of a declaration section: VAR and BEGIN go one out of it.
    IndentMore();
    Run.InStatementPart = false;
}

}  // namespace

// A procedural type is one also in a class body (a field's type, a nested
// type).
void RoutineHeading(std::string_view word) {
    if (today::InToday()) OpenHeading();
    if (Run.ProcTypePending) {
        Run.ProcTypePending = false;
        EmitReservedWord(word);
        return;
    }
    if (InLineDeclaration() && Run.NextWord != NextWordLeadWritten &&
        Run.AnonymousDepth < kMaxAnonymousMethods)
        return AnonymousMethod(word);
    if (Run.NextWord != NextWordLeadWritten) RoutineLead();
    WordAndSpace(word);
}

void RoutineLead() {
    if (Run.InClassBody) {
        RequestNewLine();  // a method heading, one per line
        return;
    }
    // InStatementPart stays as it is: after a routine's body the next
    // heading stays at the level of that body's END. Its attributes stand
    // on the lines before it.
    if (!NestedRoutineHeading() && !Run.InStatementPart) IndentLess();
    if (Run.AttributeEndMatch == 0 || Run.LastTextMatch != Run.AttributeEndMatch) BreakLineNow();
    RequestNewLine();
}

// Today's records have methods and visibility sections as class bodies do.
void Record(std::string_view word) {
    if (today::InToday()) Run.InClassBody = true;
    EnterTypeBody();
    EmitReservedWord(word);
    IndentMore();
    RequestNewLine();
}

// OBJECT after OF is the method pointer's, no body of its own.
void ClassBody(std::string_view word) {
    if (Run.NextWord == NextWordMethodPointer)
        EmitReservedWord(word);
    else
        OpenClassBody(word);
}

// The line break comes with the ")" that closes the ancestor list (also
// after "class sealed", whose SEALED is read as OpenClassBody's).
void OpenHeritageBody(std::string_view word) {
    Run.NextWord = NextWordOwn;
    Run.HeritageOpen = true;
    EnterClassBody(word);
    Run.ClassWordMatch = CurrentMatchSerial();
}

void OpenClassBody(std::string_view word) {
    EnterClassBody(word);
    RequestNewLine();
    Run.ClassWordMatch = CurrentMatchSerial();
}

namespace {

// The word one level out, at the level of the type's name; the members after
// it one level in.
void VisibilitySection(std::string_view word) {
    if (Run.NextWord != NextWordLeadWritten) VisibilityLead();
    EmitReservedWord(word);
    IndentMore();
    RequestNewLine();
}

}  // namespace

void VisibilityLead() {
    IndentLess();
    RequestNewLine();
}

void PrivateOrPublished(std::string_view word) {
    if (Run.InClassBody)
        VisibilitySection(word);
    else
        Directive(word);
}

// Outside a class body FPC's "procedure P; public name 'p';" has it as a
// directive.
void Public(std::string_view word) {
    if (Run.InClassBody)
        VisibilitySection(word);
    else if (today::InToday())
        today::PlacedDirective(word);
    else
        EmitIdentifier(word);
}

void Protected(std::string_view word) {
    if (today::InToday() || Run.Choices.guide_blocks)
        PrivateOrPublished(word);
    else
        Directive(word);
}

// By the guide "else if" stays on one line where the source has it, the IF
// at the ELSE's level (the block structure formatter leaves the level out).
void If(std::string_view word) {
    if (Run.Choices.guide_blocks && Run.ElseMatch != 0 && Run.LastTextMatch == Run.ElseMatch &&
        TextOnThisSourceLine()) {
        IndentLess();
        CancelNewLine();
        if (!Run.NewLinePending) EmitSpace();
        Run.ElseIfJoined = true;
    }
    WordAndSpace(word);
}

// "= packed class" is a class type as "= class" is.
void Packed(std::string_view word) {
    const bool afterEquals = AfterEquals();
    WordAndSpace(word);
    if (afterEquals) Run.EqualsMatch = CurrentMatchSerial();
}

// The FOR of "helper for" stands between two words of the heading.
void For(std::string_view word) {
    if (Run.HelperForPending) {
        Run.HelperForPending = false;
        EmitSpace();
    }
    WordAndSpace(word);
}

void Property(std::string_view word) {
    WordAndSpace(word);
    Run.InPropertyDecl = true;
    Run.PropertyMatch = CurrentMatchSerial();
}

// Outside a property declaration these are calls of Read and Write.
void ReadOrWrite(std::string_view word) {
    if (today::InToday())
        today::PlacedDirective(word);
    else if (Run.InPropertyDecl)
        Spaced(word);
    else
        EmitIdentifier(word);
}

void Inline(std::string_view word) {
    if (!Run.InStatementPart) {
        Directive(word);
        return;
    }
    Run.InInlineCode = true;
    EmitReservedWord(word);
}

// Unlike the other directives it keeps a pending line break, but where the
// source's line breaks are kept it stays on its heading's line as they do.
void Message(std::string_view word) {
    if (today::InToday()) return today::PlacedDirective(word);
    if (DirectiveWordIsName()) {
        EmitIdentifier(word);
        return;
    }
    if (Run.Choices.keep_line_breaks && TextOnThisSourceLine()) CancelNewLine();
    EmitSpace();
    EmitStdDirective(word);
    EmitSpace();
}

void TodayDirective(std::string_view word) { today::PlacedDirective(word); }

// Today's library is a unit to the block structure: its final END closes
// it, with or without a BEGIN before.
void Library(std::string_view word) {
    if (!today::InToday()) return WordAndSpace(word);
    if (!today::WriteIfDirectiveHere(word)) ScannerReturn(TokUnit);
}

// "reference to procedure ..." is a routine type: its heading goes on.
void To(std::string_view word) {
    const bool afterReference = Run.ReferenceMatch != 0 && Run.LastTextMatch == Run.ReferenceMatch;
    Spaced(word);
    if (afterReference) Run.ProcTypePending = true;
}

void Reference(std::string_view word) {
    EmitIdentifier(word);
    Run.ReferenceMatch = CurrentMatchSerial();
}

namespace {

// FPC's "operator +(...)", "operator :=(...)" start a declaration's line; a
// field or variable named Operator is followed by ":", "," or "=".
bool OperatorHeadingHere() {
    if (!Run.NewLinePending || Run.BlockDepth != 0 || Run.InParentheses) return false;
    const std::string_view ahead = ScannerReadAhead();
    const std::size_t at = ahead.find_first_not_of(" \t");
    if (at == std::string_view::npos) return false;
    if (ahead.substr(at, 2) == ":=") return true;
    return ahead.find_first_of(":,;=)", at) != at;
}

}  // namespace

// After CLASS, and at the start of a declaration's line, the heading of an
// operator; elsewhere a name.
void Operator(std::string_view word) {
    if (Run.NextWord == NextWordLeadWritten) {
        OpenHeading();
        return WordAndSpace(word);
    }
    if (!OperatorHeadingHere()) return EmitIdentifier(word);
    RoutineHeading(word);
}

void On(std::string_view word) {
    if (today::InToday() && Run.NewLinePending) return WordAndSpace(word);
    Spaced(word);
}

void Raise(std::string_view word) {
    if (today::InToday() && today::SemicolonFollows()) return EmitReservedWord(word);
    WordAndSpace(word);
}

// AT after the exception of RAISE (a name, a call, an index) is its
// directive; elsewhere a name.
void At(std::string_view word) {
    const char last = Run.LastOutputChar;
    if (Run.BlockDepth == 0 || Run.NewLinePending ||
        !(output_detail::IsWordChar(last) || last == ')' || last == ']'))
        return EmitIdentifier(word);
    EmitSpace();
    EmitStdDirective(word);
    EmitSpace();
}

}  // namespace korvelin::keyword
