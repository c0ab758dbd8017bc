#pragma once
// Tab expansion of a loaded line.
#include <string>
#include <string_view>

namespace korvelin {

// Each tab is replaced by spaces up to the next 1-based position that is a
// multiple of 8, so the character after it lands at position 8, 16, ...; a tab
// already at such a position just goes. The line stays within
// kMaxLineLength characters: an insertion into a full line drops its last
// character, and *dropped, when given, tells whether one was dropped.
std::string ExpandTabs(std::string_view line, bool* dropped = nullptr);

}  // namespace korvelin
