/*
 * Takes an INI text apart without copying it: the views in an IniLine point into the caller's
 * text, which must outlive them. Next cuts one line off the front of rest_ at each call and tells
 * its kind by the first character after trimming, so a comment or section that holds '=' is no
 * entry.
 */
#include "ini_lines.h"

#include <algorithm>

namespace korvelin {

namespace {

char FoldedChar(char c) { return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c; }

}  // namespace

std::string_view TrimmedIniText(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

bool IniLines::Next(IniLine& line) {
    if (rest_.empty()) return false;
    const std::size_t end = rest_.find('\n');
    // Clears Key and Value of the line before, since only an Entry sets them.
    line = IniLine{};
    line.Number = ++number_;
    // Without an LF, end is npos and substr takes all that is left.
    line.Raw = rest_.substr(0, end);
    rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
    line.Text = TrimmedIniText(line.Raw);
    if (line.Text.empty()) {
        line.What = IniLine::Blank;
    } else if (line.Text.front() == ';' || line.Text.front() == '#') {
        line.What = IniLine::Comment;
    } else if (line.Text.front() == '[') {
        line.What = IniLine::Section;
    } else if (const std::size_t eq = line.Text.find('='); eq != std::string_view::npos) {
        line.What = IniLine::Entry;
        // "a = b=c" gives the key "a" and the value "b=c"; "=x" is an Entry with an empty key.
        line.Key = TrimmedIniText(line.Text.substr(0, eq));
        line.Value = TrimmedIniText(line.Text.substr(eq + 1));
    } else {
        line.What = IniLine::Other;
    }
    return true;
}

bool SameIniName(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return FoldedChar(x) == FoldedChar(y); });
}

// Names that SameIniName matches fold to the same string, so the result can serve as a lookup key.
std::string FoldedIniName(std::string_view name) {
    std::string folded(name);
    for (char& c : folded) c = FoldedChar(c);
    return folded;
}

}  // namespace korvelin
