#pragma once
// What the process sees to at its end by a signal.
#include <string>

namespace korvelin::app {

// On SIGINT, SIGTERM and SIGHUP removes file and then the directory (both may
// be empty: nothing to remove), then ends the process by the signal as it
// would have ended without this. One file and one directory at a time; a new
// call replaces them.
void RemoveOnSignal(const std::string& file, const std::string& directory);

}  // namespace korvelin::app
