#pragma once
// The checks one formatted text must pass against its source. Each gives
// the fault it finds, with a one-word cause for the list of known failures
// and a detail for the reader.
#include <optional>
#include <string>
#include <string_view>

namespace korvelin::corpus {

// The whole file into text; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& text);

struct Fault {
    std::string Cause;   // one word, no blanks
    std::string Detail;
};

// The two texts read to the same tokens.
std::optional<Fault> TokenFault(std::string_view source, std::string_view formatted);

// Every character but blanks and line ends is kept, in order, and so is
// every word.
std::optional<Fault> ByteFault(std::string_view source, std::string_view formatted);

// Whether the text is a unit with an implementation part.
bool IsUnitWithImplementation(std::string_view source);

// A unit with an implementation part has IMPLEMENTATION and its final
// "END." at the start of their lines.
std::optional<Fault> UnitLayoutFault(std::string_view source, std::string_view formatted);

// korvelin-fmt's messages (its standard error) hold none of the block
// structure's: "X" expected before ..., "X" unexpected. The cause is the
// word and what became of it ("end-expected", "else-unexpected").
std::optional<Fault> BlockMessageFault(std::string_view messages);

}  // namespace korvelin::corpus
