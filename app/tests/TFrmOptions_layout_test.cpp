// The dialog's layout with the fonts the machine has: every tab in sight,
// the whole example readable, the spin edit at its designed size.
#include <QScrollBar>
#include <QTextCursor>

#include "TFrmOptions_fixture.h"

TEST_F(TFrmOptionsTest, EveryTabShowsWholeWithoutScrolling) {
    TFrmOptions& d = Open(kShowcaseOptions);
    korvelin::toolkit::TTabRows* bar = d.TabbedNotebook1->Tabs();
    ASSERT_EQ(bar->count(), 8);
    EXPECT_GT(bar->RowCount(), 1);
    for (const QWidget* arrow : bar->findChildren<QWidget*>()) EXPECT_FALSE(arrow->isVisible());  // no scroll arrows
    for (int open = 0; open < bar->count(); ++open) {
        d.TabbedNotebook1->setCurrentIndex(open);
        QRegion taken;
        for (int i = 0; i < bar->count(); ++i) {
            SCOPED_TRACE(bar->tabText(i).toStdString());
            const QRect tab = bar->RowTabRect(i);
            EXPECT_TRUE(bar->rect().contains(tab));
            EXPECT_TRUE(d.TabbedNotebook1->rect().contains(bar->geometry()));
            EXPECT_GE(tab.width(), bar->fontMetrics().horizontalAdvance(bar->tabText(i)) + 8);
            EXPECT_FALSE(taken.intersects(tab));
            taken += tab;
        }
        // The open tab's row lies next to the page.
        EXPECT_EQ(bar->RowTabRect(open).bottom(), bar->height() - 1);
    }
    // Every page's controls lie inside the page.
    for (int i = 0; i < d.TabbedNotebook1->count(); ++i) {
        const QWidget* page = d.TabbedNotebook1->widget(i);
        for (const QWidget* child : page->findChildren<QWidget*>())
            EXPECT_TRUE(page->rect().contains(child->geometry())) << child->objectName().toStdString();
    }
    EXPECT_EQ(d.SpESpacesPrLevel->size(), QSize(57, 23));
}

TEST_F(TFrmOptionsTest, TheExampleCanBeReadToItsLastLine) {
    TFrmOptions& d = Open(kShowcaseOptions);
    ClickTab("Indent size");
    ASSERT_EQ(d.MmoOut->Lines(), kShowcaseOutput);
    for (korvelin::toolkit::TMemo* memo : {d.MmoIn, d.MmoOut}) {
        SCOPED_TRACE(memo->objectName().toStdString());
        memo->verticalScrollBar()->setValue(memo->verticalScrollBar()->maximum());
        QTextCursor end(memo->document());
        end.movePosition(QTextCursor::End);
        const QRect shown = memo->cursorRect(end);
        EXPECT_TRUE(memo->viewport()->rect().contains(shown))
            << shown.top() << ".." << shown.bottom() << " in " << memo->viewport()->height();
    }
}
