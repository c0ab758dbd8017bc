#pragma once
// Routines inside routines, by the guide's blocks: a nested routine stands
// one level deeper than the routine it belongs to, with its sections and its
// body. The design lays every routine out at the unit's level. The keyword
// handlers and the block structure formatter call these; each returns false
// (and does nothing) where the design's layout applies.
#include <string_view>

namespace korvelin {

// A routine heading outside class and record bodies and the interface part:
// its level set. The heading then awaits its body.
bool NestedRoutineHeading();
// FORWARD or EXTERNAL: the heading just read has no body.
void RoutineWithoutBody(std::string_view directive);
// VAR, CONST, TYPE or LABEL of the routine whose declarations are open: the
// word at that routine's level (its section opens one level in).
bool NestedRoutineSection();
// BEGIN or ASM: the body of that routine, at its level.
bool NestedRoutineBody(std::string_view word);
// The block structure formatter opens and closes a BEGIN or ASM block; the
// one that opened a body closes the routine.
void RoutineBlockOpened();
void RoutineBlockClosed();
// INTERFACE (true) and IMPLEMENTATION or INITIALIZATION (false) start a part
// of the unit with no routine open.
void UnitPartStarts(bool interfacePart);

}  // namespace korvelin
