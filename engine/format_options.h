#pragma once
// The options of a formatting run and the codes that travel with its output.
#include <cstdint>

namespace korvelin {

// Letter case applied to a whole word. Only the 26 ASCII letters change.
enum CaseRule : std::uint8_t {
    AllUpper = 0,    // a-z become A-Z
    AllLower = 1,    // A-Z become a-z
    FirstBig = 2,    // all lower, then the first character upper
    DontChange = 3,  // written as in the source
};

// The dialect of the source; ordered, handlers test "at least".
enum LanguageVersion : std::uint8_t {
    StandardPascal = 0,
    TurboPascal6 = 1,
    TurboPascal7 = 2,
    Delphi = 3,  // Delphi 1.0 and 2.0
};

// What a text handed to the host is. The hosts of this program ignore it.
enum TokenClass : std::uint8_t {
    ClassLayout = 0,        // indentation, a space, an empty text, verbatim lines
    ClassReservedWord = 1,
    ClassStdDirective = 2,
    ClassPredefType = 3,
    ClassSymbol = 4,        // operators, punctuation, brackets, # @ $
    ClassIdentifier = 5,
    ClassComment = 6,       // comments and the markers of unformatted regions
    ClassString = 7,
    ClassNumber = 8,
};

// Nine bytes in record order (the order of the settings file too). The fields
// are plain bytes so that a value out of range can be passed and refused.
struct FormatOptions {
    std::uint8_t case_reserved_word = 0;  // CaseRule of reserved words
    std::uint8_t case_std_directive = 0;  // CaseRule of standard directives
    std::uint8_t case_predef_type = 0;    // CaseRule of predefined type names
    std::uint8_t case_identifier = 0;     // CaseRule of identifiers and unknown keywords
    std::uint8_t space_or_tab = 0;        // 0: indent with spaces, 1: with tabs
    std::uint8_t number_of_indents = 0;   // spaces or tabs per level, any byte
    std::uint8_t spacing = 0;             // 0: the engine's single spaces, 1: the source's blanks
    std::uint8_t newlining = 0;           // 0: the engine's line breaks, 1: the source's line ends
    std::uint8_t language_version = 0;    // LanguageVersion

    friend bool operator==(const FormatOptions&, const FormatOptions&) = default;
};
static_assert(sizeof(FormatOptions) == 9);

// Engine choices beside the nine options; off, a run lays out as the nine
// options alone say.
struct FormatChoices {
    bool keep_blank_lines = false;        // newlining 0: empty source lines between code give one empty output line
    bool keep_trailing_comments = false;  // a comment after code on its source line stays on that output line
};

// Every byte within its field's range (number_of_indents takes any byte).
constexpr bool InRange(const FormatOptions& o) {
    return o.case_reserved_word <= 3 && o.case_std_directive <= 3 && o.case_predef_type <= 3 &&
           o.case_identifier <= 3 && o.space_or_tab <= 1 && o.spacing <= 1 && o.newlining <= 1 &&
           o.language_version <= 3;
}

}  // namespace korvelin
