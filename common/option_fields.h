#pragma once
// The nine option fields of a formatting run, in record order: the order of
// FormatOptions, of the settings file's "Options" section and of
// korvelin-fmt's --options bytes. Every place that needs a field's name, its
// command-line option, its range or its default reads it here. No engine
// header is included, so that the engine's own range check can read it too;
// format_option_fields.h ties each field to its FormatOptions member.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace korvelin {

struct OptionField {
    // The FormatOptions member's name, which is also its key in "Options".
    std::string_view Name;
    // korvelin-fmt's option that sets the field.
    std::string_view Flag;
    // The option's words for the values 0, 1, ... separated by '|'; empty
    // when the option takes a number.
    std::string_view Words;
    // Values 0..Highest; 255 is any byte.
    std::uint8_t Highest;
    // The windowed program reads a missing, empty or non-numeric key as this.
    std::uint8_t ProgramDefault;
    // korvelin-fmt's default, before any settings file or option.
    std::uint8_t FmtDefault;
};

inline constexpr std::size_t kOptionCount = 9;

// korvelin-fmt's defaults: reserved words and directives lower case;
// identifiers and predefined types as written, since their case is part of
// external names, RTTI and streamed forms; spaces, 2 per level, one space,
// standard line breaks, today's Delphi and FPC.
inline constexpr std::array<OptionField, kOptionCount> kOptionFields{{
    {"case_reserved_word", "--reserved-words", "upper|lower|first|keep", 3, 0, 1},
    {"case_std_directive", "--directives", "upper|lower|first|keep", 3, 0, 1},
    {"case_predef_type", "--types", "upper|lower|first|keep", 3, 0, 3},
    {"case_identifier", "--identifiers", "upper|lower|first|keep", 3, 0, 3},
    {"space_or_tab", "--indent", "spaces|tabs", 1, 0, 0},
    {"number_of_indents", "--indent-size", "", 255, 0, 2},
    {"spacing", "--spacing", "one|keep", 1, 0, 0},
    {"newlining", "--line-breaks", "standard|keep", 1, 0, 0},
    {"language_version", "--dialect", "pascal|tp6|tp7|delphi2|delphi", 4, 0, 4},
}};

// The nine bytes of a FormatOptions, in record order.
using OptionBytes = std::array<std::uint8_t, kOptionCount>;

// Every byte within its field's range.
constexpr bool OptionBytesInRange(const OptionBytes& bytes) {
    for (std::size_t i = 0; i < kOptionCount; ++i)
        if (bytes[i] > kOptionFields[i].Highest) return false;
    return true;
}

// Each worded option has one word for each value of its range.
constexpr bool WordsFitRanges() {
    for (const OptionField& field : kOptionFields) {
        if (field.Words.empty()) continue;
        std::size_t words = 1;
        for (const char c : field.Words) words += c == '|';
        if (words != std::size_t(field.Highest) + 1) return false;
    }
    return true;
}
static_assert(WordsFitRanges());

// A default outside its field's range would be refused where it is used.
constexpr bool DefaultsInRange() {
    for (const OptionField& field : kOptionFields)
        if (field.ProgramDefault > field.Highest || field.FmtDefault > field.Highest) return false;
    return true;
}
static_assert(DefaultsInRange());

}  // namespace korvelin
