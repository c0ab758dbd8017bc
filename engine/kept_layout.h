#pragma once
// What the engine choices keep of the source's own layout: empty lines
// between code, and comments on the line of the code they follow. The rule
// actions call these at line ends, blanks and comments.

namespace korvelin {

// At a line end of program text: an empty source line between code asks for
// one empty output line before the next text.
void NoteSourceLineEnd();

// Before a comment's opening delimiter: a comment after code takes the
// pending line break, one blank after the code; its closing delimiter
// (CommentClosed) gives the line break back. A comment that would read as a
// marker on a line of its own ("{-}", "// korvelin: on") does so whatever
// the choices: moved, it would begin or end a region at the next run.
void KeepTrailingComment(bool looksLikeMarker = false);
void CommentClosed();

// Whether nothing but blanks came before the current match on its source
// line (the source's line ends are seen with either choice, and in today's
// dialect).
bool StartsSourceLine();

// With the source's blanks written (spacing 1): whether a blank after code
// stays on the code's line instead of starting the pending line, so that a
// comment after it can stay there too.
bool BlankStaysOnCodeLine();

}  // namespace korvelin
