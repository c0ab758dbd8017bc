#include "lookahead_words.h"

#include "format_run.h"
#include "keyword_handlers.h"
#include "reserved_word_table.h"
#include "rule_actions.h"

namespace korvelin::lookahead {

namespace {

bool InDelphi() { return Run.Options.language_version >= Delphi; }

}  // namespace

// The words of later Delphi versions that the table does not hold are
// keywords here in the Delphi dialects only.
bool ReadAsKeyword(std::string_view text) {
    if (Run.InAsm || AfterAmpersand()) return false;
    const ReservedWord* entry = FindReservedWord(text);
    return entry ? KnownInRunVersion(*entry) : InDelphi();
}

// A type word the table does not hold (DISPINTERFACE, OBJCCLASS ...) is one
// only where a type is declared, directly after "=".
bool ReadAsTypeWord(std::string_view text) {
    return ReadAsKeyword(text) && (FindReservedWord(text) || AfterEquals());
}

namespace {

void Done() { Run.NextWord = NextWordOwn; }

// After "=" CLASS is a type whose body begins with a member. Elsewhere it
// is the member's prefix: it takes the line break and level that its member
// word asks for, and the member word then writes only itself.
bool ClassPrefix(std::string_view text) {
    if (!ReadAsKeyword(text)) {
        WordAction(text);
        return false;
    }
    if (AfterEquals()) {
        keyword::OpenClassBody(text);
        Done();
        return false;
    }
    return true;
}

}  // namespace

void ClassRoutine(std::string_view text) {
    if (!ClassPrefix(text)) return;
    keyword::RoutineLead();
    keyword::WordAndSpace(text);
    Run.NextWord = NextWordLeadWritten;
}

void ClassVar(std::string_view text) {
    if (!ClassPrefix(text)) return;
    keyword::VarLead();
    keyword::WordAndSpace(text);
    Run.NextWord = NextWordLeadWritten;
}

void ClassMember(std::string_view text) {
    if (!ClassPrefix(text)) return;
    keyword::WordAndSpace(text);
    Done();
}

// The OF of a class reference belongs to no variant part.
void TypeWithoutBody(std::string_view text) {
    if (!ReadAsTypeWord(text)) return WordAction(text);
    EmitReservedWord(text);
    Run.OfContext = OfArray;
    Done();
}

void InterfaceHeritage(std::string_view text) {
    if (!ReadAsKeyword(text) || !InDelphi() || !AfterEquals()) return WordAction(text);
    keyword::OpenHeritageBody(text);
    Done();
}

// Never a case statement's OF: no case label is OBJECT.
void OfObject(std::string_view text) {
    if (Run.InAsm || AfterAmpersand() || Run.Options.language_version < TurboPascal6)
        return WordAction(text);
    keyword::Spaced(text);
    Run.NextWord = NextWordMethodPointer;
}

void ProcTypeColon(std::string_view text) {
    if (!Run.InAsm) Run.ProcTypePending = true;
    EmitColon(text);
}

// DISPINTERFACE and FPC's Objective-C and C++ classes (OBJCCLASS,
// OBJCPROTOCOL, OBJCCATEGORY, CPPCLASS) are laid out as classes.
void ForeignClass(std::string_view text) {
    if (!ReadAsTypeWord(text)) return WordAction(text);
    keyword::OpenClassBody(text);
    Done();
}

// "class sealed (TBase)", "class external 'lib' name 'X' (TBase)",
// "objcclass(NSObject)": the heading ends with the ancestor list.
void HeadingHeritage(std::string_view text) {
    if (SameWord(text, "INTERFACE")) return InterfaceHeritage(text);
    if (!ReadAsTypeWord(text)) return WordAction(text);
    keyword::OpenHeritageBody(text);
}

// STRICT is laid out, and cased, as the visibility word after it: PRIVATE
// is a section in a class body and a directive elsewhere, PROTECTED a
// directive by the design and a section by today's dialect and the guide's
// blocks.
void StrictPrivate(std::string_view text) {
    if (!ReadAsKeyword(text)) return WordAction(text);
    if (!Run.InClassBody) {
        keyword::Directive(text);
        return Done();
    }
    keyword::VisibilityLead();
    keyword::WordAndSpace(text);
    Run.NextWord = NextWordLeadWritten;
}

// Today's PROTECTED is a section as PRIVATE is.
void StrictProtected(std::string_view text) {
    // A section in today's dialect and by the guide's blocks.
    if (Run.Options.language_version >= DelphiToday || Run.Choices.guide_blocks) return StrictPrivate(text);
    if (!ReadAsKeyword(text)) return WordAction(text);
    keyword::Directive(text);
    Done();
}

// A helper's body is a class body; its heading ("class helper for TFoo")
// stays on one line, and the first member starts the next.
void HelperType(std::string_view text) {
    if (!ReadAsKeyword(text) || !InDelphi()) return WordAction(text);
    keyword::EnterClassBody(text);
    EmitSpace();
    Run.NextWord = NextWordHelper;
    Run.HelperForPending = true;
}

void Helper(std::string_view text) {
    if (Run.NextWord != NextWordHelper || Run.InAsm || AfterAmpersand()) return WordAction(text);
    EmitReservedWord(text);
    Done();
}

// Only a byte list makes INLINE machine code; the word alone is the
// directive, also after a routine's body (where a statement part is still
// taken to be open).
void InlineCode(std::string_view text) {
    if (!ReadAsKeyword(text)) return WordAction(text);
    keyword::Inline(text);
}

// No type word stands before a colon: this is a name.
void TypeWordAsName(std::string_view text) {
    EmitIdentifier(text);
    Done();
}

}  // namespace korvelin::lookahead
