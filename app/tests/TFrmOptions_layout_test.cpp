// The dialog's layout with the fonts the machine has: every tab in sight,
// the whole example readable, the spin edit at its designed size.
#include <QGroupBox>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTextCursor>

#include "TFrmOptions_fixture.h"

// Tabs that do not fit in one row must wrap into further rows instead of scrolling. The limits
// come from the font's own metrics, so the test holds for whatever font is installed.
TEST_F(TFrmOptionsTest, EveryTabShowsWholeWithoutScrolling) {
    TFrmOptions& d = Open(kShowcaseOptions);
    korvelin::toolkit::TTabRows* bar = d.TabbedNotebook1->Tabs();
    ASSERT_EQ(bar->count(), 9);
    EXPECT_GT(bar->RowCount(), 1);
    for (const QWidget* arrow : bar->findChildren<QWidget*>()) EXPECT_FALSE(arrow->isVisible());  // no scroll arrows
    // Each tab is opened in turn because the rows depend on it: the open tab's row has to end at
    // the bar's lower edge. QRect::bottom() is the last pixel inside, hence height() - 1.
    for (int open = 0; open < bar->count(); ++open) {
        d.TabbedNotebook1->setCurrentIndex(open);
        // Collects the tabs placed so far, so that each further tab can be checked for overlap
        // with all earlier ones.
        QRegion taken;
        for (int i = 0; i < bar->count(); ++i) {
            SCOPED_TRACE(bar->tabText(i).toStdString());
            const QRect tab = bar->RowTabRect(i);
            EXPECT_TRUE(bar->rect().contains(tab));
            EXPECT_TRUE(d.TabbedNotebook1->rect().contains(bar->geometry()));
            // The full caption and 8 pixels more, so that no caption is cut short.
            EXPECT_GE(tab.width(), bar->fontMetrics().horizontalAdvance(bar->tabText(i)) + 8);
            EXPECT_FALSE(taken.intersects(tab));
            taken += tab;
        }
        // The open tab's row lies next to the page.
        EXPECT_EQ(bar->RowTabRect(open).bottom(), bar->height() - 1);
    }
    // Every page's controls lie inside the page.
    for (int i = 0; i < d.TabbedNotebook1->count(); ++i) {
        // The loop above has opened every page by now, so the pages have been laid out at their
        // real size.
        const QWidget* page = d.TabbedNotebook1->widget(i);
        for (const QWidget* child : page->findChildren<QWidget*>())
            EXPECT_TRUE(page->rect().contains(child->geometry())) << child->objectName().toStdString();
    }
    EXPECT_EQ(d.SpESpacesPrLevel->size(), QSize(57, 23));
}

TEST_F(TFrmOptionsTest, TheExampleCanBeReadToItsLastLine) {
    TFrmOptions& d = Open(kShowcaseOptions);
    // This page fills both memos; the assertion makes sure that there is text to scroll through.
    ClickTab("Indent size");
    ASSERT_EQ(d.MmoOut->Lines(), kShowcaseOutput);
    for (korvelin::toolkit::TMemo* memo : {d.MmoIn, d.MmoOut}) {
        SCOPED_TRACE(memo->objectName().toStdString());
        memo->verticalScrollBar()->setValue(memo->verticalScrollBar()->maximum());
        QTextCursor end(memo->document());
        end.movePosition(QTextCursor::End);
        // cursorRect counts from the viewport, so it is compared with the viewport's rectangle and
        // not the memo's. A last line that is cut in half fails too.
        const QRect shown = memo->cursorRect(end);
        EXPECT_TRUE(memo->viewport()->rect().contains(shown))
            << shown.top() << ".." << shown.bottom() << " in " << memo->viewport()->height();
    }
}

// A radio button drawn over a group box lies inside the box, below its
// caption.
TEST_F(TFrmOptionsTest, RadioButtonsLieInsideTheirGroupBoxes) {
    TFrmOptions& d = Open(kShowcaseOptions);
    for (int page = 0; page < d.TabbedNotebook1->count(); ++page) {
        QWidget* sheet = d.TabbedNotebook1->widget(page);
        for (QGroupBox* box : sheet->findChildren<QGroupBox*>()) {
            // QGroupBox keeps its own initStyleOption protected, so the option is filled by hand.
            // The style needs the title to work out where the label goes.
            QStyleOptionGroupBox option;
            option.initFrom(box);
            option.text = box->title();
            option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
            const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
            QRect inside = box->geometry();
            // The label's rectangle counts from the box, the buttons' from the page. With a box at
            // 40 and a label ending at 12, buttons may start at 53; a box without a title keeps
            // its full height.
            if (!box->title().isEmpty()) inside.setTop(box->geometry().top() + label.bottom() + 1);
            for (QRadioButton* button : sheet->findChildren<QRadioButton*>()) {
                // The centre decides which box a button belongs to, so one that juts out over the
                // edge is still checked and fails instead of being passed over.
                if (!box->geometry().contains(button->geometry().center())) continue;
                EXPECT_TRUE(inside.contains(button->geometry()))
                    << button->objectName().toStdString() << " in " << box->objectName().toStdString();
            }
        }
    }
}
