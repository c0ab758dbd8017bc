#pragma once
// The list of --files-from: the names of more inputs, one a line or each
// ended by NUL.
#include <string>
#include <vector>

namespace korvelin::cli {

// Reads the list at path ("-" standard input). Empty names are skipped; a
// name "-" is the file of that name, not standard input. Throws UsageError
// naming the list and the system's reason when it cannot be read.
std::vector<std::string> ReadFileList(const std::string& path, bool nulSeparated);

}  // namespace korvelin::cli
