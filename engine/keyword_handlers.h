#pragma once
// The keyword handlers. Each writes its word (or hands it to the block
// structure formatter as a parser token) and changes the run state. The
// version rule is applied before a handler runs: a handler is called only
// in language versions that know its word.
#include <string_view>

#include "format_run.h"
#include "parser_tokens.h"
#include "scanner.h"

namespace korvelin::keyword {

// Simple layouts.
void Spaced(std::string_view word);        // AND, DIV, SHL, IS ...
void WordAndSpace(std::string_view word);  // FOR, IF, NOT, RAISE ...
void WordAlone(std::string_view word);     // NIL, STRING
void Directive(std::string_view word);     // FAR, FORWARD, VIRTUAL ...
void PredefType(std::string_view word);    // INTEGER, WORD, LONGBOOL ...

// A structural word: Scan returns its code and the block structure
// formatter writes it.
template <ParserToken Code>
void ParserWord(std::string_view) {
    ScannerReturn(Code);
}

// ARRAY, SET and FILE: the next OF belongs to them.
template <OfOwner Owner>
void OfOwnerWord(std::string_view word) {
    EmitReservedWord(word);
    Run.OfContext = Owner;
}

// The count of open type bodies raised, the new body's variant levels at none.
void EnterTypeBody();
// A class body opened by its word (CLASS, OBJECT, a helper's word), one
// level deeper.
void EnterClassBody(std::string_view word);

void Case(std::string_view word);
void Of(std::string_view word);
void Begin(std::string_view word);  // also INITIALIZATION
void Asm(std::string_view word);
void End(std::string_view word);

// Declaration sections.
void Const(std::string_view word);
void Var(std::string_view word);
void VarLead();  // what VAR writes and changes before its word
void TypeOrUses(std::string_view word);
void Label(std::string_view word);

// Unit parts.
void Interface(std::string_view word);  // a unit part, or a type after "="
void UnitPart(std::string_view word);   // INTERFACE, EXPORTS
void Implementation(std::string_view word);

// PROCEDURE, FUNCTION, CONSTRUCTOR, DESTRUCTOR.
void RoutineHeading(std::string_view word);
void RoutineLead();  // what a routine heading writes and changes before its word

// Type bodies.
void Record(std::string_view word);
void ClassBody(std::string_view word);      // OBJECT, CLASS
void OpenClassBody(std::string_view word);  // the word, then its body one level deeper
void OpenHeritageBody(std::string_view word);  // the same before an ancestor list

// Visibility sections.
void PrivateOrPublished(std::string_view word);  // a directive outside a class body
void Public(std::string_view word);              // an identifier outside a class body
void VisibilityLead();  // a visibility word's line break and level before it

void Protected(std::string_view word);  // a section today and by the guide, else a directive
void If(std::string_view word);

void Packed(std::string_view word);
void For(std::string_view word);
void Property(std::string_view word);
void ReadOrWrite(std::string_view word);
void Inline(std::string_view word);
void Message(std::string_view word);

// Words whose layout today's Delphi and FPC change.
void TodayDirective(std::string_view word);  // OVERLOAD, STDCALL, DEFAULT ...: a name outside its places
void Library(std::string_view word);         // a program's kind, or a hint directive
void To(std::string_view word);              // also "reference to" before a routine type
void Reference(std::string_view word);
void Operator(std::string_view word);        // "class operator"
void On(std::string_view word);              // an exception handler starts its line without a blank
void Raise(std::string_view word);           // "raise;" without a blank
void At(std::string_view word);              // "raise E at Address"

}  // namespace korvelin::keyword
