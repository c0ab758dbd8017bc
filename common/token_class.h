#pragma once
// What a text that the engine hands to its host is. Beside the engine's
// interface (korvelin/engine.h) so that the file host (line_writer.h), which
// the engine can write into directly, needs nothing more of the engine.
#include <cstdint>

namespace korvelin {

// The hosts of this program ignore it, but for the file host, which holds
// back layout after the last line end.
enum TokenClass : std::uint8_t {
    ClassLayout = 0,        // indentation, a space, an empty text, verbatim lines
    ClassReservedWord = 1,
    ClassStdDirective = 2,
    ClassPredefType = 3,
    ClassSymbol = 4,        // operators, punctuation, brackets, # @ $
    ClassIdentifier = 5,
    ClassComment = 6,       // comments and the markers of unformatted regions
    ClassString = 7,
    ClassNumber = 8,
};

}  // namespace korvelin
