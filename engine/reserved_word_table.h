#pragma once
// The reserved-word table: every keyword of every language version, with its
// handler and the first version in which it is a keyword.
#include <span>
#include <string_view>

#include "korvelin/engine.h"

namespace korvelin {

// Receives the word as it stands in the source, so that DontChange keeps it.
using KeywordHandler = void (*)(std::string_view word);

struct ReservedWord {
    std::string_view Word;  // upper case, at most kMaxReservedWordLength
    KeywordHandler Handler;
    LanguageVersion FirstVersion;  // before it, the word is an identifier
};

inline constexpr std::size_t kMaxReservedWordLength = 14;

// Sorted in ascending byte order.
std::span<const ReservedWord> ReservedWordTable();

// The entry of the word in any letter case; nullptr when it is not in the table.
const ReservedWord* FindReservedWord(std::string_view word);

// Whether word, in any letter case, is the entry, which is upper-case
// letters only (A-Z).
bool SameWord(std::string_view word, std::string_view entry);

// True when the run's language version knows the entry's word as a keyword.
bool KnownInRunVersion(const ReservedWord& entry);

}  // namespace korvelin
