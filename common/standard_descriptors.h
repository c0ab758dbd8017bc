#pragma once
// The standard descriptors a program relies on from its start.

namespace korvelin {

// Opens /dev/null on those of the descriptors 0, 1 and 2 that are closed, so
// that no file the program opens later takes their number and receives what
// is meant for them.
void OpenStandardDescriptors();

}  // namespace korvelin
