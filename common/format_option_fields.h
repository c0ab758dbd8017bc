#pragma once
// The FormatOptions member of each field of kOptionFields, so that a place
// that goes through the fields by their index reaches the right member.
#include <bit>

#include "korvelin/engine.h"
#include "option_fields.h"

namespace korvelin {

inline constexpr std::array<std::uint8_t FormatOptions::*, kOptionCount> kOptionMembers{
    &FormatOptions::case_reserved_word, &FormatOptions::case_std_directive, &FormatOptions::case_predef_type,
    &FormatOptions::case_identifier,    &FormatOptions::space_or_tab,       &FormatOptions::number_of_indents,
    &FormatOptions::spacing,            &FormatOptions::newlining,          &FormatOptions::language_version,
};

constexpr std::uint8_t& FieldOf(FormatOptions& options, std::size_t field) {
    return options.*kOptionMembers[field];
}
constexpr std::uint8_t FieldOf(const FormatOptions& options, std::size_t field) {
    return options.*kOptionMembers[field];
}

// The member of field i is byte i of the record.
constexpr bool MembersInRecordOrder() {
    for (std::size_t i = 0; i < kOptionCount; ++i) {
        FormatOptions options{};
        FieldOf(options, i) = 1;
        const OptionBytes bytes = std::bit_cast<OptionBytes>(options);
        for (std::size_t j = 0; j < kOptionCount; ++j)
            if (bytes[j] != (i == j ? 1 : 0)) return false;
    }
    return true;
}
static_assert(MembersInRecordOrder());

// korvelin-fmt's defaults as a record.
constexpr FormatOptions FmtDefaultOptions() {
    FormatOptions options{};
    for (std::size_t i = 0; i < kOptionCount; ++i) FieldOf(options, i) = kOptionFields[i].FmtDefault;
    return options;
}

}  // namespace korvelin
