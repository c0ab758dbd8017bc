#pragma once
// Paths as text, for the upward search for korvelin.ini: what the standard
// library's path operations give on POSIX, quirks included, without linking
// its file system library (and, with it, the locale and stream code), which
// would be a fair part of the start-up of a run on one small file.
#include <string>
#include <string_view>

namespace korvelin::cli {

// path against the working directory; an absolute path as it is, and a
// relative one as it is when the working directory cannot be read. Empty
// for an empty path.
std::string AbsolutePath(const std::string& path);

// The lexically normal form: single separators, no "." names, no name
// followed by "..", no ".." just under the root. A path that is only
// separators is left as it is; one that comes to nothing is ".".
std::string NormalPath(std::string_view path);

// The path without its last name: "/a/b" -> "/a", "/a" -> "/", "a" -> "";
// with a trailing separator, only that goes: "/a/b/" -> "/a/b". The root and
// the empty path are their own parents.
std::string ParentPath(std::string_view path);

// name in directory: "/a" and "x" -> "/a/x", "/" -> "/x", "" -> "x".
std::string JoinPath(std::string_view directory, std::string_view name);

}  // namespace korvelin::cli
