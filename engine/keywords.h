#pragma once
// The reserved-word table and its keyword handlers.
#include <string_view>

namespace korvelin {

// Looks the word up (letter case ignored); when it is in the table, runs its
// handler with the word as it stands in the source and answers true.
// Otherwise writes nothing and answers false.
bool DispatchKeyword(std::string_view word);

}  // namespace korvelin
