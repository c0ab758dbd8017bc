/*
 * Loads and saves the layout choices as words in one ini section, driven by the kLayoutPoints
 * table. A summary key, "style", sets a group of points at once, and each point's own key refines
 * it.
 */
#include "LayoutSection.h"

#include <optional>
#include <string>

#include "LayoutPoints.h"
#include "ini_lines.h"

namespace {

constexpr const char* kSection = "Layout";

using korvelin::app::kLayoutPoints;

// True or false for one of the two words; nothing for any other value.
std::optional<bool> ReadWord(const CSimpleIniA& ini, const char* key, const char* off, const char* on) {
    const std::string read = korvelin::ReadIniString(ini, kSection, key, "");
    const std::string_view value = korvelin::TrimmedIniText(read);
    if (korvelin::SameIniName(value, on)) return true;
    if (korvelin::SameIniName(value, off)) return false;
    return std::nullopt;
}

}  // namespace

void ReadLayoutSection(const CSimpleIniA& ini, korvelin::FormatChoices& choices) {
    // Clears the points outside the style too, so nothing the caller passed in survives.
    korvelin::app::SetStyle(choices, false);
    if (const auto guide = ReadWord(ini, "style", "design", "guide"))
        for (const auto& point : kLayoutPoints)
            if (point.OfStyle) choices.*point.Field = *guide;
    // Must follow the style: with "guide" and one point's key at its Off word, that point ends
    // false and the style's others stay true. An unrecognised word changes nothing.
    for (const auto& point : kLayoutPoints)
        if (const auto on = ReadWord(ini, point.Key, point.Off, point.On)) choices.*point.Field = *on;
}

void WriteLayoutSection(CSimpleIniA& ini, const korvelin::FormatChoices& choices) {
    const std::string_view style = korvelin::app::StyleName(choices);
    // A mix has no style word, so an earlier one is removed rather than left contradicting the
    // points' keys written below.
    if (style.empty())
        ini.Delete(kSection, "style");
    else
        ini.SetValue(kSection, "style", std::string(style).c_str());
    for (const auto& point : kLayoutPoints)
        ini.SetValue(kSection, point.Key, choices.*point.Field ? point.On : point.Off);
}
