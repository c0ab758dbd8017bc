#include "OptionsSection.h"

#include <cstdint>
#include <string>

namespace {

constexpr const char* kSection = "Options";

// The key, the field and the highest value of each option, in record order.
// A highest value of 255 is a whole byte; the others count the low eight bits
// as a signed byte.
struct OptionKey {
    const char* Name;
    std::uint8_t korvelin::FormatOptions::*Field;
    int Highest;
};

constexpr OptionKey kOptionKeys[] = {
    {"case_reserved_word", &korvelin::FormatOptions::case_reserved_word, 3},
    {"case_std_directive", &korvelin::FormatOptions::case_std_directive, 3},
    {"case_predef_type", &korvelin::FormatOptions::case_predef_type, 3},
    {"case_identifier", &korvelin::FormatOptions::case_identifier, 3},
    {"space_or_tab", &korvelin::FormatOptions::space_or_tab, 1},
    {"number_of_indents", &korvelin::FormatOptions::number_of_indents, 255},
    {"spacing", &korvelin::FormatOptions::spacing, 1},
    {"newlining", &korvelin::FormatOptions::newlining, 1},
    {"language_version", &korvelin::FormatOptions::language_version, 3},
};

}  // namespace

void ReadOptionsSection(const CSimpleIniA& ini, korvelin::FormatOptions& options) {
    for (const OptionKey& key : kOptionKeys) {
        // Every key, "spacing" too, defaults to 0: any other default would
        // have to lie in its field's range anyway.
        const std::int32_t value = korvelin::ReadIniInteger(ini, kSection, key.Name, 0);
        options.*key.Field = key.Highest == 255 ? korvelin::FitByte(value)
                                                : korvelin::FitOptionByte(value, key.Highest);
    }
}

void WriteOptionsSection(CSimpleIniA& ini, const korvelin::FormatOptions& options) {
    for (const OptionKey& key : kOptionKeys)
        ini.SetValue(kSection, key.Name, std::to_string(options.*key.Field).c_str());
}
