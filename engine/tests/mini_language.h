#pragma once
// Runs the engine over the hand-made mini language (hand_automaton.h) with
// actions that behave like the real ones for words, blanks, line ends and
// semicolons: structural words become parser tokens, other words identifiers.
#include <string>
#include <string_view>

#include "format_run.h"
#include "recording_host.h"

namespace korvelin::testing {

void MiniActions(int rule);

// Formats text of the mini language; the real automaton is restored after.
std::int16_t FormatMini(std::string_view text, RecordingHost& host, FormatOptions options);
std::int16_t FormatMiniFile(const std::string& fileName, RecordingHost& host, FormatOptions options);

}  // namespace korvelin::testing
