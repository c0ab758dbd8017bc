// What the view paints: line colours, the background, the ampersand rule.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <QScrollBar>

#include "BigText.h"
#include "BigTextTesting.h"

namespace korvelin {
namespace {

using testing::ShowView;

// Compares painted pixels with the colours, text and positions the view holds. Shot renders the
// viewport afresh into an image, which the colour, alignment and text tests sample or compare
// directly. The screen tests instead read what the window really shows and hold it against such a
// render, which catches errors in moving pixels or repainting strips. Lines are mostly added with
// Show false, so RecalcRange comes before the picture is taken.
constexpr TColor kBlue = 0xFF0000;
// TColor keeps red in the lowest byte and blue in the third, the reverse of the order in which
// QColor takes them: 0xFF0000 must be painted as QColor(0, 0, 255).
constexpr TColor kRed = 0x0000FF;
const QColor kBlueRgb(0, 0, 255);

// One fixed format for every picture, so that images from different sources can be compared pixel
// by pixel.
QImage Shot(TBigText& view) { return view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// Gives each test a shown view without scroll bars and with palette colours that are easy to
// recognise.
class TBigTextPaint : public ::testing::Test {
protected:
    void SetUp() override {
        view.SetScrollBars(ssNone);
        ShowView(view);
        QPalette palette = view.palette();
        // The colour that clWindow stands for; being neither black nor white, it can't be mistaken
        // for a default.
        palette.setColor(QPalette::Base, QColor(10, 20, 30));
        palette.setColor(QPalette::Text, QColor(40, 50, 60));
        view.setPalette(palette);
    }
    // Samples one pixel inside the cell, clear of its edges: with cells 8 wide and 16 high, column
    // 3 of row 1 is read at (25, 17).
    QColor Pixel(const QImage& image, int column, int row, int dy = 1) const {
        return image.pixelColor(column * view.CharWidth() + 1, row * view.LineHeight() + dy);
    }
    TBigText view;
};

TEST_F(TBigTextPaint, CellsCarryTheLineBackgroundAndFillBackTheWholeRow) {
    // Blanks paint background alone, so no glyph can cover the sampled pixels.
    view.AddColoredLine("    ", kRed, kBlue, false);
    view.AddColoredLine("    ", clWindowText, clWindow, false);
    view.RecalcRange();
    const int lastColumn = view.VisibleColumns() - 1;

    QImage image = Shot(view);
    EXPECT_EQ(Pixel(image, 0, 0), kBlueRgb);
    EXPECT_EQ(Pixel(image, 3, 0), kBlueRgb);
    EXPECT_EQ(Pixel(image, lastColumn, 0), QColor(10, 20, 30));  // Color (clWindow) beyond the text
    EXPECT_EQ(Pixel(image, 0, 1), QColor(10, 20, 30));
    EXPECT_EQ(Pixel(image, 0, 3), QColor(10, 20, 30));  // below the lines

    // Extends a line's own background to the end of its row. Row 3 holds no line and so keeps the
    // view's colour.
    view.SetFillBack(true);
    view.viewport()->update();
    image = Shot(view);
    EXPECT_EQ(Pixel(image, lastColumn, 0), kBlueRgb);
    EXPECT_EQ(Pixel(image, 0, 3), QColor(10, 20, 30));
}

TEST_F(TBigTextPaint, ColorIsTheBackgroundWhereNoLineIs) {
    // Replaces the palette's Base colour for this view, which has no lines at all.
    view.SetColor(0x00FF00);
    QImage image = Shot(view);
    EXPECT_EQ(Pixel(image, 2, 2), QColor(0, 255, 0));
}

TEST(TBigTextParentColor, BackgroundFollowsTheParentUntilColorIsSet) {
    QWidget window;
    QPalette palette = window.palette();
    // Set on the role the window itself paints with, which is the colour the child has to pick up.
    palette.setColor(window.backgroundRole(), QColor(200, 100, 50));
    window.setPalette(palette);
    auto* view = new TBigText(&window);
    ShowView(window);
    // Takes a new picture at each call, so it sees the colour set just before.
    auto corner = [view] { return view->viewport()->grab().toImage().pixelColor(2, 2); };
    view->SetParentColor(true);
    EXPECT_EQ(corner(), QColor(200, 100, 50));
    // Setting a colour also ends following the parent: the flag is cleared without a call to
    // SetParentColor.
    view->SetColor(0x0000FF);
    EXPECT_FALSE(view->ParentColor());
    EXPECT_EQ(corner(), QColor(255, 0, 0));
}

// A right-aligned line ends at the right of the widest line rectangle,
// which the view reaches at its last horizontal position.
TEST(TBigTextAlignment, RightAlignedLineEndsAtTheLastColumn) {
    testing::OpenBigText view;
    view.SetScrollBars(ssNone);
    ShowView(view);
    view.AddColoredLine("xyz", clBlack, kBlue, false);
    view.AddColoredLine(std::string(300, ' '), clBlack, clWhite, false);  // wider than the window
    // The alignment is written straight into the stored record, which OpenBigText makes reachable,
    // and before RecalcRange.
    static_cast<TTextAttributes*>(view.AttrList().Get(0))->Alignment = taRightJustify;
    view.RecalcRange();
    const int right = view.viewport()->width() - 2;
    // At position 0 the window ends before the widest line does, so the blue cells are still out
    // of view to the right.
    EXPECT_NE(Shot(view).pixelColor(right, 1), kBlueRgb);
    view.ScrollTo(view.HorzRange(), 0);
    EXPECT_EQ(Shot(view).pixelColor(right, 1), kBlueRgb);
    // Just three cells are blue, so the left edge must not be: the line is moved to the right, not
    // stretched.
    EXPECT_NE(Shot(view).pixelColor(1, 1), kBlueRgb);
}

TEST_F(TBigTextPaint, ForeColorDrawsTheCharacters) {
    view.AddColoredLine("MMMM", kRed, clWhite, false);
    view.RecalcRange();
    const QImage image = Shot(view);
    // Antialiased glyphs may hold no pixel of exactly the colour: look for one
    // that is clearly red.
    bool red = false;
    for (int y = 0; y < view.LineHeight(); ++y) {
        for (int x = 0; x < 4 * view.CharWidth(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // White fails on green and blue, the dark Base colour on red, so neither background
            // can pass for a glyph.
            red = red || (pixel.red() > 160 && pixel.green() < 96 && pixel.blue() < 96);
        }
    }
    EXPECT_TRUE(red);
}

// An ampersand is a character of the text: drawn as it stands, never as a
// mnemonic, in the same pixels as a painter draws the plain text.
TEST_F(TBigTextPaint, AmpersandIsDrawnAsItStands) {
    const char* const lines[] = {"a&bc", "a&&c", "x := a & b;"};
    for (const char* line : lines) view.AddLine(line, false);
    view.RecalcRange();
    const QImage image = Shot(view);
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(lines[row]);
        QImage expected(image.width(), view.LineHeight(), QImage::Format_RGB32);
        // The row beyond the text shows the Base colour set in SetUp, so the expected picture
        // starts out filled with it.
        expected.fill(QColor(10, 20, 30));
        {
            // The inner block ends the painter before the image is compared.
            QPainter painter(&expected);
            painter.setFont(view.DrawnFont());
            painter.setPen(Qt::black);
            // Opaque mode fills the background behind the glyphs, as the view does for its cells.
            // Black on white are AddLine's colours here, whatever the palette says.
            painter.setBackgroundMode(Qt::OpaqueMode);
            painter.setBackground(Qt::white);
            // Without Qt::TextShowMnemonic the painter draws an ampersand as a plain character.
            painter.drawText(QRect(0, 0, image.width(), view.LineHeight()), Qt::TextSingleLine | Qt::AlignTop,
                             QString::fromLatin1(lines[row]));
        }
        EXPECT_EQ(image.copy(0, row * view.LineHeight(), image.width(), view.LineHeight()), expected);
    }
}

// What reached the screen (the window's backing store) against a fresh
// render of the view's state: moved pixels and painted strips must add up
// to the same picture.
class TBigTextScreen : public ::testing::Test {
protected:
    void SetUp() override {
        view.SetScrollBars(ssBoth);
        ShowView(view);
        // Lets the first paint reach the screen before a test starts to compare.
        QTest::qWait(20);
    }
    ::testing::AssertionResult ScreenMatchesState() {
        QWidget* client = view.viewport();
        // grabWindow counts from the window's corner, so the viewport's offset within the view,
        // scroll bars and frame included, has to be passed along.
        const QPoint at = client->mapTo(&view, QPoint(0, 0));
        const QImage screen = view.screen()
                                  ->grabWindow(view.windowHandle()->winId(), at.x(), at.y(), client->width(),
                                               client->height())
                                  .toImage()
                                  .convertToFormat(QImage::Format_RGB32);
        // Rendered after the screen was read, so that this render can't influence what is being
        // checked.
        const QImage state = Shot(view);
        if (screen == state) return ::testing::AssertionSuccess();
        // Stays 0 when the sizes differ; the two sizes in the message then tell what went wrong.
        int differing = 0;
        if (screen.size() == state.size()) {
            for (int y = 0; y < screen.height(); ++y) {
                for (int x = 0; x < screen.width(); ++x) differing += screen.pixel(x, y) != state.pixel(x, y);
            }
        }
        return ::testing::AssertionFailure() << "the screen (" << screen.width() << "x" << screen.height()
                                             << ") differs from the view's state (" << state.width() << "x"
                                             << state.height() << ") in " << differing << " pixels";
    }
    TBigText view;
};

TEST_F(TBigTextScreen, ScrollsAndShownLinesPaintWhatTheStateSays) {
    for (int i = 0; i < 100; ++i) view.AddLine("line " + std::to_string(i) + " with a&mp and\ttab", false);
    view.RecalcRange();
    // Lines added with Show false don't ask for a repaint here, so one is requested and given time
    // to arrive.
    view.viewport()->update();
    QTest::qWait(20);
    EXPECT_TRUE(ScreenMatchesState()) << "after the recalc";

    // A single shown line must be on the screen when AddLine returns, so there is deliberately no
    // wait before the comparison.
    view.AddLine("shown at once", true);
    EXPECT_TRUE(ScreenMatchesState()) << "one shown line, no events processed";

    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {
        {"Up", Qt::Key_Up, Qt::NoModifier},       {"Page Up", Qt::Key_PageUp, Qt::NoModifier},
        {"Right", Qt::Key_Right, Qt::NoModifier}, {"Ctrl+Right", Qt::Key_Right, Qt::ControlModifier},
        {"Left", Qt::Key_Left, Qt::NoModifier},   {"Down", Qt::Key_Down, Qt::NoModifier},
        {"F3", Qt::Key_F3, Qt::NoModifier},
    };
    // The position carries over from key to key: the view starts at the end, so Up and Page Up
    // have room to move.
    for (const auto& k : keys) {
        QTest::keyClick(&view, k.key, k.modifiers);
        EXPECT_TRUE(ScreenMatchesState()) << k.name;
    }

    // A stream faster than the screen: state at once, pixels by the frame.
    for (int i = 0; i < 500; ++i) view.AddLine("streamed " + std::to_string(i), true);
    // Position and bars must be right before any wait; the pixels are compared only after the
    // pause below.
    EXPECT_EQ(view.VertPos(), view.VertRange());
    EXPECT_EQ(view.HorzPos(), 0);
    EXPECT_EQ(view.verticalScrollBar()->maximum(), view.VertRange());
    EXPECT_EQ(view.verticalScrollBar()->value(), view.VertRange());
    QTest::qWait(50);
    EXPECT_TRUE(ScreenMatchesState()) << "after the stream";

    // Starts away from the last lines, so the next shown line has to jump to the end and be
    // painted at once.
    view.ScrollTo(10, 0);
    QTest::qWait(20);
    view.AddLine("back to the end", true);
    EXPECT_TRUE(ScreenMatchesState()) << "shown line from the top right";
}

}  // namespace
}  // namespace korvelin
