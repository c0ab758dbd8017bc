/*
 * Turns the text of a rules file into a RuleSet, one line at a time. ParseRulesFile runs a fresh
 * Reader, whose Read cuts the text into lines and whose ReadLine either switches the current
 * section or hands the line to that section's reader. Start condition names are resolved as soon
 * as a rule mentions them, so they have to be defined further up. Patterns are kept as text
 * without a check of their syntax. The first fault ends the reading with a RulesError.
 */
#include "rules_file.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <set>

namespace korvelin::tablegen {

namespace {

enum class Section { None, Start, Define, Rules };

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Carriage returns go too, so a line ending in CR LF reads like one ending in LF.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (IsBlank(text.front()) || text.front() == '\r')) text.remove_prefix(1);
    while (!text.empty() && (IsBlank(text.back()) || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

// Splits off the first blank-separated field of text.
std::string_view TakeField(std::string_view& text) {
    // From "7 Name <S> a" this returns "7" and leaves "Name <S> a". An empty text gives an empty
    // field, which the callers' checks reject.
    text = Trim(text);
    std::size_t end = 0;
    while (end < text.size() && !IsBlank(text[end])) ++end;
    std::string_view field = text.substr(0, end);
    text = Trim(text.substr(end));
    return field;
}

bool IsName(std::string_view text) {
    if (text.empty() || !(std::isalpha(static_cast<unsigned char>(text[0])) || text[0] == '_')) return false;
    return std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    });
}

int ParseNumber(std::string_view field, int line, const char* what) {
    int value = 0;
    auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    // from_chars stops at the first character that doesn't fit, so the end check is what rejects
    // "12x". An empty field or a number too big for int sets error; a negative number parses and
    // is refused by the last test.
    if (error != std::errc() || end != field.data() + field.size() || value < 0)
        throw RulesError(line, std::string("bad ") + what + " \"" + std::string(field) + "\"");
    return value;
}

class Reader {
public:
    RuleSet Read(std::string_view text) {
        int line = 0;
        while (!text.empty()) {
            // Blank and comment lines count too, so reported numbers match the file.
            ++line;
            std::size_t end = text.find('\n');
            std::string_view content = text.substr(0, end);
            text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
            content = Trim(content);
            if (content.empty() || content.front() == '#') continue;
            ReadLine(content, line);
        }
        if (rules_.Rules.empty()) throw RulesError(0, "no rules");
        return std::move(rules_);
    }

private:
    void ReadLine(std::string_view content, int line) {
        if (content == "%start") section_ = Section::Start;
        else if (content == "%define") section_ = Section::Define;
        else if (content == "%rules") section_ = Section::Rules;
        else if (content.front() == '%')
            throw RulesError(line, "unknown section \"" + std::string(content) + "\"");
        else if (section_ == Section::Start) ReadStartCondition(content, line);
        else if (section_ == Section::Define) ReadDefinition(content, line);
        else if (section_ == Section::Rules) ReadRule(content, line);
        else throw RulesError(line, "text before the first section");
    }

    void ReadStartCondition(std::string_view content, int line) {
        std::string_view name = TakeField(content);
        // Parsed before the shape of the line is checked, so a name standing alone is reported as
        // a bad value.
        int value = ParseNumber(TakeField(content), line, "start condition value");
        if (!IsName(name) || !content.empty()) throw RulesError(line, "expected: name value");
        // Value v owns the start states v and v + 1. An odd value would overlap its neighbour: 1
        // would claim state 2, which belongs to value 2.
        if (value % 2 != 0) throw RulesError(line, "start condition values are even");
        for (const StartConditionSpec& known : rules_.StartConditions)
            if (known.Name == name || known.Value == value)
                throw RulesError(line, "start condition " + std::string(name) + " defined twice");
        rules_.StartConditions.push_back({std::string(name), value});
    }

    void ReadDefinition(std::string_view content, int line) {
        std::string_view name = TakeField(content);
        if (!IsName(name) || content.empty()) throw RulesError(line, "expected: name pattern");
        if (!rules_.Definitions.emplace(std::string(name), std::string(content)).second)
            throw RulesError(line, "sub-pattern " + std::string(name) + " defined twice");
    }

    void ReadRule(std::string_view content, int line) {
        RuleSpec rule;
        rule.Line = line;
        rule.Number = ParseNumber(TakeField(content), line, "rule number");
        if (rule.Number != static_cast<int>(rules_.Rules.size()) + 1)
            throw RulesError(line, "rule " + std::to_string(rule.Number) + " out of order: expected " +
                                       std::to_string(rules_.Rules.size() + 1));
        rule.Name = std::string(TakeField(content));
        if (!IsName(rule.Name)) throw RulesError(line, "bad rule name \"" + rule.Name + "\"");
        std::string_view conditions = TakeField(content);
        // The list is one field and can't hold blanks: "<S, T>" arrives here as "<S," and fails.
        // Three characters is the least that leaves something between the brackets.
        if (conditions.size() < 3 || conditions.front() != '<' || conditions.back() != '>')
            throw RulesError(line, "expected <start conditions> after the rule name");
        rule.StartConditions = ParseConditions(conditions.substr(1, conditions.size() - 2), line);
        // Has to run before the emptiness test, since it cuts the "=> Name" tail off content: "=>
        // T" alone leaves no pattern.
        rule.NextStartCondition = TakeStartChange(content, line);
        if (content.empty()) throw RulesError(line, "rule without a pattern");
        rule.Pattern = std::string(content);
        rules_.Rules.push_back(std::move(rule));
    }

    // A trailing "=> Name" switches the start condition for the next match.
    // A pattern holds no bare blank, so a blank before "=>" ends it.
    int TakeStartChange(std::string_view& content, int line) const {
        // For "a => T" with T 2, arrow is 2, content shrinks to "a" and the result is 2. For
        // "a=>T" content stays whole and the result is -1, which no start condition can have as
        // its value.
        std::size_t arrow = content.rfind("=>");
        if (arrow == std::string_view::npos || (arrow > 0 && !IsBlank(content[arrow - 1]))) return -1;
        std::string_view name = Trim(content.substr(arrow + 2));
        content = Trim(content.substr(0, arrow));
        if (!IsName(name)) throw RulesError(line, "expected a start condition after =>");
        return ConditionValue(name, line);
    }

    int ConditionValue(std::string_view name, int line) const {
        auto known = std::find_if(rules_.StartConditions.begin(), rules_.StartConditions.end(),
                                  [&](const StartConditionSpec& s) { return s.Name == name; });
        if (known == rules_.StartConditions.end())
            throw RulesError(line, "unknown start condition \"" + std::string(name) + "\"");
        return known->Value;
    }

    // The set sorts the values and drops repeats: "T,S" with S 0 and T 2 gives 0, 2. "*" takes the
    // start conditions read so far.
    std::vector<int> ParseConditions(std::string_view list, int line) const {
        std::set<int> values;
        if (list == "*") {
            for (const StartConditionSpec& known : rules_.StartConditions) values.insert(known.Value);
        } else {
            while (true) {
                std::size_t comma = list.find(',');
                values.insert(ConditionValue(Trim(list.substr(0, comma)), line));
                if (comma == std::string_view::npos) break;
                list.remove_prefix(comma + 1);
            }
        }
        // Only "*" with no start condition defined gets here; an empty name in a list already
        // failed in ConditionValue.
        if (values.empty()) throw RulesError(line, "no start conditions");
        return {values.begin(), values.end()};
    }

    Section section_ = Section::None;
    RuleSet rules_;
};

}  // namespace

int RuleSet::StartStateCount() const {
    int highest = 0;
    for (const StartConditionSpec& condition : StartConditions) highest = std::max(highest, condition.Value);
    // The highest value's pair ends at highest + 1 and numbering starts at 0, so values 0 and 2
    // give 4. A value skipped in between still takes up its two numbers.
    return highest + 2;
}

RuleSet ParseRulesFile(std::string_view text) { return Reader().Read(text); }

}  // namespace korvelin::tablegen
