#pragma once
// The actions of the rules that look ahead to the word after a word or a
// symbol, where the layout depends on it: whether CLASS, OBJECT, RECORD or
// INTERFACE opens a type body, CLASS as the prefix of a member, procedural
// types after ":", STRICT and HELPER, FPC's foreign class types.
//
// A type after "=" is told by what was written last (AfterEquals; comments
// between do not count). Where a reading does not apply (a version that
// does not know the word, a name after "&", assembler), the word is laid
// out as any other word.
#include <string_view>

namespace korvelin::lookahead {

// Whether the word is read as a keyword here: not in assembler or after "&",
// known in the run's version; a word the table does not hold only in Delphi.
bool ReadAsKeyword(std::string_view text);
// The same for a word that may open a type body; one the table does not
// hold only directly after "=".
bool ReadAsTypeWord(std::string_view text);

void ClassRoutine(std::string_view text);         // CLASS PROCEDURE ... CLASS OPERATOR
void ClassVar(std::string_view text);             // CLASS VAR
void ClassMember(std::string_view text);          // CLASS PROPERTY, CLASS THREADVAR
void TypeWithoutBody(std::string_view text);      // CLASS; CLASS OF; CLASS(X); <T: record>
void InterfaceHeritage(std::string_view text);    // = INTERFACE(
void OfObject(std::string_view text);             // OF OBJECT
void ProcTypeColon(std::string_view text);        // : PROCEDURE, : FUNCTION
void ForeignClass(std::string_view text);         // DISPINTERFACE, OBJCCLASS ... CPPCLASS
void HeadingHeritage(std::string_view text);      // CLASS SEALED (, CLASS EXTERNAL ... (, OBJCCLASS(
void StrictPrivate(std::string_view text);
void StrictProtected(std::string_view text);
void HelperType(std::string_view text);           // CLASS, RECORD or TYPE before HELPER ... FOR
void Helper(std::string_view text);
void InlineCode(std::string_view text);           // INLINE(
void TypeWordAsName(std::string_view text);       // CLASS:, OBJECT:

}  // namespace korvelin::lookahead
