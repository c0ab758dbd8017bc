#include "kept_layout.h"

#include "format_run.h"

namespace korvelin {

namespace {

// Whether something other than blanks has been written since the source's
// last line end: a comment now follows code on its source line.
bool TextOnThisSourceLine() { return Run.LastTextMatch != Run.TextMatchAtLineEnd; }

}  // namespace

void NoteSourceLineEnd() {
    // Nothing written during the line (blanks aside): it was empty. Before
    // the first text there is nothing to keep apart.
    if (Run.Choices.keep_blank_lines && Run.Options.newlining == 0 && Run.LastTextMatch != 0 &&
        !TextOnThisSourceLine()) {
        Run.BlankLinePending = true;
        RequestNewLine();
    }
    Run.TextMatchAtLineEnd = Run.LastTextMatch;
}

// A line of indentation alone (BreakLineNow's) holds no code to stay with.
void KeepTrailingComment(bool looksLikeMarker) {
    if ((!Run.Choices.keep_trailing_comments && !looksLikeMarker) || !Run.NewLinePending ||
        !Run.LineHasText || !TextOnThisSourceLine())
        return;
    CancelNewLine();
    if (Run.NewLinePending) return;  // a line that must end where it ends
    Run.CommentOwesLineBreak = true;
    EmitSpace();
}

void CommentClosed() {
    if (!Run.CommentOwesLineBreak) return;
    Run.CommentOwesLineBreak = false;
    RequestNewLine();
}

bool StartsSourceLine() { return !TextOnThisSourceLine(); }

bool BlankStaysOnCodeLine() {
    return Run.Choices.keep_trailing_comments && Run.LineHasText && TextOnThisSourceLine();
}

}  // namespace korvelin
