// The page handler: what each page shows, selects and formats when it opens.
#include <QTextBlock>
#include <QTextLayout>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "TFrmOptions_fixture.h"

namespace {

// The version page shows this text in the input memo in place of the example. The comparison is
// exact, with the empty last line counted.
const QStringList kVersionLines = {
    "The version of the source code",
    "can have some influens - ",
    "As diffent versions of pascal has diffent",
    "Reserved words.",
    "",
};

// The other fields stay at the showcase values, so the expected text is the showcase output with
// another indentation.
korvelin::FormatOptions WithIndents(std::uint8_t indents) {
    korvelin::FormatOptions options = kShowcaseOptions;
    options.number_of_indents = indents;
    return options;
}

}  // namespace

TEST_F(TFrmOptionsTest, FirstOpeningAfterFirstStartShowsTheVersionPage) {
    // Options that are all zero, as before anything was ever stored. Language 0 is the value of
    // RaBStdpas.
    TFrmOptions& d = Open({});
    EXPECT_EQ(d.TabbedNotebook1->ActivePage(), "Pascal/Delphi version");
    EXPECT_TRUE(d.RaBStdpas->isChecked());
    EXPECT_FALSE(d.RbtDelph1AndDelph2->isChecked());
    EXPECT_EQ(d.MmoIn->Lines(), kVersionLines);
    // The version page explains and does not format, so the output memo stays empty.
    EXPECT_EQ(d.MmoOut->Count(), 0);
    EXPECT_EQ(d.WorkingOptions, korvelin::FormatOptions{});
    // With the focus on OK, Enter accepts the dialog straight away.
    EXPECT_EQ(d.focusWidget(), d.OKBtn);
    // The frame is centred, title bar included, within the part of the screen that task bars leave
    // free.
    EXPECT_EQ(d.frameGeometry().center(), d.screen()->availableGeometry().center());
    EXPECT_TRUE(Errors.isEmpty());
}

TEST_F(TFrmOptionsTest, ReservedWordsPageSelectsTheWorkingRuleAndFormats) {
    korvelin::FormatOptions options = kShowcaseOptions;
    options.case_reserved_word = korvelin::AllUpper;
    TFrmOptions& d = Open(options);
    // The buttons of a page follow the options only once that page runs. Until then this one keeps
    // its designed state, although the option already says AllUpper.
    ASSERT_TRUE(d.RBtResWordFirstBig->isChecked());  // as designed
    ClickTab("Resevered words");
    EXPECT_TRUE(d.RBtResWordAllUpper->isChecked());
    EXPECT_FALSE(d.RBtResWordFirstBig->isChecked());
    EXPECT_EQ(d.MmoIn->Lines(), d.ExampleLines);
    // Only the reserved words turn to capitals; Showhow, Wintypes and Integer keep the First big
    // rule of their own groups. The blank after VAR belongs to the expected text.
    EXPECT_EQ(d.MmoOut->Lines(), QStringList({
                                     "(* Eksample file korvelin  light ver 1.0 *)",
                                     "UNIT Showhow;",
                                     "USES",
                                     "  Wintypes, Winprocs;",
                                     "TYPE",
                                     "  Pint = ^Integer",
                                     "VAR ",
                                     "BEGIN",
                                     "  IF A = B THEN",
                                     "    BEGIN",
                                     "      A := B",
                                     "    END;",
                                     "END;",
                                     "END.",
                                 }));
}

// A repeated visit does not have to format. Here the rule is AllUpper, value 0, and the second
// visit fills the input only, while ClickOnTheOpenTabRunsItsPageAgain expects output on a second
// visit under First big.
TEST_F(TFrmOptionsTest, SecondVisitOfAnUnchangedCasePageLeavesTheOutputEmpty) {
    TFrmOptions& d = Open({});
    ClickTab("Resevered words");
    // Without output here, the empty memo further down would prove nothing.
    ASSERT_GT(d.MmoOut->Count(), 0);
    ClickTab("Pascal/Delphi version");
    EXPECT_EQ(d.MmoIn->Lines(), kVersionLines);
    EXPECT_EQ(d.MmoOut->Count(), 0);
    ClickTab("Resevered words");
    EXPECT_EQ(d.MmoIn->Lines(), d.ExampleLines);
    EXPECT_EQ(d.MmoOut->Count(), 0);
}

// Showing the page changes no value, also one the arrows do not reach.
TEST_F(TFrmOptionsTest, IndentSizePageShowsTheStoredIndents) {
    // The arrows stop at 1 and 8, so 0, 12 and 40 must pass through the spin edit unclamped. If
    // showing 40 cut it to 8 and stored that, merely looking at the page would change the user's
    // setting.
    for (const std::uint8_t indents : {0, 1, 2, 8, 12, 40}) {
        SCOPED_TRACE(indents);
        TFrmOptions& d = Open(WithIndents(indents));
        ClickTab("Indent size");
        EXPECT_EQ(d.SpESpacesPrLevel->Text(), QString::number(indents));
        EXPECT_EQ(d.WorkingOptions.number_of_indents, indents);
        // 0 gives an empty unit, so the expected output then has no indentation at all.
        EXPECT_EQ(d.MmoOut->Lines(), ShowcaseOutputIndentedBy(QString(indents, ' ')));
        // Leaving for another page must not write the edit's content back in a changed form
        // either.
        ClickTab("Resevered words");
        EXPECT_EQ(d.MmoOut->Lines(), ShowcaseOutputIndentedBy(QString(indents, ' ')));
        EXPECT_EQ(d.WorkingOptions, WithIndents(indents));
        EXPECT_EQ(Current, WithIndents(indents));
    }
}

// A tab bar signals no change of page when the open tab is clicked, so the page has to run from
// the click itself. Both memos are emptied first to show that it fills them again.
TEST_F(TFrmOptionsTest, ClickOnTheOpenTabRunsItsPageAgain) {
    TFrmOptions& d = Open(kShowcaseOptions);
    ClickTab("Predefined types");
    d.MmoIn->Clear();
    d.MmoOut->Clear();
    ClickTab("Predefined types");
    EXPECT_EQ(d.MmoIn->Lines(), d.ExampleLines);
    EXPECT_EQ(d.MmoOut->Lines(), kShowcaseOutput);
}

TEST_F(TFrmOptionsTest, PageClickedWhileTheInputFillsIsTheOneShown) {
    TFrmOptions& d = Open(kShowcaseOptions);
    // The click on the other tab arrives with the messages let through after
    // the first input line.
    bool clicked = false;
    // The signal comes with every change of the text, also with a clearing, so the handler waits
    // for the first example line and then acts once.
    QObject::connect(d.MmoIn, &QPlainTextEdit::textChanged, &d, [&] {
        if (clicked || !d.MmoIn->toPlainText().startsWith("(* Eksample")) return;
        clicked = true;
        // A timer of 0 puts the click in the event queue. It is then handled when the page handler
        // lets messages through, as a real click would be, and not from within textChanged.
        QTimer::singleShot(0, &d, [this] { ClickTab("Pascal/Delphi version"); });
    });
    ClickTab("Predefined types");
    ASSERT_TRUE(clicked);
    // The version page ran in the middle of the other page's run. That outer run must then stop:
    // had it gone on, example lines would follow the version text and the output would not be
    // empty.
    EXPECT_EQ(d.TabbedNotebook1->ActivePage(), "Pascal/Delphi version");
    EXPECT_EQ(d.MmoIn->Lines(), kVersionLines);
    EXPECT_EQ(d.MmoOut->Count(), 0);
}

TEST_F(TFrmOptionsTest, ReopeningRunsTheLastPageWithTheCurrentOptions) {
    TFrmOptions& d = Open(kShowcaseOptions);
    ClickTab("Identifiers");
    ClickButton(d.RaBIdenAllUpper);
    ASSERT_EQ(d.WorkingOptions.case_identifier, korvelin::AllUpper);
    // Cancel only hides the dialog; the same object is shown again below.
    ClickButton(d.CancelBtn);
    ASSERT_FALSE(d.isVisible());
    EXPECT_TRUE(d.RaBIdenAllUpper->isChecked());  // kept while hidden

    // Showing it again copies Current into the working options, and the cancelled change never
    // reached Current. The identifier rule therefore goes from 2 to 0 and back to 2, while the
    // page stays the one last open.
    d.show();
    EXPECT_EQ(d.TabbedNotebook1->ActivePage(), "Identifiers");
    EXPECT_EQ(d.WorkingOptions, kShowcaseOptions);
    EXPECT_TRUE(d.RaBIdenFirstBig->isChecked());
    EXPECT_EQ(d.MmoOut->Lines(), kShowcaseOutput);  // formatted by the selection's change
}

// Indentation by tabs shows alike on every page that shows the example, as
// indentation: no row of a line is tabs alone with its text wrapped below.
TEST_F(TFrmOptionsTest, TabIndentationShowsAlikeOnEveryPage) {
    korvelin::FormatOptions tabs = kShowcaseOptions;
    tabs.space_or_tab = 1;
    TFrmOptions& d = Open(tabs);
    // Counts the rows on the screen, not the lines of text. If the tabs of a line fill the width
    // and its text wraps below, the layout has a first row of tabs alone, which counts as 1. Lines
    // that are blank as a whole are left out.
    const auto rowsOfTabsAlone = [&d] {
        int rows = 0;
        for (QTextBlock block = d.MmoOut->document()->begin(); block.isValid(); block = block.next()) {
            const QTextLayout* layout = block.layout();
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine row = layout->lineAt(i);
                if (!block.text().trimmed().isEmpty() && block.text().mid(row.textStart(), row.textLength()).trimmed().isEmpty())
                    ++rows;
            }
        }
        return rows;
    };
    for (const char* page : {"Indent size", "Resevered words", "Predefined types", "Standard directivs", "Identifiers",
                             "Spaces", "New Lines"}) {
        SCOPED_TRACE(page);
        ClickTab(page);
        // The number of indents is still 2, so each level is two tabs.
        EXPECT_EQ(d.MmoOut->Lines(), ShowcaseOutputIndentedBy("\t\t"));
        EXPECT_EQ(rowsOfTabsAlone(), 0);
    }
    EXPECT_EQ(d.WorkingOptions, tabs);
}

// The page keys of a tabbed dialog, with the focus on OK as the dialog opens;
// the page each key opens runs as a click on its tab does.
TEST_F(TFrmOptionsTest, PageKeysChangePagesRoundTheNotebook) {
    TFrmOptions& d = Open(kShowcaseOptions);
    const int pages = d.TabbedNotebook1->count();
    // Each step starts where the one before ended: 0, 1, 2, 1, 0, then back past the first page to
    // the last and forward to 0 again. Shift with Tab arrives as Key_Backtab, so that row names
    // this key.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int index;
    } steps[] = {
        {Qt::Key_Tab, Qt::ControlModifier, 1},
        {Qt::Key_PageDown, Qt::ControlModifier, 2},
        {Qt::Key_PageUp, Qt::ControlModifier, 1},
        {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 0},
        {Qt::Key_PageUp, Qt::ControlModifier, pages - 1},
        {Qt::Key_Tab, Qt::ControlModifier, 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.index);
        // As the window system delivers it, shortcuts first.
        QTest::keyClick(d.windowHandle(), step.key, step.modifiers);
        // Lets anything the key has queued run before the index is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(d.TabbedNotebook1->currentIndex(), step.index);
    }
    // The steps ended on page 0, so two keys lead to index 2, the predefined types.
    for (int i = 0; i < 2; ++i) {
        QTest::keyClick(d.windowHandle(), Qt::Key_PageDown, Qt::ControlModifier);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(d.TabbedNotebook1->ActivePage(), "Predefined types");
    EXPECT_EQ(d.MmoOut->Lines(), kShowcaseOutput);  // the page ran
}

TEST_F(TFrmOptionsTest, TheDialogOpensAgainWhereItWas) {
    TFrmOptions& d = Open(kShowcaseOptions);
    // Moves the dialog off the centre where its first opening put it, so that centring it again
    // would be noticed.
    d.move(d.pos() + QPoint(-37, 23));
    const QPoint moved = d.pos();
    // Several rounds, because a position restored without regard to the window frame would drift a
    // little further each time.
    for (int opening = 0; opening < 3; ++opening) {
        ClickButton(d.CancelBtn);
        ASSERT_FALSE(d.isVisible());
        d.show();
        EXPECT_EQ(d.pos(), moved);
    }
}

// The Layout page: the style sets every point, a point of its own leaves
// neither style selected; each change shows on the example at once, and
// showing the page changes nothing.
TEST_F(TFrmOptionsTest, LayoutPageSetsTheStyleAndItsPointsLive) {
    TFrmOptions& d = Open(kShowcaseOptions);
    ClickTab("Layout");
    EXPECT_TRUE(d.RaBStyleDesign->isChecked());
    for (const QCheckBox* box : d.ChBLayoutPoints) EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
    EXPECT_EQ(d.MmoOut->Lines(), kShowcaseOutput);
    EXPECT_EQ(d.WorkingChoices, korvelin::FormatChoices{});

    // One click on the style has to set all its points, so every check box follows and the output
    // changes at once: an empty line before Type and Var, and Begin on the line of its If.
    ClickButton(d.RaBStyleGuide);
    EXPECT_EQ(d.WorkingChoices, korvelin::GuideChoices());
    for (const QCheckBox* box : d.ChBLayoutPoints) EXPECT_TRUE(box->isChecked()) << box->objectName().toStdString();
    EXPECT_EQ(d.MmoOut->Lines(), QStringList({
    "(* Eksample file korvelin  light ver 1.0 *)", "Unit Showhow;", "Uses", "  Wintypes, Winprocs;", "",
    "Type", "  Pint = ^Integer", "", "Var", "Begin",
                                     "  If A = B Then Begin", "    A := B", "  End;", "End;", "End.",
                                 }));

    QCheckBox* blocks = d.findChild<QCheckBox*>("ChBGuideBlocks");
    ASSERT_NE(blocks, nullptr);
    // Takes back one point of the guide style. Begin returns to a line of its own, but the empty
    // lines stay, as they belong to other points.
    ClickButton(blocks);
    EXPECT_FALSE(d.WorkingChoices.guide_blocks);
    // A group of radio buttons normally keeps one checked, so having neither selected is a state
    // the dialog must bring about itself.
    EXPECT_FALSE(d.RaBStyleGuide->isChecked());
    EXPECT_FALSE(d.RaBStyleDesign->isChecked());
    EXPECT_EQ(d.MmoOut->Lines(), QStringList({
    "(* Eksample file korvelin  light ver 1.0 *)", "Unit Showhow;", "Uses", "  Wintypes, Winprocs;", "",
    "Type", "  Pint = ^Integer", "", "Var", "Begin",
                                     "  If A = B Then", "    Begin", "      A := B", "    End;", "End;", "End.",
                                 }));

    // Leaving and coming back selects the buttons anew from the working choices. The mixed state
    // must survive this and not snap to one of the styles.
    ClickTab("Spaces");
    ClickTab("Layout");
    EXPECT_FALSE(d.WorkingChoices.guide_blocks);
    EXPECT_TRUE(d.WorkingChoices.guide_spacing);
    EXPECT_FALSE(d.RaBStyleGuide->isChecked() || d.RaBStyleDesign->isChecked());

    // The design style clears the points that were still set, guide_spacing among them, and so
    // leads back to the starting output.
    ClickButton(d.RaBStyleDesign);
    EXPECT_EQ(d.WorkingChoices, korvelin::FormatChoices{});
    EXPECT_EQ(d.MmoOut->Lines(), kShowcaseOutput);
    EXPECT_TRUE(Errors.isEmpty());
}
