#pragma once
// What the engine choices keep of the source's own layout: empty lines
// between code, comments on the line of the code they follow, the source's
// line breaks inside a statement and the lines of comments and directives.
// The rule actions call these at line ends, blanks and comments; the output
// primitives at the start of a line.

namespace korvelin {

// At a line end of program text: an empty source line between code asks for
// one empty output line before the next text; with the source's line breaks
// kept, a line of code ends here too.
void NoteSourceLineEnd();

// Whether something other than blanks has been written since the source's
// last line end.
bool TextOnThisSourceLine();

// Before a comment's opening delimiter: a comment after code takes the
// pending line break, one blank after the code; its closing delimiter
// (CommentClosed) gives the line break back. A comment that would read as a
// marker on a line of its own ("{-}", "// korvelin: on") does so whatever
// the choices: moved, it would begin or end a region at the next run.
void KeepTrailingComment(bool looksLikeMarker = false);
void CommentClosed();
// After a // comment: the line break it asks for, which continues the
// statement where the engine had no break pending before the comment.
void LineCommentEndsLine();

// Before a comment's opening delimiter: one that starts its source line
// starts an output line (at column 0 where it stood there), with the
// choice for comments or for directives.
void KeepCommentLine(bool directive);

// Whether nothing but blanks came before the current match on its source
// line (the source's line ends are seen with either choice, and in today's
// dialect).
bool StartsSourceLine();

// With the source's blanks written (spacing 1): whether a blank after code
// stays on the code's line instead of starting the pending line, so that a
// comment after it can stay there too.
bool BlankStaysOnCodeLine();

// Whether a line start asks WriteLineIndentation for its indentation.
bool FollowsSourceLines();
// The indentation at a line start: the block's level, column 0 for a
// comment that stood there, or for a continuation line the source's offset
// from the line its statement started on (under an opening parenthesis, one
// level in); one level in where the source has it further out.
void WriteLineIndentation();

}  // namespace korvelin
