/*
 * Turns settings text into values that fit the program's fields, and writes the settings back.
 * Reading and range checking are two steps: the Read functions answer a missing value, or text
 * that is no number, with the caller's fallback, while the Fit functions throw ERangeError for a
 * number that was read well but does not fit.
 */
#include "ini_file.h"

#include <charconv>
#include <string_view>

#include "errors.h"
#include "file_replacement.h"

namespace korvelin {

namespace {

constexpr std::size_t kMaxIniText = 255;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

bool SaveIniFile(const CSimpleIniA& ini, const std::string& fileName) {
    std::string text;
    return ini.Save(text, false) == SI_OK && WriteFileAtomically(fileName, text);
}

std::string ReadIniString(const CSimpleIniA& ini, const char* section, const char* key,
                          const std::string& fallback) {
    const char* value = ini.GetValue(section, key, nullptr);
    std::string text = value ? std::string(value) : fallback;
    // The cut counts bytes and applies to the fallback as well.
    if (text.size() > kMaxIniText) text.resize(kMaxIniText);
    return text;
}

std::int32_t ReadIniInteger(const CSimpleIniA& ini, const char* section, const char* key,
                            std::int32_t fallback) {
    const char* value = ini.GetValue(section, key, nullptr);
    if (!value) return fallback;
    std::string_view text(value);
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    // from_chars takes a minus sign but no plus sign.
    if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
    std::int32_t number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text must be used up: "12x" stops at the x and gives fallback, as does 3000000000,
    // which is beyond 32 bits. "+-5" kept its plus sign above, so it is refused here too.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return fallback;
    return number;
}

std::int16_t FitSmallInt(std::int32_t value) {
    if (value < -32768 || value > 32767) throw ERangeError();
    return static_cast<std::int16_t>(value);
}

std::uint8_t FitOptionByte(std::int32_t value, int highest) {
    // 258 is 0x102, so its low byte 2 passes where highest is 3. 200 becomes -56 and throws, so
    // even with highest 255 nothing above 127 passes.
    const auto low = static_cast<std::int8_t>(static_cast<std::uint32_t>(value) & 0xFFu);
    if (low < 0 || low > highest) throw ERangeError();
    return static_cast<std::uint8_t>(low);
}

// Unlike FitOptionByte this looks at the whole number: 258 throws.
std::uint8_t FitByte(std::int32_t value) {
    if (value < 0 || value > 255) throw ERangeError();
    return static_cast<std::uint8_t>(value);
}

}  // namespace korvelin
