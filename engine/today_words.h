#pragma once
// Today's Delphi and FPC know many more directives than Delphi 1.0 and 2.0,
// and every one of them is also a valid name (Index, Message, Read, Default,
// Far ...). In that dialect such a word is a directive only where Delphi
// puts one: after a routine heading's ";", in a property declaration, ABSOLUTE
// after a variable's type, SEALED and ABSTRACT after CLASS, a hint after a
// declaration. Anywhere else it is an identifier.
#include <cstdint>
#include <string_view>

namespace korvelin::today {

enum DirectivePlaceKind : std::uint8_t {
    PlaceNone = 0,
    PlaceHeading,      // after a routine heading's ";", up to the first word that is no directive
    PlacePropertyEnd,  // after a property declaration's ";": DEFAULT
};

// Whether the run reads today's Delphi and FPC.
bool InToday();

// A directive word of the table: the directive's layout and letter case
// where it is one here, the identifier's elsewhere.
void PlacedDirective(std::string_view word);
// The same for a word that is no name elsewhere: false, and nothing
// written, where it is no directive.
bool WriteIfDirectiveHere(std::string_view word);

// At a ";" outside parentheses: a routine heading's or a property's ends,
// and the directives that may follow it begin.
void NoteDeclarationEnd();

// After a word: the first one after a heading's ";" that is no directive
// ends the heading's directives.
inline void AfterWord();

// Whether a blank goes after a directive: not before ";".
bool SemicolonFollows();

}  // namespace korvelin::today

#include "format_run.h"

namespace korvelin::today {

inline void AfterWord() {
    if (!Run.DirectiveExpected) return;
    Run.DirectiveExpected = false;
    if (Run.DirectiveMatch != CurrentMatchSerial()) {
        Run.DirectivePlace = PlaceNone;
        Run.HeadingOpen = false;
    }
}

}  // namespace korvelin::today
