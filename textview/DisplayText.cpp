/*
 * Turns a line's bytes into a QString by trying three readings in order: plain ASCII, strict
 * UTF-8, then Windows-1252. The choice is made for the whole line, so one malformed sequence sends
 * all its bytes to the last reading, which accepts any byte.
 */
#include "DisplayText.h"

#include <cstdint>

namespace korvelin {
namespace {

// Windows-1252 at 0x80 .. 0x9F; its five unassigned bytes map to the C1
// controls of the same value, as the window system's own conversion does.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  //
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  //
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool IsAscii(std::string_view bytes) {
    for (char c : bytes) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the comparison
        // without the cast.
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* end = p + bytes.size();
    while (p < end) {
        const unsigned char lead = *p++;
        if (lead < 0x80) continue;
        int trail;
        std::uint32_t cp;
        if (lead >= 0xC2 && lead <= 0xDF) {
            trail = 1;
            cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            trail = 2;
            cp = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            trail = 3;
            cp = lead & 0x07;
        } else {
            return false;  // a trail byte, an overlong lead (C0, C1) or F5 .. FF
        }
        // Checked before any trail byte is read, so a sequence cut off at the end is invalid.
        if (end - p < trail) return false;
        for (int i = 0; i < trail; ++i) {
            if ((p[i] & 0xC0) != 0x80) return false;
            // Each trail byte adds six bits: E2 82 AC gives 0x2, 0x82, then 0x20AC.
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        p += trail;
        // The lead byte alone can't rule these out: E0 80 80 decodes to 0, an overlong form.
        if (trail == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) return false;
        if (trail == 3 && (cp < 0x10000 || cp > 0x10FFFF)) return false;
    }
    return true;
}

QString DisplayText(std::string_view bytes) {
    const auto size = static_cast<qsizetype>(bytes.size());
    if (IsAscii(bytes)) return QString::fromLatin1(bytes.data(), size);
    if (IsValidUtf8(bytes)) return QString::fromUtf8(bytes.data(), size);
    // One QChar per byte, so the size is exact and the loop overwrites every uninitialized
    // element.
    QString text(size, Qt::Uninitialized);
    QChar* out = text.data();
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = QChar(b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char16_t{b});
    }
    return text;
}

}  // namespace korvelin
