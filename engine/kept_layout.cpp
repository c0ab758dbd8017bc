#include "kept_layout.h"

#include <algorithm>
#include <array>

#include "format_run.h"
#include "scanner.h"

namespace korvelin {

bool TextOnThisSourceLine() { return Run.LastTextMatch != Run.TextMatchAtLineEnd; }

namespace {

// The source's line break after code stays: the engine's own break where
// one is pending, else a continuation of the statement. After a line of
// comments alone the next line goes on as that line did.
void KeepSourceBreak() {
    if (!Run.Choices.keep_line_breaks || Run.Options.newlining != 0 || Run.InAsm) return;
    if (!Run.LineHasText || !TextOnThisSourceLine()) return;
    const bool code = Run.LastCodeMatch > Run.LineEndMatch;
    const bool afterComment = Run.LineCommentContinues;
    Run.LineCommentContinues = false;
    const bool continuation =
        code ? !Run.NewLinePending || afterComment : Run.LineIsContinuation;
    RequestNewLine();
    Run.ContinuationPending = continuation;
    Run.SourceBreakPending = true;
}

// The source column of the current match, the first text of its line: the
// matches between it and the line end are blanks of one character each.
std::uint16_t SourceColumn() {
    const std::uint32_t column = CurrentMatchSerial() - Run.LineEndMatch - 1;
    return std::uint16_t(std::min<std::uint32_t>(column, kMaxIndent));
}

// With the choice for comments or for directives, the blanks the source has
// between code and a comment after it on its line (an alignment of comments
// stays); else the engine's one blank.
void BlanksBeforeComment() {
    const bool keep = Run.CommentIsDirective || Run.Choices.keep_comment_lines;
    if (!keep || Run.Options.spacing != 0) {
        EmitSpace();
        return;
    }
    int blanks = int(std::min<std::uint32_t>(CurrentMatchSerial() - Run.LastTextMatch - 1, kMaxIndent));
    if (Run.LastOutputChar == ' ') --blanks;  // the engine's own, after the code
    for (; blanks > 0; --blanks) EmitText(" ", ClassLayout);
}

constexpr auto kSpaces = [] {
    std::array<char, kMaxIndent> spaces{};
    spaces.fill(' ');
    return spaces;
}();

}  // namespace

void NoteSourceLineEnd() {
    // Nothing written during the line (blanks aside): it was empty. Before
    // the first text there is nothing to keep apart.
    if (Run.Choices.keep_blank_lines && Run.Options.newlining == 0 && Run.LastTextMatch != 0 &&
        !TextOnThisSourceLine()) {
        Run.BlankLinePending = true;
        RequestNewLine();
    }
    KeepSourceBreak();
    Run.TextMatchAtLineEnd = Run.LastTextMatch;
    Run.LineEndedInComment =
        Run.CommentAfterCodeMatch > Run.LineEndMatch && Run.LastCodeMatch < Run.CommentAfterCodeMatch;
    Run.LineEndMatch = CurrentMatchSerial();
}

// A line of indentation alone (BreakLineNow's) holds no code to stay with.
void KeepTrailingComment(bool looksLikeMarker) {
    if ((!Run.Choices.keep_trailing_comments && !looksLikeMarker) || !Run.NewLinePending ||
        !Run.LineHasText || !TextOnThisSourceLine())
        return;
    CancelNewLine();
    if (Run.NewLinePending) return;  // a line that must end where it ends
    Run.CommentOwesLineBreak = true;
    // A directive the source writes right after the code stays there.
    if (!Run.CommentIsDirective || CurrentMatchSerial() != Run.LastTextMatch + 1) BlanksBeforeComment();
}

// A directive inside a line keeps the code after it on that line.
// Where code follows on the comment's source line: the source's blank
// between them stays.
void CommentClosed() {
    const bool directive = Run.CommentIsDirective, kept = Run.CommentKept;
    Run.CommentIsDirective = Run.CommentKept = false;
    if (directive) Run.DirectiveEndMatch = CurrentMatchSerial();
    const std::string_view ahead = ScannerReadAhead();
    const std::size_t code = ahead.find_first_not_of(" \t");
    const bool codeFollows = code != std::string_view::npos && ahead[code] != '\n';
    if (Run.CommentOwesLineBreak) {
        Run.CommentOwesLineBreak = false;
        if (!directive || !codeFollows) {
            RequestNewLine();
            return;
        }
    }
    if (kept && codeFollows && code > 0 && !Run.NewLinePending) EmitSpace();
}

void LineCommentEndsLine() {
    Run.LineCommentContinues = !Run.CommentOwesLineBreak && !Run.NewLinePending &&
                               Run.LastCodeMatch > Run.LineEndMatch;
    CommentClosed();
    RequestNewLine();
}

bool StartsSourceLine() { return !TextOnThisSourceLine(); }

void KeepCommentLine(bool directive) {
    Run.CommentIsDirective = directive && Run.Choices.keep_directive_lines;
    Run.CommentKept = directive ? Run.Choices.keep_directive_lines : Run.Choices.keep_comment_lines;
    if (!Run.CommentKept || Run.InAsm || Run.Options.newlining != 0) return;
    // Inside a line, the source's blanks before the comment stay, and so
    // does its want of one (a blank held back after the code is dropped).
    if (TextOnThisSourceLine()) {
        if (Run.NewLinePending) {
        } else if (CurrentMatchSerial() != Run.LastTextMatch + 1) {
            BlanksBeforeComment();
        } else if (Run.LineHasText) {
            Run.HeldLength = 0;
        }
        Run.CommentAfterCodeMatch = CurrentMatchSerial();
        return;
    }
    if (Run.LineHasText && !Run.NewLinePending) RequestNewLine();
    if (!Run.NewLinePending) return;
    // A comment at column 0 stays there; one that goes on under a comment
    // after code on the line before keeps its source column, where that is
    // further in than the code's level.
    const std::uint16_t column = SourceColumn();
    if (column == 0) {
        Run.KeptColumnPending = 0;
    } else if (Run.LineEndedInComment && column > Run.IndentLength) {
        Run.KeptColumnPending = std::int16_t(column);
        Run.CommentAfterCodeMatch = CurrentMatchSerial();
    }
}

bool BlankStaysOnCodeLine() {
    return Run.Choices.keep_trailing_comments && Run.LineHasText && TextOnThisSourceLine();
}

bool FollowsSourceLines() {
    return Run.Choices.keep_line_breaks || Run.Choices.keep_comment_lines ||
           Run.Choices.keep_directive_lines;
}

void WriteLineIndentation() {
    if (!TextOnThisSourceLine()) Run.SourceIndent = SourceColumn();
    const bool continuation = Run.ContinuationPending;
    Run.ContinuationPending = false;
    Run.LineIsContinuation = continuation;
    if (Run.KeptColumnPending >= 0) {
        HostWriteText({kSpaces.data(), std::size_t(Run.KeptColumnPending)}, ClassLayout);
        Run.KeptColumnPending = -1;
        return;
    }
    if (!continuation) {
        Run.AnchorIndent = Run.IndentLength;
        Run.AnchorSourceIndent = Run.SourceIndent;
        HostWriteText({Run.IndentPrefix, Run.IndentLength}, ClassLayout);
        return;
    }
    // The anchor's level as the block's indentation writes it, then the
    // offset in spaces, which keeps an alignment under a parenthesis.
    const int offset = Run.SourceIndent >= Run.AnchorSourceIndent
                           ? Run.SourceIndent - Run.AnchorSourceIndent
                           : Run.Options.number_of_indents;
    HostWriteText({Run.IndentPrefix, std::min<std::size_t>(Run.AnchorIndent, kMaxIndent)}, ClassLayout);
    HostWriteText({kSpaces.data(), std::size_t(std::min(offset, kMaxIndent))}, ClassLayout);
}

}  // namespace korvelin
