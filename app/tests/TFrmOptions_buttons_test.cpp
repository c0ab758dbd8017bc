// The radio buttons, the spin edit's arrows and the dialog's ways of closing.
#include <cstdint>

#include <QTest>

#include "TFrmOptions_fixture.h"

namespace {

using Field = std::uint8_t korvelin::FormatOptions::*;
using korvelin::FormatOptions;

// One row per radio button. The field is a pointer to member, so one loop can set and check
// whichever option the button controls; value is what a click must store, and reformats tells
// whether the click alone must fill the output memo.
struct RadioCase {
    const char* name;
    const char* caption;
    const char* page;
    Field field;
    std::uint8_t value;
    bool reformats;
};

constexpr Field kLanguage = &FormatOptions::language_version;
constexpr Field kReserved = &FormatOptions::case_reserved_word;
constexpr Field kPredef = &FormatOptions::case_predef_type;
constexpr Field kStd = &FormatOptions::case_std_directive;
constexpr Field kIdent = &FormatOptions::case_identifier;

// The captions are compared exactly, trailing blanks included, and the names are looked up at run
// time, so a renamed button shows up only when the test runs.
const RadioCase kRadioCases[] = {
    {"RbtDelphiToday", "Delphi and FPC today", "Pascal/Delphi version", kLanguage, 4, false},
    {"RbtDelph1AndDelph2", "Delphi 1.0 and Delphi 2.0", "Pascal/Delphi version", kLanguage, 3, false},
    {"RaBtp6", "Turbo pascal ver. 6.0", "Pascal/Delphi version", kLanguage, 1, false},
    {"RaBV7", "Turbo pascal ver. 7.0", "Pascal/Delphi version", kLanguage, 2, false},
    {"RaBStdpas", "Standard pascal", "Pascal/Delphi version", kLanguage, 0, false},
    {"RBtResWordFirstBig", "First big", "Resevered words", kReserved, 2, true},
    {"RBtResWordAllUpper", "All Uppercase", "Resevered words", kReserved, 0, true},
    {"RBtResWordAllLover", "All Lovercase", "Resevered words", kReserved, 1, true},
    {"RBtResWordDontChange", "Don't Change", "Resevered words", kReserved, 3, true},
    {"RaBPreFirstBig", "First big", "Predefined types", kPredef, 2, true},
    {"RaBPreUpper", "All Uppercase", "Predefined types", kPredef, 0, true},
    {"RaBPreLower", "All Lovercase", "Predefined types", kPredef, 1, true},
    {"RaBPreDontChange", "Don't Change", "Predefined types", kPredef, 3, true},
    {"RabSTDFirstBig", "First big", "Standard directivs", kStd, 2, true},
    {"RaBSTDAllUpper", "All Uppercase", "Standard directivs", kStd, 0, true},
    {"RaBSTDAllLower", "All Lovercase", "Standard directivs", kStd, 1, true},
    {"RaBSTDDontChange", "Don't Change", "Standard directivs", kStd, 3, true},
    {"RaBIdenFirstBig", "First big", "Identifiers", kIdent, 2, true},
    {"RaBIdenAllUpper", "All Uppercase", "Identifiers", kIdent, 0, true},
    {"RaBIdenAllLower", "All Lovercase", "Identifiers", kIdent, 1, true},
    {"RabIdenDontChange", "Don't Change", "Identifiers", kIdent, 3, true},
    {"RaBIndWithSp", "Indent with spaces:", "Indent size", &FormatOptions::space_or_tab, 0, false},
    {"RaBIndentWithTab", "Indent with tabulator ", "Indent size", &FormatOptions::space_or_tab, 1, false},
    {"RabSpacesOneSpace", "One Space", "Spaces", &FormatOptions::spacing, 0, true},
    {"RaBSpacesDontChange", "Don't Change", "Spaces", &FormatOptions::spacing, 1, true},
    {"RaBNewLStd", "standard", "New Lines", &FormatOptions::newlining, 0, true},
    {"RaBNewLDontChange", "Dont Change ", "New Lines", &FormatOptions::newlining, 1, true},
};

// How many values the buttons of a field offer: 0 to 4 for the language, 0 to 3 for a case rule,
// else 0 and 1. A new option with more than two buttons needs a branch here.
int ValueCount(Field field) {
    if (field == kLanguage) return 5;
    return field == kReserved || field == kPredef || field == kStd ||
                   field == kIdent
               ? 4
               : 2;
}

}  // namespace

// Each button stands on its page, stores its value when clicked, re-formats
// where designed to, and is the one its page selects for that value.
TEST_F(TFrmOptionsTest, RadioButtonsStoreTheirValues) {
    for (const RadioCase& c : kRadioCases) {
        SCOPED_TRACE(c.name);
        FormatOptions options = kShowcaseOptions;
        // Starts from the next value in the cycle, so that the button under test is not yet
        // checked and its click is a real change. For RbtDelphiToday (4+1)%5 gives 0, for
        // RaBStdpas (0+1)%5 gives 1.
        options.*c.field = static_cast<std::uint8_t>((c.value + 1) % ValueCount(c.field));
        TFrmOptions& d = Open(options);
        ClickTab(c.page);
        auto* button = d.findChild<TFrmOptions::TRadioButton*>(c.name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), c.caption);
        // indexOf knows only the pages themselves, so this also demands that the button is a
        // direct child of its page; from inside another container it would give -1 and an empty
        // caption.
        EXPECT_EQ(d.TabbedNotebook1->tabText(d.TabbedNotebook1->indexOf(button->parentWidget())),
                  c.page);
        ASSERT_FALSE(button->isChecked());

        // Opening the page may have formatted the example already. With the output emptied, any
        // line found below comes from the click.
        d.MmoOut->Clear();
        ClickButton(button);
        // The whole structure is compared, so a button that also writes a neighbouring field
        // fails. Current must still hold the old options, since a click reaches the working copy
        // only.
        FormatOptions expected = options;
        expected.*c.field = c.value;
        EXPECT_TRUE(button->isChecked());
        EXPECT_EQ(d.WorkingOptions, expected);
        EXPECT_EQ(d.MmoOut->Count() > 0, c.reformats);
        EXPECT_EQ(Current, options);

        // The way back: a dialog opened over the stored value must select the same button when its
        // page is shown.
        TFrmOptions& again = Open(expected);
        ClickTab(c.page);
        EXPECT_TRUE(again.findChild<TFrmOptions::TRadioButton*>(c.name)->isChecked());
    }
    EXPECT_TRUE(Errors.isEmpty());
}

// The click on the tab button stores 1 but leaves the output indented with spaces, in line with
// the false in its row of kRadioCases. The next spin change formats with both new values.
TEST_F(TFrmOptionsTest, TabButtonShowsAtTheNextSpinChange) {
    TFrmOptions& d = Open(kShowcaseOptions);
    ClickTab("Indent size");
    ClickButton(d.RaBIndentWithTab);
    EXPECT_EQ(d.WorkingOptions.space_or_tab, 1);
    EXPECT_EQ(d.MmoOut->Lines(), kShowcaseOutput);

    // One step up from 2 gives 3, and the number now counts tabs, hence three tabs per level.
    QTest::keyClick(d.SpESpacesPrLevel, Qt::Key_Up);
    EXPECT_EQ(d.SpESpacesPrLevel->Text(), "3");
    EXPECT_EQ(d.WorkingOptions.number_of_indents, 3);
    EXPECT_EQ(d.MmoOut->Lines(), ShowcaseOutputIndentedBy("\t\t\t"));
}

// The arrows keep within 1 to 8: down from 1 and up from 8 change nothing, while 7 to 8 and 2 to 1
// show that both ends can be reached.
TEST_F(TFrmOptionsTest, SpinArrowsStopAtOneAndEight) {
    struct Case {
        std::uint8_t indents;
        Qt::Key key;
        const char* shown;
    };
    for (const Case& c : {Case{1, Qt::Key_Down, "1"}, Case{8, Qt::Key_Up, "8"},
                          Case{7, Qt::Key_Up, "8"}, Case{2, Qt::Key_Down, "1"}}) {
        SCOPED_TRACE(c.shown);
        FormatOptions options = kShowcaseOptions;
        options.number_of_indents = c.indents;
        TFrmOptions& d = Open(options);
        ClickTab("Indent size");
        QTest::keyClick(d.SpESpacesPrLevel, c.key);
        EXPECT_EQ(d.SpESpacesPrLevel->Text(), c.shown);
        EXPECT_EQ(d.WorkingOptions.number_of_indents, QString(c.shown).toInt());
    }
}

// How the dialog closes, and what reaches the main window's options.
TEST_F(TFrmOptionsTest, ClosingHandsBackTheOptionsOnlyOnOk) {
    // What the main window must get on OK: the showcase options with just the field that the click
    // on RaBV7 changes, from 3 to 2.
    FormatOptions turbo7 = kShowcaseOptions;
    turbo7.language_version = korvelin::TurboPascal7;
    // The closing step gets the test and the dialog as arguments because the table is built before
    // any dialog exists, so there is nothing to capture yet.
    struct Case {
        const char* how;
        std::function<void(TFrmOptionsTest&, TFrmOptions&)> close;
        int result;
        FormatOptions current;
    };
    // Enter is tried twice because the focus matters: with the spin edit focused, the key must
    // still reach the OK button and not end in the edit.
    const Case cases[] = {
        {"OK", [](TFrmOptionsTest& t, TFrmOptions& d) { t.ClickButton(d.OKBtn); }, 1, turbo7},
        {"Enter", [](TFrmOptionsTest&, TFrmOptions& d) { QTest::keyClick(&d, Qt::Key_Return); }, 1,
         turbo7},
        {"Enter in the spin edit",
         [](TFrmOptionsTest& t, TFrmOptions& d) {
             t.ClickTab("Indent size");
             QTest::keyClick(d.SpESpacesPrLevel, Qt::Key_Return);
         },
         1, turbo7},
        {"Cancel", [](TFrmOptionsTest& t, TFrmOptions& d) { t.ClickButton(d.CancelBtn); }, 0,
         kShowcaseOptions},
        {"Escape", [](TFrmOptionsTest&, TFrmOptions& d) { QTest::keyClick(&d, Qt::Key_Escape); }, 0,
         kShowcaseOptions},
        {"close box", [](TFrmOptionsTest&, TFrmOptions& d) { d.close(); }, 0, kShowcaseOptions},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Create and not Open, because ExecWith runs the dialog modally itself. A way of closing
        // that left it open would give -1, which matches no row.
        TFrmOptions& d = Create(kShowcaseOptions);
        const int result = ExecWith([&] {
            // Every row makes the same change first, so OK has something to hand back and Cancel
            // something to drop. No tab click is needed, as the dialog opens on the version page.
            ClickButton(d.RaBV7);
            c.close(*this, d);
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(Current, c.current);
    }
}

TEST_F(TFrmOptionsTest, CancelAfterSeveralChangesLeavesTheOptionsAlone) {
    TFrmOptions& d = Create(kShowcaseOptions);
    const int result = ExecWith([&] {
        ClickButton(d.RaBtp6);
        ClickTab("Resevered words");
        ClickButton(d.RBtResWordDontChange);
        ClickTab("Indent size");
        ClickButton(d.RaBIndentWithTab);
        QTest::keyClick(d.SpESpacesPrLevel, Qt::Key_Up);
        ClickTab("New Lines");
        ClickButton(d.RaBNewLDontChange);
        ClickButton(d.CancelBtn);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Current, kShowcaseOptions);
    // Cancel drops nothing from the working copy; it only keeps it from Current. Against
    // kShowcaseOptions the reserved word rule went from 2 to 3, tabs from 0 to 1, the indents from
    // 2 to 3, the new lines from 0 to 1 and the language from 3 to 1.
    EXPECT_EQ(d.WorkingOptions, (FormatOptions{3, 2, 2, 2, 1, 3, 0, 1, 1}));
}
