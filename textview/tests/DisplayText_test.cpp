/*
 * Checks how a line of bytes becomes text to show and how a colour number becomes a QColor. The
 * first test runs a table of byte strings through DisplayText, which has to settle on one encoding
 * for the whole line. The second fills in its own palette for ResolveColor, so the result does not
 * depend on the desktop's colours.
 */
#include "DisplayText.h"

#include <gtest/gtest.h>

#include <QPalette>
#include <string>

#include "TextColors.h"

namespace korvelin {
namespace {

// A line that is not valid UTF-8 throughout is read one byte per character: the overlong C0 80
// gives U+00C0 and then U+20AC, the Windows-1252 reading of 0x80.
TEST(TBigTextDisplay, Utf8WhereValidOtherwiseWindows1252) {
    const struct {
        const char* name;
        std::string bytes;
        QString shown;
    } cases[] = {
        {"ASCII", "begin end;", QStringLiteral("begin end;")},
        {"UTF-8 e acute", "caf\xC3\xA9", QString::fromUtf16(u"caf\u00E9")},
        {"UTF-8 euro", "\xE2\x82\xAC", QString::fromUtf16(u"\u20AC")},
        {"UTF-8 outside the BMP", "\xF0\x9F\x98\x80", QString::fromUtf16(u"\U0001F600")},
        {"Latin-1 e acute", "caf\xE9", QString::fromUtf16(u"caf\u00E9")},
        {"Windows-1252 0x80 .. 0x9F", "\x80\x85\x93\x94\x99\x9F", QString::fromUtf16(u"\u20AC\u2026\u201C\u201D\u2122\u0178")},
        {"unassigned bytes", "\x81\x8D\x8F\x90\x9D", QString::fromUtf16(u"\u0081\u008D\u008F\u0090\u009D")},
        {"one bad byte makes the whole line 8-bit", "\xC3\xA9 \xE9", QString::fromUtf16(u"\u00C3\u00A9 \u00E9")},
        {"overlong", "\xC0\x80", QString::fromUtf16(u"\u00C0\u20AC")},
        {"surrogate", "\xED\xA0\x80", QString::fromUtf16(u"\u00ED\u00A0\u20AC")},
        {"above U+10FFFF", "\xF4\x90\x80\x80", QString::fromUtf16(u"\u00F4\u0090\u20AC\u20AC")},
        {"cut sequence", "\xE2\x82", QString::fromUtf16(u"\u00E2\u201A")},
        {"tab stays", "a\tb", QStringLiteral("a\tb")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DisplayText(c.bytes), c.shown);
    }
}

TEST(TBigTextColors, RgbAndWindowSystemColours) {
    QPalette palette;
    // Base and Text differ from each other, so taking the wrong role fails the test.
    palette.setColor(QPalette::Base, QColor(1, 2, 3));
    palette.setColor(QPalette::Text, QColor(4, 5, 6));
    EXPECT_EQ(ResolveColor(clBlack, palette), QColor(0, 0, 0));
    EXPECT_EQ(ResolveColor(clWhite, palette), QColor(255, 255, 255));
    EXPECT_EQ(ResolveColor(0x0000FF, palette), QColor(255, 0, 0));
    EXPECT_EQ(ResolveColor(0xFF0000, palette), QColor(0, 0, 255));
    // The low byte is red and the high one blue: 0x336699 gives red 0x99, green 0x66, blue 0x33.
    EXPECT_EQ(ResolveColor(0x336699, palette), QColor(0x99, 0x66, 0x33));
    EXPECT_EQ(ResolveColor(clWindow, palette), QColor(1, 2, 3));
    EXPECT_EQ(ResolveColor(clWindowText, palette), QColor(4, 5, 6));
}

}  // namespace
}  // namespace korvelin
