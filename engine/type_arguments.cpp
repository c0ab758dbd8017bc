#include "type_arguments.h"

#include "format_run.h"
#include "scanner.h"
#include "today_words.h"

namespace korvelin::today {

namespace {

constexpr bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// What may follow the list among statements: a member, a call, the end of
// an argument, an expression or a statement, another list's end, an index.
constexpr bool MayFollowArguments(char c) {
    switch (c) {
    case '.': case '(': case ')': case ';': case ',': case '>': case '[': case ']': case ':':
    case '=':
        return true;
    default:
        return false;
    }
}

// The text after "<": names, dots, commas, blanks and nested lists up to
// the matching ">"; among statements the ">" must be followed by what may
// follow a list. Lists go on over lines; a declaration's may also hold the
// ":" of constraints, and there reaching the end of what the scanner holds
// without a character no list holds is enough.
bool ListAhead(bool amongStatements) {
    const std::string_view ahead = ScannerReadAhead();
    int depth = 1;
    for (std::size_t i = 0; i < ahead.size(); ++i) {
        const char c = ahead[i];
        if (output_detail::IsWordChar(c) || IsBlank(c) || c == '.' || c == ',') continue;
        if (c == '\n') continue;
        if (c == '<') {
            ++depth;
        } else if (c == '>') {
            if (--depth > 0) continue;
            if (!amongStatements) return true;
            for (++i; i < ahead.size() && IsBlank(ahead[i]); ++i) {
            }
            return i == ahead.size() || MayFollowArguments(ahead[i]);
        } else if (c != ':' || amongStatements) {
            return false;
        }
    }
    return !amongStatements;
}

}  // namespace

bool OpensTypeArguments() {
    if (!InToday() || Run.InAsm || Run.InInlineCode || Run.NewLinePending ||
        !output_detail::IsWordChar(Run.LastOutputChar) || !ListAhead(Run.BlockDepth > 0))
        return false;
    ++Run.TypeArgumentDepth;
    return true;
}

bool ClosesTypeArguments(std::string_view text) {
    const int closes = int(text.size());
    if (Run.TypeArgumentDepth < closes) return false;
    Run.TypeArgumentDepth = std::uint8_t(Run.TypeArgumentDepth - closes);
    return true;
}

}  // namespace korvelin::today
