#pragma once
// The windowed program's settings file through SimpleIni: writing it whole,
// reading its values and fitting them into their fields. Always include
// SimpleIni through here: every translation unit must see the same converter
// choice. ini_lines.h is the line-level reading both programs share.
// Debian's header leaves the template bodies out unless SI_IMPLEMENTATION is
// set; with it SimpleIni is header-only and needs neither its library nor ICU.
#ifndef SI_NO_CONVERSION
#define SI_NO_CONVERSION  // 8-bit texts only
#endif
#ifndef SI_IMPLEMENTATION
#define SI_IMPLEMENTATION
#endif
#include <SimpleIni.h>

#include <cstdint>
#include <string>

namespace korvelin {

// Writes ini's text as the whole content of fileName (WriteFileAtomically);
// false, with errno set when a write failed, on failure.
bool SaveIniFile(const CSimpleIniA& ini, const std::string& fileName);

// A text value, cut at 255 characters; fallback when the key is absent.
std::string ReadIniString(const CSimpleIniA& ini, const char* section, const char* key,
                          const std::string& fallback);

// An integer value: optional blanks, an optional sign and decimal digits that
// fit 32 bits. Anything else, the empty text included, gives fallback.
std::int32_t ReadIniInteger(const CSimpleIniA& ini, const char* section, const char* key,
                            std::int32_t fallback);

// Stores into a signed 16-bit field; throws ERangeError outside -32768..32767.
std::int16_t FitSmallInt(std::int32_t value);

// Stores into a one-byte option field: only the low eight bits count, taken as
// a signed byte, which must lie in 0..highest. Throws ERangeError otherwise.
std::uint8_t FitOptionByte(std::int32_t value, int highest);

// Stores into a byte as a whole number; throws ERangeError outside 0..255.
std::uint8_t FitByte(std::int32_t value);

}  // namespace korvelin
