#pragma once
// Colours and the per-line attribute record of the big text view.
#include <cstdint>

namespace korvelin {

// The toolkit's colour value: an RGB value $00BBGGRR, or -(n + 1) for the
// window system's colour n, resolved from the palette when drawing.
using TColor = std::int32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clWindow = -6;      // window background
inline constexpr TColor clWindowText = -9;  // window text

// Bits of TTextAttributes::Style.
using TFontStyles = std::uint8_t;
inline constexpr TFontStyles fsBold = 1 << 0;
inline constexpr TFontStyles fsItalic = 1 << 1;
inline constexpr TFontStyles fsUnderline = 1 << 2;
inline constexpr TFontStyles fsStrikeOut = 1 << 3;

// Alignment codes of a line within its rectangle.
inline constexpr std::uint8_t taLeftJustify = 0;
inline constexpr std::uint8_t taCenter = 1;
inline constexpr std::uint8_t taRightJustify = 2;

// One per line. Lines are added with Alignment 0 and no Style; drawing
// honours any value.
struct TTextAttributes {
    TColor ForeColor = clBlack;
    TColor BackColor = clWhite;
    std::uint8_t Alignment = taLeftJustify;
    TFontStyles Style = 0;
    bool Marked = false;  // a bar in the margin, where the view shows marks
    bool Cut = false;     // the line had more than the view keeps
};
// The two flags live in what was padding: a line costs what it did.
static_assert(sizeof(TTextAttributes) == 12);

}  // namespace korvelin
