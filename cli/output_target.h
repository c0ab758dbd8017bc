#pragma once
// Where the formatted text goes: standard output, or a file that is written
// beside its final name and renamed into place only when the run succeeded,
// so a failed run never leaves a half-written or truncated file. An existing
// device or pipe is written directly.
#include <string>
#include <sys/stat.h>

namespace korvelin::cli {

// True when both name the same file (device and inode, whatever the names).
bool SameFile(const struct stat& a, const struct stat& b);

class OutputTarget {
public:
    OutputTarget();  // standard output
    // Creates the temporary file beside path. Throws EInOutError when it
    // cannot be created.
    explicit OutputTarget(std::string path);
    ~OutputTarget();  // removes the temporary file unless committed
    OutputTarget(const OutputTarget&) = delete;
    OutputTarget& operator=(const OutputTarget&) = delete;

    int Fd() const { return fd_; }

    // Closes the file and renames it into place; throws EInOutError.
    void Commit();

private:
    std::string path_;
    std::string replaced_;   // the regular file that the result replaces
    std::string temporary_;  // empty unless a file is replaced
    int fd_ = 1;
};

}  // namespace korvelin::cli
