/*
 * Checks reading and writing of the options section on INI text held in memory, without touching a
 * file. One text serves both directions: reading it must fill the nine fields in order, and
 * writing the same fields must give it back exactly. The parameterised cases each supply a single
 * key and start from a record of all 7s, so that a field still holding 7 shows where reading
 * stopped.
 */
#include "OptionsSection.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "errors.h"

namespace {

using korvelin::FormatOptions;

// ASSERT_EQ returns from this function only: after a failed load the test is marked as failed, but
// its body goes on.
void Load(CSimpleIniA& ini, const std::string& text) { ASSERT_EQ(ini.LoadData(text), SI_OK); }

std::string Saved(const CSimpleIniA& ini) {
    std::string text;
    ini.Save(text);
    return text;
}

constexpr const char* kAllNine =
    "[Options]\n"
    "case_reserved_word=1\n"
    "case_std_directive=2\n"
    "case_predef_type=3\n"
    "case_identifier=0\n"
    "space_or_tab=1\n"
    "number_of_indents=200\n"
    "spacing=1\n"
    "newlining=1\n"
    "language_version=3\n";

TEST(OptionsSection, ReadsTheNineKeysInRecordOrder) {
    CSimpleIniA ini;
    Load(ini, kAllNine);
    FormatOptions options;
    ReadOptionsSection(ini, options);
    EXPECT_EQ(options, (FormatOptions{1, 2, 3, 0, 1, 200, 1, 1, 3}));
}

TEST(OptionsSection, WritesThePlainDecimalsInRecordOrder) {
    CSimpleIniA ini;
    // Without this the facility would put spaces around each '=' and the text would not match
    // kAllNine.
    ini.SetSpaces(false);
    WriteOptionsSection(ini, FormatOptions{1, 2, 3, 0, 1, 200, 1, 1, 3});
    EXPECT_EQ(Saved(ini), kAllNine);
}

struct FittingCase {
    const char* Line;    // one line of the section, the other keys absent
    bool RangeError;
    FormatOptions Expected;  // what the fields hold afterwards, from all 7s
};

// GoogleTest finds this by its name and argument types, and names a failing case by its key line
// instead of dumping the bytes of the struct.
void PrintTo(const FittingCase& c, std::ostream* os) { *os << c.Line; }

class OptionsSectionFitting : public testing::TestWithParam<FittingCase> {};

TEST_P(OptionsSectionFitting, StoresOrRefusesTheValue) {
    const FittingCase& c = GetParam();
    FormatOptions options{7, 7, 7, 7, 7, 7, 7, 7, 7};
    CSimpleIniA ini;
    Load(ini, std::string("[Options]\n") + c.Line + "\n");
    if (c.RangeError) {
        // Caught by hand, so that the message can be compared and the test still goes on to check
        // the fields after a refusal.
        try {
            ReadOptionsSection(ini, options);
            ADD_FAILURE() << "no range error";
        } catch (const korvelin::ERangeError& e) {
            EXPECT_STREQ(e.what(), "Range check error");
        }
    } else {
        ReadOptionsSection(ini, options);
    }
    EXPECT_EQ(options, c.Expected);
}

// In a one-byte option -255 has the low bits 1 and is stored, while -1 has 255, which is too large
// and refused. Text that is not a whole number, or one too big for 32 bits, reads as 0.
// number_of_indents is not cut to its low bits: 256 is refused and does not become 0.
INSTANTIATE_TEST_SUITE_P(
    Values, OptionsSectionFitting,
    testing::Values(
        // Only the low eight bits of a one-byte option count.
        FittingCase{"case_reserved_word=257", false, {1, 0, 0, 0, 0, 0, 0, 0, 0}},
        FittingCase{"case_reserved_word=-1", true, {7, 7, 7, 7, 7, 7, 7, 7, 7}},
        FittingCase{"case_reserved_word=-255", false, {1, 0, 0, 0, 0, 0, 0, 0, 0}},
        FittingCase{"case_reserved_word=4", true, {7, 7, 7, 7, 7, 7, 7, 7, 7}},
        FittingCase{"case_reserved_word=abc", false, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        FittingCase{"case_reserved_word=", false, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        FittingCase{"case_reserved_word=2x", false, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        FittingCase{"case_reserved_word=+2", false, {2, 0, 0, 0, 0, 0, 0, 0, 0}},
        FittingCase{"case_reserved_word=99999999999", false, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        // The fields before the refused one keep their new values.
        FittingCase{"case_identifier=7", true, {0, 0, 0, 7, 7, 7, 7, 7, 7}},
        FittingCase{"space_or_tab=2", true, {0, 0, 0, 0, 7, 7, 7, 7, 7}},
        // number_of_indents is a whole byte.
        FittingCase{"number_of_indents=200", false, {0, 0, 0, 0, 0, 200, 0, 0, 0}},
        FittingCase{"number_of_indents=255", false, {0, 0, 0, 0, 0, 255, 0, 0, 0}},
        FittingCase{"number_of_indents=256", true, {0, 0, 0, 0, 0, 7, 7, 7, 7}},
        FittingCase{"number_of_indents=-1", true, {0, 0, 0, 0, 0, 7, 7, 7, 7}},
        FittingCase{"spacing=1", false, {0, 0, 0, 0, 0, 0, 1, 0, 0}},
        FittingCase{"language_version=4", false, {0, 0, 0, 0, 0, 0, 0, 0, 4}},
        FittingCase{"language_version=5", true, {0, 0, 0, 0, 0, 0, 0, 0, 7}},
        // Nothing present: every field reads as 0, "spacing" included.
        FittingCase{"other=1", false, {0, 0, 0, 0, 0, 0, 0, 0, 0}}));

}  // namespace
