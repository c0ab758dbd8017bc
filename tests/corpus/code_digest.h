#pragma once
// What of a source text must survive formatting: its code characters and its
// words, with letter case folded. Blanks, line ends, layout and the
// characters the formatter drops as illegal are not part of it.
#include <string>
#include <string_view>
#include <vector>

namespace korvelin::corpus {

// The text cut where the formatter's input ends: at a NUL or a Ctrl-Z.
std::string_view ReadableInput(std::string_view text);

// Letters (lower-cased), digits and the code punctuation _:=;,.()[]{#$@^+-*/<>.
std::string CodeCharacters(std::string_view text);

// Words, lower-cased: a letter or underscore followed by letters, digits and
// underscores; a run of digits with its exponent, if any (so "1to" is "1" and
// "to", "5Etype" is "5E" and "type"); or a "$" with its hexadecimal digits
// (so "$for" is "$f" and "or"), as Pascal reads them.
std::vector<std::string> Words(std::string_view text);

// Empty when formatted keeps the code of source; otherwise what differs.
std::string CompareCode(std::string_view source, std::string_view formatted);

}  // namespace korvelin::corpus
