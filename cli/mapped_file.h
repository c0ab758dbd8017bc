#pragma once
// A file mapped for reading, whose pages can be given back once read. A
// file that shrinks while mapped reads as zeros past its new end: its
// reader must see for itself that the file changed.
#include <cstddef>
#include <string_view>

namespace korvelin::cli {

class MappedFile {
public:
    // All of the file. Throws EInOutError when it cannot be mapped.
    explicit MappedFile(int fd);
    // length bytes from the file's start, whatever its size now: for a file
    // still being written, which grows into them. Only what is written may
    // be read. Throws EInOutError.
    MappedFile(int fd, std::size_t length);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    std::string_view Text() const { return {base_, size_}; }

    // Gives back the pages before at (all of them for nullptr), less a
    // margin for the token a reader may still hold. Pages are read again
    // from the file if touched.
    void PassedTo(const char* at);

private:
    void Map(int fd, int sharing);
    const char* base_ = nullptr;
    std::size_t size_ = 0;
    std::size_t released_ = 0;
    void* guard_ = nullptr;  // its entry among the guarded mappings
};

}  // namespace korvelin::cli
