#pragma once
// What of a source text must survive formatting: its characters and its
// words, with letter case folded; blanks, line ends and layout are not part
// of it.
#include <string>
#include <string_view>
#include <vector>

namespace korvelin::corpus {

// The text cut where the formatter's input ends: at a NUL or a Ctrl-Z.
std::string_view ReadableInput(std::string_view text);

// Letters (lower-cased), digits and the code punctuation _:=;,.()[]{#$@^+-*/<>.
std::string CodeCharacters(std::string_view text);

// Every character but blanks, tabs, form feeds and line ends, letters
// lower-cased. (The formatter may drop a form feed: it is a blank to Pascal.)
std::string NonBlankCharacters(std::string_view text);

// Which characters CompareCode demands: every one but blanks, or only those
// of CodeCharacters (an engine that drops what it takes as illegal passes).
enum class Characters { NonBlank, Code };

// Words, lower-cased: a letter or underscore followed by letters, digits and
// underscores; a run of digits with its exponent, if any (so "1to" is "1" and
// "to", "5Etype" is "5E" and "type"); or a "$" with its hexadecimal digits
// (so "$for" is "$f" and "or"), as Pascal reads them.
std::vector<std::string> Words(std::string_view text);

// Empty when formatted keeps the code of source; otherwise what differs.
std::string CompareCode(std::string_view source, std::string_view formatted,
                        Characters kept = Characters::NonBlank);

}  // namespace korvelin::corpus
