/*
 * Reads a fixture text into one input and its expected cases, formats an input through the engine,
 * and tells where two results first part. The parser and the formatting function fill the same
 * FixtureCase type, so an expected and an actual case can be compared directly. The comparison
 * looks at output lines and messages; options, choices and the file line are carried along but not
 * compared.
 */
#include "format_fixture.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

#include "format_option_fields.h"
#include "korvelin/engine.h"

namespace korvelin::testing {

namespace {

// The length test keeps the two markers from sharing a blank: "== ==" has both ends but only 5
// characters, and the subtraction in SeparatorBody would wrap below zero.
bool IsSeparator(const std::string& line) {
    return line.size() >= 6 && line.starts_with("== ") && line.ends_with(" ==");
}

std::string SeparatorBody(const std::string& line) { return line.substr(3, line.size() - 6); }

FormatOptions ParseOptions(const std::string& text, int fileLine) {
    std::vector<int> bytes;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) bytes.push_back(std::stoi(item));
    if (bytes.size() != 9)
        throw std::runtime_error("line " + std::to_string(fileLine) + ": nine option bytes expected");
    FormatOptions o;
    for (std::size_t i = 0; i < kOptionCount; ++i) FieldOf(o, i) = std::uint8_t(bytes[i]);
    return o;
}

// The nine bytes, then the names of the engine choices that are on.
void ParseCase(const std::string& text, int fileLine, FixtureCase& c) {
    // Blanks separate the words, so the byte list may hold none: a blank inside it cuts the list
    // short and ParseOptions refuses the count.
    std::stringstream in(text);
    std::string bytes, choice;
    in >> bytes;
    c.Options = ParseOptions(bytes, fileLine);
    static constexpr struct {
        std::string_view Name;
        bool FormatChoices::*Field;
    } kNames[] = {
        {"keep-blank-lines", &FormatChoices::keep_blank_lines},
        {"keep-trailing-comments", &FormatChoices::keep_trailing_comments},
        {"trim-trailing-blanks", &FormatChoices::trim_trailing_blanks},
        {"guide-spacing", &FormatChoices::guide_spacing},
        {"guide-blocks", &FormatChoices::guide_blocks},
        {"keep-comment-lines", &FormatChoices::keep_comment_lines},
        {"keep-directive-lines", &FormatChoices::keep_directive_lines},
        {"keep-line-breaks", &FormatChoices::keep_line_breaks},
    };
    while (in >> choice) {
        if (choice == "guide") {  // all of them
            // This replaces the whole struct instead of adding to it; names later on the line
            // still apply on top.
            c.Choices = GuideChoices();
            continue;
        }
        const auto named = std::find_if(std::begin(kNames), std::end(kNames),
                                        [&](const auto& n) { return n.Name == choice; });
        if (named == std::end(kNames))
            throw std::runtime_error("line " + std::to_string(fileLine) + ": unknown choice \"" +
                                     choice + "\"");
        c.Choices.*named->Field = true;
    }
}

// An index past the end gives (none) without quotes, so a missing line reads differently from an
// empty one.
std::string Quoted(const std::vector<std::string>& lines, std::size_t i) {
    return i < lines.size() ? "\"" + lines[i] + "\"" : "(none)";
}

}  // namespace

Fixture ParseFixture(const std::string& text) {
    enum class Section { None, Input, Expected, Messages } section = Section::None;
    Fixture fixture;
    std::stringstream in(text);
    std::string line;
    int fileLine = 0;
    // Holds fileLine by reference, so the message names the line reached at the call. It always
    // throws, so no caller goes on after it.
    auto fail = [&](const std::string& why) {
        throw std::runtime_error("line " + std::to_string(fileLine) + ": " + why);
    };
    while (std::getline(in, line)) {
        ++fileLine;
        if (IsSeparator(line)) {
            const std::string body = SeparatorBody(line);
            if (body.starts_with("input")) {
                if (section != Section::None) fail("a second input section");
                section = Section::Input;
            } else if (body.starts_with("expected ")) {
                if (section == Section::None) fail("the input section comes first");
                fixture.Cases.push_back({{}, {}, {}, {}, fileLine});
                ParseCase(body.substr(9), fileLine, fixture.Cases.back());
                section = Section::Expected;
            } else if (body == "messages") {
                if (section != Section::Expected) fail("messages belong to an expected section");
                section = Section::Messages;
            } else {
                fail("unknown section \"" + body + "\"");
            }
            continue;
        }
        switch (section) {
        case Section::None: fail("text before the input section"); break;
        // getline removed the line end; putting it back gives the last line one too, even if the
        // file lacks it.
        case Section::Input: fixture.Input += line + "\n"; break;
        case Section::Expected:
            // Just the final bar is cut, so "a  |" stands for an a with two blanks and "a||" for
            // "a|".
            if (!line.ends_with("|")) fail("an expected line ends with \"|\"");
            fixture.Cases.back().Lines.push_back(line.substr(0, line.size() - 1));
            break;
        // Messages have no closing mark: an empty line here counts as an empty message.
        case Section::Messages: fixture.Cases.back().Messages.push_back(line); break;
        }
    }
    if (fixture.Cases.empty()) fail("no expected section");
    return fixture;
}

FixtureCase FormatFixtureInput(const std::string& input, const FormatOptions& options,
                               const FormatChoices& choices) {
    // Starts with one empty line because text is appended to the last one: A, a line end and
    // nothing more give "A" and "".
    FixtureCase out{options, choices, {""}, {}, 0};
    FormatText(
        input, [&](std::string_view text, TokenClass) { out.Lines.back() += text; },
        [&] { out.Lines.emplace_back(); },
        [&](std::string_view text) { out.Messages.emplace_back(text); }, options, choices);
    return out;
}

std::string FirstDifference(const FixtureCase& expected, const FixtureCase& actual) {
    const std::size_t lines = std::max(expected.Lines.size(), actual.Lines.size());
    for (std::size_t i = 0; i < lines; ++i) {
        if (i < expected.Lines.size() && i < actual.Lines.size() &&
            expected.Lines[i] == actual.Lines[i])
            continue;
        return "output line " + std::to_string(i + 1) + ": expected " + Quoted(expected.Lines, i) +
               ", got " + Quoted(actual.Lines, i);
    }
    // Reached only when all lines agree, so a difference in the output is reported ahead of one in
    // the messages.
    const std::size_t messages = std::max(expected.Messages.size(), actual.Messages.size());
    for (std::size_t i = 0; i < messages; ++i) {
        if (i < expected.Messages.size() && i < actual.Messages.size() &&
            expected.Messages[i] == actual.Messages[i])
            continue;
        return "message " + std::to_string(i + 1) + ": expected " + Quoted(expected.Messages, i) +
               ", got " + Quoted(actual.Messages, i);
    }
    return {};
}

}  // namespace korvelin::testing
