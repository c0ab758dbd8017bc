#pragma once
// A batch input held by its directory's descriptor and its name in that
// directory: a path of any length can be read, and a file is replaced only
// where it was read, and only while it still is the file that was read.
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace korvelin::cli {

// The temporary name a file's replacement is made under beside it:
// ".NAME.korvelin-XXXXXX", NAME cut so that the whole fits nameMax.
std::string TemporaryNameFor(std::string name, long nameMax);

class SourceFile {
public:
    // Opens path for reading. With noLink it is a file to be replaced, held
    // by its directory, and its last name must be no symbolic link. Throws
    // EInOutError with the reason ("cannot open: ...").
    SourceFile(const std::string& path, bool noLink);
    ~SourceFile();
    SourceFile(const SourceFile&) = delete;
    SourceFile& operator=(const SourceFile&) = delete;

    // All of the file into text; false with reason set on failure.
    bool Read(std::string& text, std::string& reason);

    // Replaces what Read gave (old) by text. A file with more than one link
    // is written in place, its old content kept beside it until the new is
    // synced; any other is replaced by a synced temporary file renamed over
    // it, with its owner, group, mode and extended attributes (ACLs
    // included). Throws EInOutError with the reason, shown naming the file in
    // it, and the file as it was: read-only, changed since it was read, or a
    // step that failed. False, and nothing done, when the file changed into
    // text meanwhile (another run formatted it).
    bool Replace(std::string_view old, std::string_view text, const std::string& shown);

private:
    void Close();
    void CheckUnchanged() const;
    bool NowHolds(std::string_view text) const;
    void ReplaceByRename(std::string_view text, const std::string& shown);
    void RewriteInPlace(std::string_view old, std::string_view text, const std::string& shown);
    int MakeTemporary(std::string& name, const std::string& shown) const;

    int dir_ = -1, fd_ = -1;  // dir_ only for a file to be replaced or a long path
    std::string name_;
    struct stat read_ {};
};

}  // namespace korvelin::cli
