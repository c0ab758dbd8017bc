/*
 * Turns file names into the form shown to readers: one function quotes and escapes awkward
 * characters, the other makes a path relative to the working directory; neither calls the other.
 */
#include "quoted_names.h"

#include <algorithm>

#include "lexical_paths.h"

namespace korvelin::cli {

std::string QuotedName(std::string_view name) {
    const bool plain = std::none_of(name.begin(), name.end(), [](char c) {
        // Unsigned, so that bytes from 0x80 up, as in UTF-8 names, do not compare as negative and
        // count as control characters.
        const unsigned char u = static_cast<unsigned char>(c);
        return u <= ' ' || u == 0x7F || c == '"' || c == '\\';
    });
    if (plain) return std::string(name);
    std::string quoted = "\"";
    for (const char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        switch (c) {
        case '\a': quoted += "\\a"; break;
        case '\b': quoted += "\\b"; break;
        case '\t': quoted += "\\t"; break;
        case '\n': quoted += "\\n"; break;
        case '\v': quoted += "\\v"; break;
        case '\f': quoted += "\\f"; break;
        case '\r': quoted += "\\r"; break;
        case '"': quoted += "\\\""; break;
        case '\\': quoted += "\\\\"; break;
        default:
            if (u < ' ' || u == 0x7F) {
                quoted += '\\';
                // Always three octal digits, so a digit that follows in the name cannot join the
                // escape: 0x1B gives \033.
                quoted += char('0' + (u >> 6));
                quoted += char('0' + ((u >> 3) & 7));
                quoted += char('0' + (u & 7));
            } else {
                quoted += c;
            }
        }
    }
    return quoted + "\"";
}

std::string PatchPath(const std::string& path) {
    if (!path.starts_with('/')) {
        const std::string normal = NormalPath(path);
        return normal == ".." || normal.starts_with("../") ? path : normal;
    }
    // Worked out on the first absolute path and kept; a later change of directory goes unnoticed.
    static const std::string here = [] {
        std::string dir = NormalPath(AbsolutePath("."));
        if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
        return dir;
    }();
    const std::string normal = NormalPath(path);
    if (here == "/") return normal.size() > 1 ? normal.substr(1) : path;
    // The slash test keeps /work/ab from passing as below /work/a.
    if (normal.size() > here.size() + 1 && normal.starts_with(here) && normal[here.size()] == '/')
        return normal.substr(here.size() + 1);
    return path;
}

}  // namespace korvelin::cli
