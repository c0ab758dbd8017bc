#pragma once
// The table-driven scanner. One scanner per thread; it is not re-entrant:
// rule actions and keyword handlers never call Scan.
#include <cstdint>
#include <string_view>

#include "automaton.h"
#include "compiled_automaton.h"
// Where the scanner writes, the line of a message and where the input ended
// are part of the engine's public interface.
#include "korvelin/engine.h"

namespace korvelin {

// Limits of one match and of the buffers behind it. The letters name the
// fatal errors raised when one would be exceeded.
inline constexpr int kMaxTokenLength = 32767;     // "B": TokenText
inline constexpr int kInputPieceLength = 4096;    // a long line is read in pieces
inline constexpr int kPushbackSize =              // "A": one piece, its newline and
    kMaxTokenLength + kInputPieceLength + 2;      //      one match pushed back
inline constexpr int kMatchStackSize = 4 * (kMaxTokenLength + 1);  // "D"
inline constexpr int kMaxStates = 32767;

// Runs the action of the selected rule. The scanner also calls it with rule 0
// after DefaultAction has taken (and echoed) a character other than NUL, so
// that an observer can see it; RuleActions ignores 0.
using RuleActionProc = void (*)(int rule);

// The automaton generated from pascal.rules, compiled once per process.
const CompiledAutomaton& PascalAutomaton();

// Selects the automaton and the actions that the next scans use: a null
// automaton means PascalAutomaton(), null actions mean RuleActions. The
// automaton must outlive its use.
void UseAutomaton(const CompiledAutomaton* automaton, RuleActionProc actions);

// Rules whose matches need no action (bit n for rule n), honoured only while
// the actions are RuleActions; their matches are still made and counted. An
// action may change them: the next match follows the change.
void SetQuietRules(std::uint64_t rules);

// Empties the pushback stack, the input read ahead and TokenText, selects
// StartInitial, sets the line start and forgets the last match character.
void ResetScanner();

// Attaches the run's input, closing any input still attached. OpenScannerFile
// returns false when the file cannot be opened for reading (a directory
// included). OpenScannerText reads from memory that must outlive the run.
bool OpenScannerFile(const char* fileName);
void OpenScannerText(std::string_view text);
void CloseScannerInput();

// Runs matches and their actions until an action calls ScannerReturn, and
// returns its code; TokEndOfInput (0) once the input is exhausted, and at once
// on every later call until the next run. Throws ScannerAbort on a fatal error.
std::int16_t Scan();

void ScannerReturn(std::int16_t code);      // Scan returns code after the action
void SetStartCondition(std::int16_t start); // takes effect at the next match
std::string_view TokenText();               // the current match
void PushBack(char c);                      // c is the next character read
[[noreturn]] void ScannerFatal(char letter);

// Thrown by ScannerFatal; FormatFile ends the run on it.
struct ScannerAbort {
    char Letter;
};

// Numbers every match (and every character taken by DefaultAction) of a run,
// so that the output can tell whether two texts were adjacent in the source.
extern thread_local constinit std::uint32_t MatchSerial;
inline std::uint32_t CurrentMatchSerial() { return MatchSerial; }

// The character most recently taken by the walk or by DefaultAction.
char ScannerCurrentChar();

// Characters after the current match that the scanner already holds (at
// least the rest of the match's line, when the match does not end it).
std::string_view ScannerReadAhead();

}  // namespace korvelin
