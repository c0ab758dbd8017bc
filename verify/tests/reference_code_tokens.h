#pragma once
// The token reader as it stood before its in-step loop was rewritten, kept
// only for the tests: whatever two texts are, the reader in verify/ must
// give the verdict, the message and the lines this one gives.
#include <optional>
#include <string_view>
#include <vector>

#include "code_tokens.h"

namespace korvelin::verify::reference {

std::vector<CodeToken> ReadCodeTokens(std::string_view text);
std::optional<CodeDifference> CompareCodeTokens(std::string_view source, std::string_view formatted);

}  // namespace korvelin::verify::reference
