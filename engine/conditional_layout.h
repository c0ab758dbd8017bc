#pragma once
// Conditional compilation in today's dialect. Each branch of {$IF},
// {$IFDEF}, {$IFNDEF} or {$IFOPT} is laid out from the state the
// conditional began in, and after {$ENDIF} (or {$IFEND}) the layout goes on
// from the end of the first branch: two branches that each open a class
// heading or a BEGIN open one, not two. The block structure formatter reads
// only the first branch's tokens; the others' are laid out one by one
// (LayOtherBranchToken).
#include <cstdint>
#include <string_view>

namespace korvelin::conditional {

// At the "{" of a comment: a conditional's directive changes the layout
// state before the directive itself is written. The level to take once its
// "{" is written, or -1 when it stays.
int AtCommentOpen();

// Whether the tokens read now belong to a branch other than a
// conditional's first.
bool InOtherBranch();

// The layout of a structural token of such a branch.
void LayOtherBranchToken(std::int16_t token);

}  // namespace korvelin::conditional
