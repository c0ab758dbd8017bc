/*
 * Builds the set of matchable characters and writes any set back as readable class text.
 * DescribeCharSet renders both the set and its complement through DescribeRanges and keeps the
 * shorter text.
 */
#include "char_set.h"

#include <cstdio>

namespace korvelin::tablegen {

CharSet AllButNul() {
    CharSet set;
    set.set();
    set.reset(0);
    return set;
}

namespace {

// Characters with a meaning inside a class get a backslash, so the text cannot be misread as a
// range, a negation or the closing bracket.
std::string DescribeChar(int c) {
    switch (c) {
    case '\n': return "\\n";
    case '\t': return "\\t";
    case '\f': return "\\f";
    case '\r': return "\\r";
    case '\\': return "\\\\";
    case ']': return "\\]";
    case '[': return "\\[";
    case '^': return "\\^";
    case '-': return "\\-";
    default: break;
    }
    if (c >= 32 && c <= 126) return std::string(1, static_cast<char>(c));
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02X", c);
    return hex;
}

std::string DescribeRanges(const CharSet& set) {
    std::string text;
    // Each turn consumes one whole run of neighbours: a to d gives "a-d", while a and b alone give
    // "ab" without a dash.
    for (int c = 0; c < 256;) {
        if (!set[c]) {
            ++c;
            continue;
        }
        int last = c;
        while (last + 1 < 256 && set[last + 1]) ++last;
        text += DescribeChar(c);
        if (last > c + 1) text += "-";
        if (last > c) text += DescribeChar(last);
        c = last + 1;
    }
    return text;
}

}  // namespace

std::string DescribeCharSet(const CharSet& set) {
    const std::string plain = DescribeRanges(set);
    const std::string negated = DescribeRanges(AllButNul() & ~set);
    // The complement leaves NUL out, so a set holding NUL can be written in the plain form only. A
    // tie goes to the plain form as well.
    if (set[0] || negated.size() >= plain.size()) return "[" + plain + "]";
    return "[^" + negated + "]";
}

}  // namespace korvelin::tablegen
