#pragma once
// A unified diff of two texts, as diff -u and patch -p1 read it.
#include <string>
#include <string_view>

namespace korvelin::cli {

// "--- a/NAME", "+++ b/NAME" (quoted as QuotedName quotes) and hunks with three lines of context; empty
// when the texts are equal.
std::string UnifiedDiff(const std::string& name, std::string_view before, std::string_view after);

}  // namespace korvelin::cli
