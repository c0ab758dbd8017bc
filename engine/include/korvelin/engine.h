#pragma once
// The formatting engine as its hosts see it: the options of a run, the
// callbacks through which it writes (or the file host it writes into
// directly), the runs over a file or over text in memory, and what a host
// may ask about a run. Everything else in engine/ is the engine's own.
#include <bit>
#include <cstdint>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "errors.h"
#include "option_fields.h"
#include "token_class.h"

namespace korvelin {

class LineWriter;  // line_writer.h

// Letter case applied to a whole word. Only the 26 ASCII letters change.
enum CaseRule : std::uint8_t {
    AllUpper = 0,    // a-z become A-Z
    AllLower = 1,    // A-Z become a-z
    FirstBig = 2,    // all lower, then the first character upper
    DontChange = 3,  // written as in the source
};

// The dialect of the source; ordered, handlers test "at least".
enum LanguageVersion : std::uint8_t {
    StandardPascal = 0,
    TurboPascal6 = 1,
    TurboPascal7 = 2,
    Delphi = 3,  // Delphi 1.0 and 2.0
    DelphiToday = 4,  // today's Delphi and FPC: generics, anonymous methods, attributes ...
};

// Nine bytes in record order (the order of the settings file too). The fields
// are plain bytes so that a value out of range can be passed and refused.
struct FormatOptions {
    std::uint8_t case_reserved_word = 0;  // CaseRule of reserved words
    std::uint8_t case_std_directive = 0;  // CaseRule of standard directives
    std::uint8_t case_predef_type = 0;    // CaseRule of predefined type names
    std::uint8_t case_identifier = 0;     // CaseRule of identifiers and unknown keywords
    std::uint8_t space_or_tab = 0;        // 0: indent with spaces, 1: with tabs
    std::uint8_t number_of_indents = 0;   // spaces or tabs per level, any byte
    std::uint8_t spacing = 0;             // 0: the engine's single spaces, 1: the source's blanks
    std::uint8_t newlining = 0;           // 0: the engine's line breaks, 1: the source's line ends
    std::uint8_t language_version = 0;    // LanguageVersion

    friend bool operator==(const FormatOptions&, const FormatOptions&) = default;
};
static_assert(sizeof(FormatOptions) == 9);

// Engine choices beside the nine options; off, a run lays out as the nine
// options alone say.
struct FormatChoices {
    bool keep_blank_lines = false;        // newlining 0: empty source lines between code give one empty output line
    bool keep_trailing_comments = false;  // a comment after code on its source line stays on that output line
    // The layout of the Object Pascal style guide, a choice for each point:
    bool trim_trailing_blanks = false;    // no line ends in a blank or tab ({-}/{+} regions aside)
    bool guide_spacing = false;           // "Name: Type", "a + b", "-1": blanks as the guide writes them
    bool guide_blocks = false;            // BEGIN at the level of its IF, ELSE, DO or case label; "else if"
    bool keep_comment_lines = false;      // a comment that starts its source line starts an output line;
                                          // one after code keeps the source's blanks before it
    bool keep_directive_lines = false;    // the same for {$...}; one inside a line breaks none
    bool keep_line_breaks = false;        // newlining 0: the source's line breaks inside a statement stay

    // The block structure's messages in English, naming the place and the
    // cause, at most one per input line; off, the design's texts.
    bool explained_messages = false;

    friend bool operator==(const FormatChoices&, const FormatChoices&) = default;
};

// Every choice of the guide's layout on, with empty lines and trailing
// comments kept: korvelin-fmt's "--style guide".
constexpr FormatChoices GuideChoices() { return {true, true, true, true, true, true, true, true}; }

// Every byte within its field's range (number_of_indents takes any byte).
constexpr bool InRange(const FormatOptions& o) { return OptionBytesInRange(std::bit_cast<OptionBytes>(o)); }

// The host. Called only from inside FormatFile, on its thread, in output order.
// - WriteText: append text to the current output line. A text holds at most
//   255 characters and never a line end; it may hold tabs and may be empty.
//   Longer texts arrive as consecutive pieces of at most 255, same class.
// - WriteNewLine: end the current line; the next WriteText starts a new one.
// - ReportMessage: one diagnostic of at most 255 characters.
// Every successful run ends with WriteNewLine (newlining 0), the indentation
// (spacing 0) and an empty text: what follows the last line end is layout.
// With the choices that follow the source's lines, a run that wrote no text
// writes no line end, and with trailing blanks trimmed no indentation.
// A run whose input ends inside a text block (InputEndedInTextBlock) ends
// with the block's last characters instead.
using WriteTextProc = std::function<void(std::string_view text, TokenClass cls)>;
using WriteNewLineProc = std::function<void()>;
using ReportMessageProc = std::function<void(std::string_view text)>;

enum FormatResult : std::int16_t {
    FormatDone = 0,        // formatted, normally to the end of the input
    FormatCannotOpen = 1,  // "Illegal input file: " was reported, nothing written
    FormatAbandoned = 2,   // a fatal scanner error stopped the run
};

// Formats the named file. Throws ERangeError, before anything is read and
// before any callback, when an option byte is out of range. Read errors
// after opening throw EInOutError. The run sets up the scanner itself and
// closes its input however it ends: a host has nothing to prepare or
// release. A callback that starts another run gets std::logic_error.
std::int16_t FormatFile(std::string_view fileName, WriteTextProc writeText,
                        WriteNewLineProc writeNewLine, ReportMessageProc reportMessage,
                        FormatOptions options, FormatChoices choices = {});

// The same run over text in memory, read by the same line conventions.
std::int16_t FormatText(std::string_view source, WriteTextProc writeText,
                        WriteNewLineProc writeNewLine, ReportMessageProc reportMessage,
                        FormatOptions options, FormatChoices choices = {});

// The same two runs with a LineWriter as the host of texts and line ends:
// it gets exactly the calls of Text and NewLine that WriteText and
// WriteNewLine would, made directly rather than through a std::function
// (most texts are a few characters, so the call would cost as much as the
// copy). The writer is not finished: that is the host's, after the run.
std::int16_t FormatFile(std::string_view fileName, LineWriter& writer,
                        ReportMessageProc reportMessage, FormatOptions options,
                        FormatChoices choices = {});
std::int16_t FormatText(std::string_view source, LineWriter& writer,
                        ReportMessageProc reportMessage, FormatOptions options,
                        FormatChoices choices = {});

// Where the scanner writes the letter of a fatal error (and echoes a
// character that no rule takes, which the rules of a run leave none of), for
// the runs that follow on the calling thread; nullptr, where every thread
// starts, discards it.
void SetScannerOutput(std::FILE* output);

// For the runs that follow on the calling thread, the source line (from 1)
// that each output line starts in: entry 0 for the first line, entry i for
// the line after the i-th line end, so a run gives one entry more than it
// writes line ends. A line takes the line of its first text; a line without
// text, the line being read when it ended. The entries never decrease. The
// vector is emptied when a run starts; nullptr, where every thread starts,
// records nothing.
void SetOutputLineMap(std::vector<std::uint32_t>* map);

// The input line (from 1) of the current match, for messages.
std::uint32_t ScannerLineNumber();

// The input line (from 1) where a text block opened, a multi-line string
// that the run's input ended in before it closed; 0 for a run that ended in
// none. Its lines were written as they stand.
std::uint32_t InputEndedInTextBlock();

// True once the run's input ended at a NUL character rather than at its end.
bool InputEndedAtNul();
// True once the run's input ended at a Ctrl-Z that more text follows.
bool InputEndedAtCtrlZ();

// Found in a text before its run, by the conventions the run's input reads
// it with. Where a run over text stops before the text's end: at a NUL, or
// at a Ctrl-Z that more than blanks, line ends and further Ctrl-Z follow (a
// Ctrl-Z at the end is how old DOS files end). None when it reads it all.
struct EarlyInputEnd {
    std::size_t Offset = 0;
    bool AtNul = false;  // otherwise at a Ctrl-Z
};
std::optional<EarlyInputEnd> FindEarlyInputEnd(std::string_view text);

// UTF-16, which the scanner would read as bytes and NULs: a byte order mark,
// or, unmarked, a NUL in nearly every other byte of the text's start.
enum class Utf16Text { No, Marked, Unmarked };
Utf16Text FindUtf16(std::string_view text);

}  // namespace korvelin
