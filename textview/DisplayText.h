#pragma once
// How a stored line's bytes read on screen: as UTF-8 where the whole line is
// valid UTF-8, otherwise as Windows-1252, so that both today's sources and
// old 8-bit ones read right. The stored bytes are never changed.
#include <QString>
#include <string_view>

namespace korvelin {

// Strict: overlong forms, surrogates and code points above U+10FFFF are not
// UTF-8.
bool IsValidUtf8(std::string_view bytes);

QString DisplayText(std::string_view bytes);

}  // namespace korvelin
