#pragma once
// The longest line a view keeps. A longer line keeps this many bytes and is
// shown with a mark where it is cut: enough for any line a person writes,
// and a bound on what drawing one line of a minified or binary file costs.
#include <cstddef>

namespace korvelin {

inline constexpr std::size_t kMaxLineLength = 4096;

}  // namespace korvelin
