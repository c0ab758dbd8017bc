#pragma once
// File names as diffs and file lists show them.
#include <string>
#include <string_view>

namespace korvelin::cli {

// name as git quotes it: in double quotes, with C escapes, when it holds a
// blank, a control character, '"' or '\'; otherwise as it is.
std::string QuotedName(std::string_view name);

// The name a diff gives path: relative to the working directory when the
// file lies below it ("./" dropped), otherwise as given.
std::string PatchPath(const std::string& path);

}  // namespace korvelin::cli
