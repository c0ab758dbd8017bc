#pragma once
// Paths longer than the system takes whole (PATH_MAX): opened a name at a
// time, through directory descriptors.
#include <string>
#include <sys/stat.h>

namespace korvelin::cli {

// The directory that holds path's last name, and that name in name.
std::string SplitLastName(const std::string& path, std::string& name);

// Opens the directory path names, through any links on the way; a name at a
// time when the whole path is too long for the system. -1 with errno set.
int OpenDirectory(const std::string& path);

// open(2) and lstat(2) for a path of any length.
int OpenAnyLength(const std::string& path, int flags);
int LstatAnyLength(const std::string& path, struct stat& st);

}  // namespace korvelin::cli
