#pragma once
// A source beside its formatted text: which lines pair up, by the engine's
// map from each output line to the source line it starts in, and which of
// them the formatting changed.
#include <cstdint>
#include <vector>

namespace korvelin {
class TBigText;
}

namespace korvelin::app {

// map[i]: the source line (from 1) that output line i starts in, never
// decreasing. Output and source lines here count from 0.

// The output line that shows source line inputLine: the first that starts
// in it or, for a line joined to the one before, in a later one.
std::int32_t OutputLineOf(const std::vector<std::uint32_t>& map, std::int32_t inputLine);
// The source line that output line outputLine starts in.
std::int32_t InputLineOf(const std::vector<std::uint32_t>& map, std::int32_t outputLine);

// Marks the changed lines of both views. A source line is unchanged when
// exactly one output line starts in it and reads as it does; all other
// source lines, and the output lines starting in them, are changed, and so
// is every output line beyond the map.
void MarkChanges(TBigText& input, TBigText& output, const std::vector<std::uint32_t>& map);

}  // namespace korvelin::app
