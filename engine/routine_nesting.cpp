#include "routine_nesting.h"

#include "format_run.h"
#include "kept_layout.h"
#include "reserved_word_table.h"

namespace korvelin {

namespace {

bool Applies() {
    return Run.Choices.guide_blocks && !Run.InClassBody && Run.TypeBodyDepth <= 0 &&
           !Run.InInterfacePart;
}

bool TopBodyStarted() { return Run.RoutineDepth > 0 && (Run.BodyStarted >> (Run.RoutineDepth - 1) & 1); }

// The level of the innermost open routine (0 for one at the unit's level).
void AtRoutineLevel() { SetIndentLevel(Run.RoutineDepth - 1); }

}  // namespace

// A heading in a routine's body is no routine of the unit (an anonymous
// one). A heading that the source writes no further in than the open one
// that has no body yet follows a routine declared without a body (by a
// directive of its own, "syscall"), not one inside it; one after other
// text on its source line counts as at column 0, where the heading's own
// line break puts it.
bool NestedRoutineHeading() {
    if (!Applies()) return false;
    const std::uint16_t column =
        TextOnThisSourceLine() ? 0 : std::uint16_t(CurrentMatchSerial() - Run.LineEndMatch - 1);
    while (Run.RoutineDepth > 0 && !TopBodyStarted() && column <= Run.HeadingColumn[Run.RoutineDepth - 1])
        --Run.RoutineDepth;
    if (TopBodyStarted() || Run.RoutineDepth >= kMaxRoutineDepth) return false;
    SetIndentLevel(Run.RoutineDepth);
    Run.HeadingColumn[Run.RoutineDepth] = column;
    Run.BodyStarted &= ~(std::uint32_t(1) << Run.RoutineDepth);
    ++Run.RoutineDepth;
    return true;
}

void RoutineWithoutBody(std::string_view directive) {
    if (Applies() && Run.RoutineDepth > 0 && !TopBodyStarted() &&
        (SameWord(directive, "FORWARD") || SameWord(directive, "EXTERNAL")))
        --Run.RoutineDepth;
}

bool NestedRoutineSection() {
    if (!Applies() || Run.RoutineDepth == 0 || TopBodyStarted() || Run.InParentheses) return false;
    AtRoutineLevel();
    RequestNewLine();
    return true;
}

bool NestedRoutineBody(std::string_view word) {
    if (!Applies() || Run.RoutineDepth == 0 || TopBodyStarted() ||
        !(SameWord(word, "BEGIN") || SameWord(word, "ASM")))
        return false;
    AtRoutineLevel();
    RequestNewLine();
    Run.BodyStarted |= std::uint32_t(1) << (Run.RoutineDepth - 1);
    Run.BodyBlockDepth[Run.RoutineDepth - 1] = Run.OpenBlocks;
    return true;
}

void RoutineBlockOpened() { ++Run.OpenBlocks; }

void RoutineBlockClosed() {
    if (Run.OpenBlocks > 0) --Run.OpenBlocks;
    if (TopBodyStarted() && Run.BodyBlockDepth[Run.RoutineDepth - 1] == Run.OpenBlocks)
        --Run.RoutineDepth;
}

void UnitPartStarts(bool interfacePart) {
    Run.InInterfacePart = interfacePart;
    Run.RoutineDepth = 0;
}

}  // namespace korvelin
