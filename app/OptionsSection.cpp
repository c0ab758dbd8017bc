/*
 * Copies the formatting options between the settings file and the record. Both directions walk the
 * same field table by index, so a key read and a key written always refer to the same field.
 */
#include "OptionsSection.h"

#include <cstdint>
#include <string>

#include "format_option_fields.h"

namespace {

constexpr const char* kSection = "Options";

}  // namespace

void ReadOptionsSection(const CSimpleIniA& ini, korvelin::FormatOptions& options) {
    for (std::size_t i = 0; i < korvelin::kOptionCount; ++i) {
        const korvelin::OptionField& field = korvelin::kOptionFields[i];
        // The named copy keeps the key's characters alive for the c_str() pointer passed below.
        const std::string key(field.Name);
        const std::int32_t value = korvelin::ReadIniInteger(ini, kSection, key.c_str(), field.ProgramDefault);
        // A highest value of 255 is a whole byte; the others count the low
        // eight bits as a signed byte.
        korvelin::FieldOf(options, i) = field.Highest == 255 ? korvelin::FitByte(value)
                                                             : korvelin::FitOptionByte(value, field.Highest);
    }
}

void WriteOptionsSection(CSimpleIniA& ini, const korvelin::FormatOptions& options) {
    // Values are written as they stand, without the range check that reading applies.
    for (std::size_t i = 0; i < korvelin::kOptionCount; ++i)
        ini.SetValue(kSection, std::string(korvelin::kOptionFields[i].Name).c_str(),
                     std::to_string(korvelin::FieldOf(options, i)).c_str());
}
