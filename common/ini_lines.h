#pragma once
// The lines of an INI text, as both programs' settings readers take them
// apart: a line ends at LF; blanks (spaces and tabs) around a line, a key or
// a value do not count, nor CRs at their ends; ';' or '#' starts a comment,
// '[' a section; an entry's key and value are split at its first '='. What
// a reader accepts beyond that (a section's closing ']', CR line ends, a byte
// order mark) is the reader's own.
#include <cstddef>
#include <string>
#include <string_view>

namespace korvelin {

// A larger file is no settings file of either program's: settings are a few
// lines.
inline constexpr std::size_t kMaxIniFileSize = 1 << 20;

struct IniLine {
    enum Kind { Blank, Comment, Section, Entry, Other };
    Kind What = Blank;
    int Number = 0;         // from 1
    std::string_view Raw;   // as it stands, without its LF
    std::string_view Text;  // without blanks at either end; a Section's starts with '['
    std::string_view Key;   // an Entry's, without blanks
    std::string_view Value;
};

class IniLines {
public:
    explicit IniLines(std::string_view text) : rest_(text) {}
    // The next line into line; false after the last. A last line without LF
    // counts; a final LF starts no line.
    bool Next(IniLine& line);

private:
    std::string_view rest_;
    int number_ = 0;
};

// text without blanks at either end, nor CRs at its end.
std::string_view TrimmedIniText(std::string_view text);

// INI names match whatever the case of their ASCII letters.
bool SameIniName(std::string_view a, std::string_view b);
std::string FoldedIniName(std::string_view name);

}  // namespace korvelin
