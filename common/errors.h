#pragma once
// The exception classes shared by the engine, the text views and the program.
// Each carries its user-visible message as what().
#include <stdexcept>
#include <string>

namespace korvelin {

// A number that does not fit the field it is stored into.
struct ERangeError : std::runtime_error {
    ERangeError() : std::runtime_error("Range check error") {}
    explicit ERangeError(const std::string& message) : std::runtime_error(message) {}
};

// No room left for another entry or line.
struct EOutOfResources : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A block of a line store refused an index or an append.
struct EListError : std::runtime_error {
    EListError() : std::runtime_error("List index out of bounds") {}
    explicit EListError(const std::string& message) : std::runtime_error(message) {}
};

// A file could not be opened, read or written.
struct EInOutError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace korvelin
